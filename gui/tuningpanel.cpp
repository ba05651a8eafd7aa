// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuningpanel.h"

#include "corvane.h"
#include "satellitesession.h"
#include "tuningguide.h"
#include "warningcolour.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kBarSteps = 1000;
constexpr double kChannelSpanHz = 20'000;
constexpr int kRefreshMs = 200;
} // namespace

TuningPanel::TuningPanel(SatelliteSession *session, QWidget *parent)
    : QWidget(parent)
    , session(session)
    , controller(session->controller())
{
    dials = new QLabel(this);
    dials->setObjectName(QStringLiteral("tuningDials"));
    dials->setWordWrap(true);
    dials->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    dials->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lowEdge = new QLabel(this);
    lowEdge->setObjectName(QStringLiteral("passbandLowEdge"));
    highEdge = new QLabel(this);
    highEdge->setObjectName(QStringLiteral("passbandHighEdge"));
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("passbandBar"));
    bar->setRange(0, kBarSteps);
    bar->setTextVisible(false);
    bar->setAccessibleName(tr("Your downlink in the passband"));
    warning = new QLabel(this);
    warning->setObjectName(QStringLiteral("passbandWarning"));
    // A line edit shows a text without asking the window for another size when it changes.
    heard = new QLineEdit(this);
    heard->setObjectName(QStringLiteral("tuningHeard"));
    heard->setReadOnly(true);
    heard->setFrame(false);
    heard->setFocusPolicy(Qt::NoFocus);
    QPalette flat = heard->palette();
    flat.setColor(QPalette::Base, flat.color(QPalette::Window));
    heard->setPalette(flat);

    auto *passband = new QHBoxLayout;
    passband->addWidget(lowEdge);
    passband->addWidget(bar, 1);
    passband->addWidget(highEdge);
    passband->addWidget(warning);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dials);
    layout->addLayout(passband);
    layout->addWidget(heard);

    // The knob reports up to hundreds of steps a second: the texts follow five times a second,
    // the latest step each time, as the frequency displays do.
    pending.setSingleShot(true);
    pending.setInterval(kRefreshMs);
    connect(&pending, &QTimer::timeout, this, [this] { display(false); });
    connect(controller, &Corvane::rxFrequencyChanged, this, [this] {
        if (!pending.isActive())
            pending.start();
    });
    connect(session, &SatelliteSession::ticked, this, &TuningPanel::refresh);
    connect(session, &SatelliteSession::trackChanged, this, &TuningPanel::refresh);
    refresh();
}

QString TuningPanel::megahertz(double hz)
{
    const qint64 whole = std::llround(hz);
    const QChar zero = QLatin1Char('0');
    return tr("%1.%2 %3 MHz")
            .arg(whole / 1'000'000)
            .arg(whole / 1000 % 1000, 3, 10, zero)
            .arg(whole % 1000, 3, 10, zero);
}

QString TuningPanel::dialsText(const Transponder &t, const TuningGuide &guide)
{
    QString text = t.isChannel()
            ? tr("The channel is heard at %1.").arg(megahertz(guide.centreDialHz))
            : tr("Downlink dials now: low edge %1, middle %2, high edge %3.")
                      .arg(megahertz(guide.lowEdgeDialHz), megahertz(guide.centreDialHz),
                           megahertz(guide.highEdgeDialHz));
    if (guide.beaconDialHz)
        text += QLatin1Char('\n') + tr("The beacon is heard at %1.").arg(megahertz(*guide.beaconDialHz));
    return text;
}

QString TuningPanel::heardText(const Transponder &t, const TuningGuide &guide,
                               double downlinkDialHz)
{
    if (t.isChannel()) {
        const double off = downlinkDialHz - guide.centreDialHz;
        if (std::fabs(off) < 50)
            return tr("Your dial is on the channel; the uplink goes to %1.")
                    .arg(megahertz(guide.uplinkDialHz));
        return tr("Your dial is %1 kHz %2 the channel; the uplink goes to %3.")
                .arg(std::fabs(off) / 1000, 0, 'f', 1)
                .arg(off > 0 ? tr("above") : tr("below"))
                .arg(megahertz(guide.uplinkDialHz));
    }
    // The beacon, and anything else outside the passband, is not relayed: an uplink for it
    // would put the operator outside the transponder.
    constexpr double kOnTheBeaconHz = 1000;
    if (guide.beaconDialHz && std::fabs(downlinkDialHz - *guide.beaconDialHz) < kOnTheBeaconHz)
        return tr("You are on the beacon: tune it to zero beat and press Beacon here to "
                  "calibrate the receiver. The beacon is not relayed: to be heard, tune into the "
                  "passband.");
    const double low = double(std::min(t.downlinkLowHz, t.downlinkHighHz));
    const double high = double(std::max(t.downlinkLowHz, t.downlinkHighHz));
    if (guide.heardAtSatelliteHz < low || guide.heardAtSatelliteHz > high)
        return tr("You hear what the satellite sends on %1, outside its passband (%2 to %3): "
                  "nothing sent there is relayed.")
                .arg(megahertz(guide.heardAtSatelliteHz), megahertz(low), megahertz(high));
    return tr("You hear what the satellite sends on %1; send on %2 to be heard there.")
            .arg(megahertz(guide.heardAtSatelliteHz), megahertz(guide.uplinkDialHz));
}

void TuningPanel::refresh()
{
    display(true);
}

// What the knob moves (the bar, the warning, what the dial hears) changes no widget's size, so
// that a step costs a repaint and no layout of the window; the dials to tune change with the
// shift alone, and are shown with the window's clock.
void TuningPanel::display(bool all)
{
    const SatelliteTrack *track = session->track();
    if (!track || !isVisible()) {
        if (!track) {
            dials->setText(tr("No satellite chosen"));
            lowEdge->clear();
            highEdge->clear();
            heard->clear();
            setWarning(QString());
            bar->setValue(0);
        }
        return;
    }
    const Transponder &t = track->transponder();
    const int rx = controller->rxFrequency();
    const TuningGuide guide = TuningGuide::at(*track, rx > 0 ? rx : 0,
                                              controller->rangeRateNow());
    if (all) {
        dials->setText(dialsText(t, guide));
        lowEdge->setText(t.isChannel() ? QString() : megahertz(guide.lowEdgeDialHz));
        highEdge->setText(t.isChannel() ? QString() : megahertz(guide.highEdgeDialHz));
    }
    // A channel's bar spans 10 kHz to either side of it as heard, the width of a channel.
    double position = guide.position;
    if (t.isChannel() && rx > 0)
        position = 0.5 + (rx - guide.centreDialHz) / kChannelSpanHz;
    bar->setValue(rx > 0 ? int(std::clamp(position, 0.0, 1.0) * kBarSteps) : 0);
    const bool outside = rx > 0 && (position < 0 || position > 1);
    setWarning(outside ? (t.isChannel() ? tr("off the channel") : tr("outside the passband"))
                       : QString());
    const QString text = rx > 0 ? heardText(t, guide, rx) : QString();
    if (heard->text() != text) {
        heard->setText(text);
        heard->setCursorPosition(0); // its beginning in view, should the window be narrow
    }
}

void TuningPanel::setWarning(const QString &text)
{
    if (warning->text() == text)
        return;
    warning->setText(text);
    warning->setStyleSheet(text.isEmpty() ? QString() : WarningColour::styleSheet(palette()));
}

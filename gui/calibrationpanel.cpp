// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibrationpanel.h"

#include "satellitechoice.h"
#include "satellitesession.h"

#include <QHBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

// Passes the operator's beacon and report presses to the session and shows the receive and
// transmit offsets of its current track. The session does the calibrating and may refuse with a
// reason, which goes out through the refused signal. What is displayed is read back from the
// session in refresh, run once at construction, after a press of the reset button and on
// trackChanged, so the panel keeps no offsets of its own.
CalibrationPanel::CalibrationPanel(SatelliteSession *session, QWidget *parent)
    : QWidget(parent)
    , session(session)
{
    offsets = new QLabel(this);
    offsets->setObjectName(QStringLiteral("calibrationLabel"));
    // Given the room the buttons leave, never more: a long value ("receive +1.2 kHz, transmit
    // +350 Hz") widened the window under the mouse mid-pass. The whole text is its tooltip.
    offsets->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    beacon = new QPushButton(tr("Beacon here"), this);
    beacon->setObjectName(QStringLiteral("beaconHereButton"));
    beacon->setToolTip(tr("With Sync released, tune the satellite's beacon to where it belongs "
                          "(zero beat), then press: your receiver's error is kept for this "
                          "satellite and radio."));
    // How far, and which way: a number past the bounds is refused with the reason, never cut
    // short by the box (6000 typed once became 600 without a word).
    report = new QSpinBox(this);
    report->setObjectName(QStringLiteral("reportBox"));
    report->setRange(0, 99'999);
    report->setSingleStep(10);
    report->setSuffix(tr(" Hz"));
    report->setAccessibleName(tr("How far from where you listen your partner hears you"));
    direction = new QComboBox(this);
    direction->setObjectName(QStringLiteral("reportDirectionBox"));
    direction->addItem(tr("high"), 1);
    direction->addItem(tr("low"), -1);
    direction->setAccessibleName(tr("Whether your partner hears you high or low"));
    report->setToolTip(tr("Where your partner hears you against where you listen: so many "
                          "hertz high or low."));
    direction->setToolTip(report->toolTip());
    takeReport = new QPushButton(tr("Take report"), this);
    takeReport->setObjectName(QStringLiteral("takeReportButton"));
    reset = new QPushButton(tr("Reset"), this);
    reset->setObjectName(QStringLiteral("resetCalibrationButton"));
    reset->setToolTip(tr("Both offsets back to 0 for this satellite and radio; pressed again "
                         "right after, it gives them back."));

    connect(beacon, &QPushButton::clicked, this, [this] {
        QString why;
        if (!this->session->calibrateByBeacon(&why))
            emit refused(why);
    });
    connect(takeReport, &QPushButton::clicked, this, [this] {
        QString why;
        // Zero means no report has been entered, so the press does nothing and raises no refusal.
        if (report->value() == 0)
            return;
        // The item data is the sign: 350 with "low" chosen gives -350, with "high" +350. The box
        // goes back to 0 only when the session accepts, so a refused number stays there to be
        // corrected.
        const int heardHighHz = report->value() * direction->currentData().toInt();
        if (this->session->calibrateByReport(heardHighHz, &why))
            report->setValue(0);
        else
            emit refused(why);
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        // Undo is tried first, and its false return is what leads to a reset; in the other order
        // the press would reset again before any undo was tried.
        if (!this->session->undoCalibrationReset())
            this->session->resetCalibration();
        refresh();
    });
    connect(session, &SatelliteSession::trackChanged, this, &CalibrationPanel::refresh);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(offsets, 1);
    layout->addWidget(beacon);
    layout->addWidget(new QLabel(tr("Partner hears me"), this));
    layout->addWidget(report);
    layout->addWidget(direction);
    layout->addWidget(takeReport);
    layout->addWidget(reset);
    refresh();
}

// Brings the controls in line with the session's current track. Without one they are disabled and
// the text and tooltip emptied, so that an earlier satellite's offsets do not linger.
void CalibrationPanel::refresh()
{
    const SatelliteTrack *track = session->track();
    for (QWidget *control : {static_cast<QWidget *>(beacon), static_cast<QWidget *>(report),
                             static_cast<QWidget *>(direction), static_cast<QWidget *>(takeReport),
                             static_cast<QWidget *>(reset)})
        control->setEnabled(track != nullptr);
    if (!track) {
        offsets->clear();
        offsets->setToolTip(QString());
        return;
    }
    // Has to follow the loop, which enabled this button along with the rest: with beaconHz at 0 it
    // must stay disabled.
    beacon->setEnabled(track->transponder().beaconHz != 0);
    const SatelliteTrack::Calibration &c = track->calibration();
    // Whole hertz, with a plus sign for positive values: 350.4 gives +350, -12.6 gives -13, and
    // -0.3 gives a plain 0.
    const auto hz = [](double value) {
        const long rounded = std::lround(value);
        return rounded > 0 ? QStringLiteral("+%1").arg(rounded) : QString::number(rounded);
    };
    offsets->setText(tr("Receive %1 Hz, transmit %2 Hz").arg(hz(c.rxOffsetHz), hz(c.txOffsetHz)));
    reset->setText(session->calibrationResetUndoable() ? tr("Undo reset") : tr("Reset"));
    offsets->setToolTip(offsets->text());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitesetup.h"

#include "clockface.h"
#include "corvane.h"
#include "satellitereadout.h"
#include "satellitesession.h"
#include "tlestore.h"
#include "warningcolour.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <QCoreApplication>

#include <algorithm>

namespace {
// The satellite window's texts, translated under its name as they were before this tab had a
// class of its own.
QString panelText(const char *source, const char *disambiguation = nullptr, int n = -1)
{
    // Translations are looked up by this context together with the source text, so changing either
    // one loses the existing translation and shows the source text instead.
    return QCoreApplication::translate("SatellitePanel", source, disambiguation, n);
}
} // namespace

// Makes the controls, connects them to the session, then lays them out in a form inside the scroll
// area. `showPlace` comes last because it fills the place's field, box and label, which must exist
// by then. The elements' line and the downlink box get their state only from `refresh`, which the
// owner calls with the current time.
SatelliteSetup::SatelliteSetup(SatelliteSession *session, QWidget *parent)
    : QScrollArea(parent)
    , session(session)
{
    setObjectName(QStringLiteral("satelliteSetup"));
    tleLabel = new QLabel(this);
    tleLabel->setObjectName(QStringLiteral("tleLabel"));
    updateButton = new QPushButton(panelText("Update TLEs"), this);
    updateButton->setObjectName(QStringLiteral("updateTlesButton"));
    connect(updateButton, &QPushButton::clicked, this, &SatelliteSetup::updateTles);
    catalogueLabel = new QLabel(this);
    catalogueLabel->setObjectName(QStringLiteral("catalogueLabel"));
    catalogueLabel->setWordWrap(true);
    updateSatellitesButton = new QPushButton(panelText("Update satellites"), this);
    updateSatellitesButton->setObjectName(QStringLiteral("updateSatellitesButton"));
    updateSatellitesButton->setToolTip(panelText("Statuses, and satellites an IC705 can work, from "
                                          "SatNOGS DB into your own satellites.json; your own "
                                          "entries are kept."));
    connect(updateSatellitesButton, &QPushButton::clicked, this, [this] {
        // Disabled before the request goes out and enabled again by `satellitesUpdated`, so a
        // second request can't be started from here while one is under way.
        updateSatellitesButton->setEnabled(false);
        catalogueLabel->setText(panelText("Asking SatNOGS DB…"));
        this->session->updateSatellites();
    });
    connect(session, &SatelliteSession::satellitesUpdated, this, [this] {
        updateSatellitesButton->setEnabled(true);
        catalogueLabel->setText(SatelliteReadout::catalogueAge(this->session->choice().catalogue()));
    });
    catalogueLabel->setText(SatelliteReadout::catalogueAge(session->choice().catalogue()));
    observerEdit = new QLineEdit(this);
    observerEdit->setObjectName(QStringLiteral("observerEdit"));
    observerEdit->setPlaceholderText(panelText("Locator (JO62qm) or latitude,longitude"));
    // A place refused stays in the field, marked, to be mended rather than typed again; the
    // place in force is the one before. A good entry takes the mark and the reason away.
    connect(observerEdit, &QLineEdit::editingFinished, this, [this] {
        // `editingFinished` comes on Enter and on loss of focus, also when nothing was changed,
        // and an unchanged place needs no work. A tooltip means the last entry was refused: typing
        // the old place again must then still get through, or the mark would stay.
        if (observerEdit->text() == this->session->place().text() && observerEdit->toolTip().isEmpty())
            return;
        QString why;
        // The tooltip doubles as the record of the last refusal. It is read before a good entry
        // clears it, and handed on by `refusalMended` so that SatellitePanel empties its message
        // line only if that very reason still stands there.
        const QString refusedBefore = observerEdit->toolTip();
        if (!this->session->setObserver(observerEdit->text(), &why)) {
            emit refused(why);
            observerEdit->setStyleSheet(WarningColour::styleSheet(palette()));
            observerEdit->setToolTip(why);
            return;
        }
        observerEdit->setStyleSheet(QString());
        observerEdit->setToolTip(QString());
        if (!refusedBefore.isEmpty())
            emit refusalMended(refusedBefore);
    });
    placeSource = new QLabel(this);
    placeSource->setObjectName(QStringLiteral("placeSourceLabel"));
    gpsBox = new QCheckBox(panelText("From the radio's GPS"), this);
    gpsBox->setObjectName(QStringLiteral("gpsPlaceBox"));
    gpsBox->setToolTip(panelText("Use the place the IC705's GPS gives, when it has a fix, instead of "
                          "the one you typed."));
    connect(gpsBox, &QCheckBox::toggled, session, &SatelliteSession::setPreferGps);
    correctDownlink = new QCheckBox(panelText("Correct the downlink too"), this);
    correctDownlink->setObjectName(QStringLiteral("correctDownlinkBox"));
    correctDownlink->setToolTip(panelText("Keep listening to the same station as the Doppler shift "
                                   "drifts; never while you turn the knob."));
    connect(correctDownlink, &QCheckBox::toggled, session->controller(), &Corvane::setCorrectDownlink);
    inactiveBox = new QCheckBox(panelText("Inactive satellites too"), this);
    inactiveBox->setObjectName(QStringLiteral("inactiveSatellitesBox"));
    // Set before the connection is made, so that showing the stored choice does not send it back
    // to the session as a new one.
    inactiveBox->setChecked(session->showsInactive());
    inactiveBox->setToolTip(panelText("List the satellites the catalogue knows as inactive as well."));
    connect(inactiveBox, &QCheckBox::toggled, session, &SatelliteSession::setShowInactive);
    announceBox = new QCheckBox(panelText("Announce AOS"), this);
    announceBox->setObjectName(QStringLiteral("announceAosBox"));
    announceBox->setChecked(session->announcesAos());
    announceBox->setToolTip(panelText("A sound, the window's alert and a desktop notification before "
                               "the chosen pass's AOS, and at AOS."));
    announceLead = new QSpinBox(this);
    announceLead->setObjectName(QStringLiteral("announceLeadBox"));
    announceLead->setRange(0, 30);
    announceLead->setSuffix(panelText(" min before"));
    // The session keeps seconds, the box whole minutes from 0 to 30: 90 s shows as 1, 2400 s as
    // 30. The handler is connected further down, so showing the value does not write the rounded
    // one back.
    announceLead->setValue(session->aosLeadSeconds() / 60);
    announceLead->setEnabled(session->announcesAos());
    // Serves both the tick box and the minutes, and hands over both values each time: ticked with
    // 5 minutes gives true and 300 s. The minutes can be changed only while announcing is on.
    const auto announce = [this] {
        announceLead->setEnabled(announceBox->isChecked());
        this->session->setAosAnnouncement(announceBox->isChecked(), announceLead->value() * 60);
    };
    connect(announceBox, &QCheckBox::toggled, this, announce);
    connect(announceLead, qOverload<int>(&QSpinBox::valueChanged), this, announce);
    utcBox = new QCheckBox(panelText("Times in UTC"), this);
    utcBox->setObjectName(QStringLiteral("utcTimesBox"));
    utcBox->setChecked(ClockFace::utc());
    utcBox->setToolTip(panelText("Every time Corvane shows, in UTC or in this computer's local time; "
                          "each with its zone."));
    // The choice is made in ClockFace before the signal goes out, because those who hear it write
    // their times anew at once.
    connect(utcBox, &QCheckBox::toggled, this, [this](bool on) {
        ClockFace::setUtc(on);
        emit timesChanged();
    });

    connect(session, &SatelliteSession::downloadProgress, this,
            [this](qint64 received, qint64 total) {
                // Without a known total there is no percentage, so the amount received is shown.
                // Multiplying before the whole-number division matters: 512000 of 2048000 gives
                // 25, where dividing first would give 0.
                tleLabel->setText(total > 0
                                          ? panelText("Downloading TLEs: %1 %").arg(received * 100 / total)
                                          : panelText("Downloading TLEs: %1 KB").arg(received / 1024));
            });
    // Only the button is dealt with here; the progress text gives way to the elements' age in
    // `refresh`, which SatellitePanel runs on the same signal while it is visible.
    connect(session, &SatelliteSession::downloadFinished, this, [this] {
        updateButton->setEnabled(true);
    });
    for (QLabel *label : {tleLabel, catalogueLabel}) {
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    // The controls were made as children of the scroll area. Adding them to this widget's layouts
    // moves them under it, so that they scroll with it.
    auto *setup = new QWidget(this);
    auto *setupForm = new QFormLayout(setup);
    auto *where = new QHBoxLayout;
    where->addWidget(observerEdit, 1);
    where->addWidget(placeSource);
    where->addWidget(gpsBox);
    setupForm->addRow(panelText("Observer"), where);
    auto *tles = new QHBoxLayout;
    tles->addWidget(tleLabel, 1);
    tles->addWidget(updateButton);
    setupForm->addRow(panelText("Elements"), tles);
    auto *satellites = new QHBoxLayout;
    satellites->addWidget(catalogueLabel, 1);
    satellites->addWidget(updateSatellitesButton);
    setupForm->addRow(panelText("Satellites"), satellites);
    // Tab goes down the rows: the elements' button after the observer's place.
    QWidget::setTabOrder(gpsBox, updateButton);
    // Continues the chain from where the call before ended, so the two calls must keep this order.
    QWidget::setTabOrder(updateButton, updateSatellitesButton);
    auto *options = new QHBoxLayout;
    options->addWidget(utcBox);
    options->addWidget(correctDownlink);
    options->addWidget(inactiveBox);
    options->addWidget(announceBox);
    options->addWidget(announceLead);
    options->addStretch();
    setupForm->addRow(options);
    // Not needed during a pass: on a small screen it scrolls rather than take the pictures'
    // room.
    setWidget(setup);
    // Lets the form follow the width of the tab; the wrapping labels have no width of their own to
    // ask for and depend on it.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    showPlace();
}

// Run at construction and by SatellitePanel whenever the session reports a changed place. Setting
// the field's text from code does not raise `editingFinished`, so the place shown is not entered
// again. The box does raise `toggled` if its state changes, which passes the session the
// preference just read from it.
void SatelliteSetup::showPlace()
{
    const ObserverPlace &place = session->place();
    observerEdit->setText(place.text());
    gpsBox->setChecked(place.prefersGps());
    placeSource->setText(place.source() == ObserverPlace::Source::Gps ? panelText("from the GPS")
                                 : place.source() == ObserverPlace::Source::Operator
                                 ? panelText("yours")
                                 : QString());
}

// The button is disabled before the session is asked: should the download end within that call,
// `downloadFinished` still has the last word and leaves it enabled.
void SatelliteSetup::updateTles()
{
    updateButton->setEnabled(false);
    tleLabel->setText(panelText("Downloading TLEs…"));
    session->updateTles();
}

// The elements' age, and whether correcting the downlink is the operator's choice, as of `now`.
void SatelliteSetup::refresh(double now)
{
    const SatelliteChoice &choice = session->choice();
    const SatelliteTrack *current = choice.track().get();
    const TleStore &store = choice.store();
    // With a satellite chosen, its own elements are the ones judged; otherwise this is null and
    // the newest set in the store stands for them all. The pointers are borrowed from the
    // session's choice and used only within this call.
    const Tle *shown = current ? &current->elements() : nullptr;
    if (!store.loaded() && !current) {
        tleLabel->setText(panelText("No orbital elements: press Update TLEs."));
    } else if (!session->downloading()) {
        // Reached only when no download is running, so the age does not overwrite its progress.
        // Epochs are Julian dates kept as day and fraction: with sets at 2460000.5 and 2460001.25
        // and `now` at 2460003.25, the age is 2 days.
        double newest = 0;
        for (const Tle &tle : store.sets().sets)
            newest = std::max(newest, tle.epochJd + tle.epochJdFraction);
        const double age = shown ? TleStore::ageDays(*shown, now) : now - newest;
        tleLabel->setText(SatelliteReadout::elementAge(age));
        // An age of exactly the limit is not yet marked; only a greater one is.
        const QString style
                = age > TleStore::kStaleDays ? WarningColour::styleSheet(palette()) : QString();
        if (tleLabel->styleSheet() != style) // a style sheet set is a polish of the label
            tleLabel->setStyleSheet(style);
    }
    // An FM satellite is always kept on its channel: the choice is a linear transponder's.
    const bool channel = current && current->transponder().isChannel();
    correctDownlink->setEnabled(!channel);
    {
        // The tick is forced on for an FM satellite, and unblocked it would reach
        // `Corvane::setCorrectDownlink` as if the operator had set it. Blocked, the stored choice
        // survives: if it was off, the box shows ticked and greyed for the FM satellite, and
        // unticked again once a linear one is chosen.
        const QSignalBlocker quiet(correctDownlink);
        correctDownlink->setChecked(channel || session->controller()->correctsDownlink());
    }
    correctDownlink->setToolTip(channel ? panelText("An FM satellite's downlink is always kept on its "
                                             "channel as heard, or where you tune against it.")
                                        : panelText("Keep listening to the same station as the Doppler "
                                             "shift drifts; never while you turn the knob."));
}

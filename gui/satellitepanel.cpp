// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitepanel.h"

#include "aosannouncer.h"
#include "calibrationpanel.h"
#include "clockface.h"
#include "clockcheck.h"
#include "corvane.h"
#include "dopplercurve.h"
#include "passfinder.h"
#include "passtableview.h"
#include "rotatorfollower.h"
#include "rotatorpanel.h"
#include "rotatorsetup.h"
#include "rotctldclient.h"
#include "satellitereadout.h"
#include "satellitesession.h"
#include "skyplot.h"
#include "tuningpanel.h"
#include "warningcolour.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kRelabelMs = 20'000;
} // namespace

SatellitePanel::SatellitePanel(SatelliteSession *session, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , session(session)
    , controller(session->controller())
{
    setObjectName(QStringLiteral("satellitePanel"));
    setWindowTitle(tr("Satellite"));
    // A tool window: Escape puts it away, as a dialog's would.
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    build();
    showPlace();
    // The passes are searched and the window refreshed only while it is open: without
    // satellites in use, Corvane starts and runs as it always did.
    connect(session, &SatelliteSession::ticked, this, &SatellitePanel::refresh);
    relabelClock.setInterval(kRelabelMs);
    connect(&relabelClock, &QTimer::timeout, this, &SatellitePanel::relabel);
    connect(session, &SatelliteSession::downloadProgress, this,
            [this](qint64 received, qint64 total) {
                tleLabel->setText(total > 0
                                          ? tr("Downloading TLEs: %1 %").arg(received * 100 / total)
                                          : tr("Downloading TLEs: %1 KB").arg(received / 1024));
            });
    connect(session, &SatelliteSession::downloadFinished, this, [this] {
        updateButton->setEnabled(true);
        refresh();
    });
    connect(session, &SatelliteSession::elementsChanged, this, &SatellitePanel::populate);
    connect(session, &SatelliteSession::placeChanged, this, [this] {
        showPlace();
        populate();
    });
    connect(session, &SatelliteSession::trackChanged, this, [this] {
        showChosen();
        refresh();
    });
    connect(session, &SatelliteSession::message, this, &SatellitePanel::showMessage);
}

SatellitePanel::~SatellitePanel() = default;

void SatellitePanel::build()
{
    satelliteBox = new QComboBox(this);
    satelliteBox->setObjectName(QStringLiteral("satelliteBox"));
    satelliteBox->setEditable(true);
    satelliteBox->setInsertPolicy(QComboBox::NoInsert);
    satelliteBox->completer()->setFilterMode(Qt::MatchContains);
    satelliteBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
    satelliteBox->setMinimumContentsLength(28);
    connect(satelliteBox, qOverload<int>(&QComboBox::activated), this, &SatellitePanel::onChosen);
    // Enter takes the best match of what was typed, as the list is ordered (the next to rise
    // first): the name itself, then a name it begins, then one it is part of. A whole entry's
    // text is the box's own to take.
    connect(satelliteBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString typed = satelliteBox->lineEdit()->text().trimmed();
        if (typed.isEmpty() || satelliteBox->findText(typed, Qt::MatchFixedString) >= 0)
            return;
        int best = -1;
        int bestRank = 3;
        for (int i = 0; i < satelliteBox->count() && bestRank > 0; ++i) {
            const QString name = satelliteBox->itemText(i).section(QStringLiteral(" ("), 0, 0);
            const int rank = name.compare(typed, Qt::CaseInsensitive) == 0 ? 0
                    : name.startsWith(typed, Qt::CaseInsensitive)        ? 1
                    : name.contains(typed, Qt::CaseInsensitive)          ? 2
                                                                         : 3;
            if (rank < bestRank && !satelliteBox->itemData(i).toList().isEmpty()) {
                best = i;
                bestRank = rank;
            }
        }
        if (best < 0) {
            refuse(tr("No satellite of the catalogue matches \"%1\".").arg(typed));
            showChosen();
            return;
        }
        satelliteBox->setCurrentIndex(best);
        onChosen(best);
    });

    passLabel = new QLabel(this);
    passLabel->setObjectName(QStringLiteral("passLabel"));
    lookLabel = new QLabel(this);
    lookLabel->setObjectName(QStringLiteral("lookLabel"));
    dopplerLabel = new QLabel(this);
    dopplerLabel->setObjectName(QStringLiteral("dopplerLabel"));
    tuning = new TuningPanel(session, this);
    tleLabel = new QLabel(this);
    tleLabel->setObjectName(QStringLiteral("tleLabel"));
    updateButton = new QPushButton(tr("Update TLEs"), this);
    updateButton->setObjectName(QStringLiteral("updateTlesButton"));
    connect(updateButton, &QPushButton::clicked, this, &SatellitePanel::updateTles);
    catalogueLabel = new QLabel(this);
    catalogueLabel->setObjectName(QStringLiteral("catalogueLabel"));
    catalogueLabel->setWordWrap(true);
    updateSatellitesButton = new QPushButton(tr("Update satellites"), this);
    updateSatellitesButton->setObjectName(QStringLiteral("updateSatellitesButton"));
    updateSatellitesButton->setToolTip(tr("Statuses, and satellites an IC705 can work, from "
                                          "SatNOGS DB into your own satellites.json; your own "
                                          "entries are kept."));
    connect(updateSatellitesButton, &QPushButton::clicked, this, [this] {
        updateSatellitesButton->setEnabled(false);
        catalogueLabel->setText(tr("Asking SatNOGS DB…"));
        this->session->updateSatellites();
    });
    connect(session, &SatelliteSession::satellitesUpdated, this, [this] {
        updateSatellitesButton->setEnabled(true);
        catalogueLabel->setText(SatelliteReadout::catalogueAge(this->session->choice().catalogue()));
    });
    catalogueLabel->setText(SatelliteReadout::catalogueAge(session->choice().catalogue()));
    observerEdit = new QLineEdit(this);
    observerEdit->setObjectName(QStringLiteral("observerEdit"));
    observerEdit->setPlaceholderText(tr("Locator (JO62qm) or latitude,longitude"));
    // A place refused stays in the field, marked, to be mended rather than typed again; the
    // place in force is the one before. A good entry takes the mark and the reason away.
    connect(observerEdit, &QLineEdit::editingFinished, this, [this] {
        if (observerEdit->text() == this->session->place().text() && observerEdit->toolTip().isEmpty())
            return;
        QString why;
        const QString refusedBefore = observerEdit->toolTip();
        if (!this->session->setObserver(observerEdit->text(), &why)) {
            refuse(why);
            observerEdit->setStyleSheet(WarningColour::styleSheet(palette()));
            observerEdit->setToolTip(why);
            return;
        }
        observerEdit->setStyleSheet(QString());
        observerEdit->setToolTip(QString());
        if (!refusedBefore.isEmpty() && messageLine->text() == refusedBefore)
            messageLine->clear();
    });
    placeSource = new QLabel(this);
    placeSource->setObjectName(QStringLiteral("placeSourceLabel"));
    gpsBox = new QCheckBox(tr("From the radio's GPS"), this);
    gpsBox->setObjectName(QStringLiteral("gpsPlaceBox"));
    gpsBox->setToolTip(tr("Use the place the IC705's GPS gives, when it has a fix, instead of "
                          "the one you typed."));
    connect(gpsBox, &QCheckBox::toggled, session, &SatelliteSession::setPreferGps);
    correctDownlink = new QCheckBox(tr("Correct the downlink too"), this);
    correctDownlink->setObjectName(QStringLiteral("correctDownlinkBox"));
    correctDownlink->setToolTip(tr("Keep listening to the same station as the Doppler shift "
                                   "drifts; never while you turn the knob."));
    connect(correctDownlink, &QCheckBox::toggled, controller, &Corvane::setCorrectDownlink);
    inactiveBox = new QCheckBox(tr("Inactive satellites too"), this);
    inactiveBox->setObjectName(QStringLiteral("inactiveSatellitesBox"));
    inactiveBox->setChecked(session->showsInactive());
    inactiveBox->setToolTip(tr("List the satellites the catalogue knows as inactive as well."));
    connect(inactiveBox, &QCheckBox::toggled, session, &SatelliteSession::setShowInactive);
    announceBox = new QCheckBox(tr("Announce AOS"), this);
    announceBox->setObjectName(QStringLiteral("announceAosBox"));
    announceBox->setChecked(session->announcesAos());
    announceBox->setToolTip(tr("A sound, the window's alert and a desktop notification before "
                               "the chosen pass's AOS, and at AOS."));
    announceLead = new QSpinBox(this);
    announceLead->setObjectName(QStringLiteral("announceLeadBox"));
    announceLead->setRange(0, 30);
    announceLead->setSuffix(tr(" min before"));
    announceLead->setValue(session->aosLeadSeconds() / 60);
    announceLead->setEnabled(session->announcesAos());
    const auto announce = [this] {
        announceLead->setEnabled(announceBox->isChecked());
        this->session->setAosAnnouncement(announceBox->isChecked(), announceLead->value() * 60);
    };
    connect(announceBox, &QCheckBox::toggled, this, announce);
    connect(announceLead, qOverload<int>(&QSpinBox::valueChanged), this, announce);
    announcer = new AosAnnouncer(this);
    connect(session, &SatelliteSession::aosComing, announcer, &AosAnnouncer::announce);
    calibration = new CalibrationPanel(session, this);
    connect(calibration, &CalibrationPanel::refused, this, &SatellitePanel::refuse);

    clockLabel = new QLabel(this);
    clockLabel->setObjectName(QStringLiteral("clockLabel"));
    connect(session, &SatelliteSession::clockMeasured, this, [this] {
        const double offset = *this->session->clockCheck().offset();
        clockLabel->setText(tr("Computer clock %1").arg(ClockCheck::describe(offset)));
        clockLabel->setStyleSheet(std::fabs(offset) > ClockCheck::kWarnSeconds
                                          ? WarningColour::styleSheet(palette())
                                          : QString());
    });

    // The time, as the orbit is computed for it: UTC and local, the chosen one first, with
    // the clock check's result beside it.
    timeLabel = new QLabel(this);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    utcBox = new QCheckBox(tr("Times in UTC"), this);
    utcBox->setObjectName(QStringLiteral("utcTimesBox"));
    utcBox->setChecked(ClockFace::utc());
    utcBox->setToolTip(tr("Every time Corvane shows, in UTC or in this computer's local time; "
                          "each with its zone."));
    connect(utcBox, &QCheckBox::toggled, this, [this](bool on) {
        ClockFace::setUtc(on);
        relabel();
        refresh();
        update();
        for (QWidget *view : findChildren<QWidget *>())
            view->update();
    });

    messageLine = new QLabel(this);
    messageLine->setObjectName(QStringLiteral("satelliteMessage"));
    messageLine->setWordWrap(true);
    messageLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // What a pass needs at a glance stays on top, whatever the window's size: where to tune,
    // the Doppler shift, the position, the calibration and the message line. What is set
    // before a pass goes behind a tab beside the pass's pictures, so that the window fits a
    // 1024 x 600 laptop's screen. Labels wrap in the room they are given rather than widen
    // the window as their texts grow.
    for (QLabel *label : {passLabel, lookLabel, dopplerLabel, tleLabel, catalogueLabel,
                          clockLabel, timeLabel, messageLine}) {
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    form = new QFormLayout;
    form->addRow(tr("Satellite"), satelliteBox);
    auto *times = new QHBoxLayout;
    times->addWidget(timeLabel, 2);
    times->addWidget(clockLabel, 1);
    form->addRow(tr("Time"), times);
    form->addRow(tr("Pass"), passLabel);
    form->addRow(tr("Position"), lookLabel);
    form->addRow(tr("Doppler"), dopplerLabel);
    form->addRow(tr("Tune"), tuning);
    form->addRow(tr("Calibration"), calibration);
    form->addRow(messageLine);

    auto *setup = new QWidget(this);
    setup->setObjectName(QStringLiteral("satelliteSetup"));
    auto *setupForm = new QFormLayout(setup);
    auto *where = new QHBoxLayout;
    where->addWidget(observerEdit, 1);
    where->addWidget(placeSource);
    where->addWidget(gpsBox);
    setupForm->addRow(tr("Observer"), where);
    auto *tles = new QHBoxLayout;
    tles->addWidget(tleLabel, 1);
    tles->addWidget(updateButton);
    setupForm->addRow(tr("Elements"), tles);
    auto *satellites = new QHBoxLayout;
    satellites->addWidget(catalogueLabel, 1);
    satellites->addWidget(updateSatellitesButton);
    setupForm->addRow(tr("Satellites"), satellites);
    // Tab goes down the rows: the elements' button after the observer's place.
    QWidget::setTabOrder(gpsBox, updateButton);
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
    auto *setupPage = new QScrollArea(this);
    setupPage->setWidget(setup);
    setupPage->setWidgetResizable(true);
    setupPage->setFrameShape(QFrame::NoFrame);

    auto *passTable = new PassTableView(session, this);
    connect(passTable, &PassTableView::refused, this, &SatellitePanel::refuse);
    auto *thisPass = new QWidget(this);
    auto *plots = new QHBoxLayout(thisPass);
    plots->setContentsMargins(4, 4, 4, 4);
    sky = new SkyPlot(session, thisPass);
    plots->addWidget(sky, 1);
    plots->addWidget(new DopplerCurve(session, thisPass), 1);
    auto *views = new QTabWidget(this);
    views->setObjectName(QStringLiteral("satelliteViews"));
    views->addTab(thisPass, tr("This pass"));
    views->addTab(passTable, tr("Coming passes"));
    views->addTab(setupPage, tr("Setup"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(form);
    layout->addWidget(views, 1);
}

void SatellitePanel::showPlace()
{
    const ObserverPlace &place = session->place();
    observerEdit->setText(place.text());
    gpsBox->setChecked(place.prefersGps());
    placeSource->setText(place.source() == ObserverPlace::Source::Gps ? tr("from the GPS")
                                 : place.source() == ObserverPlace::Source::Operator
                                 ? tr("yours")
                                 : QString());
}

void SatellitePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    populate();
    relabelClock.start();
    session->setWindowOpen(true);
}

void SatellitePanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    relabelClock.stop();
    session->setWindowOpen(false);
}

void SatellitePanel::populate()
{
    if (!isVisible())
        return;
    populating = true;
    satelliteBox->clear();
    satelliteBox->addItem(tr("None: the nominal pair"), QVariantList {0, 0});
    const SatelliteChoice &choice = session->choice();
    for (const SatelliteChoice::Entry &entry :
         choice.entries(controller->julianDateNow(), session->place().place(),
                        session->showsInactive()))
        satelliteBox->addItem(entry.text, QVariantList {entry.number, entry.transponder});
    populating = false;
    showChosen();
    refresh();
}

// The list's words ("AOS 12:05 UTC", "in view") as time goes on, each item where it is: the
// list is not rebuilt under an operator choosing from it.
void SatellitePanel::relabel()
{
    if (satelliteBox->view()->isVisible() || satelliteBox->lineEdit()->hasFocus())
        return;
    const QList<SatelliteChoice::Entry> entries = session->choice().entries(
            controller->julianDateNow(), session->place().place(), session->showsInactive());
    for (int i = 1; i < satelliteBox->count(); ++i) {
        const QVariantList data = satelliteBox->itemData(i).toList();
        for (const SatelliteChoice::Entry &entry : entries)
            if (entry.number == data.value(0).toInt() && entry.transponder == data.value(1).toInt())
                satelliteBox->setItemText(i, entry.text);
    }
}

void SatellitePanel::showChosen()
{
    const SatelliteChoice &choice = session->choice();
    const int index = choice.track()
            ? satelliteBox->findData(QVariantList {choice.number(), choice.transponder()},
                                     Qt::UserRole, Qt::MatchExactly)
            : 0;
    populating = true;
    satelliteBox->setCurrentIndex(std::max(0, index));
    populating = false;
}

void SatellitePanel::onChosen(int index)
{
    if (populating)
        return;
    const QVariantList data = satelliteBox->itemData(index).toList();
    QString why;
    if (!session->choose(data.value(0).toInt(), data.value(1).toInt(), &why)) {
        refuse(why);
        showChosen();
    }
}

void SatellitePanel::refresh()
{
    if (!isVisible())
        return;
    const double now = controller->julianDateNow();
    timeLabel->setText(ClockFace::bothTimes(SatelliteReadout::dateTimeOf(now)));
    const SatelliteChoice &choice = session->choice();
    const SatelliteTrack *current = choice.track().get();
    const TleStore &store = choice.store();
    const Tle *shown = current ? &current->elements() : nullptr;
    if (!store.loaded() && !current) {
        tleLabel->setText(tr("No orbital elements: press Update TLEs."));
    } else if (!session->downloading()) {
        double newest = 0;
        for (const Tle &tle : store.sets().sets)
            newest = std::max(newest, tle.epochJd + tle.epochJdFraction);
        const double age = shown ? TleStore::ageDays(*shown, now) : now - newest;
        tleLabel->setText(SatelliteReadout::elementAge(age));
        const QString style
                = age > TleStore::kStaleDays ? WarningColour::styleSheet(palette()) : QString();
        if (tleLabel->styleSheet() != style) // a style sheet set is a polish of the label
            tleLabel->setStyleSheet(style);
    }
    // An FM satellite is always kept on its channel: the choice is a linear transponder's.
    const bool channel = current && current->transponder().isChannel();
    correctDownlink->setEnabled(!channel);
    {
        const QSignalBlocker quiet(correctDownlink);
        correctDownlink->setChecked(channel || controller->correctsDownlink());
    }
    correctDownlink->setToolTip(channel ? tr("An FM satellite's downlink is always kept on its "
                                             "channel as heard, or where you tune against it.")
                                        : tr("Keep listening to the same station as the Doppler "
                                             "shift drifts; never while you turn the knob."));
    const std::optional<Observer> &place = session->place().place();
    if (!current || !place) {
        passLabel->setText(tr("No satellite chosen"));
        lookLabel->clear();
        dopplerLabel->clear();
        return;
    }
    const auto passes = PassFinder(current->propagator(), *place).find(now, 24, 0, 1);
    const Observer::Look look = current->look(now);
    passLabel->setText(SatelliteReadout::pass(
            choice.name(),
            passes.empty() ? std::nullopt : std::optional<PassFinder::Pass>(passes.front()), now));
    lookLabel->setText(SatelliteReadout::look(look));
    dopplerLabel->setText(SatelliteReadout::doppler(current->transponder(), look.rangeRateKmS));
    tuning->refresh();
}

void SatellitePanel::updateTles()
{
    updateButton->setEnabled(false);
    tleLabel->setText(tr("Downloading TLEs…"));
    session->updateTles();
}

void SatellitePanel::showRotator(RotatorSetup *setup, RotatorFollower *follower,
                                 RotctldClient *rotator)
{
    auto *row = new RotatorPanel(*setup, *rotator, this);
    connect(row, &RotatorPanel::refused, this, &SatellitePanel::refuse);
    // Beside the satellite's own position.
    int positionRow = 0;
    form->getWidgetPosition(lookLabel, &positionRow, nullptr);
    form->insertRow(positionRow + 1, tr("Rotator"), row);
    // Where it stands, not last: after the satellite's choice, before the observer's place.
    row->followInTabOrder(satelliteBox);

    const auto showPlan = [this, follower] {
        const std::optional<RotatorPlan::Way> way = follower->way();
        sky->setRotatorPlan(follower->skyPlan(),
                            way ? RotatorFollower::describe(*way) : QString());
    };
    connect(follower, &RotatorFollower::planned, this, showPlan);
    connect(follower, &RotatorFollower::planDropped, this, showPlan);
    showPlan();
    connect(rotator, &RotctldClient::position, this, [this](double az, double el) {
        sky->setRotatorPosition(RotatorPlan::skyDirection({az, el}));
    });
    connect(rotator, &RotctldClient::lost, this, [this] { sky->setRotatorPosition(std::nullopt); });
    connect(setup, &RotatorSetup::changed, this, [this, setup] {
        if (setup->where().isEmpty())
            sky->setRotatorPosition(std::nullopt);
    });
}

// What this window refused, and why: shown where the operator is looking, and kept with every
// other message (the session's own reach the Messages window by the main window).
void SatellitePanel::refuse(const QString &text)
{
    showMessage(text);
    emit refused(text);
}

void SatellitePanel::showMessage(const QString &text)
{
    messageLine->setText(text);
}

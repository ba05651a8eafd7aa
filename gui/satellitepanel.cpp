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
#include "satellitesetup.h"
#include "skyplot.h"
#include "tuningpanel.h"
#include "warningcolour.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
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
    // The passes are searched and the window refreshed only while it is open: without
    // satellites in use, Corvane starts and runs as it always did.
    connect(session, &SatelliteSession::ticked, this, &SatellitePanel::refresh);
    relabelClock.setInterval(kRelabelMs);
    connect(&relabelClock, &QTimer::timeout, this, &SatellitePanel::relabel);
    connect(session, &SatelliteSession::downloadFinished, this, &SatellitePanel::refresh);
    connect(session, &SatelliteSession::elementsChanged, this, &SatellitePanel::populate);
    connect(session, &SatelliteSession::placeChanged, this, [this] {
        setup->showPlace();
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
    messageLine = new QLabel(this);
    messageLine->setObjectName(QStringLiteral("satelliteMessage"));
    messageLine->setWordWrap(true);
    messageLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // What a pass needs at a glance stays on top, whatever the window's size: where to tune,
    // the Doppler shift, the position, the calibration and the message line. What is set
    // before a pass goes behind a tab beside the pass's pictures, so that the window fits a
    // 1024 x 600 laptop's screen. Labels wrap in the room they are given rather than widen
    // the window as their texts grow.
    for (QLabel *label : {passLabel, lookLabel, dopplerLabel, clockLabel, timeLabel,
                          messageLine}) {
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

    setup = new SatelliteSetup(session, this);
    connect(setup, &SatelliteSetup::refused, this, &SatellitePanel::refuse);
    connect(setup, &SatelliteSetup::refusalMended, this, [this](const QString &whyBefore) {
        if (messageLine->text() == whyBefore)
            messageLine->clear();
    });
    connect(setup, &SatelliteSetup::timesChanged, this, [this] {
        relabel();
        refresh();
        for (QWidget *view : findChildren<QWidget *>())
            view->update();
    });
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
    views->addTab(setup, tr("Setup"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(form);
    layout->addWidget(views, 1);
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
    setup->refresh(now);
    const SatelliteChoice &choice = session->choice();
    const SatelliteTrack *current = choice.track().get();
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

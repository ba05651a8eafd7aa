// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitepanel.h"

#include "corvane.h"
#include "passfinder.h"
#include "satellitereadout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {
// Shows the chosen satellite's pass, position, Doppler shift and passband, and carries the
// operator's choices to the controller. A choice from the list or by name ends in engage(), where
// SatelliteChoice makes a track and the controller receives it; a new place or calibration
// replaces that track. Changes of place, from the keyboard or the radio's GPS, meet in
// placeChanged(), which also rebuilds the list. The display works only while the window is
// visible: showing it fills the list and starts a one-second clock, hiding it stops the clock.
// Choosing and calibrating are refused while the controller is tracking.
constexpr int kBarSteps = 1000;
} // namespace

SatellitePanel::SatellitePanel(Corvane *controller, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , controller(controller)
    , tleSource(TleDownload::celestrakAmateur())
{
    setObjectName(QStringLiteral("satellitePanel"));
    setWindowTitle(tr("Satellite"));
    // The catalogue's problems do not keep the window from opening: the count and the first of
    // them are told, the rest of the catalogue stays usable.
    const QStringList &problems = choice.catalogueProblems();
    if (!problems.isEmpty()) {
        const QString text = tr("Satellite catalogue: %n entry(s) left out. %1", nullptr,
                                int(problems.size()))
                                     .arg(problems.first());
        // Sent from the event loop, because nobody can be connected to `message` while the
        // constructor still runs.
        QTimer::singleShot(0, this, [this, text] { emit message(text); });
    }
    // The widgets must exist before loadObserver(), which writes into the observer field and the
    // GPS box.
    build();
    loadObserver();
    // The passes are searched and the window refreshed only while it is open: without
    // satellites in use, Corvane starts and runs as it always did.
    connect(&clock, &QTimer::timeout, this, &SatellitePanel::refresh);
    connect(&download, &TleDownload::progress, this, [this](qint64 received, qint64 total) {
        // With a known size, 51200 of 204800 bytes shows 25 %; without one, the same bytes show as
        // 50 KB. The test also keeps a total of zero out of the division.
        tleLabel->setText(total > 0 ? tr("Downloading TLEs: %1 %").arg(received * 100 / total)
                                    : tr("Downloading TLEs: %1 KB").arg(received / 1024));
    });
    connect(&download, &TleDownload::finished, this, [this](bool ok, const QString &text) {
        // Enabled again after a failure too, so that the operator can retry.
        updateButton->setEnabled(true);
        if (ok) {
            QString why;
            if (!choice.useTleFile(TleStore::defaultFile(), &why))
                emit message(why);
            populate();
        }
        emit message(text);
        refresh();
    });
    connect(controller, &Corvane::rxFrequencyChanged, this, &SatellitePanel::showPassband);
    // The radio's own GPS, when it has a fix, knows the place better than a setting made once.
    // Asked only once satellites are in use, so that without them the radio hears what it
    // always did; then each time the radio is back.
    connect(controller, &Corvane::connectionRestored, this, [this] {
        // The constructor's parameter hides the member of the same name and is not captured, hence
        // `this->controller`.
        if (isVisible() || choice.track())
            this->controller->readPosition();
    });
    connect(controller, &Corvane::radioPosition, this, &SatellitePanel::takeRadioPosition);
}

SatellitePanel::~SatellitePanel() = default;

void SatellitePanel::build()
{
    satelliteBox = new QComboBox(this);
    satelliteBox->setObjectName(QStringLiteral("satelliteBox"));
    // A combo box has a completer only once it is editable, so this must come before the completer
    // is set up. With NoInsert, typed text searches the list but never becomes an entry.
    satelliteBox->setEditable(true);
    satelliteBox->setInsertPolicy(QComboBox::NoInsert);
    // Matches anywhere in the entry, so part of a name or number in the middle of the text finds
    // it.
    satelliteBox->completer()->setFilterMode(Qt::MatchContains);
    satelliteBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
    satelliteBox->setMinimumContentsLength(28);
    // `activated` comes only from the operator's own choice; setCurrentIndex() in populate() and
    // engage() does not emit it.
    connect(satelliteBox, qOverload<int>(&QComboBox::activated), this, &SatellitePanel::onChosen);

    passLabel = new QLabel(this);
    passLabel->setObjectName(QStringLiteral("passLabel"));
    lookLabel = new QLabel(this);
    lookLabel->setObjectName(QStringLiteral("lookLabel"));
    dopplerLabel = new QLabel(this);
    dopplerLabel->setObjectName(QStringLiteral("dopplerLabel"));
    passband = new QProgressBar(this);
    passband->setObjectName(QStringLiteral("passbandBar"));
    passband->setRange(0, kBarSteps);
    passband->setTextVisible(false);
    passbandWarning = new QLabel(this);
    passbandWarning->setObjectName(QStringLiteral("passbandWarning"));
    tleLabel = new QLabel(this);
    tleLabel->setObjectName(QStringLiteral("tleLabel"));
    updateButton = new QPushButton(tr("Update TLEs"), this);
    updateButton->setObjectName(QStringLiteral("updateTlesButton"));
    connect(updateButton, &QPushButton::clicked, this, &SatellitePanel::updateTles);
    observerEdit = new QLineEdit(this);
    observerEdit->setObjectName(QStringLiteral("observerEdit"));
    observerEdit->setPlaceholderText(tr("Locator (JO62qm) or latitude,longitude"));
    connect(observerEdit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses focus. Without this test, a place
        // shown from the GPS would then be set as one the operator typed.
        if (observerEdit->text() == place.text())
            return;
        QString why;
        if (!setObserver(observerEdit->text(), &why)) {
            emit message(why);
            // A refused text is replaced by the place still in force, so the field does not show
            // one that is not used.
            observerEdit->setText(place.text());
        }
    });
    placeSource = new QLabel(this);
    placeSource->setObjectName(QStringLiteral("placeSourceLabel"));
    gpsBox = new QCheckBox(tr("From the radio's GPS"), this);
    gpsBox->setObjectName(QStringLiteral("gpsPlaceBox"));
    gpsBox->setToolTip(tr("Use the place the IC705's GPS gives, when it has a fix, instead of "
                          "the one you typed."));
    connect(gpsBox, &QCheckBox::toggled, this, [this](bool on) {
        // Nothing to do when the box is only being brought in line with the stored preference, as
        // loadObserver() does.
        if (on == place.prefersGps())
            return;
        // Switched on, the place changes only when the radio's answer reaches takeRadioPosition().
        // Switched off there is no answer to wait for, so the display and the track follow at
        // once.
        place.setPreferGps(on);
        if (on)
            controller->readPosition();
        else
            placeChanged();
    });
    correctDownlink = new QCheckBox(tr("Correct the downlink too"), this);
    correctDownlink->setObjectName(QStringLiteral("correctDownlinkBox"));
    correctDownlink->setToolTip(tr("Keep listening to the same station as the Doppler shift "
                                   "drifts; never while you turn the knob."));
    connect(correctDownlink, &QCheckBox::toggled, controller, &Corvane::setCorrectDownlink);
    calibrateButton = new QPushButton(tr("I hear myself here"), this);
    calibrateButton->setObjectName(QStringLiteral("calibrateButton"));
    calibrateButton->setToolTip(tr("With Sync released, tune the downlink to where you hear "
                                   "yourself, then press: the offset is kept for this satellite "
                                   "and radio."));
    connect(calibrateButton, &QPushButton::clicked, this, &SatellitePanel::calibrate);

    auto *form = new QFormLayout;
    form->addRow(tr("Satellite"), satelliteBox);
    form->addRow(tr("Pass"), passLabel);
    form->addRow(tr("Position"), lookLabel);
    form->addRow(tr("Doppler"), dopplerLabel);
    auto *bar = new QHBoxLayout;
    bar->addWidget(passband, 1);
    bar->addWidget(passbandWarning);
    form->addRow(tr("Passband"), bar);
    auto *where = new QHBoxLayout;
    where->addWidget(observerEdit, 1);
    where->addWidget(placeSource);
    where->addWidget(gpsBox);
    form->addRow(tr("Observer"), where);
    auto *tles = new QHBoxLayout;
    tles->addWidget(tleLabel, 1);
    tles->addWidget(updateButton);
    form->addRow(tr("Elements"), tles);
    auto *actions = new QHBoxLayout;
    actions->addWidget(correctDownlink);
    actions->addStretch();
    actions->addWidget(calibrateButton);
    form->addRow(actions);
    setLayout(form);
}

void SatellitePanel::loadObserver()
{
    // Runs once, at construction: the stored place and preference are put into the widgets, with
    // no track to renew yet.
    QString why;
    if (!place.load(&why))
        emit message(why);
    gpsBox->setChecked(place.prefersGps());
    showPlace();
}

bool SatellitePanel::setObserver(const QString &text, QString *why)
{
    // Both the field and outside callers come through here. A text that cannot be read leaves the
    // place, the track and the list as they were.
    if (!place.set(text, why))
        return false;
    placeChanged();
    return true;
}

bool SatellitePanel::setLocator(const QString &locator, QString *why)
{
    // The same reading as setObserver(), so latitude and longitude are accepted here as well.
    return setObserver(locator, why);
}

void SatellitePanel::showPlace()
{
    // Setting the text from code does not emit editingFinished, so this does not lead back into
    // setObserver().
    observerEdit->setText(place.text());
    placeSource->setText(place.source() == ObserverPlace::Source::Gps ? tr("from the GPS")
                                 : place.source() == ObserverPlace::Source::Operator
                                 ? tr("yours")
                                 : QString());
}

// The chosen satellite, seen from the place now in force.
void SatellitePanel::placeChanged()
{
    showPlace();
    // The calibration in force is carried over: moving the observer must not lose the offset found
    // for this satellite. With no track or no place there is nothing to renew.
    if (choice.track() && place.place())
        retrack(*place.place(), choice.track()->calibration());
    // The entries are made for a time and a place, so the list is rebuilt as well; this also
    // refreshes the labels.
    populate();
}

void SatellitePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // populate() and refresh() do nothing while the window is hidden, so whatever changed
    // meanwhile is caught up here.
    populate();
    clock.start(1000);
    // Not asked again when the place in force is already the GPS's.
    if (place.source() != ObserverPlace::Source::Gps)
        controller->readPosition();
}

void SatellitePanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only the display stops. The track given to the controller stays, so hiding the window does
    // not end the tracking.
    clock.stop();
}

void SatellitePanel::takeRadioPosition(double latitudeDeg, double longitudeDeg, double altitudeM)
{
    // Read before takeGps(), which may change the source. It tells the first fix used from later
    // ones, which update the place without a message.
    const bool wasGps = place.source() == ObserverPlace::Source::Gps;
    switch (place.takeGps(latitudeDeg, longitudeDeg, altitudeM)) {
    // No fix, or the operator's own place stays in force: nothing changed, so neither track nor
    // list is rebuilt.
    case ObserverPlace::GpsOutcome::NoFix:
    case ObserverPlace::GpsOutcome::Kept:
        return;
    case ObserverPlace::GpsOutcome::UsedFarFromYours:
        emit message(tr("The IC705's GPS puts you %1 km from the place you gave: using the "
                        "GPS's %2.")
                             .arg(place.gpsDistanceKm(), 0, 'f', 0)
                             .arg(place.text()));
        break;
    case ObserverPlace::GpsOutcome::Used:
        if (!wasGps)
            emit message(tr("Your place from the IC705's GPS: %1.").arg(place.text()));
        break;
    }
    placeChanged();
}

bool SatellitePanel::useTleFile(const QString &path, QString *why)
{
    if (!choice.useTleFile(path, why))
        return false;
    // Rebuilt only after the file was accepted; a file refused leaves the list as it is.
    populate();
    return true;
}

void SatellitePanel::populate()
{
    if (!isVisible())
        return;
    populating = true;
    satelliteBox->clear();
    // Each row carries its catalogue number and transponder as a pair, which onChosen() reads back
    // and findData() looks for. {0, 0} stands for no satellite.
    satelliteBox->addItem(tr("None: the nominal pair"), QVariantList {0, 0});
    for (const SatelliteChoice::Entry &entry :
         choice.entries(controller->julianDateNow(),
                                                         place.place()))
        satelliteBox->addItem(entry.text, QVariantList {entry.number, entry.transponder});
    const int index = satelliteBox->findData(QVariantList {choice.number(), choice.transponder()},
                                             Qt::UserRole, Qt::MatchExactly);
    // findData() gives -1 when the chosen pair is not in the list; the first row, "None", is shown
    // then.
    satelliteBox->setCurrentIndex(std::max(0, index));
    populating = false;
    refresh();
}

void SatellitePanel::onChosen(int index)
{
    if (populating)
        return;
    const QVariantList data = satelliteBox->itemData(index).toList();
    const int number = data.value(0).toInt();
    QString why;
    bool ok = true;
    // Zero is the "None" row and goes through choose() with an empty name, so the check for Sync
    // applies to it too.
    if (number == 0) {
        ok = choose(QString(), &why);
    } else if (const CatalogueSatellite *satellite =
                       choice.catalogue().find(QString::number(number))) {
        ok = engage(*satellite, data.value(1).toInt(), &why);
    }
    if (!ok) {
        emit message(why);
        // The box already shows the row just picked. Rebuilding puts it back on the choice still
        // in force, for example when Sync was engaged.
        populate();
    }
}

bool SatellitePanel::choose(const QString &nameOrNumber, QString *why)
{
    // Checked before anything is changed, clearing included, so a refusal leaves the choice and
    // the controller as they were.
    if (controller->tracking()) {
        *why = tr("Release Sync before choosing another satellite.");
        return false;
    }
    if (nameOrNumber.isEmpty()) {
        choice.clear();
        controller->setSatellite(nullptr);
        refresh();
        return true;
    }
    int transponder = 0;
    const CatalogueSatellite *satellite = choice.find(nameOrNumber, &transponder, why);
    // When nothing was found, engage() is not called and `why` is left as find() set it.
    return satellite && engage(*satellite, transponder, why);
}

bool SatellitePanel::engage(const CatalogueSatellite &satellite, int transponder, QString *why)
{
    // Needed here as well as in choose(): onChosen() comes straight here for a satellite picked
    // from the list.
    if (controller->tracking()) {
        *why = tr("Release Sync before choosing another satellite.");
        return false;
    }
    const std::shared_ptr<const SatelliteTrack> track = choice.choose(
            satellite, transponder, place.place(),
            controller->radioAddress(), why);
    // Without a track the controller is not touched and keeps what it had.
    if (!track)
        return false;
    controller->setSatellite(track);
    // Brings the box in line when the choice came by name. If the window was never shown the box
    // is empty, and setting row 0 has no effect; populate() selects the right row later.
    const int index = satelliteBox->findData(QVariantList {choice.number(), transponder});
    populating = true;
    satelliteBox->setCurrentIndex(std::max(0, index));
    populating = false;
    emit message(tr("Tracking through %1: press Sync at AOS.").arg(choice.name()));
    refresh();
    return true;
}

// The chosen satellite and transponder, from another place or calibrated anew. Tracking under
// way is not changed beneath the operator: it keeps what it started with, and the next choice of
// the satellite takes the new one (calibrating needs Sync released anyway).
void SatellitePanel::retrack(const Observer &place, const SatelliteTrack::Calibration &calibration)
{
    choice.retrack(place, calibration);
    if (!controller->tracking())
        controller->setSatellite(choice.track());
}

void SatellitePanel::refresh()
{
    if (!isVisible())
        return;
    const double now = controller->julianDateNow();
    // A plain pointer is enough: `choice` holds the track for as long as this runs.
    const SatelliteTrack *current = choice.track().get();
    const TleStore &store = choice.store();
    const Tle *shown = current ? &current->elements() : nullptr;
    // Three cases: nothing to compute from asks for a download, a download under way keeps its
    // progress text, and otherwise the age of the elements is shown.
    if (!store.loaded() && !current) {
        tleLabel->setText(tr("No orbital elements: press Update TLEs."));
    } else if (!download.running()) {
        // With no satellite chosen, the age is that of the newest set in the store: at Julian date
        // 2460000.5, a newest epoch of 2459998.0 gives 2.5 days.
        double newest = 0;
        for (const Tle &tle : store.sets().sets)
            newest = std::max(newest, tle.epochJd + tle.epochJdFraction);
        const double age = shown ? TleStore::ageDays(*shown, now) : now - newest;
        tleLabel->setText(SatelliteReadout::elementAge(age));
        tleLabel->setStyleSheet(age > TleStore::kStaleDays ? QStringLiteral("color: #b00000")
                                                           : QString());
    }
    calibrateButton->setEnabled(current != nullptr);
    // Look angles and passes need both a track and a place. Without either, the old values are
    // cleared so that they are not taken for current ones.
    if (!current || !place.place()) {
        passLabel->setText(tr("No satellite chosen"));
        lookLabel->clear();
        dopplerLabel->clear();
        passband->setValue(0);
        passbandWarning->clear();
        return;
    }
    // Searched anew at every refresh, so a pass that has ended gives way to the next. An empty
    // result is passed on as nullopt, since front() must not be called on it.
    const auto passes = PassFinder(current->propagator(), *place.place()).find(now, 24, 0, 1);
    const Observer::Look look = current->look(now);
    passLabel->setText(SatelliteReadout::pass(
            choice.name(),
            passes.empty() ? std::nullopt : std::optional<PassFinder::Pass>(passes.front()), now));
    lookLabel->setText(SatelliteReadout::look(look));
    dopplerLabel->setText(SatelliteReadout::doppler(current->transponder(), look.rangeRateKmS));
    showPassband();
}

void SatellitePanel::showPassband()
{
    const SatelliteTrack *current = choice.track().get();
    if (!current || !isVisible())
        return;
    const Transponder &t = current->transponder();
    const int rx = controller->rxFrequency();
    // Until the controller has a receive frequency there is nothing to map, and the bar rests in
    // the middle.
    const double position = rx > 0 ? current->map(rx, controller->rangeRateNow()).position : 0.5;
    // Limited to the bar's range: 0.25 gives 250, and 1.2 gives a full bar, where only the warning
    // tells that the downlink lies outside.
    passband->setValue(int(std::clamp(position, 0.0, 1.0) * kBarSteps));
    // Uses the position before it was limited. A channel has no passband to leave, so it gives no
    // warning.
    const bool outside = !t.isChannel() && rx > 0 && (position < 0 || position > 1);
    passbandWarning->setText(outside ? tr("outside the passband") : QString());
    passbandWarning->setStyleSheet(outside ? QStringLiteral("color: #b00000") : QString());
}

void SatellitePanel::updateTles()
{
    // Stays off until the download reports its end, so a second press cannot start another
    // meanwhile.
    updateButton->setEnabled(false);
    tleLabel->setText(tr("Downloading TLEs…"));
    download.start(tleSource, TleStore::defaultFile());
}

// The operator, Sync released, tuned the downlink to where he hears himself: the difference to
// where the orbit and the transponder say he should is the loop's error, kept for next time.
void SatellitePanel::calibrate()
{
    if (!choice.track())
        return;
    // Released Sync is required because the operator must tune the downlink by himself; the error
    // is taken from both frequencies as they stand at the press.
    if (controller->tracking()) {
        emit message(tr("Release Sync, tune the downlink to where you hear yourself, then press "
                        "\"I hear myself here\"."));
        return;
    }
    const double error = choice.calibrate(controller->rxFrequency(), controller->txFrequency(),
                                          controller->rangeRateNow(), controller->radioAddress());
    // The controller is given the track again so that the next tracking starts from the choice as
    // calibrated. Sync is known to be released here, so nothing under way is disturbed.
    controller->setSatellite(choice.track());
    emit message(tr("%1 calibrated: you hear yourself %2 Hz from where the orbit says; kept for "
                    "the next pass.")
                         .arg(choice.name())
                         .arg(std::lround(error)));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitesession.h"

#include "corvane.h"
#include "satellitereadout.h"

#include <QDateTime>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {
// The table is searched again this often while the window is open, so that it always reaches
// about two days ahead.
constexpr double kSearchAgainDays = 10.0 / 1440;
// One second in days, the unit of Julian dates, for steps and offsets added to them.
constexpr double kSecond = 1.0 / 86400;
const char kShowInactiveKey[] = "satellites/showInactive";
} // namespace

// The members are built before this body runs, so the catalogue has been read by the time its
// problems are asked for. The controller is kept as a plain pointer, also inside the clock given
// to m_aos, and has to outlive the session's use of it.
SatelliteSession::SatelliteSession(Corvane *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , satelliteSource(SatelliteUpdate::satnogsApi())
    , tleSource(TleDownload::celestrakAmateur())
    , m_clockCheck(controller)
    , m_aos([controller] { return controller->julianDateNow(); })
{
    const QStringList &problems = m_choice.catalogueProblems();
    if (!problems.isEmpty()) {
        // %n takes the number of problems and chooses the plural; %1 takes the first problem
        // alone, so that a long list stays one message.
        const QString text = tr("Satellite catalogue: %n entry(s) left out. %1", nullptr,
                                int(problems.size()))
                                     .arg(problems.first());
        // Nobody can be connected to a signal of this object while it is still being constructed.
        // The zero timer holds the message back until the event loop runs, and with `this` as its
        // context it is dropped if the session is gone by then.
        QTimer::singleShot(0, this, [this, text] { emit message(text); });
    }
    withInactive = QSettings().value(QLatin1String(kShowInactiveKey), false).toBool();
    QString why;
    if (!m_place.load(&why))
        QTimer::singleShot(0, this, [this, why] { emit message(why); });

    connect(&download, &TleDownload::progress, this, &SatelliteSession::downloadProgress);
    // The file just written is read back before downloadFinished goes out, so whoever waits for
    // that signal finds the store already settled. A failed download leaves the elements in use
    // alone and only reports its text.
    connect(&download, &TleDownload::finished, this, [this](bool ok, const QString &text) {
        if (ok) {
            QString why;
            if (!m_choice.useTleFile(TleStore::defaultFile(), &why))
                emit message(why);
            emit elementsChanged();
        }
        emit message(text);
        emit downloadFinished();
    });
    connect(&satelliteUpdate, &SatelliteUpdate::finished, this,
            [this](bool ok, const QString &text, const QStringList &disagreements) {
                if (ok) {
                    // The catalogue is read again before elementsChanged, because the pass search
                    // which that signal starts walks through the catalogue.
                    m_choice.reloadCatalogue();
                    emit elementsChanged();
                }
                emit message(text);
                for (const QString &disagreement : disagreements)
                    emit message(disagreement);
                emit satellitesUpdated(ok);
            });
    // The radio's own GPS, when it has a fix, knows the place better than a setting made once.
    // Asked only once satellites are in use, so that without them the radio hears what it
    // always did; then each time the radio is back.
    connect(controller, &Corvane::connectionRestored, this, [this] {
        // With the window open the clock check asks for the position anyway, so a separate request
        // is not needed. With it closed, one request is made, and that only if a satellite is
        // chosen.
        if (windowOpen)
            m_clockCheck.start();
        else if (m_choice.track())
            m_controller->readPosition();
    });
    connect(&m_clockCheck, &ClockCheck::measured, this, [this](double offset) {
        // The offset may have either sign, so its size is compared. clockMeasured goes out below
        // whether or not there was anything to warn of.
        if (std::fabs(offset) > ClockCheck::kWarnSeconds)
            emit message(tr("The computer's clock is %1: set it right to about 0.2 s. Near TCA "
                            "each second costs about 50 Hz on 70 cm, 170 Hz for the ISS.")
                                 .arg(ClockCheck::describe(offset)));
        emit clockMeasured();
    });
    connect(&m_clockCheck, &ClockCheck::implausible, this, [this](qint64 gpsUtcMs) {
        emit message(tr("The IC705's GPS says %1 UTC, which cannot be the time: the computer's "
                        "clock is not checked against it.")
                             .arg(QDateTime::fromMSecsSinceEpoch(gpsUtcMs, Qt::UTC)
                                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    });
    connect(controller, &Corvane::radioPosition, this, &SatelliteSession::takeRadioPosition);
    // This timer runs only between opening and closing the window; setWindowOpen starts and stops
    // it.
    connect(&windowTick, &QTimer::timeout, this, &SatelliteSession::tick);
    // Set here but started by syncStarted; watchHorizon stops it once tracking has ended.
    horizonWatch.setInterval(1000);
    connect(&horizonWatch, &QTimer::timeout, this, &SatelliteSession::watchHorizon);
    connect(&m_aos, &AosAnnouncement::message, this, &SatelliteSession::message);
    connect(&m_aos, &AosAnnouncement::coming, this, &SatelliteSession::aosComing);
    // These three connections are what keeps the passes current: a change of elements or place
    // renews the table, a change of track renews the next pass. Methods that change one of them
    // therefore emit the signal and need not call the search themselves, but they must have stored
    // the new state first, since the slots read it at once.
    connect(this, &SatelliteSession::elementsChanged, this, &SatelliteSession::searchPasses);
    connect(this, &SatelliteSession::placeChanged, this, &SatelliteSession::searchPasses);
    connect(this, &SatelliteSession::trackChanged, this, &SatelliteSession::findPass);
}

SatelliteSession::~SatelliteSession() = default;

void SatelliteSession::setShowInactive(bool on)
{
    // Without this, setting the same value again would write the setting and search the whole
    // table for nothing.
    if (on == withInactive)
        return;
    withInactive = on;
    QSettings().setValue(QLatin1String(kShowInactiveKey), on);
    emit elementsChanged(); // the list and the table read differently
}

bool SatelliteSession::useTleFile(const QString &path, QString *why)
{
    // On refusal `why` holds the reason and no signal goes out, so the table stays as it was.
    if (!m_choice.useTleFile(path, why))
        return false;
    emit elementsChanged();
    return true;
}

bool SatelliteSession::setObserver(const QString &text, QString *why)
{
    // Two different failures: `why` is for a place that was refused, `notKept` for one that is in
    // force but could not be saved. The second is reported as a message, and the call still
    // succeeds.
    QString notKept;
    if (!m_place.set(text, why, &notKept))
        return false;
    onPlaceChanged();
    if (!notKept.isEmpty())
        emit message(notKept);
    return true;
}

void SatelliteSession::setPreferGps(bool on)
{
    if (on == m_place.prefersGps())
        return;
    m_place.setPreferGps(on);
    // Turning GPS on changes nothing yet: the place follows when the radio answers, through
    // takeRadioPosition. Turning it off takes effect at once, so the change is passed on here.
    if (on)
        m_controller->readPosition();
    else
        onPlaceChanged();
}

void SatelliteSession::takeRadioPosition(double latitudeDeg, double longitudeDeg,
                                         double altitudeM)
{
    // Both are read before takeGps, which may change the place and where it came from; the
    // comparisons below need the earlier state.
    const bool wasGps = placeFromGps();
    const QString before = m_place.text();
    const ObserverPlace::GpsOutcome outcome = m_place.takeGps(latitudeDeg, longitudeDeg, altitudeM);
    // The clock check asks sixteen times running: the same fix again says nothing new.
    if (wasGps && m_place.text() == before)
        return;
    switch (outcome) {
    case ObserverPlace::GpsOutcome::NoFix:
    case ObserverPlace::GpsOutcome::Kept:
        return;
    case ObserverPlace::GpsOutcome::UsedFarFromYours:
        emit message(tr("The IC705's GPS puts you %1 km from the place you gave: using the "
                        "GPS's %2.")
                             .arg(m_place.gpsDistanceKm(), 0, 'f', 0)
                             .arg(m_place.text()));
        break;
    case ObserverPlace::GpsOutcome::Used:
        // Said when the place first comes from the GPS. Later fixes that move it are taken over
        // silently, though the track and the passes still follow.
        if (!wasGps)
            emit message(tr("Your place from the IC705's GPS: %1.").arg(m_place.text()));
        break;
    }
    onPlaceChanged();
}

// The chosen satellite, seen from the place now in force.
void SatelliteSession::onPlaceChanged()
{
    // Without a chosen satellite there is no track to move, and placeChanged alone renews the
    // table. With one, the calibration is carried over, as it belongs to the radio and satellite
    // and not to the place.
    if (m_choice.track() && m_place.place())
        retrack(*m_place.place(), m_choice.track()->calibration());
    emit placeChanged();
}

bool SatelliteSession::choose(const QString &nameOrNumber, QString *why)
{
    // Checked here as well as in the other overload, because a name goes straight to engage and
    // does not pass through that one.
    if (m_controller->tracking()) {
        *why = tr("Release Sync before choosing another satellite.");
        return false;
    }
    if (nameOrNumber.isEmpty())
        return choose(0, 0, why);
    int transponder = 0;
    const CatalogueSatellite *satellite = m_choice.find(nameOrNumber, &transponder, why);
    // When nothing is found, engage is not called and `why` keeps the reason that find gave.
    return satellite && engage(*satellite, transponder, why);
}

bool SatelliteSession::choose(int catalogNumber, int transponder, QString *why)
{
    if (m_controller->tracking()) {
        *why = tr("Release Sync before choosing another satellite.");
        return false;
    }
    // Number 0 stands for no satellite. The choice is emptied before trackChanged, so findPass
    // sees no track and drops the old pass and its path.
    if (catalogNumber == 0) {
        chosenAosJd = 0;
        m_choice.clear();
        m_controller->setSatellite(nullptr);
        emit trackChanged();
        return true;
    }
    const CatalogueSatellite *satellite =
            m_choice.catalogue().find(QString::number(catalogNumber));
    // The transponder is an index: with two of them, 0 and 1 are accepted, -1 and 2 refused.
    if (!satellite || transponder < 0 || transponder >= satellite->transponders.size()) {
        *why = tr("No satellite %1 in the catalogue.").arg(catalogNumber);
        return false;
    }
    return engage(*satellite, transponder, why);
}

// Both ways of choosing end here. If the choice is refused, the session and the controller keep
// what they had, as nothing has been changed before the check of `track`.
bool SatelliteSession::engage(const CatalogueSatellite &satellite, int transponder,
                              QString *why)
{
    QString note;
    const std::shared_ptr<const SatelliteTrack> track =
            m_choice.choose(satellite, transponder, m_place.place(), m_controller->radioAddress(),
                            julianDateNow(), why, &note);
    if (!track)
        return false;
    // A pass picked for the satellite before means nothing for this one; 0 asks for the next pass
    // from now. choosePass relies on this and sets its own AOS afterwards.
    chosenAosJd = 0;
    m_controller->setSatellite(track);
    QString chosen = tr("Tracking through %1: press Sync at AOS.").arg(m_choice.name());
    if (satellite.status == CatalogueSatellite::Status::Inactive)
        chosen += QLatin1Char(' ') + tr("The catalogue lists %1 as inactive.").arg(satellite.name);
    emit message(note.isEmpty() ? chosen : chosen + QLatin1Char(' ') + note);
    emit trackChanged();
    return true;
}

// The chosen satellite and transponder, seen from another place. Tracking under way is not
// changed beneath the operator: it keeps what it started with, and the next choice of the
// satellite takes the new one. (A new calibration goes to the controller at once: calibrated.)
void SatelliteSession::retrack(const Observer &place,
                               const SatelliteTrack::Calibration &calibration)
{
    m_choice.retrack(place, calibration);
    // The choice has the new place in either case; it is only the controller that is left alone
    // during tracking. The pass shown follows the new place at once through trackChanged.
    if (!m_controller->tracking())
        m_controller->setSatellite(m_choice.track());
    emit trackChanged();
}

void SatelliteSession::updateTles()
{
    // Returns before the download is done. The outcome arrives in the handler of
    // TleDownload::finished, which reads this same default file.
    download.start(tleSource, TleStore::defaultFile());
}

void SatelliteSession::updateSatellites()
{
    // The first ten characters of an ISO date-time are its date: "2024-12-15T12:40:41Z" becomes
    // "2024-12-15". The day is that of UTC, by the controller's clock.
    const QString today = SatelliteReadout::dateTimeOf(julianDateNow()).toString(Qt::ISODate).left(10);
    satelliteUpdate.start(satelliteSource, SatelliteCatalogue::userFile(), today);
}

SatelliteChoice::Moment SatelliteSession::moment() const
{
    SatelliteChoice::Moment now;
    now.rxHz = m_controller->rxFrequency();
    now.rangeRateKmS = m_controller->rangeRateNow();
    // Without a track, -90 is used, the lowest elevation there is, so that a missing satellite
    // cannot look like one in view.
    now.elevationDeg = track() ? track()->look(julianDateNow()).elevationDeg : -90;
    now.radioAddress = m_controller->radioAddress();
    return now;
}

// The new calibration to the controller: tracking under way goes on with it.
void SatelliteSession::calibrated(const QString &said)
{
    // resetCalibration fills resetFrom after calling this function; filling it before would lose
    // it here.
    resetFrom.reset(); // a new calibration: no reset left to undo
    m_controller->recalibrate(m_choice.track());
    emit trackChanged();
    emit message(said);
}

bool SatelliteSession::calibrateByBeacon(QString *why)
{
    // The frequency the receiver stands on is the measurement itself, so it has to be the
    // operator's own tuning and not one that Sync has set.
    if (m_controller->tracking()) {
        *why = tr("Release Sync, tune the beacon to where it belongs, then press \"Beacon "
                  "here\".");
        return false;
    }
    if (!m_choice.calibrateByBeacon(moment(), why))
        return false;
    calibrated(tr("%1: your receiver reads %2 Hz high, by the beacon; kept for this satellite "
                  "and radio.")
                       .arg(m_choice.name())
                       .arg(std::lround(m_choice.track()->calibration().rxOffsetHz)));
    return true;
}

bool SatelliteSession::calibrateByReport(double heardHighHz, QString *why)
{
    // Unlike the beacon, a report may come while tracking: calibrated hands the new offset to the
    // controller at once. The message gives the whole offset now kept, not the step the partner
    // reported.
    if (!m_choice.calibrateByReport(moment(), heardHighHz, why))
        return false;
    calibrated(tr("%1: your transmitter reads %2 Hz high, by your partner's report; kept for "
                  "this satellite and radio.")
                       .arg(m_choice.name())
                       .arg(std::lround(m_choice.track()->calibration().txOffsetHz)));
    return true;
}

void SatelliteSession::resetCalibration()
{
    if (!track())
        return;
    // Copied before the reset, which replaces the track; the message and the undo both need the
    // old offsets.
    const SatelliteTrack::Calibration before = track()->calibration();
    m_choice.resetCalibration(m_controller->radioAddress());
    calibrated(tr("%1: calibration reset (it was receive %2 Hz, transmit %3 Hz).")
                       .arg(m_choice.name())
                       .arg(std::lround(before.rxOffsetHz))
                       .arg(std::lround(before.txOffsetHz)));
    resetFrom = ResetCalibration {m_choice.number(), before};
}

bool SatelliteSession::undoCalibrationReset()
{
    // The number is compared, so the offsets of one satellite cannot be put on another. Choosing a
    // different satellite and coming back leaves the undo possible. It works once, since
    // calibrated empties resetFrom.
    if (!resetFrom || !track() || resetFrom->catalogNumber != m_choice.number())
        return false;
    const SatelliteTrack::Calibration back = resetFrom->calibration;
    m_choice.restoreCalibration(back, m_controller->radioAddress());
    calibrated(tr("%1: calibration back as before the reset: receive %2 Hz, transmit %3 Hz.")
                       .arg(m_choice.name())
                       .arg(std::lround(back.rxOffsetHz))
                       .arg(std::lround(back.txOffsetHz)));
    return true;
}

bool SatelliteSession::choosePass(int catalogNumber, double aosJd, QString *why)
{
    // For the satellite already chosen only the pass changes: its transponder stays, and this is
    // allowed while tracking. Another satellite goes through choose, which takes its first
    // transponder and refuses during Sync.
    if (catalogNumber != m_choice.number()) {
        if (!choose(catalogNumber, 0, why))
            return false;
    }
    // Has to follow choose, which sets this to 0. The pass found in there was the next one, so
    // findPass runs again for the one picked.
    chosenAosJd = aosJd;
    findPass();
    return true;
}

// Renews the pass, its path across the sky and the AOS announcement together, so that the three
// agree. Without a satellite, a place or a pass within 24 hours, all three are emptied.
void SatelliteSession::findPass()
{
    const SatelliteTrack *current = track();
    const std::optional<Observer> &place = m_place.place();
    std::optional<PassFinder::Pass> found;
    if (current && place) {
        // A picked AOS still ahead moves the start of the search one second past it: for 12:00:00,
        // asked at 11:00, the search starts at 12:00:01. Once that AOS is past, the search starts
        // from now, which lies inside the pass until its LOS.
        const double now = julianDateNow();
        // A pass is searched from a moment inside it: from its AOS it could be missed.
        const double from = chosenAosJd > now ? chosenAosJd + kSecond : now;
        const auto next = PassFinder(current->propagator(), *place).find(from, 24, 0, 1);
        if (!next.empty())
            found = next.front();
    }
    m_pass = found;
    path.clear();
    if (m_pass) {
        // The steps stop short of LOS and the point at LOS is added after them, so the path ends
        // exactly there whatever the length. With a step of 10 s, a pass of 605 s would give
        // points at 0, 10 and so on to 600, then 605.
        for (double jd = m_pass->aosJd; jd < m_pass->losJd; jd += kPathStepSeconds * kSecond)
            path.push_back({jd, current->look(jd)});
        path.push_back({m_pass->losJd, current->look(m_pass->losJd)});
    }
    m_aos.setPass(m_pass ? std::optional<double>(m_pass->aosJd) : std::nullopt,
                  m_pass ? m_pass->losJd : 0, m_choice.name());
    emit passChanged();
}

void SatelliteSession::searchPasses()
{
    // Nobody sees the table while the window is closed, so changes of place or elements cost no
    // search then. setWindowOpen searches on opening, which makes up for those skipped.
    if (!windowOpen)
        return;
    std::vector<ComingPasses::SatelliteElements> satellites;
    for (const CatalogueSatellite &satellite : m_choice.catalogue().satellites()) {
        if (!SatelliteChoice::offered(satellite, withInactive))
            continue;
        // The table says what the list says of a satellite that may not answer.
        const QString name = satellite.status == CatalogueSatellite::Status::Inactive
                ? tr("%1 (inactive)").arg(satellite.name)
                : satellite.status == CatalogueSatellite::Status::Unknown
                ? tr("%1 (may be inactive)").arg(satellite.name)
                : satellite.name;
        // A satellite without elements has no orbit to search and is left out of the table.
        if (const Tle *tle = m_choice.store().sets().newest(satellite.catalogNumber))
            satellites.push_back({satellite.catalogNumber, name, *tle});
    }
    searchedJd = julianDateNow();
    passes.search(satellites, m_place.place(), searchedJd);
}

void SatelliteSession::tick()
{
    const double now = julianDateNow();
    // The second condition is for a clock set back. After a step back of one hour the difference
    // is negative, and without it no search would come for an hour and ten minutes.
    if (now - searchedJd > kSearchAgainDays || now < searchedJd)
        searchPasses();
    else
        passes.advance(now);
    // When the pass is over, the picked AOS is forgotten and the next pass from now takes its
    // place. This comes before ticked, so listeners read the new pass.
    if (m_pass && m_pass->losJd < now) {
        chosenAosJd = 0;
        findPass();
    }
    emit ticked();
}

// Expects tracking to be on already; called earlier it does nothing, and the horizon is not
// watched.
void SatelliteSession::syncStarted()
{
    const SatelliteTrack *current = track();
    if (!current || !m_controller->tracking() || !m_place.place())
        return;
    const double now = julianDateNow();
    // The starting state for watchHorizon, which speaks of changes only. The watch is started also
    // for a satellite already up, as its LOS is still to come.
    wasUp = current->look(now).elevationDeg >= 0;
    horizonWatch.start();
    if (wasUp)
        return;
    // Searched anew from now and not taken from m_pass, which may be a later pass the operator
    // picked.
    const auto next = PassFinder(current->propagator(), *m_place.place()).find(now, 24, 0, 1);
    emit message(next.empty()
                         ? tr("%1 is below the horizon, with no pass in the next 24 hours.")
                                   .arg(m_choice.name())
                         : tr("%1 is below the horizon: AOS in %2. Sync tracks all the same.")
                                   .arg(m_choice.name(),
                                        SatelliteReadout::countdown(next.front().aosJd - now)));
}

void SatelliteSession::watchHorizon()
{
    const SatelliteTrack *current = track();
    // The watch ends itself here, within a second of tracking being released, so releasing needs
    // no call of its own.
    if (!current || !m_controller->tracking()) {
        horizonWatch.stop();
        return;
    }
    const bool up = current->look(julianDateNow()).elevationDeg >= 0;
    // What was said at Sync of a satellite below the horizon goes at AOS (said by the AOS
    // announcement when that is on).
    if (!wasUp && up && !m_aos.enabled())
        emit message(tr("%1 is above the horizon: AOS.").arg(m_choice.name()));
    // This one does not depend on the AOS announcement being on, unlike the message for AOS above.
    if (wasUp && !up)
        emit message(tr("%1: LOS has passed. Sync still tracks; release it when you are done.")
                             .arg(m_choice.name()));
    // Remembering the state makes each crossing said once: at elevations of -0.1, 0.2 and 0.3
    // degrees, AOS is reported at the second and not again at the third. Exactly 0 counts as up.
    wasUp = up;
}

double SatelliteSession::julianDateNow() const
{
    // The controller's clock is used throughout, also by the AOS announcement, so passes,
    // countdowns and tracking agree on the time.
    return m_controller->julianDateNow();
}

void SatelliteSession::setWindowOpen(bool open)
{
    // Set before the search below, which returns at once while this is false.
    windowOpen = open;
    if (open) {
        windowTick.start(1000);
        searchPasses();
        // The tick that moves on from a finished pass rests while the window is closed, so the
        // pass held may be long over by now.
        findPass();
        // The position answer carries the GPS's time as well: one measurement asks both.
        m_clockCheck.start();
    } else {
        // Only the window's own timer stops. The horizon watch goes on, so LOS is still reported
        // while Sync tracks with the window closed.
        windowTick.stop();
    }
}

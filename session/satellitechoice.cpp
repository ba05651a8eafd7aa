// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitechoice.h"

#include "clockface.h"

#include "passfinder.h"
#include "satellitereadout.h"

#include <QDateTime>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {
// Brings the satellite catalogue, the stored orbital elements and the kept calibrations together
// into one current track. entries() lists what can be chosen and find() turns a typed name into a
// satellite and transponder; choose() then picks the newest usable elements and builds the track.
// The calibration methods need that track: they work out an offset and pass it to
// keepCalibration(), which writes it to the settings and has retrack() build the track again. A
// track is replaced whole, never altered, so whoever still holds an older one keeps it consistent.
constexpr double kNoPass = 1e12;
// The full width: a dial may be up to 10 kHz to either side of a channel.
constexpr double kChannelWidthHz = 20'000;

// The transponder's name is added only where there is more than one to tell apart. The index must
// be a valid one for this satellite.
QString transponderName(const CatalogueSatellite &satellite, int transponder)
{
    return satellite.transponders.size() > 1 ? satellite.name + QLatin1Char(' ')
                    + QString::fromStdString(satellite.transponders.at(transponder).name)
                                             : satellite.name;
}
} // namespace

// problems is filled while the members are being initialised, so it has to be declared ahead of
// m_catalogue.
SatelliteChoice::SatelliteChoice()
    : m_catalogue(SatelliteCatalogue::load(SatelliteCatalogue::userFile(), &problems))
{
    QString ignored; // no file kept yet is no fault
    m_store.load(TleStore::defaultFile(), &ignored);
}

// Pointers that find() returned lead into the old catalogue and must not be used after this. The
// current track stays as it is.
void SatelliteChoice::reloadCatalogue()
{
    problems.clear();
    m_catalogue = SatelliteCatalogue::load(SatelliteCatalogue::userFile(), &problems);
}

bool SatelliteChoice::useTleFile(const QString &path, QString *why)
{
    // Loaded aside first, so a file that does not read leaves the present elements in place. The
    // current track also keeps its old elements until choose() is called again.
    TleStore loaded;
    if (!loaded.load(path, why))
        return false;
    m_store = std::move(loaded);
    return true;
}

// Satellites of unknown status are offered either way, and entries() marks them as doubtful;
// re-entered ones are never offered.
bool SatelliteChoice::offered(const CatalogueSatellite &satellite, bool withInactive)
{
    using Status = CatalogueSatellite::Status;
    return satellite.status != Status::ReEntered
            && (withInactive || satellite.status != Status::Inactive);
}

// Gives one entry per transponder, but works out the next pass once per satellite, as all its
// transponders share the orbit.
QList<SatelliteChoice::Entry> SatelliteChoice::entries(double nowJd,
                                                       const std::optional<Observer> &place,
                                                       bool withInactive) const
{
    QList<Entry> entries;
    for (const CatalogueSatellite &satellite : m_catalogue.satellites()) {
        if (!offered(satellite, withInactive))
            continue;
        // Far beyond any real Julian date (about 2.46 million), so satellites without a known pass
        // sort to the end.
        double aos = kNoPass;
        QString when = tr("no elements");
        const Tle *tle = m_store.sets().newest(satellite.catalogNumber);
        if (tle && place) {
            const Sgp4 orbit(*tle);
            const auto passes = orbit.error() == Sgp4::Error::None
                    ? PassFinder(orbit, *place).find(nowJd, 24, 0, 1)
                    : std::vector<PassFinder::Pass> {};
            when = tr("no pass in 24 h");
            if (!passes.empty()) {
                aos = passes.front().aosJd;
                // A pass that has already begun is reported with its AOS at or before now.
                when = aos <= nowJd ? tr("in view") : tr("AOS %1").arg(ClockFace::time(aos));
            }
        } else if (tle) {
            when = tr("no observer");
        }
        if (satellite.status == CatalogueSatellite::Status::Inactive)
            when = tr("inactive, %1").arg(when);
        else if (satellite.status == CatalogueSatellite::Status::Unknown)
            when = tr("may be inactive, %1").arg(when);
        for (int i = 0; i < satellite.transponders.size(); ++i)
            entries.append({QStringLiteral("%1 (%2)").arg(transponderName(satellite, i), when),
                            satellite.catalogNumber, i, aos});
    }
    // Stable, so entries with equal times, such as a satellite's transponders or all those without
    // a pass, stay in catalogue order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.aosJd < b.aosJd; });
    return entries;
}

// Elements far from now describe an orbit that is no longer, or not yet, the satellite's: SGP4
// drifts by kilometres a day, and a Doppler shift from them is wrong by hundreds of hertz.
bool SatelliteChoice::trackable(const CatalogueSatellite &satellite, const SatelliteTrack &track,
                                double nowJd, QString *why)
{
    // Signed: positive for elements from the past, negative for those dated ahead.
    const double age = TleStore::ageDays(track.elements(), nowJd);
    Sgp4::Error error = track.error();
    // Elements can be accepted at first and still fail when carried to the present, so the orbit
    // is also worked out for now.
    if (error == Sgp4::Error::None)
        error = track.propagator().at(nowJd, 0).error;
    if (error != Sgp4::Error::None) {
        *why = tr("%1 cannot be followed: %2.")
                       .arg(satellite.name, QLatin1String(Sgp4::describe(error)));
        return false;
    }
    if (track.propagator().subOrbital()) {
        *why = tr("%1 cannot be followed: its orbit passes below the ground.")
                       .arg(satellite.name);
        return false;
    }
    // Asked after the orbit errors, so that elements which are both broken and old are reported as
    // broken. An age exactly at the limit still passes.
    if (age > kMaxAgeDays) {
        *why = tr("%1's elements are %2 days old: press Update TLEs. Corvane tracks with "
                  "elements up to %3 days old.")
                       .arg(satellite.name)
                       .arg(age, 0, 'f', 0)
                       .arg(kMaxAgeDays, 0, 'f', 0);
        return false;
    }
    // A small lead is allowed. The sign is turned for the message: an age of -9.5 reads as 9.5
    // days ahead.
    if (age < -kMaxAheadDays) {
        *why = tr("%1's elements are dated %2 days ahead (%3 UTC): is the computer's clock "
                  "right?")
                       .arg(satellite.name)
                       .arg(-age, 0, 'f', 1)
                       .arg(epochText(track.elements()));
        return false;
    }
    return true;
}

// Joins the two parts of the epoch and gives it to the minute; the messages that use it add "UTC"
// themselves.
QString SatelliteChoice::epochText(const Tle &tle)
{
    const double jd = tle.epochJd + tle.epochJdFraction;
    return SatelliteReadout::dateTimeOf(jd)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Tries the satellite's name followed by a transponder's name first, as entries() shows them where
// there are several, and only then asks the catalogue. The result points into the catalogue, or is
// null with *why set.
const CatalogueSatellite *SatelliteChoice::find(const QString &nameOrNumber, int *transponder,
                                                QString *why) const
{
    for (const CatalogueSatellite &satellite : m_catalogue.satellites()) {
        for (int i = 0; i < satellite.transponders.size(); ++i) {
            const QString full = satellite.name + QLatin1Char(' ')
                    + QString::fromStdString(satellite.transponders.at(i).name);
            // A match needs the whole text, ignoring case and outer spaces, so a satellite's name
            // alone falls through to the catalogue search and gets transponder 0.
            if (full.compare(nameOrNumber.trimmed(), Qt::CaseInsensitive) == 0) {
                *transponder = i;
                return &satellite;
            }
        }
    }
    *transponder = 0;
    const CatalogueSatellite *satellite = m_catalogue.find(nameOrNumber);
    if (!satellite)
        *why = tr("No satellite %1 in the catalogue.").arg(nameOrNumber);
    return satellite;
}

// Returns null with the reason in *why when any condition fails. The current choice is not touched
// until everything has succeeded, so a refused choice leaves the former track in force.
std::shared_ptr<const SatelliteTrack> SatelliteChoice::choose(const CatalogueSatellite &satellite,
                                                              int transponder,
                                                              const std::optional<Observer> &place,
                                                              int radioAddress, double nowJd,
                                                              QString *why, QString *note)
{
    if (satellite.status == CatalogueSatellite::Status::ReEntered) {
        *why = tr("%1 has re-entered the atmosphere: it is in the sky no longer. (Your "
                  "satellites.json still lists it.)")
                       .arg(satellite.name);
        return nullptr;
    }
    int sets = 0;
    // Here it only shows that there are elements at all and counts the sets; the set really used
    // is settled further down.
    const Tle *tle = m_store.sets().newest(satellite.catalogNumber, &sets);
    if (!tle) {
        *why = m_store.loaded()
                ? tr("No orbital elements for %1 (catalogue number %2): press Update TLEs.")
                          .arg(satellite.name)
                          .arg(satellite.catalogNumber)
                : tr("No orbital elements: press Update TLEs, or start Corvane with --tle FILE. "
                     "Tracking by the nominal pair works without them.");
        return nullptr;
    }
    if (!place) {
        *why = tr("Set your locator or latitude,longitude first: the Doppler shift depends on "
                  "where you are.");
        return nullptr;
    }
    const QString key = settingsKey(satellite.catalogNumber, radioAddress);
    QSettings settings;
    // The file is the operator's to edit, or a disk's to spoil: a value the window's buttons
    // would never have kept is refused, and left where it is for him to see.
    QStringList refused;
    // Reads one offset. A missing value is simply 0; one that is not a finite number within the
    // limit also counts as 0 but is collected for the note.
    const auto kept = [&](const QString &side, const QString &named) {
        const QVariant value = settings.value(key + QLatin1Char('/') + side);
        if (!value.isValid())
            return 0.0;
        bool ok = false;
        const double hz = value.toString().toDouble(&ok);
        if (ok && std::isfinite(hz) && std::fabs(hz) <= kMaxOffsetHz)
            return hz;
        refused.append(tr("the %1 calibration %2").arg(named, value.toString()));
        return 0.0;
    };
    SatelliteTrack::Calibration calibration;
    calibration.rxOffsetHz = kept(QStringLiteral("rx"), tr("receive"));
    calibration.txOffsetHz = kept(QStringLiteral("tx"), tr("transmit"));
    // Newest first: the first set that can be followed is used. A newer one refused is named,
    // and so is its reason; with none that can, the newest set's reason is the answer.
    std::vector<const Tle *> candidates;
    for (const Tle &one : m_store.sets().sets)
        if (one.catalogNumber == satellite.catalogNumber)
            candidates.push_back(&one);
    // Sorted by the full epoch, day and fraction together, because two sets from one day can
    // differ only in the fraction.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Tle *a, const Tle *b) {
        return a->epochJd + a->epochJdFraction > b->epochJd + b->epochJdFraction;
    });
    std::shared_ptr<SatelliteTrack> track;
    QString newestRefusal;
    for (const Tle *candidate : candidates) {
        // Each try is a complete track, because trackable() needs its propagator; the one that
        // passes becomes the result as it is.
        auto tried = std::make_shared<SatelliteTrack>(
                *candidate, *place, satellite.transponders.at(transponder), calibration);
        QString refusal;
        if (trackable(satellite, *tried, nowJd, &refusal)) {
            track = tried;
            tle = candidate;
            break;
        }
        // The newest set is tried first, so the first refusal kept is the newest set's.
        if (newestRefusal.isEmpty())
            newestRefusal = refusal;
    }
    if (!track) {
        *why = newestRefusal;
        return nullptr;
    }
    if (note) {
        QStringList notes;
        // Compared by pointer: anything but the front candidate means that newer elements were
        // passed over. The plain remark about several sets is made only when the newest was used.
        if (tle != candidates.front())
            notes.append(tr("The newest set of %1, of %2 UTC, is refused (%3); the one of %4 UTC "
                            "is used.")
                                 .arg(satellite.name, epochText(*candidates.front()),
                                      newestRefusal, epochText(*tle)));
        else if (sets > 1)
            notes.append(tr("The elements list %1 %2 times: the newest set, of %3 UTC, is used.")
                                 .arg(satellite.name)
                                 .arg(sets)
                                 .arg(epochText(*tle)));
        if (!refused.isEmpty())
            notes.append(tr("Kept in corvane.conf for %1 but not used: %2 (a calibration is a "
                            "number of hertz within %3 kHz either way). Calibrate again to "
                            "replace it.")
                                 .arg(satellite.name, refused.join(tr(" and ")))
                                 .arg(kMaxOffsetHz / 1000, 0, 'f', 0));
        *note = notes.join(QLatin1Char(' '));
    }
    // Track, number, transponder and name change together, as keepCalibration() stores under
    // currentNumber what belongs to current.
    current = track;
    currentNumber = satellite.catalogNumber;
    currentTransponder = transponder;
    currentName = transponderName(satellite, transponder);
    return current;
}

void SatelliteChoice::clear()
{
    // Drops only this object's share; a track handed out by choose() lives on with its holder.
    current.reset();
    currentName.clear();
    currentNumber = 0;
}

// Builds the track anew for another place or calibration, with the same elements and transponder.
// The new track is complete before the old one is released, so place may refer into the old one,
// as it can when keepCalibration() calls this. Without a current track nothing happens.
void SatelliteChoice::retrack(const Observer &place, const SatelliteTrack::Calibration &calibration)
{
    if (current)
        current = std::make_shared<SatelliteTrack>(current->elements(), place,
                                                   current->transponder(), calibration);
}

// Both ways of calibrating ask this first and rely on it: once it returns true, current is not
// null.
bool SatelliteChoice::calibrationAllowed(const Moment &moment, QString *why) const
{
    if (!current) {
        *why = tr("Choose a satellite first.");
        return false;
    }
    // Exactly on the horizon still counts as heard.
    if (moment.elevationDeg < 0) {
        *why = tr("%1 is below the horizon: calibrate while you hear it.").arg(currentName);
        return false;
    }
    return true;
}

bool SatelliteChoice::calibrateByBeacon(const Moment &moment, QString *why)
{
    if (!calibrationAllowed(moment, why))
        return false;
    const Transponder &t = current->transponder();
    // Zero stands for no beacon.
    if (t.beaconHz == 0) {
        *why = tr("%1 has no beacon in the catalogue: ask a partner where he hears you instead.")
                       .arg(currentName);
        return false;
    }
    // Where the beacon is heard with no calibration at all: the offset is the dial's error.
    SatelliteTrack::Calibration calibration = current->calibration();
    // Taking the offset in force back out makes the new one replace it rather than add to it. With
    // 300 Hz in force and 435,000,300 Hz expected, heard is 435,000,000; a dial at 435,000,450
    // then gives 450 Hz, not 150.
    const double heard = current->downlinkDialFor(double(t.beaconHz), moment.rangeRateKmS)
            - calibration.rxOffsetHz;
    const double offset = moment.rxHz - heard;
    // A dial this far off is taken as not being on the beacon; nothing is stored.
    if (std::fabs(offset) > kMaxOffsetHz) {
        *why = tr("Your dial is %1 kHz from where %2's beacon is heard: tune to the beacon "
                  "first (no radio is off by more than %3 kHz).")
                       .arg(offset / 1000, 0, 'f', 1)
                       .arg(currentName)
                       .arg(kMaxOffsetHz / 1000, 0, 'f', 0);
        return false;
    }
    // Only the receive side changes; the transmit offset was copied along with the rest and is
    // written back as it was.
    calibration.rxOffsetHz = offset;
    keepCalibration(calibration, moment.radioAddress);
    return true;
}

bool SatelliteChoice::calibrateByReport(const Moment &moment, double heardHighHz, QString *why)
{
    if (!calibrationAllowed(moment, why))
        return false;
    const Transponder &t = current->transponder();
    const double position = current->map(moment.rxHz, moment.rangeRateKmS).position;
    // A channel has no width to be placed in, so there the dial is compared with where the channel
    // should be heard, Doppler shift included. Otherwise position runs from 0 to 1 across the
    // passband.
    const bool inside = t.isChannel()
            ? std::fabs(moment.rxHz
                        - current->downlinkDialFor(double(t.downlinkLowHz), moment.rangeRateKmS))
                    <= kChannelWidthHz / 2
            : position >= 0 && position <= 1;
    if (!inside) {
        *why = tr("Your dial is outside %1's passband: the report must come from a contact "
                  "through it.")
                       .arg(currentName);
        return false;
    }
    // Heard high on the downlink: the uplink reached the satellite high, or low through an
    // inverting transponder. The dial reads that much less (or more) above the truth.
    SatelliteTrack::Calibration calibration = current->calibration();
    // Added to the offset in force, unlike the beacon's, because the report was made with that
    // offset already at work. With 200 Hz in force and a report of 150 Hz high, the result is 50
    // Hz, or 350 Hz through an inverting transponder.
    const double offset = calibration.txOffsetHz + (t.inverting ? heardHighHz : -heardHighHz);
    // The report is checked by itself as well, since an opposite offset in force could bring an
    // oversized one back within the limit.
    if (std::fabs(heardHighHz) > kMaxOffsetHz || std::fabs(offset) > kMaxOffsetHz) {
        *why = tr("A transmit offset of %1 Hz is more than any radio's error (%2 kHz at most): "
                  "check the report, or Reset.")
                       .arg(std::lround(offset))
                       .arg(kMaxOffsetHz / 1000, 0, 'f', 0);
        return false;
    }
    calibration.txOffsetHz = offset;
    keepCalibration(calibration, moment.radioAddress);
    return true;
}

void SatelliteChoice::resetCalibration(int radioAddress)
{
    // Stores a default calibration over the kept one, for this satellite and radio only; without a
    // chosen satellite there is nothing to store it under.
    if (current)
        keepCalibration({}, radioAddress);
}

// Needs a current track, whose place it reads. Both offsets are written, so the caller passes a
// full calibration and not just the side that changed.
void SatelliteChoice::keepCalibration(const SatelliteTrack::Calibration &calibration,
                                      int radioAddress)
{
    QSettings settings;
    const QString key = settingsKey(currentNumber, radioAddress);
    settings.setValue(key + QStringLiteral("/rx"), calibration.rxOffsetHz);
    settings.setValue(key + QStringLiteral("/tx"), calibration.txOffsetHz);
    // The new offsets take effect at once, and not only when the satellite is next chosen.
    retrack(current->place(), calibration);
}

// One key per satellite and radio, as each pair has its own error. Satellite 12345 with radio
// address 148 gives "calibration/12345/94", and address 5 ends in "05". choose() reads what
// keepCalibration() writes here, so a changed form would lose the kept values.
QString SatelliteChoice::settingsKey(int catalogNumber, int radioAddress)
{
    return QStringLiteral("calibration/%1/%2")
            .arg(catalogNumber)
            .arg(radioAddress, 2, 16, QLatin1Char('0'));
}

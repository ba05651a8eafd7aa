// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "satellitecatalogue.h"
#include "satellitetrack.h"
#include "tlestore.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Which satellite, and which of its transponders, Corvane tracks through, and what that needs:
// the catalogue, the element sets kept, and the calibration kept for each satellite and radio.
// A plain model: the satellite window shows it and the command line chooses through it; the
// controller is told of a choice by whoever made it.
class SatelliteChoice
{
    // The window's texts, in the window's context.
    Q_DECLARE_TR_FUNCTIONS(SatellitePanel)

public:
    // One line of the list to choose from.
    struct Entry
    {
        QString text; // the name, and when it passes
        int number; // catalogue number
        int transponder;
        double aosJd; // its next AOS; far in the future without one
    };

    // Reads the catalogue and the element sets kept.
    SatelliteChoice();
    // The catalogue's faulty entries, which are left out.
    const QStringList &catalogueProblems() const { return problems; }

    // Each false, with the reason in `why`, when it cannot be done; nothing changes then.
    bool useTleFile(const QString &path, QString *why);
    const TleStore &store() const { return m_store; }
    const SatelliteCatalogue &catalogue() const { return m_catalogue; }
    // Reads the catalogue again (the operator's file changed): the choice made stays.
    void reloadCatalogue();

    // Whether the satellite is offered at all: never once it has re-entered, and an inactive
    // one only if asked for.
    static bool offered(const CatalogueSatellite &satellite, bool withInactive);
    // Every satellite and transponder, by next pass from `place` (the one overhead first);
    // those without elements, or with no place given, after them.
    // Inactive satellites only if asked for.
    QList<Entry> entries(double nowJd, const std::optional<Observer> &place,
                         bool withInactive = false) const;
    // "AO-7 Mode A" names a transponder as well; a name or number alone, its first.
    const CatalogueSatellite *find(const QString &nameOrNumber, int *transponder,
                                   QString *why) const;
    // Elements older than this, or dated further ahead, are not tracked.
    static constexpr double kMaxAgeDays = 30;
    static constexpr double kMaxAheadDays = 1;

    // The track of `satellite` through `transponder`, seen from `place`, with the calibration
    // kept for it and the radio at `radioAddress`; it becomes the one chosen. Refused for
    // elements that cannot be propagated now, or are too old or dated ahead of `nowJd`.
    // `note`, if given, says what the operator should know of the elements taken.
    std::shared_ptr<const SatelliteTrack> choose(const CatalogueSatellite &satellite,
                                                 int transponder,
                                                 const std::optional<Observer> &place,
                                                 int radioAddress, double nowJd, QString *why,
                                                 QString *note = nullptr);
    void clear();
    // The one chosen, seen from `place` with `calibration`.
    void retrack(const Observer &place, const SatelliteTrack::Calibration &calibration);
    // A calibration beyond this is no radio's error: a wrong station, or the wrong satellite.
    static constexpr double kMaxOffsetHz = SatelliteTrack::Calibration::kMaxOffsetHz;
    // What the satellite looks like at the moment of calibrating, and where the radio is.
    struct Moment
    {
        int rxHz = 0;
        double rangeRateKmS = 0;
        double elevationDeg = 0;
        int radioAddress = 0;
    };
    // The operator tuned the beacon to where it belongs: the receive offset is the difference
    // to where the orbit says it is heard. Each false, with the reason, when the moment does
    // not allow it; otherwise the offset is kept, for the next pass as well.
    bool calibrateByBeacon(const Moment &moment, QString *why);
    // A partner hears the operator `heardHighHz` above where he listens: the transmit offset
    // moves by that, through the transponder.
    bool calibrateByReport(const Moment &moment, double heardHighHz, QString *why);
    // Both offsets back to 0, for the chosen satellite and this radio; or back to `calibration`
    // (a reset undone).
    void resetCalibration(int radioAddress);
    void restoreCalibration(const SatelliteTrack::Calibration &calibration, int radioAddress)
    {
        if (current)
            keepCalibration(calibration, radioAddress);
    }

    const std::shared_ptr<const SatelliteTrack> &track() const { return current; }
    QString name() const { return currentName; }
    int number() const { return currentNumber; }
    int transponder() const { return currentTransponder; }

private:
    static QString settingsKey(int catalogNumber, int radioAddress);
    static bool trackable(const CatalogueSatellite &satellite, const SatelliteTrack &track,
                          double nowJd, QString *why);
    static QString epochText(const Tle &tle);
    bool calibrationAllowed(const Moment &moment, QString *why) const;
    void keepCalibration(const SatelliteTrack::Calibration &calibration, int radioAddress);

    QStringList problems;
    SatelliteCatalogue m_catalogue;
    TleStore m_store;
    std::shared_ptr<const SatelliteTrack> current;
    QString currentName;
    int currentNumber = 0;
    int currentTransponder = 0;
};

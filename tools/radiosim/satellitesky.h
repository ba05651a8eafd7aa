// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "observer.h"
#include "sgp4.h"

#include <QString>

#include <memory>

// The sky of the simulator's satellite mode: one satellite seen from one place, its
// transponder, and the station the operator listens to. It plays both ends of the pass: the
// operator, who keeps his dial on the station as it drifts, and the transponder, which says
// where what the radio sends comes back down. Its transponder and Doppler arithmetic are its
// own, written from the edges of the passbands, not Corvane's, so that the end-to-end test
// judges Corvane by an independent hand. The orbit is the orbit engine's, which is tested
// against python3-sgp4 on its own.
class SatelliteSky
{
public:
    struct Transponder
    {
        qint64 downlinkLowHz = 0;
        qint64 downlinkHighHz = 0; // as low for an FM channel
        qint64 uplinkLowHz = 0;
        qint64 uplinkHighHz = 0;
        bool inverting = false;
    };

    // From the simulator's options: the element sets' text and the satellite's name or number,
    // "LAT,LON" and "DL,DH,UL,UH,inv|noninv". Null, with the reason in `why`, when any is wrong.
    static std::unique_ptr<SatelliteSky> create(const QString &tleText, const QString &satellite,
                                                const QString &observer,
                                                const QString &transponder, QString *why);
    // The satellite's first transponder in the catalogue Corvane ships, as `transponder` above
    // spells it; empty if it has none.
    static QString shippedTransponder(const QString &satellite);

    // The station the operator listens to, where the satellite sends it (Hz); its passband's
    // centre at first.
    double station() const { return stationHz; }
    void moveStation(double byHz) { stationHz += byHz; }

    double rangeRateKmS(double jd) const;
    // Where the dial hears the station, to the knob's step.
    int dialFor(double jd, int stepHz) const;
    // Where the station is heard at `jd`, to the fraction of a hertz.
    double heardStation(double jd) const;
    // Where the satellite sends what a dial on `dialHz` hears at `jd`, and where a signal the
    // satellite sends on `sentHz` is heard.
    double sentAt(double dialHz, double jd) const;
    double heardFrom(double sentHz, double jd) const;
    // Where what the radio sends on `uplinkHz` reaches the satellite, and where the operator
    // then hears himself.
    double atSatellite(double uplinkHz, double jd) const;
    double heardAt(double uplinkHz, double jd) const;

private:
    SatelliteSky(const Tle &tle, const Observer &observer, const Transponder &transponder);

    Sgp4 orbit;
    Observer observer;
    Transponder transponder;
    double stationHz;
};

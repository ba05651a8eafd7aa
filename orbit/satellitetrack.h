// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "observer.h"
#include "sgp4.h"
#include "transponder.h"

// One satellite seen from one place through one of its transponders: where the radio must
// send to be heard where it listens, at the Doppler shift of an instant. The radio's frame
// (what its dials read) and the satellite's frame (what the transponder does) are kept apart;
// calibration offsets sit between them.
class SatelliteTrack
{
public:
    // What the radio's dials read above the truth, per satellite and radio: `rxOffsetHz` on the
    // downlink (the radio's own error and the transponder's drift, which the ear cannot tell
    // apart), `txOffsetHz` on the uplink.
    struct Calibration
    {
        // Beyond this it is no radio's error but a wrong station, or the wrong satellite.
        static constexpr double kMaxOffsetHz = 5000;
        double rxOffsetHz = 0;
        double txOffsetHz = 0;
    };

    // A radio's downlink dial, taken through the satellite.
    struct Mapping
    {
        double satelliteDownlinkHz = 0; // where the satellite sends what the dial hears
        double satelliteUplinkHz = 0; // where the transponder must hear it for that
        double uplinkHz = 0; // the uplink dial that lands there
        double position = 0; // Transponder::position of the satellite downlink
    };

    SatelliteTrack(const Tle &tle, const Observer &observer, const Transponder &transponder,
                   const Calibration &calibration);

    // Why the orbit cannot be followed (a deep-space or decayed set), or None.
    Sgp4::Error error() const { return orbit.error(); }
    const Tle &elements() const { return tle; }
    const Observer &place() const { return observer; }
    const Transponder &transponder() const { return m_transponder; }
    const Calibration &calibration() const { return m_calibration; }
    void setCalibration(const Calibration &calibration) { m_calibration = calibration; }

    // How the satellite looks at the Julian date `jd` (UTC).
    Observer::Look look(double jd) const;
    const Sgp4 &propagator() const { return orbit; }

    Mapping map(double downlinkDialHz, double rangeRateKmS) const;
    // The uplink dial that lands where the transponder must hear it for what the satellite
    // sends at `satelliteDownlinkHz`: a station that stays put in the satellite's frame.
    double uplinkDialFor(double satelliteDownlinkHz, double rangeRateKmS) const;
    // The downlink dial that hears what the satellite sends at `satelliteDownlinkHz`.
    double downlinkDialFor(double satelliteDownlinkHz, double rangeRateKmS) const;
    // Where an operator sending on `uplinkDialHz` hears himself.
    double heardAt(double uplinkDialHz, double rangeRateKmS) const;

private:
    Tle tle;
    Sgp4 orbit;
    Observer observer;
    Transponder m_transponder;
    Calibration m_calibration;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "satellitetrack.h"
#include "trackingrule.h"

#include <cstdint>

// The decision of tracking with a satellite chosen, as a function of values: the downlink the
// radio reports is taken into the satellite's frame with the Doppler shift of that instant,
// through the transponder to its uplink, and back with the uplink's shift. The same refusals
// as the ratio rule's, so that the controller and the window treat both alike.
class SatelliteRule
{
public:
    // The uplink dial for the downlink dial `rxHz` at `rangeRateKmS`. `uplinkHz` is where the
    // radio's uplink is now (or -1): a report there is the radio receiving on its uplink.
    static TrackingRule::Verdict uplinkFor(const SatelliteTrack &track, std::int64_t rxHz,
                                           std::int64_t uplinkHz, double rangeRateKmS);
    // The uplink dial for a station that stays put in the satellite's frame, sent there at
    // `stationHz`: what an over holds while the operator talks and cannot hear.
    static TrackingRule::Verdict uplinkForStation(const SatelliteTrack &track, double stationHz,
                                                  double rangeRateKmS);
    // Whether an uplink dial can reach the transponder at all: its uplink passband, widened by
    // the most Doppler shift any satellite gives and by the calibration's bound. A last gate,
    // independent of the range rate and the dial: nothing outside it is ever sent, whatever a
    // calibration, a catalogue entry or a fault upstream says.
    static bool reachesTransponder(const Transponder &transponder, std::int64_t uplinkHz);
    // How far the uplink may drift from where the Doppler shift wants it before it is
    // corrected: fine enough that a linear transponder's operator never hears himself more than
    // 10 Hz off (the shift changes by at most 100 Hz a second on 70 cm, and the drift is looked
    // at 20 times a second), coarse enough that an FM channel is not retuned for nothing.
    static std::int64_t correctionStepHz(const Transponder &transponder);
    // How far outside the passband (or from the channel) a satellite downlink may lie and
    // still be this satellite's: a report farther off is another signal, or a mistake.
    static std::int64_t marginHz(const Transponder &transponder);
};

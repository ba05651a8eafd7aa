// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "satellitetrack.h"

#include <optional>

// Where to tune a satellite now: the downlink dials that hear its passband's edges, its middle
// and its beacon, and what the operator's own dial hears of it, with the uplink dial that lands
// there. Through the track's calibration, at the range rate of the moment.
struct TuningGuide
{
    double lowEdgeDialHz = 0; // an FM channel: all three are the channel
    double centreDialHz = 0;
    double highEdgeDialHz = 0;
    std::optional<double> beaconDialHz;
    // At the operator's downlink dial:
    double heardAtSatelliteHz = 0; // where the satellite sent what he hears
    double uplinkDialHz = 0; // where to send to be heard there
    double position = 0; // in the passband: 0 at its low edge, 1 at its high one

    static TuningGuide at(const SatelliteTrack &track, double downlinkDialHz,
                          double rangeRateKmS);
};

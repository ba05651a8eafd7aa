// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuningguide.h"

TuningGuide TuningGuide::at(const SatelliteTrack &track, double downlinkDialHz,
                            double rangeRateKmS)
{
    const Transponder &t = track.transponder();
    TuningGuide guide;
    const double low = double(t.downlinkLowHz);
    const double high = double(t.downlinkHighHz);
    guide.lowEdgeDialHz = track.downlinkDialFor(low, rangeRateKmS);
    guide.centreDialHz = track.downlinkDialFor((low + high) / 2, rangeRateKmS);
    guide.highEdgeDialHz = track.downlinkDialFor(high, rangeRateKmS);
    if (t.beaconHz != 0)
        guide.beaconDialHz = track.downlinkDialFor(double(t.beaconHz), rangeRateKmS);
    const SatelliteTrack::Mapping mapping = track.map(downlinkDialHz, rangeRateKmS);
    guide.heardAtSatelliteHz = mapping.satelliteDownlinkHz;
    guide.uplinkDialHz = mapping.uplinkHz;
    guide.position = mapping.position;
    return guide;
}

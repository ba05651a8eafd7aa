// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitetrack.h"

#include "doppler.h"

namespace {
constexpr double c = Doppler::kSpeedOfLightKmS;

// The inverses of Doppler::downlink and Doppler::uplink: from the ground back to the satellite.
double sentBySatellite(double heardHz, double rangeRateKmS)
{
    return heardHz * (c + rangeRateKmS) / c;
}

double heardBySatellite(double sentHz, double rangeRateKmS)
{
    return sentHz * (c - rangeRateKmS) / c;
}
} // namespace

SatelliteTrack::SatelliteTrack(const Tle &tle, const Observer &observer,
                               const Transponder &transponder, const Calibration &calibration)
    : tle(tle)
    , orbit(tle)
    , observer(observer)
    , m_transponder(transponder)
    , m_calibration(calibration)
{ }

Observer::Look SatelliteTrack::look(double jd) const
{
    return observer.look(orbit.at(jd, 0), jd, 0);
}

SatelliteTrack::Mapping SatelliteTrack::map(double downlinkDialHz, double rangeRateKmS) const
{
    Mapping mapping;
    mapping.satelliteDownlinkHz
            = sentBySatellite(downlinkDialHz - m_calibration.rxOffsetHz, rangeRateKmS);
    mapping.satelliteUplinkHz = m_transponder.uplinkFor(mapping.satelliteDownlinkHz);
    mapping.uplinkHz = uplinkDialFor(mapping.satelliteDownlinkHz, rangeRateKmS);
    mapping.position = m_transponder.position(mapping.satelliteDownlinkHz);
    return mapping;
}

double SatelliteTrack::uplinkDialFor(double satelliteDownlinkHz, double rangeRateKmS) const
{
    return Doppler::uplink(m_transponder.uplinkFor(satelliteDownlinkHz), rangeRateKmS)
            + m_calibration.txOffsetHz;
}

double SatelliteTrack::downlinkDialFor(double satelliteDownlinkHz, double rangeRateKmS) const
{
    return Doppler::downlink(satelliteDownlinkHz, rangeRateKmS) + m_calibration.rxOffsetHz;
}

double SatelliteTrack::heardAt(double uplinkDialHz, double rangeRateKmS) const
{
    const double heard = heardBySatellite(uplinkDialHz - m_calibration.txOffsetHz, rangeRateKmS);
    return downlinkDialFor(m_transponder.downlinkFor(heard), rangeRateKmS);
}

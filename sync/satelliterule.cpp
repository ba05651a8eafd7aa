// SPDX-License-Identifier: GPL-3.0-or-later
#include "satelliterule.h"

#include "doppler.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::int64_t kLinearStepHz = 5;
constexpr std::int64_t kChannelStepHz = 500; // a tenth of an FM signal's 5 kHz deviation
constexpr std::int64_t kChannelMarginHz = 20'000;
// Faster than any satellite's range rate: a low orbit's speed (7.8 km/s) and the Earth's turn.
constexpr double kMostRangeRateKmS = 10;

TrackingRule::Verdict uplinkVerdict(const Transponder &transponder, std::int64_t uplink)
{
    using Refusal = TrackingRule::Refusal;
    if (!TrackingRule::inCoverage(uplink))
        return {Refusal::UplinkNotTunable, uplink};
    if (!SatelliteRule::reachesTransponder(transponder, uplink))
        return {Refusal::UplinkOutsidePassband, uplink};
    return {Refusal::None, uplink};
}
} // namespace

TrackingRule::Verdict SatelliteRule::uplinkFor(const SatelliteTrack &track, std::int64_t rxHz,
                                               std::int64_t uplinkHz, double rangeRateKmS)
{
    using Refusal = TrackingRule::Refusal;
    if (!TrackingRule::inCoverage(rxHz))
        return {Refusal::DownlinkNotReceivable};
    if (rxHz == uplinkHz)
        return {Refusal::DownlinkIsUplink};
    const SatelliteTrack::Mapping mapping = track.map(double(rxHz), rangeRateKmS);
    const Transponder &transponder = track.transponder();
    // A calibration or range rate that is no number gives no uplink at all.
    if (!std::isfinite(mapping.satelliteDownlinkHz) || !std::isfinite(mapping.uplinkHz))
        return {Refusal::UplinkNotTunable};
    const double below = double(transponder.downlinkLowHz) - mapping.satelliteDownlinkHz;
    const double above = mapping.satelliteDownlinkHz - double(transponder.downlinkHighHz);
    if (std::max(below, above) > double(marginHz(transponder)))
        return {Refusal::DownlinkOutsideWindow};
    return uplinkVerdict(transponder, std::llround(mapping.uplinkHz));
}

TrackingRule::Verdict SatelliteRule::uplinkForStation(const SatelliteTrack &track, double stationHz,
                                                      double rangeRateKmS)
{
    const double uplink = track.uplinkDialFor(stationHz, rangeRateKmS);
    if (!std::isfinite(uplink))
        return {TrackingRule::Refusal::UplinkNotTunable};
    return uplinkVerdict(track.transponder(), std::llround(uplink));
}

bool SatelliteRule::reachesTransponder(const Transponder &transponder, std::int64_t uplinkHz)
{
    const double low = double(std::min(transponder.uplinkLowHz, transponder.uplinkHighHz));
    const double high = double(std::max(transponder.uplinkLowHz, transponder.uplinkHighHz));
    const double doppler = high * kMostRangeRateKmS / Doppler::kSpeedOfLightKmS;
    const double slack = doppler + SatelliteTrack::Calibration::kMaxOffsetHz;
    return double(uplinkHz) >= low - slack && double(uplinkHz) <= high + slack;
}

std::int64_t SatelliteRule::correctionStepHz(const Transponder &transponder)
{
    return transponder.isChannel() ? kChannelStepHz : kLinearStepHz;
}

std::int64_t SatelliteRule::marginHz(const Transponder &transponder)
{
    return transponder.isChannel()
            ? kChannelMarginHz
            : std::max(kChannelMarginHz, transponder.downlinkHighHz - transponder.downlinkLowHz);
}

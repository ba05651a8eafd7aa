// SPDX-License-Identifier: GPL-3.0-or-later
#include "satelliterule.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::int64_t kLinearStepHz = 5;
constexpr std::int64_t kChannelStepHz = 500; // a tenth of an FM signal's 5 kHz deviation
constexpr std::int64_t kChannelMarginHz = 20'000;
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
    const double below = double(transponder.downlinkLowHz) - mapping.satelliteDownlinkHz;
    const double above = mapping.satelliteDownlinkHz - double(transponder.downlinkHighHz);
    if (std::max(below, above) > double(marginHz(transponder)))
        return {Refusal::DownlinkOutsideWindow};
    const std::int64_t uplink = std::llround(mapping.uplinkHz);
    if (!TrackingRule::inCoverage(uplink))
        return {Refusal::UplinkNotTunable, uplink};
    return {Refusal::None, uplink};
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

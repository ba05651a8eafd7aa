// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackingrule.h"

#include "ic705bands.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {
// The window around the nominal downlink has two parts. A linear transponder passes a band of
// about 100 kHz, anywhere in which the operator may tune. Over a pass the Doppler shift runs
// from about +v/c to -v/c of the frequency, with v at most a low orbit's 7.8 km/s: 2.6e-5. The
// nominal downlink may have been taken at either end, so the downlink can lie twice that shift
// away from it.
constexpr std::int64_t kTransponderPassbandHz = 100'000;
constexpr double kLargestDopplerRatio = 2.6e-5;
} // namespace

bool TrackingRule::inCoverage(std::int64_t hz)
{
    return Ic705Bands::receives(hz);
}

std::int64_t TrackingRule::windowHz(std::int64_t nominalRxHz)
{
    return kTransponderPassbandHz
            + std::int64_t(std::ceil(2 * kLargestDopplerRatio * double(nominalRxHz)));
}

bool TrackingRule::fitsWindow(std::int64_t rxHz) const
{
    return nominalRx > 0 && std::llabs(rxHz - nominalRx) <= windowHz(nominalRx);
}

// An uplink within the downlink's window is no pair a satellite makes: reports of the two could
// not be told apart, and the uplink would be written into the band the operator listens on.
TrackingRule::Refusal TrackingRule::checkNominals() const
{
    if (!inCoverage(nominalRx) || !inCoverage(nominalTx)
        || std::llabs(nominalTx - nominalRx) <= windowHz(nominalRx))
        return Refusal::NominalsUnusable;
    return Refusal::None;
}

TrackingRule::Verdict TrackingRule::uplinkFor(std::int64_t rxHz, std::int64_t uplinkHz) const
{
    if (checkNominals() != Refusal::None)
        return {Refusal::NominalsUnusable};
    if (!inCoverage(rxHz))
        return {Refusal::DownlinkNotReceivable};
    if (!fitsWindow(rxHz)) {
        // What the operator most likely did: the radio now receives where the uplink is.
        for (const std::int64_t uplink : {uplinkHz, nominalTx}) {
            if (uplink > 0 && std::llabs(rxHz - uplink) <= windowHz(uplink))
                return {Refusal::DownlinkIsUplink};
        }
        return {Refusal::DownlinkOutsideWindow};
    }
    const double shift = std::trunc(double(nominalTx) * double(rxHz - nominalRx) / double(nominalRx));
    const double tx = double(nominalTx) - shift;
    if (!inCoverage(std::int64_t(tx)))
        return {Refusal::UplinkNotTunable, std::int64_t(tx)};
    return {Refusal::None, std::int64_t(tx)};
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitepass.h"

#include <algorithm>
#include <cmath>

namespace {
// How sharp the turn at closest approach is: the shift changes fastest there, as for a
// satellite passing close to overhead.
constexpr double kSharpness = 3.0;
} // namespace

SatellitePass::SatellitePass(int nominalHz, int peakShiftHz, double durationSeconds, int stepHz)
    : nominalHz(nominalHz)
    , peakShiftHz(peakShiftHz)
    , durationSeconds(std::max(durationSeconds, 0.001))
    , stepHz(std::max(stepHz, 1))
{ }

int SatellitePass::frequencyAt(double seconds) const
{
    const double t = std::clamp(seconds / durationSeconds, 0.0, 1.0);
    const double shift = -peakShiftHz * std::tanh(kSharpness * (2 * t - 1)) / std::tanh(kSharpness);
    return nominalHz + int(std::lround(shift / stepHz)) * stepHz;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotatorplan.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns a pass, given as azimuth and elevation samples, into pointings a rotator can follow within
// its limits. forPass looks at the whole track before the pass, chooses one way to take it and
// stores that choice with a start azimuth; pointFor then converts one sample at a time. Both go
// through rotatorTerms, and the unwrapped lastAzimuth carries continuity from each sample to the
// next, so samples must come in pass order.
constexpr double kTurn = 360;

double wrap(double deg)
{
    // fmod keeps the sign of its argument, so -30 stays -30 here and becomes 330 below, while 360
    // becomes 0.
    const double w = std::fmod(deg, kTurn);
    return w < 0 ? w + kTurn : w;
}

// The pass's azimuths made continuous (no jump at north), and their range.
struct Unwrapped
{
    std::vector<double> azimuths;
    double low = 0;
    double high = 0;
};

Unwrapped unwrap(const std::vector<RotatorPlan::Pointing> &track, bool flip)
{
    Unwrapped u;
    for (const RotatorPlan::Pointing &p : track) {
        const double az = wrap(p.azimuthDeg + (flip ? 180 : 0));
        if (u.azimuths.empty()) {
            u.azimuths.push_back(az);
            continue;
        }
        double next = az;
        const double previous = u.azimuths.back();
        // From 350 to 10 the difference is -340, so 10 is stored as 370 and the track goes on
        // through north instead of jumping back.
        while (next - previous > 180)
            next -= kTurn;
        while (next - previous < -180)
            next += kTurn;
        u.azimuths.push_back(next);
    }
    if (!u.azimuths.empty()) {
        const auto [lo, hi] = std::minmax_element(u.azimuths.begin(), u.azimuths.end());
        u.low = *lo;
        u.high = *hi;
    }
    return u;
}

// The whole turns that bring [low, high] within the rotator's azimuth range: of those, the one
// whose start is nearest `from`, or without it the one nearest the plain 0 to 360; false when
// none does.
bool fitting(const Unwrapped &u, const RotatorPlan::Limits &limits, double from, double *turns)
{
    bool found = false;
    // The order settles ties: without `from` the first fit is kept, and with it a later one must
    // be strictly nearer.
    for (const double k : {0.0, -1.0, 1.0, -2.0, 2.0}) {
        if (u.low + k * kTurn < limits.minAzimuthDeg - 1e-9
            || u.high + k * kTurn > limits.maxAzimuthDeg + 1e-9)
            continue;
        const double start = u.azimuths.front() + k * kTurn;
        if (!found
            || (!std::isnan(from)
                && std::fabs(start - from) < std::fabs(u.azimuths.front() + *turns - from))) {
            *turns = k * kTurn;
            found = true;
        }
    }
    return found;
}
} // namespace

RotatorPlan RotatorPlan::forPass(const std::vector<Pointing> &track, const Limits &limits,
                                 double fromAzimuthDeg)
{
    RotatorPlan plan;
    plan.limits = limits;
    if (track.empty())
        return plan;
    const Unwrapped direct = unwrap(track, false);
    double turns = 0;
    if (fitting(direct, limits, fromAzimuthDeg, &turns)) {
        const bool beyond = direct.low + turns < 0 || direct.high + turns > kTurn;
        plan.m_way = beyond ? Way::Extended : Way::Direct;
        plan.turns = turns;
    } else if (limits.maxElevationDeg >= 180
               && fitting(unwrap(track, true), limits, fromAzimuthDeg, &turns)) {
        plan.m_way = Way::Flipped;
        plan.flipped = true;
        plan.turns = turns;
    } else {
        // The part beyond the stop waits there: keep the pass's start within the range, as
        // the rotator goes round before AOS rather than during the pass.
        plan.m_way = Way::HeldAtStop;
        // With limits -180 to 180, a start at 270 is moved to -90, inside the range.
        const double first = direct.azimuths.front();
        plan.turns = first < limits.minAzimuthDeg ? kTurn
                : first > limits.maxAzimuthDeg    ? -kTurn
                                                  : 0;
    }
    const double firstAzimuth = (plan.flipped ? unwrap(track, true) : direct).azimuths.front();
    plan.lastAzimuth = firstAzimuth + plan.turns;
    // rotatorTerms reads limits and flipped from the plan, so both must be set by now.
    plan.m_start = plan.rotatorTerms(track.front(), plan.lastAzimuth);
    return plan;
}

double RotatorPlan::nearest(double azimuthDeg, double reference)
{
    double az = wrap(azimuthDeg);
    while (az - reference > 180)
        az -= kTurn;
    while (az - reference < -180)
        az += kTurn;
    return az;
}

RotatorPlan::Pointing RotatorPlan::rotatorTerms(const Pointing &satellite, double reference) const
{
    const double az = nearest(satellite.azimuthDeg + (flipped ? 180 : 0), reference);
    const double el = flipped ? 180 - satellite.elevationDeg : satellite.elevationDeg;
    const double lowestEl = flipped ? 180 - limits.minElevationDeg : limits.minElevationDeg;
    Pointing p;
    p.azimuthDeg = std::clamp(az, limits.minAzimuthDeg, limits.maxAzimuthDeg);
    // Flipping turns the floor into a ceiling: with a minimum of 10, a satellite at 5 maps to 175
    // and is held at 170.
    p.elevationDeg = flipped ? std::min(el, lowestEl) : std::max(el, lowestEl);
    p.elevationDeg = std::clamp(p.elevationDeg, limits.minElevationDeg, limits.maxElevationDeg);
    return p;
}

RotatorPlan::Pointing RotatorPlan::pointFor(const Pointing &satellite)
{
    const Pointing p = rotatorTerms(satellite, lastAzimuth);
    // The unclamped azimuth is remembered, not the one held at the stop, so the satellite's path
    // beyond the stop is still followed without losing a turn.
    lastAzimuth = nearest(satellite.azimuthDeg + (flipped ? 180 : 0), lastAzimuth);
    return p;
}

RotatorPlan::Pointing RotatorPlan::skyDirection(const Pointing &rotator)
{
    const bool over = rotator.elevationDeg > 90;
    return {wrap(rotator.azimuthDeg + (over ? 180 : 0)),
            over ? 180 - rotator.elevationDeg : rotator.elevationDeg};
}

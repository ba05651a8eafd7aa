// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sgp4.h"

#include <array>
#include <vector>

// Whether the Sun shines on a satellite: several transponders work only in sunlight, and a
// satellite in the Earth's shadow runs on its batteries, if it has any. The Sun's place is the
// Astronomical Almanac's low-precision formula (about 0.01° from 1950 to 2050, far finer than a
// shadow's edge needs); the shadow is the Earth's umbra, a cone, with the Earth a sphere and
// its atmosphere left out. A satellite in the penumbra sees part of the Sun and counts as lit.
class Sunlight
{
public:
    // Across a pass: lit at its AOS, at its LOS, and every moment it crosses the shadow's edge,
    // in order (none for a pass all in the Sun or all in the shadow). A long pass of a higher
    // orbit may go into the shadow and out again, or the other way round.
    struct Pass
    {
        bool atAos = true;
        bool atLos = true;
        std::vector<double> changesJd;
    };
    // How finely a pass is searched for the shadow's edge: a stretch in the shadow (or in the
    // Sun) shorter than this, inside a pass, may be missed.
    static constexpr double kSearchStepSeconds = 10;

    // The Sun's geocentric place at the Julian date `jd` (UTC), equatorial, km.
    static std::array<double, 3> sun(double jd);
    // Whether a satellite at `positionKm` (geocentric, equatorial) sees any of the Sun there.
    static bool lit(const std::array<double, 3> &positionKm, const std::array<double, 3> &sunKm);
    // The satellite of `orbit` at `jd`; lit as well where it cannot be propagated.
    static bool lit(const Sgp4 &orbit, double jd);
    static Pass across(const Sgp4 &orbit, double aosJd, double losJd);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sgp4.h"

#include <array>

// Whether the Sun shines on a satellite: several transponders work only in sunlight, and a
// satellite in the Earth's shadow runs on its batteries, if it has any. The Sun's place is the
// Astronomical Almanac's low-precision formula (about 0.01° from 1950 to 2050, far finer than a
// shadow's edge needs); the shadow is the Earth's umbra, a cone, with the Earth a sphere and
// its atmosphere left out. A satellite in the penumbra sees part of the Sun and counts as lit.
class Sunlight
{
public:
    // Across a pass: lit at its AOS, at its LOS, and when it crosses the shadow's edge (0 when
    // it does not).
    struct Pass
    {
        bool atAos = true;
        bool atLos = true;
        double changeJd = 0;
    };

    // The Sun's geocentric place at the Julian date `jd` (UTC), equatorial, km.
    static std::array<double, 3> sun(double jd);
    // Whether a satellite at `positionKm` (geocentric, equatorial) sees any of the Sun there.
    static bool lit(const std::array<double, 3> &positionKm, const std::array<double, 3> &sunKm);
    // The satellite of `orbit` at `jd`; lit as well where it cannot be propagated.
    static bool lit(const Sgp4 &orbit, double jd);
    static Pass across(const Sgp4 &orbit, double aosJd, double losJd);
};

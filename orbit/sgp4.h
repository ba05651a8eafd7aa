// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tle.h"

#include <array>

// The SGP4 orbit model for near-earth element sets (period under 225 minutes), written from
// its published description: Hoots & Roehrich, Spacetrack Report No. 3 (1980), as revised by
// Vallado, Crawford, Hujsak & Kelso, "Revisiting Spacetrack Report #3", AIAA 2006-6753. With
// WGS-72's constants, as the element sets are fitted with them. Positions and velocities are
// in the TEME frame, in km and km/s.
//
// Deep-space sets (period of 225 minutes or more: geostationary, Molniya, AO-7's high ones are
// not) need the model's lunar and solar terms, which this one does not have: it refuses them
// rather than give a silently wrong answer.
class Sgp4
{
public:
    enum class Error {
        None,
        DeepSpace, // period ≥ 225 min: not modelled here
        BadElements, // eccentricity or mean motion no orbit can have
        Eccentricity, // the propagated eccentricity left [0, 1)
        MeanMotion, // the propagated mean motion is not positive
        SemiLatusRectum, // negative semi-latus rectum
        Decayed, // below the Earth's surface
    };

    struct State
    {
        std::array<double, 3> position {}; // km, TEME
        std::array<double, 3> velocity {}; // km/s, TEME
        Error error = Error::None;
    };

    explicit Sgp4(const Tle &tle);

    // Why the set cannot be propagated at all, or None.
    Error error() const { return m_error; }
    // The set's own perigee lies beneath the Earth's surface (Vallado's "epoch elements are
    // sub-orbital"). The model still propagates it, as its verification set expects; but no
    // satellite flies such an orbit, and nothing should be planned or tracked by it.
    bool subOrbital() const { return m_subOrbital; }
    static const char *describe(Error error);

    State propagate(double minutesSinceEpoch) const;
    // At the Julian date `jd` + `fraction` (UTC).
    State at(double jd, double fraction) const;

    double epochJd() const { return m_epochJd; }
    double epochJdFraction() const { return m_epochFraction; }

private:
    Error m_error = Error::None;
    bool m_subOrbital = false;
    double m_epochJd = 0;
    double m_epochFraction = 0;

    // The elements, in radians and radians per minute.
    double bstar = 0, ecco = 0, argpo = 0, inclo = 0, mo = 0, nodeo = 0, no = 0;
    // Terms computed once from them.
    bool isimp = false;
    double aycof = 0, con41 = 0, cc1 = 0, cc4 = 0, cc5 = 0, d2 = 0, d3 = 0, d4 = 0, delmo = 0,
           eta = 0, argpdot = 0, omgcof = 0, sinmao = 0, t2cof = 0, t3cof = 0, t4cof = 0, t5cof = 0,
           x1mth2 = 0, x7thm1 = 0, mdot = 0, nodedot = 0, xlcof = 0, xmcof = 0, nodecf = 0;
};

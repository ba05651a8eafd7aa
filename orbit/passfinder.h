// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "observer.h"
#include "sgp4.h"

#include <vector>

// The passes of a satellite over an observer's horizon: when it rises (AOS), culminates (TCA)
// and sets (LOS), and how high it gets. The times are roots and a maximum of the elevation,
// found by bisection and golden-section search, not read off a grid: the search steps through
// time only to bracket them, with steps that shrink as the satellite nears the horizon.
class PassFinder
{
public:
    struct Pass
    {
        double aosJd = 0; // Julian dates, UTC
        double tcaJd = 0;
        double losJd = 0;
        double maxElevationDeg = 0;
        double aosAzimuthDeg = 0;
        double losAzimuthDeg = 0;
    };

    PassFinder(const Sgp4 &orbit, const Observer &observer)
        : orbit(orbit)
        , observer(observer)
    { }

    // The passes whose culmination reaches `minElevationDeg`, from `fromJd` for `hours`, at
    // most `limit`. A pass under way at `fromJd` counts, with its AOS before it. Stops early
    // where the model cannot propagate (a decayed or aged set).
    std::vector<Pass> find(double fromJd, double hours, double minElevationDeg,
                           int limit = 1000) const;

private:
    double elevation(double jd) const;
    Observer::Look look(double jd) const;
    double crossing(double below, double above) const;

    const Sgp4 &orbit;
    const Observer &observer;
    mutable bool failed = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "passfinder.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSecond = 1.0 / 86400.0; // in days
// Seen from the ground, a low orbit's elevation changes by a few degrees a minute near the
// horizon; ten degrees a minute bounds it, so a step of six seconds per degree below the
// horizon cannot jump over a rise.
constexpr double kSecondsPerDegreeBelow = 6.0;
constexpr double kShortestStep = 2.0; // seconds
constexpr double kLongestStep = 600.0;
constexpr double kStepUp = 20.0; // seconds, while the satellite is up
constexpr double kTolerance = 0.05 * kSecond;
} // namespace

Observer::Look PassFinder::look(double jd) const
{
    const Sgp4::State state = orbit.at(jd, 0);
    if (state.error != Sgp4::Error::None)
        failed = true;
    return observer.look(state, jd, 0);
}

double PassFinder::elevation(double jd) const
{
    return look(jd).elevationDeg;
}

// The moment between `below` and `above` (either order in time) where the elevation is 0.
double PassFinder::crossing(double below, double above) const
{
    while (std::fabs(above - below) > kTolerance) {
        const double middle = (below + above) / 2;
        (elevation(middle) < 0 ? below : above) = middle;
    }
    return (below + above) / 2;
}

std::vector<PassFinder::Pass> PassFinder::find(double fromJd, double hours, double minElevationDeg,
                                               int limit) const
{
    std::vector<Pass> passes;
    failed = false;
    const double endJd = fromJd + hours / 24.0;
    double t = fromJd;
    double el = elevation(t);
    if (el >= 0) {
        // Under way: step back to where it rose.
        double before = t;
        while (el >= 0 && !failed && fromJd - before < 1) {
            before -= kStepUp * kSecond;
            el = elevation(before);
        }
        t = before;
    }
    while (t < endJd && !failed && int(passes.size()) < limit) {
        // Below the horizon: step towards the next rise.
        const double step = std::clamp(-el * kSecondsPerDegreeBelow, kShortestStep, kLongestStep);
        const double next = t + step * kSecond;
        const double nextEl = elevation(next);
        if (nextEl < 0) {
            t = next;
            el = nextEl;
            continue;
        }
        Pass pass;
        pass.aosJd = crossing(t, next);
        // Up: step to where it sets.
        double up = next;
        double upEl = nextEl;
        while (upEl >= 0 && !failed) {
            up += kStepUp * kSecond;
            upEl = elevation(up);
        }
        pass.losJd = crossing(up, up - kStepUp * kSecond);
        // The culmination: golden-section search for the highest elevation in between.
        const double ratio = (std::sqrt(5.0) - 1) / 2;
        double a = pass.aosJd;
        double b = pass.losJd;
        double c = b - ratio * (b - a);
        double d = a + ratio * (b - a);
        double fc = elevation(c);
        double fd = elevation(d);
        while (b - a > kTolerance) {
            if (fc > fd) {
                b = d;
                d = c;
                fd = fc;
                c = b - ratio * (b - a);
                fc = elevation(c);
            } else {
                a = c;
                c = d;
                fc = fd;
                d = a + ratio * (b - a);
                fd = elevation(d);
            }
        }
        pass.tcaJd = (a + b) / 2;
        pass.maxElevationDeg = elevation(pass.tcaJd);
        pass.aosAzimuthDeg = look(pass.aosJd).azimuthDeg;
        pass.losAzimuthDeg = look(pass.losJd).azimuthDeg;
        if (failed)
            break;
        if (pass.maxElevationDeg >= minElevationDeg && pass.aosJd < endJd)
            passes.push_back(pass);
        t = up;
        el = upEl;
    }
    return passes;
}

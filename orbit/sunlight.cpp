// SPDX-License-Identifier: GPL-3.0-or-later
#include "sunlight.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
constexpr double kAuKm = 149'597'870.7;
constexpr double kSunRadiusKm = 696'000;
constexpr double kEarthRadiusKm = 6378.137;
// One second as a fraction of a day, the unit of Julian dates.
constexpr double kSecond = 1.0 / 86400;

double length(const std::array<double, 3> &v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

std::array<double, 3> Sunlight::sun(double jd)
{
    // Days since the epoch J2000.0; the angles below are linear in it, in degrees until kDegree
    // converts them.
    const double n = jd - 2451545.0;
    const double meanLongitude = (280.460 + 0.9856474 * n) * kDegree;
    const double anomaly = (357.528 + 0.9856003 * n) * kDegree;
    const double longitude = meanLongitude + (1.915 * std::sin(anomaly)
                                              + 0.020 * std::sin(2 * anomaly)) * kDegree;
    const double obliquity = (23.439 - 0.0000004 * n) * kDegree;
    const double distance = (1.00014 - 0.01671 * std::cos(anomaly)
                             - 0.00014 * std::cos(2 * anomaly)) * kAuKm;
    // The Sun is taken to lie exactly in the ecliptic, and its vector is turned about the x axis
    // by the obliquity into equatorial axes.
    return {distance * std::cos(longitude),
            distance * std::cos(obliquity) * std::sin(longitude),
            distance * std::sin(obliquity) * std::sin(longitude)};
}

// Seen from the satellite: the Earth's disc and the Sun's, and how far apart their centres
// are. The Sun is wholly hidden (umbra) when its disc lies inside the Earth's.
bool Sunlight::lit(const std::array<double, 3> &positionKm, const std::array<double, 3> &sunKm)
{
    const std::array<double, 3> toSun {sunKm[0] - positionKm[0], sunKm[1] - positionKm[1],
                                       sunKm[2] - positionKm[2]};
    const double toSunKm = length(toSun);
    const double toEarthKm = length(positionKm);
    // Besides settling points at or below the surface, this keeps the argument of the Earth's
    // arcsine below 1.
    if (toEarthKm <= kEarthRadiusKm)
        return false;
    const double sunDisc = std::asin(kSunRadiusKm / toSunKm);
    const double earthDisc = std::asin(kEarthRadiusKm / toEarthKm);
    const double cosApart = -(positionKm[0] * toSun[0] + positionKm[1] * toSun[1]
                              + positionKm[2] * toSun[2]) / (toSunKm * toEarthKm);
    // Rounding can carry the cosine just past 1 or -1, where acos would give NaN.
    const double apart = std::acos(std::fmax(-1.0, std::fmin(1.0, cosApart)));
    // Partial shadow counts as lit. At 500 km height the Earth's disc has a radius of about 68.02
    // degrees and the Sun's 0.27, so darkness begins below about 67.75 degrees.
    return apart >= earthDisc - sunDisc;
}

bool Sunlight::lit(const Sgp4 &orbit, double jd)
{
    const Sgp4::State state = orbit.at(jd, 0);
    // A time the model cannot compute counts as lit, so no eclipse is reported for it.
    return state.error != Sgp4::Error::None || lit(state.position, sun(jd));
}

Sunlight::Pass Sunlight::across(const Sgp4 &orbit, double aosJd, double losJd)
{
    Pass pass;
    pass.atAos = lit(orbit, aosJd);
    pass.atLos = lit(orbit, losJd);
    // Searched in steps across the whole pass, each change then bisected to 50 ms.
    const double step = kSearchStepSeconds * kSecond;
    bool litBefore = pass.atAos;
    // The last step is cut at losJd and reuses atLos, so the changes agree with both ends. Two
    // changes within one step cancel out and go unseen.
    for (double a = aosJd; a < losJd; a += step) {
        const double b = std::min(a + step, losJd);
        const bool litAfter = b == losJd ? pass.atLos : lit(orbit, b);
        if (litAfter != litBefore) {
            double from = a;
            double to = b;
            // `from` keeps the earlier state and `to` the later one, so the change stays between
            // them; the midpoint is then at most 25 ms off.
            while (to - from > 0.05 * kSecond) {
                const double middle = (from + to) / 2;
                (lit(orbit, middle) == litBefore ? from : to) = middle;
            }
            pass.changesJd.push_back((from + to) / 2);
            litBefore = litAfter;
        }
    }
    return pass;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "observer.h"

#include <cctype>
#include <cmath>

namespace {
// Turns coordinates or a locator into an Earth-fixed position, then measures a satellite's
// direction, distance and range rate from it. Both factories check their input before they call
// the private constructor, which checks nothing itself. The constructor computes the position and
// the sines and cosines once, and look reuses them for each satellite state, after turning that
// state by the angle from gmst.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// WGS-84, for where the observer stands.
constexpr double kEquatorialRadiusKm = 6378.137;
constexpr double kFlattening = 1.0 / 298.257223563;
// The Earth's rotation, radians per second (the mean sidereal rate).
constexpr double kEarthRotation = 7.292115146706979e-5;

void fail(std::string *why, const std::string &reason)
{
    if (why)
        *why = reason;
}
} // namespace

Observer::Observer(double latitudeDeg, double longitudeDeg, double altitudeM)
    : latitude(latitudeDeg)
    , longitude(longitudeDeg)
    , altitude(altitudeM)
    , sinLat(std::sin(latitudeDeg * kDegree))
    , cosLat(std::cos(latitudeDeg * kDegree))
    , sinLon(std::sin(longitudeDeg * kDegree))
    , cosLon(std::cos(longitudeDeg * kDegree))
{
    // The squared eccentricity and the radius of curvature n place the observer on the ellipsoid,
    // not on a sphere. The factor 1 - e2 shortens only the z axis: at the equator the distance is
    // 6378.137 km, at a pole about 6356.752 km.
    const double e2 = kFlattening * (2 - kFlattening);
    const double n = kEquatorialRadiusKm / std::sqrt(1 - e2 * sinLat * sinLat);
    const double h = altitudeM / 1000.0;
    position = {(n + h) * cosLat * cosLon, (n + h) * cosLat * sinLon, (n * (1 - e2) + h) * sinLat};
}

std::optional<Observer> Observer::fromCoordinates(double latitudeDeg, double longitudeDeg,
                                                  double altitudeM, std::string *why)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(latitudeDeg >= -90 && latitudeDeg <= 90)) {
        fail(why, "latitude out of range (-90 to 90 degrees)");
        return std::nullopt;
    }
    if (!(longitudeDeg >= -180 && longitudeDeg <= 180)) {
        fail(why, "longitude out of range (-180 to 180 degrees)");
        return std::nullopt;
    }
    // From the Dead Sea shore to well above any mountain an antenna stands on.
    if (!(altitudeM >= -500 && altitudeM <= 10000)) {
        fail(why, "altitude out of range (-500 to 10000 m)");
        return std::nullopt;
    }
    return Observer(latitudeDeg, longitudeDeg, altitudeM);
}

// Field (A-R): 20 by 10 degrees; square (0-9): 2 by 1; subsquare (a-x): 5 by 2.5 minutes;
// extended square (0-9): 30 by 15 seconds. Longitude first in each pair.
std::optional<Observer> Observer::fromLocator(const std::string &locator, std::string *why)
{
    const size_t length = locator.size();
    if (length != 4 && length != 6 && length != 8) {
        fail(why, "a locator has 4, 6 or 8 characters");
        return std::nullopt;
    }
    // Starts at the south-west corner and adds whole cells. For JO62qm the corner goes from 0, 50
    // to 12, 52 and then 13.333, 52.5 (longitude, latitude); half a cell more gives 13.375,
    // 52.521.
    double lon = -180;
    double lat = -90;
    double lonSize = 20;
    double latSize = 10;
    for (size_t pair = 0; pair < length / 2; ++pair) {
        // Upper case makes JO62QM and jo62qm equal. The cast is needed because toupper is
        // undefined for negative char values.
        const char a = char(std::toupper(static_cast<unsigned char>(locator[2 * pair])));
        const char b = char(std::toupper(static_cast<unsigned char>(locator[2 * pair + 1])));
        int x = 0;
        int y = 0;
        if (pair == 0) {
            if (a < 'A' || a > 'R' || b < 'A' || b > 'R') {
                fail(why, "a locator's field is two letters A to R");
                return std::nullopt;
            }
            x = a - 'A';
            y = b - 'A';
        } else if (pair == 2) {
            if (a < 'A' || a > 'X' || b < 'A' || b > 'X') {
                fail(why, "a locator's subsquare is two letters A to X");
                return std::nullopt;
            }
            // The cell shrinks before its index is applied, so the sizes left after the last pair
            // are those of the finest cell.
            lonSize /= 24;
            latSize /= 24;
            x = a - 'A';
            y = b - 'A';
        } else {
            if (!std::isdigit(static_cast<unsigned char>(a))
                || !std::isdigit(static_cast<unsigned char>(b))) {
                fail(why, "a locator's square is two digits");
                return std::nullopt;
            }
            lonSize /= 10;
            latSize /= 10;
            x = a - '0';
            y = b - '0';
        }
        lon += x * lonSize;
        lat += y * latSize;
    }
    return Observer(lat + latSize / 2, lon + lonSize / 2, 0);
}

// IAU 1982, in seconds of time from the J2000 epoch, as the model's own time keeping has it.
double Observer::gmst(double jd, double fraction)
{
    // The epoch is subtracted before the fraction is added, which keeps digits that a sum with the
    // large day number would round away.
    const double t = ((jd - 2451545.0) + fraction) / 36525.0;
    double seconds = -6.2e-6 * t * t * t + 0.093104 * t * t + (876600.0 * 3600 + 8640184.812866) * t
            + 67310.54841;
    // 240 seconds of time make one degree. fmod keeps the sign of its argument, so dates before
    // the epoch can give a negative angle, which is lifted into 0 to 2 pi.
    double angle = std::fmod(seconds * kDegree / 240.0, 2 * kPi);
    if (angle < 0)
        angle += 2 * kPi;
    return angle;
}

Observer::Look Observer::look(const Sgp4::State &state, double jd, double fraction) const
{
    // TEME to Earth-fixed: turn by the sidereal angle; the velocity also loses the rotation.
    const double theta = gmst(jd, fraction);
    // The velocity terms use x and y after the turn, so the position must be rotated first.
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const auto &r = state.position;
    const auto &v = state.velocity;
    const double x = c * r[0] + s * r[1];
    const double y = -s * r[0] + c * r[1];
    const double z = r[2];
    const double vx = c * v[0] + s * v[1] + kEarthRotation * y;
    const double vy = -s * v[0] + c * v[1] - kEarthRotation * x;
    const double vz = v[2];

    const double dx = x - position[0];
    const double dy = y - position[1];
    const double dz = z - position[2];
    const double range = std::sqrt(dx * dx + dy * dy + dz * dz);
    // East, north and up at the observer.
    const double east = -sinLon * dx + cosLon * dy;
    const double north = -sinLat * cosLon * dx - sinLat * sinLon * dy + cosLat * dz;
    const double up = cosLat * cosLon * dx + cosLat * sinLon * dy + sinLat * dz;

    Look look;
    look.rangeKm = range;
    look.elevationDeg = std::asin(up / range) / kDegree;
    // East comes first so that the angle runs clockwise from north: due west gives -90, which
    // becomes 270.
    look.azimuthDeg = std::atan2(east, north) / kDegree;
    if (look.azimuthDeg < 0)
        look.azimuthDeg += 360;
    // The observer is at rest in this frame, so the satellite's velocity along the line of sight
    // is the whole range rate.
    look.rangeRateKmS = (dx * vx + dy * vy + dz * vz) / range;
    return look;
}

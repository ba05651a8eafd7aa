// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sgp4.h"

#include <array>
#include <optional>
#include <string>

// A place on the Earth (WGS-84) and how a satellite looks from there: azimuth, elevation, range
// and range rate. The satellite's TEME position is turned to Earth-fixed by Greenwich mean
// sidereal time (polar motion and UT1 - UTC, below a second, are left out).
class Observer
{
public:
    struct Look
    {
        double azimuthDeg = 0; // from north, clockwise, 0 to 360
        double elevationDeg = 0;
        double rangeKm = 0;
        double rangeRateKmS = 0; // positive while the satellite moves away
    };

    // Latitude and longitude in degrees (north and east positive), altitude in metres above the
    // ellipsoid. Empty, with the reason in `why`, when out of range.
    static std::optional<Observer> fromCoordinates(double latitudeDeg, double longitudeDeg,
                                                   double altitudeM, std::string *why = nullptr);
    // A Maidenhead locator of 4, 6 or 8 characters (JO62, JO62qm, JO62qm47): the centre of
    // its square.
    static std::optional<Observer> fromLocator(const std::string &locator,
                                               std::string *why = nullptr);

    double latitudeDeg() const { return latitude; }
    double longitudeDeg() const { return longitude; }
    double altitudeM() const { return altitude; }

    // How the satellite at `state` (TEME) looks at the Julian date jd + fraction (UTC).
    Look look(const Sgp4::State &state, double jd, double fraction) const;

    // Greenwich mean sidereal time in radians at a Julian date (UT1, taken as UTC).
    static double gmst(double jd, double fraction);

private:
    Observer(double latitudeDeg, double longitudeDeg, double altitudeM);

    double latitude;
    double longitude;
    double altitude;
    std::array<double, 3> position; // Earth-fixed, km
    double sinLat, cosLat, sinLon, cosLon;
};

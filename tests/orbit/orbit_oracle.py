#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The independent side of the orbit tests: Debian's python3-sgp4 for the satellite's TEME state,
and this script's own geometry for how it looks from the ground (a different formula for the
Earth's rotation angle than the program's). One command a run, lines of numbers out.

  orbit_oracle.py verification            the library's own verification set, near-earth
                                          and deep-space: its path, then "set minutes x y z vx
                                          vy vz error", the set counted from 0 in file order
                                          (error -1: a deep-space set)
  orbit_oracle.py look FILE CATNR LAT LON ALT_M JD STEP_S COUNT
                                          "jd azimuth elevation range range_rate" per step
  orbit_oracle.py lookat FILE CATNR LAT LON ALT_M JD...
                                          "jd azimuth elevation" at each JD given
  orbit_oracle.py passes FILE CATNR LAT LON ALT_M JD HOURS
                                          "aos tca los max_elevation lit_at_aos lit_at_los
                                          [shadow_edge...]" per pass rising in the hours from
                                          JD, every crossing of the shadow's edge in order; the
                                          Sun from Meeus's formula and the umbra as a cone behind
                                          the Earth
"""
import math
import os
import sys

import sgp4
from sgp4.api import Satrec, WGS72

WGS84_A = 6378.137
WGS84_F = 1 / 298.257223563
OMEGA_EARTH = 7.292115146706979e-5


def verification():
    path = os.path.join(os.path.dirname(sgp4.__file__), "SGP4-VER.TLE")
    print(path)
    lines = [l.rstrip("\n") for l in open(path) if not l.startswith("#") and l.strip()]
    for index, (line1, line2) in enumerate(zip(lines[0::2], lines[1::2])):
        sat = Satrec.twoline2rv(line1[:69], line2[:69], WGS72)
        start, stop, step = (float(x) for x in line2[69:].split()[:3])
        deep = 2 * math.pi / sat.no_kozai >= 225.0
        minutes = start
        while minutes <= stop + 1e-9:
            error, r, v = sat.sgp4_tsince(minutes)
            print(index, f"{minutes:.8f}", *(f"{x:.12f}" for x in (*r, *v)),
                  -1 if deep else error)
            if error:
                break
            minutes += step


def gmst_from_era(jd):
    """Greenwich mean sidereal time from the Earth rotation angle (IERS 2010), radians."""
    du = jd - 2451545.0
    era = 2 * math.pi * ((0.7790572732640 + 1.00273781191135448 * du) % 1.0)
    t = du / 36525.0
    seconds = (0.014506 + 4612.156534 * t + 1.3915817 * t * t - 0.00000044 * t ** 3)
    return (era + math.radians(seconds / 3600.0)) % (2 * math.pi)


def observer_ecef(lat, lon, alt_m):
    phi, lam, h = math.radians(lat), math.radians(lon), alt_m / 1000.0
    e2 = WGS84_F * (2 - WGS84_F)
    n = WGS84_A / math.sqrt(1 - e2 * math.sin(phi) ** 2)
    return ((n + h) * math.cos(phi) * math.cos(lam), (n + h) * math.cos(phi) * math.sin(lam),
            (n * (1 - e2) + h) * math.sin(phi))


def satellite(path, catnr):
    lines = [l.rstrip() for l in open(path) if l.strip()]
    line1 = next(l for l in lines if l.startswith("1 ") and int(l[2:7]) == catnr)
    line2 = lines[lines.index(line1) + 1]
    return Satrec.twoline2rv(line1, line2, WGS72)


def look_at(sat, jd, lat, lon, alt):
    """(azimuth, elevation, range, range rate, TEME position) at jd."""
    ox, oy, oz = observer_ecef(lat, lon, alt)
    phi, lam = math.radians(lat), math.radians(lon)
    whole, fraction = math.floor(jd), jd - math.floor(jd)
    error, r, v = sat.sgp4(whole, fraction)
    g = gmst_from_era(jd)
    c, s = math.cos(g), math.sin(g)
    x, y, z = c * r[0] + s * r[1], -s * r[0] + c * r[1], r[2]
    vx = c * v[0] + s * v[1] + OMEGA_EARTH * y
    vy = -s * v[0] + c * v[1] - OMEGA_EARTH * x
    vz = v[2]
    dx, dy, dz = x - ox, y - oy, z - oz
    rng = math.sqrt(dx * dx + dy * dy + dz * dz)
    east = -math.sin(lam) * dx + math.cos(lam) * dy
    north = (-math.sin(phi) * math.cos(lam) * dx - math.sin(phi) * math.sin(lam) * dy
             + math.cos(phi) * dz)
    up = (math.cos(phi) * math.cos(lam) * dx + math.cos(phi) * math.sin(lam) * dy
          + math.sin(phi) * dz)
    return (math.degrees(math.atan2(east, north)) % 360, math.degrees(math.asin(up / rng)), rng,
            (dx * vx + dy * vy + dz * vz) / rng, r)


def sun_meeus(jd):
    """The Sun's geocentric equatorial place, km: Meeus, Astronomical Algorithms, chapter 25."""
    t = (jd - 2451545.0) / 36525.0
    l0 = 280.46646 + 36000.76983 * t + 0.0003032 * t * t
    m = math.radians(357.52911 + 35999.05029 * t - 0.0001537 * t * t)
    e = 0.016708634 - 0.000042037 * t - 0.0000001267 * t * t
    c = ((1.914602 - 0.004817 * t - 0.000014 * t * t) * math.sin(m)
         + (0.019993 - 0.000101 * t) * math.sin(2 * m) + 0.000289 * math.sin(3 * m))
    longitude = math.radians(l0 + c)
    nu = m + math.radians(c)
    distance = 1.000001018 * (1 - e * e) / (1 + e * math.cos(nu)) * 149597870.7
    eps = math.radians(23.0 + 26.0 / 60 + 21.448 / 3600 - (46.8150 / 3600) * t)
    return (distance * math.cos(longitude), distance * math.cos(eps) * math.sin(longitude),
            distance * math.sin(eps) * math.sin(longitude))


def in_umbra(r, sun):
    """Inside the cone of the Earth's full shadow, measured along the Sun's direction."""
    earth, sun_radius = 6378.137, 696000.0
    d = math.sqrt(sum(x * x for x in sun))
    u = [x / d for x in sun]
    behind = -sum(a * b for a, b in zip(r, u))
    if behind <= 0:
        return False
    half_angle = math.asin((sun_radius - earth) / d)
    apex = earth / math.sin(half_angle)
    off_axis = math.sqrt(max(0.0, sum(x * x for x in r) - behind * behind))
    return off_axis < (apex - behind) * math.tan(half_angle)


def lit(sat, jd):
    whole, fraction = math.floor(jd), jd - math.floor(jd)
    error, r, v = sat.sgp4(whole, fraction)
    return not in_umbra(r, sun_meeus(jd))


def passes(path, catnr, lat, lon, alt, jd0, hours):
    """A search every 10 s, each rise and set then bisected and each culmination found by
    ternary search, to a millisecond."""
    sat = satellite(path, catnr)
    elevation = lambda jd: look_at(sat, jd, lat, lon, alt)[1]
    ms = 0.001 / 86400

    def edge(a, b, f):
        fa = f(a)
        while b - a > ms:
            middle = (a + b) / 2
            if f(middle) == fa:
                a = middle
            else:
                b = middle
        return (a + b) / 2

    step = 10.0 / 86400
    jd = jd0 - 1800.0 / 86400  # a pass under way at the start has its AOS before it
    up = elevation(jd) >= 0
    rise = None
    while jd < jd0 + hours / 24.0 + 1800.0 / 86400:
        nxt = jd + step
        now_up = elevation(nxt) >= 0
        if now_up and not up:
            rise = edge(jd, nxt, lambda t: elevation(t) >= 0)
        if up and not now_up and rise is not None:
            sets = edge(jd, nxt, lambda t: elevation(t) >= 0)
            a, b = rise, sets
            while b - a > ms:
                m1, m2 = a + (b - a) / 3, b - (b - a) / 3
                if elevation(m1) < elevation(m2):
                    a = m1
                else:
                    b = m2
            tca = (a + b) / 2
            at_aos, at_los = lit(sat, rise), lit(sat, sets)
            # Every crossing of the shadow's edge: the pass searched every 5 s, each change
            # bisected.
            changes = []
            t, was = rise, at_aos
            while t < sets:
                u = min(t + 5.0 / 86400, sets)
                now_lit = lit(sat, u)
                if now_lit != was:
                    changes.append(edge(t, u, lambda x: lit(sat, x)))
                    was = now_lit
                t = u
            if sets >= jd0 and rise < jd0 + hours / 24.0:
                print(f"{rise:.10f} {tca:.10f} {sets:.10f} {elevation(tca):.6f} "
                      f"{int(at_aos)} {int(at_los)}"
                      + "".join(f" {c:.10f}" for c in changes))
            rise = None
        up = now_up
        jd = nxt


def look(path, catnr, lat, lon, alt, jd0, step, count):
    sat = satellite(path, catnr)
    for i in range(count):
        jd = jd0 + i * step / 86400.0
        az, el, rng, rate, _ = look_at(sat, jd, lat, lon, alt)
        print(f"{jd:.10f} {az:.8f} {el:.8f} {rng:.8f} {rate:.10f}")


def look_at_times(path, catnr, lat, lon, alt, jds):
    sat = satellite(path, catnr)
    for jd in jds:
        az, el, rng, rate, _ = look_at(sat, jd, lat, lon, alt)
        print(f"{jd:.10f} {az:.8f} {el:.8f}")


if __name__ == "__main__":
    if sys.argv[1] == "verification":
        verification()
    elif sys.argv[1] == "lookat":
        a = sys.argv[2:]
        look_at_times(a[0], int(a[1]), float(a[2]), float(a[3]), float(a[4]),
                      [float(x) for x in a[5:]])
    elif sys.argv[1] == "passes":
        a = sys.argv[2:]
        passes(a[0], int(a[1]), float(a[2]), float(a[3]), float(a[4]), float(a[5]), float(a[6]))
    else:
        a = sys.argv[2:]
        look(a[0], int(a[1]), float(a[2]), float(a[3]), float(a[4]), float(a[5]), float(a[6]),
             int(a[7]))

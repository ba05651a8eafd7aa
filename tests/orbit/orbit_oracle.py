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


def look(path, catnr, lat, lon, alt, jd0, step, count):
    lines = [l.rstrip() for l in open(path) if l.strip()]
    line1 = next(l for l in lines if l.startswith("1 ") and int(l[2:7]) == catnr)
    line2 = lines[lines.index(line1) + 1]
    sat = Satrec.twoline2rv(line1, line2, WGS72)
    ox, oy, oz = observer_ecef(lat, lon, alt)
    phi, lam = math.radians(lat), math.radians(lon)
    for i in range(count):
        jd = jd0 + i * step / 86400.0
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
        az = math.degrees(math.atan2(east, north)) % 360
        el = math.degrees(math.asin(up / rng))
        print(f"{jd:.10f} {az:.8f} {el:.8f} {rng:.8f} {(dx * vx + dy * vy + dz * vz) / rng:.10f}")


if __name__ == "__main__":
    if sys.argv[1] == "verification":
        verification()
    else:
        a = sys.argv[2:]
        look(a[0], int(a[1]), float(a[2]), float(a[3]), float(a[4]), float(a[5]), float(a[6]),
             int(a[7]))

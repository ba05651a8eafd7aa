// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// One NORAD two-line element set, as CelesTrak and Space-Track publish them, with the name
// line of a three-line set when there was one. Angles in degrees as written; the epoch as a
// Julian date (UTC) split into a whole and a fractional part, so that no precision is lost.
struct Tle
{
    std::string name; // empty for a bare two-line set
    int catalogNumber = 0;
    int epochYear = 0; // four digits
    double epochDay = 0; // day of the year, 1.0 = January 1, 0h UTC
    double epochJd = 0; // Julian date of the epoch: epochJd + epochJdFraction
    double epochJdFraction = 0;
    double meanMotionDot = 0; // revolutions per day², as written (half the derivative)
    double meanMotionDdot = 0; // revolutions per day³ (a sixth of the second derivative)
    double bstar = 0; // per Earth radius
    double inclination = 0; // degrees
    double raan = 0; // right ascension of the ascending node, degrees
    double eccentricity = 0;
    double argumentOfPerigee = 0; // degrees
    double meanAnomaly = 0; // degrees
    double meanMotion = 0; // revolutions per day
};

// Where a text of element sets is wrong: 1-based line and column, and what is wrong there.
struct TleError
{
    int line = 0;
    int column = 0;
    std::string message;
    std::string text() const;
};

// The element sets of a text: named three-line sets and bare two-line sets, mixed; blank lines
// skipped. The first error ends the reading: a text with a wrong checksum or a malformed field
// is not half used.
struct TleFile
{
    std::vector<Tle> sets;
    bool ok() const { return error.message.empty(); }
    TleError error;

    static TleFile parse(const std::string &text);

    // The set named `nameOrNumber`: its catalogue number, its name in any case, or else a name
    // it goes by in CelesTrak's style, the part before " & " ("RS-44 & BREEZE-KM R/B") or the
    // one in parentheses ("SAUDISAT 1C (SO-50)", "ISS (ZARYA)"). A satellite listed more than
    // once gives its newest set. Empty when none is, or when the name is found for two
    // satellites; `why` then says which, listing the numbers.
    const Tle *find(const std::string &nameOrNumber, std::string *why) const;
    // The newest set of the satellite `catalogNumber`, or null; `count` is how many it has.
    const Tle *newest(int catalogNumber, int *count = nullptr) const;
};

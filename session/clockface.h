// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// How the program shows a time: in UTC, as satellite operators and their logs keep it (the
// default), or in the computer's local time; either way with the zone's name beside it, so
// that no time on screen is a guess. One setting for every window, kept.
class ClockFace
{
public:
    static bool utc();
    static void setUtc(bool utc);
    // The zone `at` is shown in: "UTC", or the local zone's abbreviation ("CET", "EDT") where
    // the system gives one, else its offset ("UTC+5:30").
    static QString zone(const QDateTime &at);
    static QString localZone(const QDateTime &at);
    // "16:36 UTC", "17:36:05 CET".
    static QString time(const QDateTime &at, bool seconds = false);
    static QString time(double jd, bool seconds = false);
    // "16:36:05 UTC · 17:36:05 CET": both, the chosen one first; the local one alone
    // where the computer keeps UTC.
    static QString bothTimes(const QDateTime &at);
};

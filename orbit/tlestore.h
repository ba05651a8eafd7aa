// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tle.h"

#include <QString>

// The orbital elements Corvane uses: a file the operator names, or the one it keeps in its data
// folder (CelesTrak's amateur set, as "Update TLEs" downloads it).
class TleStore
{
public:
    // Elements older than this give a warning: SGP4's error grows by some kilometres a day.
    static constexpr double kStaleDays = 7;

    // amateur.txt in Corvane's data folder.
    static QString defaultFile();

    // Reads `path`; false, with the reason, when it cannot be read or is no element sets.
    bool load(const QString &path, QString *why);
    bool loaded() const { return !file.sets.empty(); }
    const TleFile &sets() const { return file; }
    QString path() const { return m_path; }

    // How old a set's epoch is at the Julian date `jd`, in days.
    static double ageDays(const Tle &tle, double jd);
    // The Julian date now (UTC).
    static double julianDateNow();

private:
    TleFile file;
    QString m_path;
};

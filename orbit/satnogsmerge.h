// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "satellitecatalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// "Update satellites": what SatNOGS DB's transmitters and satellite records make of the
// operator's own catalogue file. New satellites an IC-705 can work are added; where SatNOGS DB
// and the shipped entry disagree (status, passbands), both are said, and the newer is in force
// (SatNOGS DB's `updated` against the entry's `checked`). An entry the operator wrote himself,
// or pinned, is never replaced; one an earlier update wrote may be.
class SatnogsMerge
{
public:
    struct Result
    {
        SatelliteCatalogue file; // the operator's file, to be written
        QStringList added; // names of the satellites new to Corvane
        QStringList disagreements; // one sentence each: both sides, and which is in force
        QStringList rejected; // transmitters left out, with their reasons
        int agreeing = 0; // shipped entries SatNOGS DB confirms as they are
    };

    // `today`: the date the update is made, as YYYY-MM-DD. Nothing, with the reason, when
    // either text is no such list.
    static std::optional<Result> merge(const SatelliteCatalogue &shipped,
                                       const SatelliteCatalogue &operators,
                                       const QByteArray &transmittersJson,
                                       const QByteArray &satellitesJson, const QString &today,
                                       QString *why);
};

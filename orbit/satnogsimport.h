// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "satellitecatalogue.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Satellites from SatNOGS DB's exports (CC BY-SA 4.0), taken only as far as they check out.
class SatnogsImport
{
public:
    // Reads SatNOGS DB's transmitter list (its JSON export): the active linear transponders
    // and FM repeaters an IC-705 can work, each checked, since that data has known errors
    // (edges reversed or in MHz, passbands of different widths, another satellite's
    // frequencies). What is not taken is listed with the reason, one line per transmitter.
    // Names come from `names` (catalogue number -> name) where known. Two transmitters of one
    // satellite that contradict each other on one passband (one inverting, the other not) keep
    // the first, and the second is listed. An FM channel without a tone in its description
    // takes the tone `known` has for the same channel.
    static SatelliteCatalogue transmitters(const QByteArray &json,
                                           const QHash<int, QString> &names,
                                           QStringList *rejected,
                                           const SatelliteCatalogue *known = nullptr);
};

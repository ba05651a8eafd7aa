// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civexchange.h"
#include "transponder.h"

#include <QList>

// How the radio is set for a satellite when tracking through it starts: the transponder's
// modes on both VFOs, and for an FM repeater its CTCSS tone on the uplink VFO only, tone
// squelch off on both. Asked as one group, after a check that the radio receives.
class SatellitePreset
{
public:
    static QList<CivExchange::Question> questions(const Transponder &transponder);
};

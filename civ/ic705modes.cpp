// SPDX-License-Identifier: GPL-3.0-or-later
#include "ic705modes.h"

// Scans the table in order; the result points into static data.
const Ic705Mode *Ic705Modes::find(int civ)
{
    for (const Ic705Mode &mode : kAll) {
        if (mode.civ == civ)
            return &mode;
    }
    return nullptr;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "observer.h"

#include <QString>

// An element set made for the moment, for rehearsing a pass: a satellite's real orbit, moved
// in time so that one of its good passes over the observer begins `leadSeconds` from now. The
// epoch moves by the time between, and the orbit's node turns with the Earth by as much, so
// that the pass is seen as it was: the same track over the ground, the same Doppler shift.
class MomentElements
{
public:
    // From the sets of `tleText`, the one of `satellite` (name or catalogue number), as a named
    // three-line set; empty, with the reason, when it cannot be made.
    static QString make(const QString &tleText, const QString &satellite,
                        const Observer &observer, double nowJd, double leadSeconds,
                        QString *why);
    // A rehearsal's set made for now, its pass beginning in a minute, written to `path` where
    // Corvane is to read it; `observerText` is "LAT,LON". Empty, with the reason, on failure.
    static QString rehearsal(const QString &sets, const QString &satellite,
                             const QString &observerText, double nowJd, const QString &path,
                             QString *why);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The settings Corvane kept before it named its organisation, in Qt's stand-in "Unknown
// Organization" (~/.config/Unknown Organization/corvane.conf): moved once, on the first start
// that finds none in their place (~/.config/corvane/corvane.conf), and the old ones removed
// only when the new are written. Called by main before anything reads the settings.
class LegacySettings
{
public:
    // What was done, for the log; empty when there was nothing to move.
    static QString migrate();
};

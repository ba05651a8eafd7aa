// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QPalette;

// The red a warning is written in, taken from the palette so that it reads on a light and a
// dark desktop alike: the palette's own text colour turned red, darkened or lightened until
// it stands at least 4.5:1 (WCAG's contrast for normal text) against the window.
class WarningColour
{
public:
    static QColor on(const QPalette &palette);
    // A style sheet's "color: #rrggbb" for it.
    static QString styleSheet(const QPalette &palette);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

class QLCDNumber;
class QToolButton;
namespace Ui {
class CorvaneGui;
}

// What the main window's controls are called for assistive technology (a screen reader reads
// "<-  Sync  ->" as punctuation and a display as "0"), their keyboard shortcuts, and the tab
// order, which follows their places on the form. The form's texts stay as they are.
class FormAccessibility
{
    Q_DECLARE_TR_FUNCTIONS(FormAccessibility)

public:
    static void apply(Ui::CorvaneGui &form);
    // The status bar's buttons, made by the window.
    static void describeSatelliteButton(QToolButton &button);
    static void describeMessagesButton(QToolButton &button);
    // A display now showing `hz` (-1: nothing read yet): what a screen reader says of it.
    static void describeReadout(QLCDNumber &display, int hz);
};

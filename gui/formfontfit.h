// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;
class QWidget;

// A form whose geometry is fixed in pixels keeps it, whatever the desktop's font: the form's
// font is made smaller instead, in half points, until every label, spin box, button and group
// title fits its widget, each label ending before the field beside it.
class FormFontFit
{
public:
    static void fit(QWidget *form);
    static bool textsFit(const QWidget *form);

private:
    static int roomRightOf(const QLabel *label);
};

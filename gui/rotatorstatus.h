// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotatorplan.h"

#include <QLabel>

class RotctldClient;
class RotatorSetup;

// The rotator in the main window's status bar: where it says it points, read back each cycle,
// and what befell it (there, gone, refusing) worded for the status line by `message`. Shown
// only while a rotctld is set up.
class RotatorStatus : public QLabel
{
    Q_OBJECT

public:
    RotatorStatus(RotctldClient &rotator, RotatorSetup &setup, QWidget *parent = nullptr);

signals:
    void message(QString text);

private:
    RotatorSetup &setup;
    QString shownFor; // the rotctld the text is of
};

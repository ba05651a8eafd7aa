// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotatorplan.h"

#include <QLabel>

class RotctldClient;

// The rotator in the main window's status bar: where it says it points, read back each cycle,
// and what befell it (there, gone, refusing) worded for the status line by `message`.
class RotatorStatus : public QLabel
{
    Q_OBJECT

public:
    RotatorStatus(RotctldClient &rotator, const QString &where, QWidget *parent = nullptr);

signals:
    void message(QString text);

private:
    QString where;
};

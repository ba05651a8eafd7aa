// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotatorfollower.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

// How the rotator is moved, for the operator to set: the tolerance, the cycle, how long before
// AOS it turns to the AOS azimuth, and where it parks between passes. Only the values: the
// rotator's setup takes them, or not, when the dialog is accepted.
class RotatorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RotatorDialog(const RotatorFollower::Settings &settings, QWidget *parent = nullptr);

    RotatorFollower::Settings settings() const;

private:
    QDoubleSpinBox *tolerance = nullptr;
    QDoubleSpinBox *cycle = nullptr;
    QSpinBox *lead = nullptr;
    QCheckBox *parks = nullptr;
    QDoubleSpinBox *parkAzimuth = nullptr;
    QDoubleSpinBox *parkElevation = nullptr;
};

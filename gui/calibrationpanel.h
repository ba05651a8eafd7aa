// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class SatelliteSession;

// The chosen satellite's calibration, as a half-duplex radio can make it: the receive offset
// from its beacon tuned where it belongs, the transmit offset from a partner's report of where
// he hears the operator, both shown, and a Reset.
class CalibrationPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CalibrationPanel(SatelliteSession *session, QWidget *parent = nullptr);

signals:
    // What could not be done, and why.
    void refused(QString why);

private:
    void refresh();

    SatelliteSession *session;
    QLabel *offsets = nullptr;
    QPushButton *beacon = nullptr;
    QSpinBox *report = nullptr;
    QComboBox *direction = nullptr;
    QPushButton *takeReport = nullptr;
    QPushButton *reset = nullptr;
};

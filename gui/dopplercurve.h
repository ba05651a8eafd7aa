// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class SatelliteSession;

// The Doppler shift of both links across the session's pass, at the middle of the passbands
// (an FM satellite's channels): how far the downlink drifts while the operator follows it, and
// how far Corvane moves the uplink. "Now" is marked.
class DopplerCurve : public QWidget
{
    Q_OBJECT

public:
    explicit DopplerCurve(SatelliteSession *session, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {320, 200}; }
    QSize minimumSizeHint() const override { return {180, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SatelliteSession *session;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

class Corvane;

// The computer's clock against the IC-705's GPS time. Doppler is computed for the moment the
// computer's clock says: a clock 2 s behind puts the uplink some 45 Hz off on RS-44 near TCA,
// and a portable station often has no network time to set it by. The GPS gives whole seconds
// only; asked sixteen times over a second and a half, the least lag of the computer's clock
// behind the GPS second shows the offset to within 50 ms, and the line's few milliseconds.
class ClockCheck : public QObject
{
    Q_OBJECT

public:
    // Past this the operator is warned.
    static constexpr double kWarnSeconds = 0.5;

    explicit ClockCheck(Corvane *controller, QObject *parent = nullptr);

    // Measures once more, if the radio's GPS has a fix.
    void start();
    // The computer's clock ahead of the GPS, in seconds (negative: behind); none before a
    // measurement.
    const std::optional<double> &offset() const { return m_offset; }

    // "0.1 s ahead of the IC705's GPS"
    static QString describe(double offsetSeconds);

    // Whether a GPS time can be one: from 2024 to 2060. A receiver that lost its week count
    // (the 1024-week roll-over) or a garbled answer says 2099, or 2006; the computer's clock is
    // not set right by that.
    static bool plausible(qint64 gpsUtcMs);

signals:
    void measured(double offsetSeconds);
    // The GPS said `gpsUtcMs`, which cannot be the time: not used. Once a measurement.
    void implausible(qint64 gpsUtcMs);

private:
    void onTime(qint64 gpsUtcMs, qint64 receivedMs);
    void ask();

    Corvane *controller;
    QTimer pace;
    int asked = 0;
    bool measuring = false;
    qint64 leastLagMs = 0;
    int samples = 0;
    bool toldImplausible = false;
    std::optional<double> m_offset;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clockcheck.h"

#include "corvane.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr int kReads = 16;
constexpr int kReadEveryMs = 100;
constexpr int kReadsWithoutFix = 3;
} // namespace

ClockCheck::ClockCheck(Corvane *controller, QObject *parent)
    : QObject(parent)
    , controller(controller)
{
    pace.setInterval(kReadEveryMs);
    connect(&pace, &QTimer::timeout, this, &ClockCheck::ask);
    connect(controller, &Corvane::radioTime, this, &ClockCheck::onTime);
}

void ClockCheck::start()
{
    if (measuring)
        return;
    measuring = true;
    asked = 0;
    samples = 0;
    toldImplausible = false;
    ask();
    pace.start();
}

void ClockCheck::ask()
{
    // No time in the first answers: the GPS has no fix, and asking on would only cost turns.
    if (asked == kReads || (asked >= kReadsWithoutFix && samples == 0)) {
        pace.stop();
        measuring = false;
        if (samples > 0) {
            // The GPS's second began at most leastLag before the computer read it, and at
            // least a read's spacing less: the middle is within 50 ms of the truth.
            m_offset = double(leastLagMs - kReadEveryMs / 2) / 1000;
            emit measured(*m_offset);
        }
        return;
    }
    ++asked;
    controller->readPosition();
}

// The answer says the second the GPS was in; the computer's clock read it later by the part
// of that second gone, and by the line's lag, both small at their least.
void ClockCheck::onTime(qint64 gpsUtcMs, qint64 receivedMs)
{
    if (!measuring)
        return;
    if (!plausible(gpsUtcMs)) {
        if (!std::exchange(toldImplausible, true))
            emit implausible(gpsUtcMs);
        return;
    }
    const qint64 lag = receivedMs - gpsUtcMs;
    leastLagMs = samples == 0 ? lag : std::min(leastLagMs, lag);
    ++samples;
}

bool ClockCheck::plausible(qint64 gpsUtcMs)
{
    constexpr qint64 kFrom = 1'704'067'200'000; // 2024-01-01 00:00 UTC
    constexpr qint64 kUntil = 2'840'140'800'000; // 2060-01-01 00:00 UTC
    return gpsUtcMs >= kFrom && gpsUtcMs < kUntil;
}

QString ClockCheck::describe(double offsetSeconds)
{
    const double magnitude = std::fabs(offsetSeconds);
    if (magnitude < 0.05)
        return tr("on the IC705's GPS time");
    return offsetSeconds > 0 ? tr("%1 s ahead of the IC705's GPS").arg(magnitude, 0, 'f', 1)
                             : tr("%1 s behind the IC705's GPS").arg(magnitude, 0, 'f', 1);
}

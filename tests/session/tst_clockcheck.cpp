// SPDX-License-Identifier: GPL-3.0-or-later
#include "clockcheck.h"
#include "corvane.h"
#include "fakelink.h"

#include <QtTest>

// The computer's clock measured against the radio's GPS time, as the controller hands it on:
// the GPS's second, and when the computer read the answer.
class TestClockCheck : public QObject
{
    Q_OBJECT

private slots:
    void measuresTheLeastLag();
    void timeNoGpsCanGiveIsNotUsed_data();
    void timeNoGpsCanGiveIsNotUsed();
};

namespace {
constexpr qint64 k2026 = 1'767'225'600'000; // 2026-01-01 00:00:00 UTC

// The check on a controller whose radio has no GPS fix: the times come from the test.
struct Measuring
{
    Measuring() { check.start(); }
    FakeLink link;
    Corvane controller {&link};
    ClockCheck check {&controller};
    QSignalSpy measured {&check, &ClockCheck::measured};
    QSignalSpy implausible {&check, &ClockCheck::implausible};
};
} // namespace

// Answers read 0.25 s, 0.6 s and 0.3 s into their GPS seconds: the clock is at most 0.25 s
// ahead, and a read's spacing (0.1 s) less: 0.2 s, the middle.
void TestClockCheck::measuresTheLeastLag()
{
    Measuring m;
    for (const qint64 lag : {250, 600, 300})
        emit m.controller.radioTime(k2026, k2026 + lag);
    QTRY_COMPARE_WITH_TIMEOUT(m.measured.count(), 1, 3000);
    QCOMPARE(m.measured.first().first().toDouble(), 0.2);
    QCOMPARE(m.implausible.count(), 0);
}

void TestClockCheck::timeNoGpsCanGiveIsNotUsed_data()
{
    QTest::addColumn<qint64>("gpsUtcMs");
    QTest::newRow("2099-03-01, a garbled answer") << qint64(4'076'006'400'000);
    QTest::newRow("2006-05-17, the week count rolled over") << qint64(1'147'824'000'000);
    QTest::newRow("1970-01-01") << qint64(0);
}

// Believed, such a time would tell the operator his clock is decades off. It is said once, and
// the good answers around it still measure.
void TestClockCheck::timeNoGpsCanGiveIsNotUsed()
{
    QFETCH(qint64, gpsUtcMs);
    Measuring m;
    const qint64 now = k2026 + 400;
    emit m.controller.radioTime(gpsUtcMs, now);
    emit m.controller.radioTime(gpsUtcMs, now);
    emit m.controller.radioTime(k2026, now);
    QTRY_COMPARE_WITH_TIMEOUT(m.measured.count(), 1, 3000);
    QCOMPARE(m.measured.first().first().toDouble(), 0.35);
    QCOMPARE(m.implausible.count(), 1);
    QCOMPARE(m.implausible.first().first().toLongLong(), gpsUtcMs);

    // Only such answers: nothing measured.
    Measuring again;
    emit again.controller.radioTime(gpsUtcMs, now);
    QTest::qWait(2000);
    QCOMPARE(again.measured.count(), 0);
}

QTEST_GUILESS_MAIN(TestClockCheck)
#include "tst_clockcheck.moc"

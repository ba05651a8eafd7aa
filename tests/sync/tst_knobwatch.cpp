// SPDX-License-Identifier: GPL-3.0-or-later
#include "knobwatch.h"

#include <QtTest>

// Whether the radio reports its knob: a move the probe finds unreported starts the reads, a
// report heard again ends them; each said once.
class TestKnobWatch : public QObject
{
    Q_OBJECT

private slots:
    void probeFindsTheKnobUnreported_data();
    void probeFindsTheKnobUnreported();
    void heardAgainEndsTheReads();
    void reportsPutTheProbeOff();
};

void TestKnobWatch::probeFindsTheKnobUnreported_data()
{
    QTest::addColumn<int>("read"); // what the probe's read of the operating frequency answered
    QTest::addColumn<bool>("transmitting"); // it was the uplink the radio operated on
    QTest::addColumn<bool>("unreported");

    QTest::newRow("moved, receiving: Transceive is off") << 435'301'000 << false << true;
    QTest::newRow("where the downlink was: nothing") << 435'300'000 << false << false;
    QTest::newRow("moved, but transmitting: the uplink, no knob") << 145'900'000 << true << false;
    QTest::newRow("no answer") << -1 << false << false;
}

void TestKnobWatch::probeFindsTheKnobUnreported()
{
    QFETCH(int, read);
    QFETCH(bool, transmitting);
    QFETCH(bool, unreported);
    KnobWatch knob;
    knob.setPace(std::chrono::milliseconds(20), std::chrono::milliseconds(50));
    QSignalSpy probe(&knob, &KnobWatch::probeDue);
    QSignalSpy notReported(&knob, &KnobWatch::notReported);
    QSignalSpy poll(&knob, &KnobWatch::pollDue);
    knob.startProbing();
    QVERIFY(probe.wait(1000));
    knob.probeAsked();
    QVERIFY(knob.answered(read, 435'300'000)); // read to watch the knob
    if (transmitting)
        knob.notTheKnob();
    knob.confirmMove();
    QCOMPARE(notReported.count(), unreported ? 1 : 0);
    QCOMPARE(knob.reported(), !unreported);
    if (unreported) {
        QVERIFY(poll.wait(1000)); // read from now on
        QVERIFY(knob.answered(435'301'000, 435'301'000)); // every read is the knob's now
    } else {
        QVERIFY(!knob.answered(435'301'000, 435'300'000)); // a read of somebody else's
    }
}

void TestKnobWatch::heardAgainEndsTheReads()
{
    KnobWatch knob;
    knob.setPace(std::chrono::milliseconds(20), std::chrono::milliseconds(50));
    QSignalSpy poll(&knob, &KnobWatch::pollDue);
    QSignalSpy again(&knob, &KnobWatch::reportedAgain);
    knob.foundUnreported();
    QVERIFY(poll.wait(1000));
    knob.heard();
    knob.heard();
    QCOMPARE(again.count(), 1);
    QVERIFY(knob.reported());
    poll.clear();
    QTest::qWait(100); // five poll intervals: none comes
    QCOMPARE(poll.count(), 0);
}

// A knob heard often is never probed: the probe comes a whole interval after its last report.
void TestKnobWatch::reportsPutTheProbeOff()
{
    KnobWatch knob;
    knob.setPace(std::chrono::milliseconds(20), std::chrono::milliseconds(400));
    QSignalSpy probe(&knob, &KnobWatch::probeDue);
    knob.startProbing();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) {
        knob.heard();
        QTest::qWait(20);
    }
    QCOMPARE(probe.count(), 0);
    QVERIFY(probe.wait(1000));
}

QTEST_GUILESS_MAIN(TestKnobWatch)
#include "tst_knobwatch.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "fakelink.h"
#include "messagecapture.h"
#include "radioframes.h"
#include "testelements.h"
#include "testtransponders.h"

#include <QtTest>

#include <memory>

using namespace RadioFrames;
using Release = Corvane::Release;
using Result = Corvane::RequestResult;
Q_DECLARE_METATYPE(Corvane::Release)
Q_DECLARE_METATYPE(Corvane::RequestResult)

namespace {
const QByteArray kReadRx = hex("fefea4e003fd");
const QByteArray kReadTx = hex("fefea4e01c03fd");
const QByteArray kReadSplit = hex("fefea4e00ffd");
const QByteArray kReadPtt = hex("fefea4e01c00fd");
const QByteArray kReadId = hex("fefea4e01900fd");
const QByteArray kReadTransceive = hex("fefea4e01a050131fd");
const QByteArray kOk = hex("fefee0a4fbfd");
const QByteArray kNak = hex("fefee0a4fafd");
const QByteArray kReceiving = hex("fefee0a41c0000fd");
const QByteArray kSplitOn = hex("fefee0a40f01fd");

QByteArray setUnselectedVfo(qint64 hz)
{
    return hex("fefea4e02501") + bcd(hz) + hex("fd");
}

QByteArray setOperating(qint64 hz)
{
    return hex("fefea4e005") + bcd(hz) + hex("fd");
}

QStringList toHex(const QByteArrayList &frames)
{
    QStringList hex;
    for (const QByteArray &frame : frames)
        hex.append(QString::fromLatin1(frame.toHex(' ')));
    return hex;
}

// Short waits, so that silence costs the suite little; the uplink read back at once.
const Corvane::Timing kQuick = [] {
    Corvane::Timing timing;
    timing.answerWait = std::chrono::milliseconds(80);
    timing.keyUpWatch = std::chrono::milliseconds(20);
    timing.knobPoll = std::chrono::milliseconds(10);
    timing.readBackRest = std::chrono::milliseconds(0);
    return timing;
}();
} // namespace

// A controller on a fake radio, with the signals it emits recorded by name in order.
class Fixture : public QObject
{
    Q_OBJECT

public:
    explicit Fixture(bool initSucceeds = true)
        : link(initSucceeds)
        , controller(&link)
    {
        controller.setTiming(kQuick);
        connect(&controller, &Corvane::initDone, this, [this](bool ok, const QString &message) {
            seen.append(QStringLiteral("initDone"));
            initResult = ok;
            initMessage = message;
        });
        connect(&controller, &Corvane::rxFrequencyChanged, this,
                [this] { seen.append(QStringLiteral("rx")); });
        connect(&controller, &Corvane::txFrequencyChanged, this,
                [this] { seen.append(QStringLiteral("tx")); });
        connect(&controller, &Corvane::nominalRxFrequencyChanged, this,
                [this] { seen.append(QStringLiteral("nominalRx")); });
        connect(&controller, &Corvane::nominalTxFrequencyChanged, this,
                [this] { seen.append(QStringLiteral("nominalTx")); });
        connect(&controller, &Corvane::syncReleased, this,
                [this](Release why, qint64 hz) { released.append({why, hz}); });
        connect(&controller, &Corvane::requestFinished, this,
                [this](int id, Result result, const RequestAnswer &answer) {
                    finished.append({id, result, written(answer), controller.rxFrequency(),
                                     controller.txFrequency()});
                });
    }

    // Started on a radio receiving `rxHz` with the uplink on `txHz`, in split, all read;
    // recordings cleared.
    void start(int rxHz, int txHz)
    {
        link.downlinkHz = rxHz;
        link.uplinkHz = txHz;
        controller.init();
        FakeLink::settle();
        clear();
    }

    void track()
    {
        controller.startSync();
        FakeLink::settle();
        clear();
    }

    void knob(int hz)
    {
        link.downlinkHz = hz;
        link.receive({transceive(hz)});
        FakeLink::settle();
    }

    void clear()
    {
        link.written.clear();
        seen.clear();
        released.clear();
        finished.clear();
    }

    QByteArrayList retunes() const
    {
        QByteArrayList frames;
        for (const QByteArray &frame : link.written) {
            if (frame.size() == 12 && frame.startsWith(hex("fefea4e02501")))
                frames.append(frame);
        }
        return frames;
    }

    static QString written(const RequestAnswer &answer)
    {
        const auto known = [](std::optional<bool> b) { return b ? (*b ? "1" : "0") : "?"; };
        QStringList out;
        if (answer.hz)
            out << QStringLiteral("hz %1").arg(*answer.hz);
        if (answer.mode)
            out << QStringLiteral("mode %1 data %2 filter %3 width %4")
                            .arg(answer.mode->mode)
                            .arg(answer.mode->data)
                            .arg(answer.mode->filter)
                            .arg(answer.mode->widthHz);
        if (answer.state)
            out << QStringLiteral("transmitting %1 split %2")
                            .arg(known(answer.state->transmitting), known(answer.state->split));
        return out.join(' ');
    }

    struct Finished
    {
        int id;
        Result result;
        QString answer; // "hz N", "mode M data D filter F width W", "transmitting T split S"
        int rx; // what the controller knew when it answered
        int tx;
    };

    FakeLink link;
    Corvane controller;
    QStringList seen;
    bool initResult = false;
    QString initMessage;
    QList<QPair<Release, qint64>> released;
    QList<Finished> finished;
};

class TestCorvane : public QObject
{
    Q_OBJECT

private slots:
    void satelliteEngagesWithItsModes();
    void satelliteDriftIsCorrectedNeverAgainstTheKnob();
    void overIsCorrectedOnTheVfoThatTransmits_data();
    void overIsCorrectedOnTheVfoThatTransmits();
    void doubtAtKeyDownWritesNothingInThatOver_data();
    void doubtAtKeyDownWritesNothingInThatOver();
    void keyUpCrossingAnOverCorrectionIsRepaired();
    void startsByReadingDownlinkStateUplinkAndSetting();
    void failedStartStaysPassive();
    void splitOffLeavesNominalUplinkUnknown();
    void idleReportIsCheckedThenUplinkRead();
    void syncRetunesAtOnce();
    void trackingRetunesOnTheRadiosOk();
    void uplinkIsReadBackOnceTheKnobRests();
    void unsafeReportsSendNothing_data();
    void unsafeReportsSendNothing();
    void unusableNominalsRefuseSync_data();
    void unusableNominalsRefuseSync();
    void refusedRetuneReleasesSync();
    void reportsMergeWhileRetuneInFlight();
    void busyLineIsNoSilence();
    void silenceReleasesSyncAndLateAnswersAreDropped();
    void silentRadioIsNotAskedOnAndOn();
    void refusedCheckIsAskedOnceMore();
    void keyUpIsWatchedForAndRetunes();
    void uplinkReportAfterKeyUpIsReadAgain();
    void knobIsReadWhenNotReported();
    void nominalSettersEmitOnlyOnChange();
    void framesWithoutValidValuesAreUnknownData_data();
    void framesWithoutValidValuesAreUnknownData();
    void lostConnectionStopsTracking();
    void comesBackWithNominalsKept();
    void heldPortIsNamed();
    void radioAtAnotherAddressIsNamed();
    void trafficLogFollowsLoggingRules();
    void requestsGoThroughTheStateCheck_data();
    void requestsGoThroughTheStateCheck();
    void requestGetsTheTurnAfterTheKnobs();
    void stateRequestTakesTheCheckUnderWay();
    void requestWithoutAnswerFailsAndTheNextIsServed();
    void lostRadioFailsWaitingRequests();
};

// The operating frequency, then whether it is the downlink (split, transmit state), then the
// uplink, then whether the radio reports its knob.
void TestCorvane::startsByReadingDownlinkStateUplinkAndSetting()
{
    Fixture f;
    f.link.downlinkHz = 435000000;
    f.link.uplinkHz = 145900000;
    f.controller.init();
    QCOMPARE(f.link.initCalls, 1);
    QVERIFY(f.initResult);
    QCOMPARE(f.initMessage, QStringLiteral("Communication established on /dev/ttyFAKE."));
    FakeLink::settle();
    QCOMPARE(toHex(f.link.written),
             toHex({kReadRx, kReadSplit, kReadPtt, kReadTx, kReadTransceive}));
    QCOMPARE(f.seen,
             (QStringList {"initDone", "nominalRx", "rx", "nominalTx", "tx"}));
    QCOMPARE(f.controller.rxFrequency(), 435000000);
    QCOMPARE(f.controller.nominalTxFrequency(), 145900000);
    QVERIFY(f.controller.knobReported());
}

void TestCorvane::failedStartStaysPassive()
{
    Fixture f(false);
    f.controller.init();
    QVERIFY(!f.initResult);
    QCOMPARE(f.initMessage, QStringLiteral("Error: IC705 not found!"));
    f.link.receive({rxReply(145800000), transceive(145810000)});
    f.controller.startSync();
    f.link.receive({transceive(145820000)});
    FakeLink::settle();
    QVERIFY(f.link.written.isEmpty());
    QCOMPARE(f.controller.rxFrequency(), 0);
    QCOMPARE(f.seen, QStringList {"initDone"});
}

// With split off 1C 03 reports the operating frequency: shown, but no uplink to track from.
void TestCorvane::splitOffLeavesNominalUplinkUnknown()
{
    Fixture f;
    f.link.split = false;
    f.start(435000000, 435000000);
    QCOMPARE(f.controller.txFrequency(), 435000000);
    QCOMPARE(f.controller.nominalTxFrequency(), -1);
    QCOMPARE(f.controller.nominalRxFrequency(), 435000000);

    // Sync pressed: the reason is split, the typical first slip, not the nominal uplink that
    // split being off left unknown.
    f.controller.startSync();
    FakeLink::settle();
    QCOMPARE(f.released.value(0).first, Release::SplitOff);
    QVERIFY(f.retunes().isEmpty());
}

void TestCorvane::idleReportIsCheckedThenUplinkRead()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.knob(435010000);
    QCOMPARE(toHex(f.link.written), toHex({kReadSplit, kReadPtt, kReadTx}));
    QCOMPARE(f.controller.rxFrequency(), 435010000);
    QCOMPARE(f.controller.nominalRxFrequency(), 435000000);

    // While transmitting a report is the uplink: not shown as the downlink.
    f.clear();
    f.link.transmitting = true;
    f.link.receive({transceive(145905000)});
    FakeLink::settle();
    QCOMPARE(f.controller.rxFrequency(), 435010000);
    QCOMPARE(toHex(f.link.written), toHex({kReadSplit, kReadPtt}));
}

// The nominal pair typed in, the radio elsewhere: the uplink goes where the rule puts it for
// the downlink of now, without waiting for the knob.
void TestCorvane::syncRetunesAtOnce()
{
    Fixture f;
    f.start(435010000, 145800000);
    f.controller.setNominalRxFrequency(435000000);
    f.controller.setNominalTxFrequency(145900000);
    f.controller.startSync();
    FakeLink::settle();
    // 145,900,000 - trunc(145,900,000 * 10,000 / 435,000,000) = 145,900,000 - 3,354
    QCOMPARE(toHex(f.link.written),
             toHex({kReadSplit, kReadPtt, setUnselectedVfo(145896646), kReadTx}));
    QCOMPARE(f.link.uplinkHz, 145896646);
    QCOMPARE(f.controller.txFrequency(), 145896646);
    QVERIFY(f.released.isEmpty());
}

// Checked, set, and taken as set on the radio's OK; read back once the knob rests.
void TestCorvane::trackingRetunesOnTheRadiosOk()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    f.link.uplinkHz = -1; // the test answers the set
    f.link.receive({transceive(434990000)});
    FakeLink::settle();
    QCOMPARE(toHex(f.link.written),
             toHex({kReadSplit, kReadPtt, setUnselectedVfo(145903354)}));
    QCOMPARE(f.controller.txFrequency(), 145900000); // only the radio's answer moves it
    f.link.receive({kOk});
    QCOMPARE(f.controller.txFrequency(), 145903354);
    FakeLink::settle();
    QCOMPARE(f.link.written.last(), kReadTx);
}

// A step costs its check and its write, three frames; the read-back waits for the knob to
// rest, and a turn of several steps is read back once, at its end.
void TestCorvane::uplinkIsReadBackOnceTheKnobRests()
{
    Fixture f;
    Corvane::Timing timing = kQuick;
    timing.readBackRest = std::chrono::milliseconds(150);
    f.controller.setTiming(timing);
    f.start(435000000, 145900000);
    f.track();
    QTest::qWait(200);
    f.clear();
    f.knob(434990000);
    QCOMPARE(toHex(f.link.written),
             toHex({kReadSplit, kReadPtt, setUnselectedVfo(145903354)}));
    f.knob(434980000);
    f.knob(434970000);
    QTest::qWait(50);
    QCOMPARE(f.link.written.count(kReadTx), 0);
    QTRY_COMPARE(f.link.written.count(kReadTx), 1);
    QCOMPARE(f.link.written.size(), 3 * 3 + 1);
    QTest::qWait(200);
    QCOMPARE(f.link.written.count(kReadTx), 1);
}

void TestCorvane::unsafeReportsSendNothing_data()
{
    QTest::addColumn<QString>("radio"); // what the radio answers: "transmitting", "split off"
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("shownRx"); // the downlink afterwards
    QTest::addColumn<int>("why"); // -1: Sync stays down
    QTest::addColumn<qint64>("hz");

    QTest::newRow("keyed in split: report is the uplink")
            << "transmitting" << 145896000 << 435000000 << -1 << -1LL;
    QTest::newRow("keyed: knob step") << "transmitting" << 435000500 << 435000000 << -1 << -1LL;
    QTest::newRow("split switched off")
            << "split off" << 435000500 << 435000500 << int(Release::SplitSwitchedOff) << -1LL;
    QTest::newRow("A/B: receives on the uplink")
            << "" << 145900000 << 145900000 << int(Release::DownlinkIsUplink) << 145900000LL;
    QTest::newRow("band change") << "" << 29500000 << 29500000
                                 << int(Release::DownlinkOutsideWindow) << 29500000LL;
    QTest::newRow("0 Hz") << "" << 0 << 0 << int(Release::DownlinkNotReceivable) << 0LL;
    QTest::newRow("250 MHz") << "" << 250000000 << 250000000
                             << int(Release::DownlinkNotReceivable) << 250000000LL;
    QTest::newRow("same band, 200 kHz away") << "" << 435200000 << 435200000
                                             << int(Release::DownlinkOutsideWindow) << 435200000LL;
}

// Each report would have retuned the uplink VFO to a wrong frequency, or any VFO while the
// transmitter is keyed. None may: the radio's VFOs stay as they are.
void TestCorvane::unsafeReportsSendNothing()
{
    QFETCH(QString, radio);
    QFETCH(int, report);
    QFETCH(int, shownRx);
    QFETCH(int, why);
    QFETCH(qint64, hz);

    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    f.link.transmitting = radio == "transmitting";
    f.link.split = radio != "split off";
    f.knob(report);
    QVERIFY2(f.retunes().isEmpty(), qPrintable(toHex(f.retunes()).join('|')));
    QCOMPARE(f.controller.rxFrequency(), shownRx);
    if (why < 0) {
        QVERIFY(f.released.isEmpty());
    } else {
        QCOMPARE(f.released.size(), 1);
        QCOMPARE(f.released.first().first, Release(why));
        QCOMPARE(f.released.first().second, hz);
    }

    // Tracking goes on only where nothing was said.
    f.link.transmitting = false;
    f.link.split = true;
    f.clear();
    f.knob(435001000);
    QCOMPARE(f.retunes().size(), why < 0 ? 1 : 0);
}

void TestCorvane::unusableNominalsRefuseSync_data()
{
    QTest::addColumn<int>("nominalRx");
    QTest::addColumn<int>("nominalTx");

    QTest::newRow("nominal Rx zero") << 0 << 145900000;
    QTest::newRow("nominal Rx negative") << -5 << 145900000;
    QTest::newRow("nominal Rx in the coverage gap") << 300000000 << 145900000;
    QTest::newRow("nominal Tx zero") << 435000000 << 0;
    QTest::newRow("nominal Tx below coverage") << 435000000 << 20000;
    QTest::newRow("nominal Tx past 470 MHz") << 435000000 << 999999000;
}

// A pair the rule cannot use would divide by zero or tune the transmitter where the radio
// cannot go: Sync does not start, says why, and nothing is sent then or at the next step.
void TestCorvane::unusableNominalsRefuseSync()
{
    QFETCH(int, nominalRx);
    QFETCH(int, nominalTx);

    Fixture f;
    f.start(435000000, 145900000);
    f.controller.setNominalRxFrequency(nominalRx);
    f.controller.setNominalTxFrequency(nominalTx);
    f.controller.startSync();
    QCOMPARE(f.released.size(), 1);
    QCOMPARE(f.released.first().first, Release::NominalsUnusable);
    QVERIFY(!f.controller.tracking());
    f.knob(435010000);
    QVERIFY(f.retunes().isEmpty());
}

void TestCorvane::refusedRetuneReleasesSync()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    f.link.refusesSets = true;
    f.knob(435010000);
    QCOMPARE(f.retunes().size(), 1);
    QCOMPARE(f.released.size(), 1);
    QCOMPARE(f.released.first().first, Release::UplinkRefused);
    QCOMPARE(f.released.first().second, 145896646LL);
    QCOMPARE(f.controller.txFrequency(), 145900000);
    QCOMPARE(f.link.written.last(), kReadTx); // what the uplink is, after all

    f.clear();
    f.knob(435020000);
    QVERIFY(f.retunes().isEmpty());
}

// One retune at a time: knob steps that come while one is under way are merged, and the next
// retune carries the latest.
void TestCorvane::reportsMergeWhileRetuneInFlight()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    f.link.uplinkHz = -1; // the set stays unanswered until the test answers it
    f.knob(435010000);
    f.knob(435011000);
    f.link.receive({transceive(435012000), transceive(435013000)});
    FakeLink::settle();
    QCOMPARE(toHex(f.retunes()), toHex({setUnselectedVfo(145896646)}));

    f.link.receive({kOk});
    FakeLink::settle();
    // 145,900,000 - trunc(145,900,000 * 13,000 / 435,000,000) = 145,900,000 - 4,360
    QCOMPARE(toHex(f.retunes()), toHex({setUnselectedVfo(145896646), setUnselectedVfo(145895640)}));
    QCOMPARE(f.controller.rxFrequency(), 435013000);
}

// The radio keeps talking (its reports queue ahead of the answer on a full line): that is no
// silence, however long the answer takes.
void TestCorvane::busyLineIsNoSilence()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    f.link.holding = true;
    f.knob(435010000);
    for (int i = 1; i <= 8; ++i) {
        QTest::qWait(30); // 240 ms in all: three times the answer wait
        f.link.receive({transceive(435010000 + i)});
    }
    f.link.holding = false;
    f.link.receive(std::exchange(f.link.held, {}));
    FakeLink::settle();
    QVERIFY(f.released.isEmpty());
    QVERIFY(f.controller.tracking());
    // For the last report: 145,900,000 - trunc(145,900,000 * 10,008 / 435,000,000) = - 3,356
    QCOMPARE(toHex(f.retunes()), toHex({setUnselectedVfo(145896644)}));
    QCOMPARE(f.controller.rxFrequency(), 435010008);
}

// An answer that comes after its question was given up on belongs to no later question: the
// radio said "receiving" then, it may transmit now.
void TestCorvane::silenceReleasesSyncAndLateAnswersAreDropped()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    f.link.answersState = false;
    f.knob(435010000);
    QTRY_COMPARE(f.released.size(), 1);
    QCOMPARE(f.released.first().first, Release::NoAnswer);
    QTest::qWait(200); // asked once more, and given up

    // Bytes lost on the line just before (another reader took part of a frame): that is named,
    // not the radio's silence.
    {
        Fixture g;
        g.start(435000000, 145900000);
        g.track();
        g.link.answersState = false;
        g.link.loseBytes();
        g.knob(435010000);
        QTRY_COMPARE(g.released.size(), 1);
        QCOMPARE(g.released.first().first, Release::AnswerLost);
    }

    f.clear();
    f.link.answersState = true;
    f.link.transmitting = true; // the key went down meanwhile
    f.link.holding = true;
    f.controller.startSync();
    FakeLink::settle(); // the fence and the check go out...
    QCOMPARE(toHex(f.link.written), toHex({kReadId, kReadSplit, kReadPtt}));
    f.link.receive({kSplitOn, kReceiving}); // ...the late answers arrive first, then the fresh
    f.link.holding = false;
    f.link.receive(std::exchange(f.link.held, {}));
    FakeLink::settle();
    QVERIFY2(f.retunes().isEmpty(), qPrintable(toHex(f.retunes()).join('|')));
    QVERIFY(f.released.isEmpty());
}

// Answers can go missing (another program reading the port takes them): a report that came
// is asked for once more, but a radio that stays silent is not asked on and on.
void TestCorvane::silentRadioIsNotAskedOnAndOn()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.link.answersState = false;
    f.knob(435010000);
    f.link.receive({transceive(435011000)});
    QTest::qWait(400); // five answer waits
    QCOMPARE(f.link.written.count(kReadSplit), 2);
    f.link.answersState = true;
    f.knob(435012000);
    QCOMPARE(f.controller.rxFrequency(), 435012000);
}

// A NAK answers the question it follows; the report that check was for is asked for again
// rather than lost (a line with noise on it can carry a stray NAK).
void TestCorvane::refusedCheckIsAskedOnceMore()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    f.link.answersState = false;
    f.knob(435010000);
    f.link.answersState = true;
    f.link.receive({kNak, kSplitOn, kReceiving}); // the NAK takes the split question's place
    FakeLink::settle();
    QCOMPARE(f.link.written.count(kReadSplit), 2);
    QCOMPARE(toHex(f.retunes()), toHex({setUnselectedVfo(145896646)}));
    QVERIFY(f.released.isEmpty());
}

// Reports during an over are the uplink's and set aside; at key-up the downlink is read again
// and the uplink put right for the next over.
void TestCorvane::keyUpIsWatchedForAndRetunes()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    f.link.transmitting = true;
    f.knob(435010000); // a step just before key-down, checked just after it
    QVERIFY(f.retunes().isEmpty());
    QTest::qWait(60);
    QVERIFY(f.link.written.count(kReadPtt) >= 2); // watching
    // While keyed the transmitter alone is asked, one small frame at a time.
    f.clear();
    QTest::qWait(60);
    QVERIFY(f.link.written.count(kReadPtt) >= 2);
    QCOMPARE(f.link.written.count(), f.link.written.count(kReadPtt));
    f.clear();
    f.link.transmitting = false;
    QTRY_COMPARE(f.retunes().size(), 1);
    FakeLink::settle();
    QCOMPARE(f.retunes().first(), setUnselectedVfo(145896646));
    // Split is asked again after key-up, before the uplink is written.
    QVERIFY(f.link.written.indexOf(kReadSplit) >= 0);
    QVERIFY(f.link.written.indexOf(kReadSplit) < f.link.written.indexOf(setUnselectedVfo(145896646)));
    // The downlink read again: 03, or 25 00 with 25 01 when the retune before the over may
    // have crossed its key-down.
    QVERIFY(f.link.written.contains(kReadRx) || f.link.written.contains(hex("fefea4e02500fd")));
    QVERIFY(f.released.isEmpty());
    QCOMPARE(f.controller.rxFrequency(), 435010000);
}

// A detent during the over reports the transmit VFO; checked after key-up, it looks like a
// swap of the VFOs. Read once more, the downlink is where it was: no release.
void TestCorvane::uplinkReportAfterKeyUpIsReadAgain()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    f.link.receive({transceive(145900500)});
    FakeLink::settle();
    QVERIFY(f.released.isEmpty());
    QVERIFY(f.link.written.contains(kReadRx));
    QCOMPARE(f.controller.rxFrequency(), 435000000);
    QVERIFY(f.controller.tracking());

    // Read again and still there: that is a swap.
    f.link.downlinkHz = 145900500;
    f.link.receive({transceive(145900500)});
    FakeLink::settle();
    QCOMPARE(f.released.size(), 1);
    QCOMPARE(f.released.first().first, Release::DownlinkIsUplink);
}

// CI-V Transceive off: the radio never reports its knob. Corvane says so, and reads it.
void TestCorvane::knobIsReadWhenNotReported()
{
    Fixture f;
    f.link.transceive = false;
    QSignalSpy notReported(&f.controller, &Corvane::knobNotReported);
    f.start(435000000, 145900000);
    QCOMPARE(notReported.count(), 1);
    QVERIFY(!f.controller.knobReported());
    f.track();
    f.link.downlinkHz = 435010000; // turned, unreported
    QTRY_COMPARE(f.retunes().size(), 1);
    QCOMPARE(f.retunes().first(), setUnselectedVfo(145896646));
    QVERIFY(f.link.written.count(kReadRx) >= 1);
    // No write to any setting of the radio's.
    for (const QByteArray &frame : qAsConst(f.link.written))
        QVERIFY(!frame.startsWith(hex("fefea4e01a")) || frame == kReadTransceive);

    // Switched on again: its next report says so, and the reads stop.
    QSignalSpy reportedAgain(&f.controller, &Corvane::knobReportedAgain);
    f.link.transceive = true;
    f.knob(435020000);
    QCOMPARE(reportedAgain.count(), 1);
    QVERIFY(f.controller.knobReported());
    FakeLink::settle();
    f.clear();
    QTest::qWait(100); // ten of the test's polls
    QCOMPARE(f.link.written.count(kReadRx), 0);
}

void TestCorvane::nominalSettersEmitOnlyOnChange()
{
    Fixture f;
    f.start(435000000, 145900000);
    f.controller.setNominalRxFrequency(435000000);
    f.controller.setNominalTxFrequency(145900000);
    QVERIFY(f.seen.isEmpty());
    f.controller.setNominalRxFrequency(435100000);
    f.controller.setNominalTxFrequency(145800000);
    QCOMPARE(f.seen, (QStringList {"nominalRx", "nominalTx"}));
}

void TestCorvane::framesWithoutValidValuesAreUnknownData_data()
{
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("transceive with hex digit") << hex("fefe00a40000008a4501fd");
    QTest::newRow("transceive past int") << hex("fefe00a4004836484721fd");
    QTest::newRow("1C 03 reply with hex digit") << hex("fefee0a41c030000f04501fd");
    QTest::newRow("03 reply with hex digit") << hex("fefee0a40300000b4501fd");
    QTest::newRow("transmit state 02") << hex("fefee0a41c0002fd");
}

// Taken as 0 Hz, such a frame would retune the uplink to about twice its nominal value.
void TestCorvane::framesWithoutValidValuesAreUnknownData()
{
    QFETCH(QByteArray, frame);

    Fixture f;
    f.start(435000000, 145900000);
    f.track();
    QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression(
                    QStringLiteral("^Unknown data received \\(%1 Bytes\\): ").arg(frame.size())));
    f.link.receive({frame});
    FakeLink::settle();
    QVERIFY(f.link.written.isEmpty());
    QVERIFY(f.seen.isEmpty());
    QCOMPARE(f.controller.rxFrequency(), 435000000);
}

void TestCorvane::lostConnectionStopsTracking()
{
    Fixture f;
    QSignalSpy lost(&f.controller, &Corvane::connectionLost);
    f.start(435000000, 145900000);
    f.track();
    f.link.loseConnection();
    f.link.loseConnection();
    QCOMPARE(lost.count(), 1);
    QVERIFY(!f.controller.tracking());
    QVERIFY(!f.controller.radioUp());
    f.knob(435010000);
    QVERIFY(f.link.written.isEmpty());
}

// The radio back after a loss: read again as at start-up, the nominal pair kept, tracking
// left to the operator.
void TestCorvane::comesBackWithNominalsKept()
{
    Fixture f;
    QSignalSpy restored(&f.controller, &Corvane::connectionRestored);
    f.start(435000000, 145900000);
    f.track();
    f.link.loseConnection();
    f.link.downlinkHz = 435002000;
    f.link.uplinkHz = 145905000;
    f.link.restoreConnection();
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.at(0).at(0).toString(), QStringLiteral("/dev/ttyFAKE"));
    FakeLink::settle();
    QCOMPARE(toHex(f.link.written),
             toHex({kReadRx, kReadSplit, kReadPtt, kReadTx, kReadTransceive}));
    QCOMPARE(f.controller.rxFrequency(), 435002000);
    QCOMPARE(f.controller.txFrequency(), 145905000);
    QCOMPARE(f.controller.nominalRxFrequency(), 435000000);
    QCOMPARE(f.controller.nominalTxFrequency(), 145900000);
    QVERIFY(f.retunes().isEmpty());
}

void TestCorvane::heldPortIsNamed()
{
    Fixture f(false);
    f.link.busyAtInit = QStringLiteral("/dev/ttyACM0");
    QSignalSpy busy(&f.controller, &Corvane::radioBusy);
    f.controller.init();
    QCOMPARE(f.initMessage, QStringLiteral("Error: /dev/ttyACM0 is in use by another program."));
    QCOMPARE(busy.count(), 0);
    f.link.reportBusy(QStringLiteral("/dev/ttyACM1"));
    QCOMPARE(busy.count(), 1);
    QCOMPARE(busy.at(0).at(0).toString(), QStringLiteral("/dev/ttyACM1"));
}

void TestCorvane::radioAtAnotherAddressIsNamed()
{
    Fixture f(false);
    QSignalSpy elsewhere(&f.controller, &Corvane::radioAtOtherAddress);
    f.link.elsewhereAtInit = 0x94;
    f.controller.init();
    QCOMPARE(f.initMessage,
             QStringLiteral("Error: an IC-705 answered at CI-V address 94 on /dev/ttyACM0. Start "
                            "Corvane with --civ-address 94, or set the radio's CI-V Address to "
                            "A4h."));
    f.link.reportRadioElsewhere(QStringLiteral("/dev/ttyACM0"), 0x94); // said once
    f.link.reportRadioElsewhere(QStringLiteral("/dev/ttyACM1"), 0x70);
    QCOMPARE(elsewhere.count(), 1);
    QCOMPARE(elsewhere.at(0).at(1).toInt(), 0x70);
}

void TestCorvane::trafficLogFollowsLoggingRules()
{
    Fixture f;
    f.start(435000000, 145900000);
    MessageCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("corvane.civ.debug=false"));
    f.link.receive({hex("fefee0a4140200fd")});
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(log.all().isEmpty());
    f.link.receive({hex("fefee0a4140200fd")});
    QCOMPARE(log.all().size(), 1);
}

void TestCorvane::requestsGoThroughTheStateCheck_data()
{
    QTest::addColumn<QString>("kind"); // downlink, uplink, mode, state
    QTest::addColumn<int>("hz");
    QTest::addColumn<bool>("transmitting");
    QTest::addColumn<bool>("tracking");
    QTest::addColumn<bool>("refuses");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QString>("answer"); // what it was answered with, written out
    QTest::addColumn<QByteArrayList>("written");
    const QByteArray setRx = setOperating(435301000);
    const QByteArray readMode = hex("fefea4e004fd");
    // 145,900,000 - trunc(145,900,000 * 1,000 / 435,300,000) = 145,900,000 - 335
    const QByteArray followRx = setUnselectedVfo(145899665);

    QTest::newRow("downlink") << "downlink" << 435301000 << false << false << false << Result::Done
                              << QString() << QByteArrayList {kReadSplit, kReadPtt, setRx};
    QTest::newRow("downlink refused by the radio")
            << "downlink" << 435301000 << false << false << true << Result::Refused << QString()
            << QByteArrayList {kReadSplit, kReadPtt, setRx};
    // Taken, and set once the key is up (below): nothing is written while it transmits.
    QTest::newRow("downlink while transmitting")
            << "downlink" << 435301000 << true << false << false << Result::Done << QString()
            << QByteArrayList {kReadSplit, kReadPtt};
    QTest::newRow("downlink while tracking: the uplink follows")
            << "downlink" << 435301000 << false << true << false << Result::Done << QString()
            << QByteArrayList {kReadSplit, kReadPtt, setRx, kReadSplit, kReadPtt, followRx,
                               kReadTx};
    QTest::newRow("downlink outside the tracked window")
            << "downlink" << 436000000 << false << true << false << Result::OutOfRange << QString()
            << QByteArrayList {};
    QTest::newRow("downlink beyond the radio")
            << "downlink" << 300000000 << false << false << false << Result::OutOfRange << QString()
            << QByteArrayList {};
    QTest::newRow("uplink") << "uplink" << 145901000 << false << false << false << Result::Done
                            << QString()
                            << QByteArrayList {kReadSplit, kReadPtt, setUnselectedVfo(145901000),
                                               kReadTx};
    QTest::newRow("uplink while tracking") << "uplink" << 145901000 << false << true << false
                                           << Result::Rejected << QString() << QByteArrayList {};
    QTest::newRow("uplink while transmitting")
            << "uplink" << 145901000 << true << false << false << Result::Rejected << QString()
            << QByteArrayList {kReadSplit, kReadPtt};
    // USB, data off, FIL1, 3000 Hz
    QTest::newRow("mode, also while transmitting")
            << "mode" << -1 << true << false << false << Result::Done
            << QString("mode 1 data 0 filter 1 width 3000")
            << QByteArrayList {readMode, hex("fefea4e01a06fd"), hex("fefea4e01a03fd")};
    QTest::newRow("state") << "state" << -1 << true << false << false << Result::Done
                           << QString("transmitting 1 split 1")
                           << QByteArrayList {kReadSplit, kReadPtt};
}

void TestCorvane::requestsGoThroughTheStateCheck()
{
    QFETCH(QString, kind);
    QFETCH(int, hz);
    QFETCH(bool, transmitting);
    QFETCH(bool, tracking);
    QFETCH(bool, refuses);
    QFETCH(Result, result);
    QFETCH(QString, answer);
    QFETCH(QByteArrayList, written);

    Fixture f;
    f.start(435300000, 145900000);
    if (tracking)
        f.track();
    f.link.transmitting = transmitting;
    f.link.refusesSets = refuses;
    const int id = kind == "downlink" ? f.controller.requestDownlink(hz)
            : kind == "uplink"        ? f.controller.requestUplink(hz)
            : kind == "mode"          ? f.controller.requestMode()
                                      : f.controller.requestState();
    QVERIFY(f.finished.isEmpty()); // never from inside the call
    FakeLink::settle();
    QCOMPARE(toHex(f.link.written), toHex(written));
    QCOMPARE(f.finished.size(), 1);
    QCOMPARE(f.finished.first().id, id);
    QCOMPARE(f.finished.first().result, result);
    QCOMPARE(f.finished.first().answer, answer);
    QCOMPARE(f.controller.tracking(), tracking);
    if (result == Result::Done && kind == "downlink" && !transmitting)
        QCOMPARE(f.finished.first().rx, hz); // a read right after it gives the new value
    if (kind == "downlink" && transmitting) {
        // Key-up: the latest downlink asked for goes to the radio.
        f.link.transmitting = false;
        QTRY_COMPARE(f.controller.rxFrequency(), hz);
        QVERIFY(f.link.written.contains(setOperating(hz)));
    }
    if (result == Result::Done && kind == "uplink")
        QCOMPARE(f.finished.first().tx, hz);
}

// A client waits for the knob's exchange under way, not for the knob to stop.
void TestCorvane::requestGetsTheTurnAfterTheKnobs()
{
    Fixture f;
    f.start(435300000, 145900000);
    f.track();
    f.link.uplinkHz = -1; // the retune stays unanswered until the test answers it
    f.knob(435303000);
    f.controller.requestDownlink(435304000);
    f.knob(435305000); // the knob goes on
    FakeLink::settle();
    f.clear();
    f.link.receive({kOk});
    FakeLink::settle();
    QCOMPARE(toHex(f.link.written.mid(0, 3)),
             toHex({kReadSplit, kReadPtt, setOperating(435304000)}));
    QCOMPARE(f.finished.size(), 1);
    QCOMPARE(f.finished.first().result, Result::Done);
    // And the knob's latest report still wins after it.
    QCOMPARE(f.controller.rxFrequency(), 435305000);
}

void TestCorvane::stateRequestTakesTheCheckUnderWay()
{
    Fixture f;
    f.start(435300000, 145900000);
    f.link.holding = true;
    f.knob(435301000);
    const int id = f.controller.requestState();
    f.link.holding = false;
    f.link.receive(std::exchange(f.link.held, {}));
    FakeLink::settle();
    QCOMPARE(f.link.written.count(kReadPtt), 1);
    QCOMPARE(f.finished.size(), 1);
    QCOMPARE(f.finished.first().id, id);
    QCOMPARE(f.finished.first().answer, QString("transmitting 0 split 1"));
}

void TestCorvane::requestWithoutAnswerFailsAndTheNextIsServed()
{
    Fixture f;
    f.start(435300000, 145900000);
    f.link.answersState = false;
    f.controller.requestState();
    const int second = f.controller.requestState();
    QTRY_COMPARE(f.finished.size(), 1);
    QCOMPARE(f.finished.first().result, Result::NoAnswer);
    QTRY_COMPARE(f.link.written.count(kReadSplit), 2);
    f.link.receive({kSplitOn, kReceiving});
    QCOMPARE(f.finished.size(), 2);
    QCOMPARE(f.finished.last().id, second);
    QCOMPARE(f.finished.last().result, Result::Done);
    QCOMPARE(f.finished.last().answer, QString("transmitting 0 split 1"));
}

void TestCorvane::lostRadioFailsWaitingRequests()
{
    Fixture f;
    f.start(435300000, 145900000);
    f.link.answersState = false;
    f.controller.requestState();
    f.controller.requestDownlink(435301000);
    QCoreApplication::processEvents();
    f.link.loseConnection();
    FakeLink::settle();
    QCOMPARE(f.finished.size(), 2);
    for (const auto &finished : qAsConst(f.finished))
        QCOMPARE(finished.result, Result::NoRadio);
    f.controller.requestMode();
    FakeLink::settle();
    QCOMPARE(f.finished.size(), 3);
    QCOMPARE(f.finished.last().result, Result::NoRadio);
}

QTEST_GUILESS_MAIN(TestCorvane)
#include "tst_corvane.moc"

namespace {
std::shared_ptr<SatelliteTrack> rs44Track(bool dataMode = false)
{
    static const TleFile sets = TleFile::parse(TestElements::kSets);
    Transponder t = TestTransponders::rs44();
    t.dataMode = dataMode;
    return std::make_shared<SatelliteTrack>(*sets.find("RS-44", nullptr),
                                            *Observer::fromCoordinates(52.52, 13.40, 0), t,
                                            SatelliteTrack::Calibration {});
}

// 2024-12-15 12:40:41 UTC: RS-44 culminates over Berlin, its shift drifting fastest.
constexpr double kCulmination = 2460660.0 + (40 * 60 + 41) / 86400.0;
} // namespace

// Sync pressed with a satellite chosen: its modes go first (USB down, LSB up), with the radio
// receiving, then the downlink is read afresh and the uplink follows it.
void TestCorvane::satelliteEngagesWithItsModes()
{
    Fixture f;
    f.start(435'640'000, 145'965'000);
    f.controller.setClock([] { return kCulmination; });
    f.controller.setSatellite(rs44Track());
    f.controller.startSync();
    FakeLink::settle();
    QVERIFY(f.controller.tracking());
    const QStringList written = f.link.writtenHex();
    QCOMPARE(written.mid(0, 5),
             QStringList({"fe fe a4 e0 0f fd", "fe fe a4 e0 1c 00 fd", "fe fe a4 e0 26 00 01 00 01 fd",
                          "fe fe a4 e0 26 01 00 00 01 fd", "fe fe a4 e0 03 fd"}));
    QCOMPARE(f.retunes().size(), 1);
    // A radio that refuses them: tracking does not start.
    Fixture g;
    g.start(435'640'000, 145'965'000);
    g.controller.setSatellite(rs44Track());
    g.link.refusesSets = true;
    g.controller.startSync();
    FakeLink::settle();
    QVERIFY(!g.controller.tracking());
    QCOMPARE(g.released.value(0).first, Release::PresetRefused);
    QVERIFY(g.retunes().isEmpty());
    // A digital satellite: data mode on with both modes (USB-D down, LSB-D up).
    Fixture h;
    h.start(435'640'000, 145'965'000);
    h.controller.setClock([] { return kCulmination; });
    h.controller.setSatellite(rs44Track(true));
    h.controller.startSync();
    FakeLink::settle();
    QCOMPARE(h.link.writtenHex().mid(2, 2),
             QStringList({"fe fe a4 e0 26 00 01 01 01 fd", "fe fe a4 e0 26 01 00 01 01 fd"}));
}

void TestCorvane::satelliteDriftIsCorrectedNeverAgainstTheKnob()
{
    Fixture f;
    Corvane::Timing timing = kQuick;
    timing.driftCheck = std::chrono::milliseconds(5);
    timing.knobRest = std::chrono::milliseconds(300);
    f.controller.setTiming(timing);
    double jd = kCulmination;
    f.controller.setClock([&jd] { return jd; });
    f.start(435'640'000, 145'965'000);
    f.controller.setSatellite(rs44Track());
    f.controller.setCorrectDownlink(true);
    f.track();
    const auto operatingSets = [&f] {
        int n = 0;
        for (const QByteArray &frame : f.link.written)
            n += frame.startsWith(hex("fefea4e005")) ? 1 : 0;
        return n;
    };

    // The knob just turned: two seconds of drift (near culmination, some 200 Hz on 70 cm) move
    // the uplink at once, but the downlink is the operator's for the rest.
    f.knob(435'640'100);
    f.clear();
    jd += 2 / 86400.0;
    QTRY_VERIFY(!f.retunes().isEmpty());
    QCOMPARE(operatingSets(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(operatingSets() > 0, 1000);
    const int corrected = f.controller.rxFrequency();
    QVERIFY2(std::abs(corrected - 435'640'100) > 50, qPrintable(QString::number(corrected)));
    // The uplink follows the corrected downlink, after a check of its own: a key-down right
    // after the 05 must not send the 25 01 to the VFO the radio then receives on.
    int set = -1;
    for (int i = 0; i < f.link.written.size(); ++i)
        set = f.link.written.at(i) == setOperating(corrected) ? i : set;
    QVERIFY(set >= 0);
    QCOMPARE(toHex(f.link.written.mid(set + 1, 2)), toHex({kReadSplit, kReadPtt}));
    QVERIFY(f.link.written.value(set + 3).startsWith(hex("fefea4e02501")));
}

namespace {
// A satellite tracked near culmination with the clock in the test's hand, the drift looked at
// every 5 ms; the radio swaps its VFOs' roles while keyed in split, or not.
struct Over
{
    explicit Over(bool swapping)
    {
        Corvane::Timing timing = kQuick;
        timing.driftCheck = std::chrono::milliseconds(5);
        f.controller.setTiming(timing);
        f.controller.setClock([this] { return jd; });
        f.link.swapsWhenKeyed = swapping;
        f.start(435'640'000, 145'965'000);
        f.controller.setSatellite(rs44Track());
        f.track();
        QTest::qWait(50);
        f.clear();
    }
    // The frequency sets written, as "25 00", "25 01" or "05", with their index.
    QList<QPair<int, QString>> sets() const
    {
        QList<QPair<int, QString>> found;
        for (int i = 0; i < f.link.written.size(); ++i) {
            const QByteArray &frame = f.link.written.at(i);
            if (frame.size() == 12 && frame.startsWith(hex("fefea4e025")))
                found.append({i, frame.at(5) == 0 ? "25 00" : "25 01"});
            else if (frame.size() == 11 && frame.startsWith(hex("fefea4e005")))
                found.append({i, "05"});
        }
        return found;
    }
    Fixture f;
    double jd = kCulmination;
};
} // namespace

void TestCorvane::overIsCorrectedOnTheVfoThatTransmits_data()
{
    QTest::addColumn<bool>("swapping");
    QTest::addColumn<QString>("transmitVfo");
    QTest::newRow("keying changes nothing: 25 01") << false << "25 01";
    QTest::newRow("keyed, the transmit VFO is the selected one: 25 00") << true << "25 00";
}

// Keyed, the shift drifts on (near culmination some 100 Hz a second on 70 cm): the uplink the
// radio transmits on follows it, on the VFO it said at key-down it transmits on, each write
// right after a check that the key is still down and that VFO still holds what it was given.
// The receive VFO is never written. At key-up the retune follows as after every over.
void TestCorvane::overIsCorrectedOnTheVfoThatTransmits()
{
    QFETCH(bool, swapping);
    QFETCH(QString, transmitVfo);
    Over o(swapping);
    Fixture &f = o.f;
    const int downlink = f.link.downlinkHz;
    const int uplink = f.link.uplinkHz;
    MessageCapture log;
    f.link.transmitting = true;
    f.link.receive({transceive(uplink)}); // a swapping radio reports its new operating VFO
    QTRY_VERIFY(f.link.written.contains(kReadTx));
    const QByteArray readVfo = hex(swapping ? "fefea4e02500fd" : "fefea4e02501fd");
    for (int second = 0; second < 3; ++second) {
        o.jd += 1 / 86400.0;
        QTest::qWait(40);
    }
    QVERIFY2(log.all().join('\n').contains("Keyed: the radio transmits on the"),
             qPrintable(log.all().join('\n')));
    const auto sets = o.sets();
    QVERIFY2(sets.size() >= 2, qPrintable(QString::number(sets.size())));
    for (const auto &set : sets) {
        QCOMPARE(set.second, transmitVfo);
        QCOMPARE(f.link.written.value(set.first - 1), readVfo);
        QCOMPARE(f.link.written.value(set.first - 2), kReadPtt);
    }
    QCOMPARE(f.link.downlinkHz, downlink);
    // The partner stays where the satellite sent what the operator heard at key-down: worked
    // by hand from RS-44's edges (the uplink mirrored about the passbands' centres, 145.965 and
    // 435.640 MHz), heard lower by c / (c + v) and heard by the satellite lower by (c - v) / c.
    // Held at the dial instead, the uplink would be some 40 Hz elsewhere by now.
    constexpr double c = 299'792.458;
    const auto track = rs44Track();
    const double atKeyDown = track->look(kCulmination).rangeRateKmS;
    const double now = track->look(o.jd).rangeRateKmS;
    const double station = downlink * (c + atKeyDown) / c;
    const double expected = (145'965'000.0 - (station - 435'640'000.0)) * c / (c - now);
    QVERIFY2(std::fabs(f.link.uplinkHz - expected) <= 5,
             qPrintable(QStringLiteral("%1, not %2").arg(f.link.uplinkHz).arg(expected, 0, 'f', 1)));
    QVERIFY(f.link.uplinkHz != uplink);
    QCOMPARE(f.controller.txFrequency(), f.link.uplinkHz);

    f.clear();
    f.link.transmitting = false;
    QTRY_VERIFY(!f.retunes().isEmpty());
    QVERIFY(f.controller.tracking());
    QCOMPARE(f.link.downlinkHz, downlink);
}

void TestCorvane::doubtAtKeyDownWritesNothingInThatOver_data()
{
    QTest::addColumn<QString>("doubt");
    QTest::addColumn<bool>("swapping");
    QTest::newRow("both VFOs alike") << "alike" << false;
    QTest::newRow("transmitting on another uplink") << "elsewhere" << false;
    QTest::newRow("the VFO reads refused") << "refused" << true;
    QTest::newRow("the VFOs exchanged on the radio") << "exchanged" << true;
    QTest::newRow("the other VFO off the passband") << "offband" << false;
}

// Whatever leaves the transmitting VFO in doubt: nothing is written in that over, and the log
// says why. The next over is learnt afresh.
void TestCorvane::doubtAtKeyDownWritesNothingInThatOver()
{
    QFETCH(QString, doubt);
    QFETCH(bool, swapping);
    Over o(swapping);
    Fixture &f = o.f;
    if (doubt == "alike")
        f.link.uplinkHz = f.link.downlinkHz;
    else if (doubt == "elsewhere")
        f.link.uplinkHz += 5000;
    else if (doubt == "exchanged")
        std::swap(f.link.uplinkHz, f.link.downlinkHz);
    else if (doubt == "offband")
        f.link.downlinkHz = 435'900'000;
    f.link.refusesVfoReads = doubt == "refused";
    MessageCapture log;
    f.link.transmitting = true;
    for (int second = 0; second < 3; ++second) {
        o.jd += 1 / 86400.0;
        QTest::qWait(40);
    }
    QVERIFY(f.link.written.contains(kReadTx) || doubt == "refused");
    QVERIFY2(log.warnings().join('\n').contains("Keyed: which VFO transmits is not certain"),
             qPrintable(log.all().join('\n')));
    QCOMPARE(o.sets(), {});
}

// The swapping radio lets its key up just before a correction reaches it: the uplink lands on
// the receive VFO. At key-up both VFOs are read, the downlink put back and the uplink retuned.
void TestCorvane::keyUpCrossingAnOverCorrectionIsRepaired()
{
    Over o(true);
    Fixture &f = o.f;
    const int downlink = f.link.downlinkHz;
    f.link.transmitting = true;
    QTRY_VERIFY(f.link.written.contains(kReadTx));
    FakeLink::settle();
    int crossed = -1;
    f.link.writeObserver = [&f, &crossed](const QByteArray &frame) {
        if (crossed == -1 && frame.size() == 12 && frame.startsWith(hex("fefea4e02500"))) {
            f.link.transmitting = false;
            crossed = f.link.written.size() - 1;
        }
    };
    o.jd += 1 / 86400.0;
    QTRY_VERIFY(crossed != -1);
    QTRY_VERIFY(!f.retunes().isEmpty());
    FakeLink::settle();
    // The receive VFO was given the uplink; it was read at key-up and given the downlink back.
    const QByteArrayList after = f.link.written.mid(crossed + 1);
    QVERIFY2(after.contains(hex("fefea4e02500fd")), qPrintable(f.link.writtenHex().join('\n')));
    QVERIFY(after.indexOf(setOperating(downlink)) > after.indexOf(hex("fefea4e02500fd")));
    QCOMPARE(f.link.downlinkHz, downlink);
    QCOMPARE(f.link.uplinkHz, f.controller.txFrequency());
    QVERIFY(std::abs(f.link.uplinkHz - 145'965'000) < 2000);
    QVERIFY(f.controller.tracking());
}

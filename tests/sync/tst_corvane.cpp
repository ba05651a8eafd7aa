// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "fakelink.h"
#include "messagecapture.h"
#include "radioframes.h"

#include <QtTest>

using namespace RadioFrames;

namespace {
const QByteArray kReadRx = hex("fefea4e003fd");
const QByteArray kReadTx = hex("fefea4e01c03fd");
const QByteArray kReadSplit = hex("fefea4e00ffd");
const QByteArray kReadPtt = hex("fefea4e01c00fd");
const QByteArray kOk = hex("fefee0a4fbfd");
const QByteArray kNak = hex("fefee0a4fafd");

QByteArray setUnselectedVfo(int hz)
{
    return hex("fefea4e02501") + bcd(hz) + hex("fd");
}

QStringList toHex(const QByteArrayList &frames)
{
    QStringList hex;
    for (const QByteArray &frame : frames)
        hex.append(QString::fromLatin1(frame.toHex(' ')));
    return hex;
}
} // namespace

// A controller on a fake link, started, with the signals it emits recorded by name in order.
class Fixture : public QObject
{
    Q_OBJECT

public:
    explicit Fixture(bool initSucceeds = true, int uplinkHz = -1)
        : link(new FakeLink(initSucceeds))
        , controller(link)
    {
        link->uplinkHz = uplinkHz;
        connect(&controller, &Corvane::initDone, this, [this](bool ok, const QString &message) {
            signalsSeen.append(QStringLiteral("initDone"));
            initResult = ok;
            initMessage = message;
        });
        connect(&controller, &Corvane::rxFrequencyChanged, this,
                [this] { signalsSeen.append(QStringLiteral("rx")); });
        connect(&controller, &Corvane::txFrequencyChanged, this,
                [this] { signalsSeen.append(QStringLiteral("tx")); });
        connect(&controller, &Corvane::nominalRxFrequencyChanged, this,
                [this] { signalsSeen.append(QStringLiteral("nominalRx")); });
        connect(&controller, &Corvane::nominalTxFrequencyChanged, this,
                [this] { signalsSeen.append(QStringLiteral("nominalTx")); });
        connect(&controller, &Corvane::syncReleased, this,
                [this](const QString &message) { released.append(message); });
        controller.init();
    }

    // Started, told both frequencies by a radio that answers everything, recordings cleared.
    void settle(int rxHz, int txHz)
    {
        link->uplinkHz = txHz;
        link->receive({txReply(txHz)}); // the answer start-up waits for
        link->receive({rxReply(rxHz)});
        link->written.clear();
        signalsSeen.clear();
    }

    QByteArrayList retunes() const
    {
        QByteArrayList frames;
        for (const QByteArray &frame : qAsConst(link->written)) {
            if (frame.startsWith(hex("fefea4e02501")))
                frames.append(frame);
        }
        return frames;
    }

    FakeLink *link;
    Corvane controller;
    QStringList signalsSeen;
    bool initResult = false;
    QString initMessage;
    QStringList released;
};

class TestCorvane : public QObject
{
    Q_OBJECT

private slots:
    void startsAndReadsStateThenBothFrequencies();
    void failedStartStaysPassive();
    void firstReportsSetNominalsBeforeActuals();
    void splitOffLeavesNominalUplinkUnknown();
    void reportsApplyOnlyChanges();
    void idleReportIsCheckedThenUplinkRead();
    void trackingRetunesUplink_data();
    void trackingRetunesUplink();
    void unsafeReportsSendNothing_data();
    void unsafeReportsSendNothing();
    void downlinkWindowCoversPassbandAndDoppler_data();
    void downlinkWindowCoversPassbandAndDoppler();
    void refusedRetuneReleasesSync();
    void reportsMergeWhileRetuneInFlight();
    void missingAnswerReleasesSync();
    void reportDuringTheSecondAskIsAskedFor();
    void syncNeedsSplit();
    void trackingSendsNothingItCannot_data();
    void trackingSendsNothingItCannot();
    void stopSyncLeavesNoConnection();
    void startSyncTwiceRetunesOnce();
    void nominalSettersEmitOnlyOnChange();
    void frameWithoutValidFrequencyIsUnknownData_data();
    void frameWithoutValidFrequencyIsUnknownData();
    void okAndEchoAreSilentNakIsLogged();
    void lostConnectionStopsTracking();
    void comesBackWithNominalsKept();
    void heldPortIsNamed();
    void trafficLogFollowsLoggingRules();
    void requestsGoThroughTheStateCheck_data();
    void requestsGoThroughTheStateCheck();
    void requestWaitsForTheKnobsExchange();
    void requestWithoutAnswerFailsAndTheNextIsServed();
    void lostRadioFailsWaitingRequests();
};

Q_DECLARE_METATYPE(Corvane::RequestResult)

// What another program asks: checked against the radio's state first, like a knob step, and
// answered exactly once.
struct RequestRecorder : QObject
{
    explicit RequestRecorder(Corvane &controller)
    {
        connect(&controller, &Corvane::requestFinished, this,
                [this, &controller](int id, Corvane::RequestResult result, int value) {
                    finished.append({id, result, value, controller.rxFrequency(),
                                     controller.txFrequency()});
                });
    }
    struct Finished
    {
        int id;
        Corvane::RequestResult result;
        int value;
        int rx; // what the controller knew when it answered
        int tx;
    };
    QList<Finished> finished;
};

// The operating frequency, then split and the transmit state, and only then the uplink.
void TestCorvane::startsAndReadsStateThenBothFrequencies()
{
    Fixture f;
    QCOMPARE(f.link->initCalls, 1);
    QVERIFY(f.initResult);
    QCOMPARE(f.initMessage, QStringLiteral("Communication established on /dev/ttyFAKE."));
    QCOMPARE(toHex(f.link->written), toHex({kReadRx, kReadSplit, kReadPtt, kReadTx}));
    QCOMPARE(f.controller.rxFrequency(), 0);
    QCOMPARE(f.controller.nominalRxFrequency(), -1);
}

void TestCorvane::failedStartStaysPassive()
{
    Fixture f(false);
    QVERIFY(!f.initResult);
    QCOMPARE(f.initMessage, QStringLiteral("Error: IC705 not found!"));
    QCOMPARE(f.signalsSeen, QStringList {QStringLiteral("initDone")});

    f.link->receive({rxReply(145800000), transceive(145810000)});
    f.controller.startSync();
    f.link->receive({transceive(145820000)});
    QVERIFY(f.link->written.isEmpty());
    QCOMPARE(f.controller.rxFrequency(), 0);
    QCOMPARE(f.controller.nominalRxFrequency(), -1);
}

void TestCorvane::firstReportsSetNominalsBeforeActuals()
{
    Fixture f(true, 145900000);
    QCOMPARE(f.signalsSeen,
             (QStringList {QStringLiteral("initDone"), QStringLiteral("nominalTx"),
                           QStringLiteral("tx")}));
    f.signalsSeen.clear();
    f.link->receive({rxReply(435000000)});
    QCOMPARE(f.signalsSeen, (QStringList {QStringLiteral("nominalRx"), QStringLiteral("rx")}));
    QCOMPARE(f.controller.rxFrequency(), 435000000);
    QCOMPARE(f.controller.nominalRxFrequency(), 435000000);
    QCOMPARE(f.controller.txFrequency(), 145900000);
    QCOMPARE(f.controller.nominalTxFrequency(), 145900000);
}

// With split off 1C 03 reports the operating frequency: shown, but no uplink to track from.
void TestCorvane::splitOffLeavesNominalUplinkUnknown()
{
    auto *link = new FakeLink;
    link->split = false;
    link->uplinkHz = 435000000;
    Corvane controller(link);
    controller.init();
    link->receive({rxReply(435000000)});
    QCOMPARE(controller.txFrequency(), 435000000);
    QCOMPARE(controller.nominalTxFrequency(), -1);
    QCOMPARE(controller.nominalRxFrequency(), 435000000);
}

void TestCorvane::reportsApplyOnlyChanges()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.link->receive({rxReply(435000000), txReply(145900000)});
    QVERIFY(f.signalsSeen.isEmpty());

    // Later reports move the actual values only.
    f.link->uplinkHz = 145890000;
    f.link->receive({rxReply(435010000)});
    QCOMPARE(f.signalsSeen, (QStringList {QStringLiteral("rx"), QStringLiteral("tx")}));
    QCOMPARE(f.controller.nominalRxFrequency(), 435000000);
    QCOMPARE(f.controller.nominalTxFrequency(), 145900000);
    QVERIFY(f.retunes().isEmpty());
}

void TestCorvane::idleReportIsCheckedThenUplinkRead()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.link->receive({transceive(435000000)});
    QVERIFY(f.signalsSeen.isEmpty());
    QCOMPARE(toHex(f.link->written), toHex({kReadSplit, kReadPtt, kReadTx}));

    // While transmitting a report is the uplink: not shown as the downlink.
    f.link->written.clear();
    f.link->transmitting = true;
    f.link->receive({transceive(145905000)});
    QCOMPARE(f.controller.rxFrequency(), 435000000);
    QCOMPARE(toHex(f.link->written), toHex({kReadSplit, kReadPtt, kReadTx}));
}

void TestCorvane::trackingRetunesUplink_data()
{
    QTest::addColumn<int>("nominalRx");
    QTest::addColumn<int>("nominalTx");
    QTest::addColumn<int>("rx");
    QTest::addColumn<int>("expectedTx");

    // Expected: nominalTx - trunc(nominalTx * (rx - nominalRx) / nominalRx), worked by hand.
    QTest::newRow("V/U: receive up 10 kHz") << 435000000 << 145900000 << 435010000 << 145896646;
    QTest::newRow("V/U: receive down 10 kHz") << 435000000 << 145900000 << 434990000 << 145903354;
    QTest::newRow("V/U: back on nominal") << 435000000 << 145900000 << 435000000 << 145900000;
    QTest::newRow("U/V: truncated toward zero") << 145900000 << 435000000 << 145900001 << 434999998;
    QTest::newRow("H/V: 29.4 MHz downlink, 145.9 MHz uplink")
            << 29400000 << 145900000 << 29401000 << 145895038;
}

void TestCorvane::trackingRetunesUplink()
{
    QFETCH(int, nominalRx);
    QFETCH(int, nominalTx);
    QFETCH(int, rx);
    QFETCH(int, expectedTx);

    Fixture f;
    f.settle(nominalRx == rx ? rx + 1 : nominalRx, nominalTx);
    f.controller.setNominalRxFrequency(nominalRx);
    f.controller.setNominalTxFrequency(nominalTx);
    f.controller.startSync();
    QVERIFY(f.retunes().isEmpty());
    QVERIFY(f.released.isEmpty());
    f.link->written.clear();

    f.link->uplinkHz = -1; // the test answers
    f.link->receive({transceive(rx)});
    QCOMPARE(toHex(f.link->written),
             toHex({kReadSplit, kReadPtt, setUnselectedVfo(expectedTx), kReadTx}));
    QCOMPARE(f.controller.txFrequency(), nominalTx); // only the radio's answer moves it

    f.link->written.clear();
    f.link->receive({kOk, txReply(expectedTx)});
    QCOMPARE(f.controller.txFrequency(), expectedTx);
    QVERIFY(f.link->written.isEmpty());
}

void TestCorvane::unsafeReportsSendNothing_data()
{
    QTest::addColumn<QString>("radio"); // what the radio answers: "transmitting", "split off"
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("shownRx"); // the downlink afterwards
    QTest::addColumn<QString>("message"); // empty: Sync stays down

    const QString jumped = "Sync released: the downlink jumped to %1 MHz, too far from the "
                           "nominal 435.000000 MHz. Band or VFO changed?";
    QTest::newRow("keyed in split: report is the uplink")
            << "transmitting" << 145896000 << 435000000 << "";
    QTest::newRow("keyed: knob step") << "transmitting" << 435000500 << 435000000 << "";
    QTest::newRow("split switched off") << "split off" << 435000500 << 435000500
                                        << "Sync released: split was switched off on the IC705.";
    QTest::newRow("A/B: receives on the uplink")
            << "" << 145900000 << 145900000
            << "Sync released: the IC705 now receives on 145.900000 MHz, the uplink. VFOs "
               "swapped (A/B), or the transmitter keyed?";
    QTest::newRow("band change") << "" << 29500000 << 29500000 << jumped.arg("29.500000");
    QTest::newRow("0 Hz") << "" << 0 << 0
                          << "Sync released: the IC705 reported 0.000000 MHz, which it cannot "
                             "receive.";
    QTest::newRow("250 MHz") << "" << 250000000 << 250000000
                             << "Sync released: the IC705 reported 250.000000 MHz, which it "
                                "cannot receive.";
    QTest::newRow("470.000001 MHz") << "" << 470000001 << 470000001
                                    << "Sync released: the IC705 reported 470.000001 MHz, which "
                                       "it cannot receive.";
    QTest::newRow("same band, 200 kHz away")
            << "" << 435200000 << 435200000 << jumped.arg("435.200000");
}

// Each report would have retuned the uplink VFO to a wrong frequency, or any VFO while the
// transmitter is keyed. None may: the radio's VFOs stay as they are.
void TestCorvane::unsafeReportsSendNothing()
{
    QFETCH(QString, radio);
    QFETCH(int, report);
    QFETCH(int, shownRx);
    QFETCH(QString, message);

    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.link->transmitting = radio == "transmitting";
    f.link->split = radio != "split off";
    f.link->written.clear();
    f.link->receive({transceive(report)});
    QVERIFY2(f.retunes().isEmpty(), qPrintable(toHex(f.retunes()).join('|')));
    QCOMPARE(f.controller.rxFrequency(), shownRx);
    QCOMPARE(f.released, message.isEmpty() ? QStringList {} : QStringList {message});

    // Tracking goes on only where nothing was said: the next safe step retunes again.
    f.link->transmitting = false;
    f.link->split = true;
    f.link->receive({transceive(435001000)});
    QCOMPARE(f.retunes().size(), message.isEmpty() ? 1 : 0);
}

void TestCorvane::downlinkWindowCoversPassbandAndDoppler_data()
{
    QTest::addColumn<int>("nominalRx");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("retuned");

    // 100 kHz + 2 * 2.6e-5 * f: 122,620 Hz at 435 MHz, 107,587 Hz at 145.9 MHz (rounded up).
    QTest::newRow("435 MHz, at the edge above") << 435000000 << 122620 << true;
    QTest::newRow("435 MHz, past the edge above") << 435000000 << 122621 << false;
    QTest::newRow("435 MHz, at the edge below") << 435000000 << -122620 << true;
    QTest::newRow("435 MHz, past the edge below") << 435000000 << -122621 << false;
    QTest::newRow("145.9 MHz, at the edge") << 145900000 << 107587 << true;
    QTest::newRow("145.9 MHz, past the edge") << 145900000 << -107588 << false;
}

void TestCorvane::downlinkWindowCoversPassbandAndDoppler()
{
    QFETCH(int, nominalRx);
    QFETCH(int, offset);
    QFETCH(bool, retuned);

    Fixture f;
    f.settle(nominalRx, nominalRx == 435000000 ? 145900000 : 435000000);
    f.controller.startSync();
    f.link->receive({transceive(nominalRx + offset)});
    QCOMPARE(f.retunes().size(), retuned ? 1 : 0);
    QCOMPARE(f.released.isEmpty(), retuned);
}

void TestCorvane::refusedRetuneReleasesSync()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.link->uplinkHz = -1;
    f.link->receive({transceive(435010000)});
    QCOMPARE(f.retunes().size(), 1);
    f.link->receive({kNak, txReply(145900000)});
    QCOMPARE(f.released,
             QStringList {QStringLiteral(
                     "Sync released: the IC705 refused the uplink 145.896646 MHz.")});
    QCOMPARE(f.controller.txFrequency(), 145900000);

    f.link->written.clear();
    f.link->receive({transceive(435020000)});
    QVERIFY(f.retunes().isEmpty());
}

// One retune at a time: knob steps that come while one is under way are merged, and the next
// retune carries the latest.
void TestCorvane::reportsMergeWhileRetuneInFlight()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.link->uplinkHz = -1;
    f.link->written.clear();
    f.link->receive({transceive(435010000)});
    f.link->receive({transceive(435011000), transceive(435012000)});
    f.link->receive({transceive(435013000)});
    QCOMPARE(toHex(f.retunes()), toHex({setUnselectedVfo(145896646)}));
    // The radio's state for the waiting steps is asked once, behind the retune under way.
    QCOMPARE(toHex(f.link->written),
             toHex({kReadSplit, kReadPtt, setUnselectedVfo(145896646), kReadTx, kReadSplit,
                    kReadPtt}));

    f.link->receive({kOk, txReply(145896646)});
    // 145,900,000 - trunc(145,900,000 * 13,000 / 435,000,000) = 145,900,000 - 4,360
    QCOMPARE(toHex(f.retunes()), toHex({setUnselectedVfo(145896646), setUnselectedVfo(145895640)}));
    QCOMPARE(f.controller.rxFrequency(), 435013000);
}

void TestCorvane::missingAnswerReleasesSync()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.link->uplinkHz = -1;
    f.link->receive({transceive(435010000)});
    QCOMPARE(f.retunes().size(), 1);
    // The knob's last step arrives while the answer is awaited: it is not lost with it.
    f.link->receive({transceive(435015000)});
    QTRY_COMPARE_WITH_TIMEOUT(
            f.released, QStringList {QStringLiteral("Sync released: the IC705 did not answer.")},
            3000);
    QCOMPARE(f.controller.rxFrequency(), 435015000);
    QCOMPARE(f.retunes().size(), 1);

    // The radio answers again (the uplink read that went with that check first): the next
    // report is handled as ever.
    f.link->uplinkHz = 145900000;
    f.link->receive({txReply(145900000)});
    f.link->written.clear();
    f.link->receive({transceive(435020000)});
    QCOMPARE(f.controller.rxFrequency(), 435020000);
    QVERIFY(f.link->written.contains(kReadTx));
}

// Answers can go missing (another program reading the port takes them). A report that comes
// while the question is asked a second time is news, not more silence: when that answer goes
// missing too, the report is asked for once more rather than dropped.
void TestCorvane::reportDuringTheSecondAskIsAskedFor()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.link->answersState = false;
    f.link->receive({transceive(435010000)});
    f.link->receive({transceive(435011000)}); // waits for the first check's answer
    QTRY_COMPARE_WITH_TIMEOUT(f.link->written.count(kReadSplit), 2, 2000); // asked again
    f.link->receive({transceive(435012000)}); // the radio speaks meanwhile
    QTRY_COMPARE_WITH_TIMEOUT(f.link->written.count(kReadSplit), 3, 2000);
    f.link->receive({hex("fefee0a40f01fd"), hex("fefee0a41c0000fd")});
    QCOMPARE(f.controller.rxFrequency(), 435012000);
    // A radio that stays silent is not asked on and on.
    f.link->written.clear();
    f.link->receive({transceive(435013000)});
    QTest::qWait(2500);
    QCOMPARE(f.link->written.count(kReadSplit), 2);
}

void TestCorvane::syncNeedsSplit()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.link->split = false;
    f.controller.startSync();
    QCOMPARE(toHex(f.link->written), toHex({kReadSplit, kReadPtt, kReadTx}));
    QCOMPARE(f.released,
             QStringList {QStringLiteral("Sync not started: split is off on the IC705. Switch "
                                         "split on, then press Sync.")});
    f.link->receive({transceive(435010000)});
    QVERIFY(f.retunes().isEmpty());
}

void TestCorvane::trackingSendsNothingItCannot_data()
{
    QTest::addColumn<int>("nominalRx");
    QTest::addColumn<int>("nominalTx");
    QTest::addColumn<int>("rx");

    QTest::newRow("nominal Rx zero") << 0 << 145900000 << 435010000;
    QTest::newRow("nominal Rx negative") << -5 << 145900000 << 435010000;
    QTest::newRow("uplink below coverage") << 435000000 << 20000 << 435010000;
    QTest::newRow("uplink above 999,999,999") << 435000000 << 999999000 << 434990000;
    QTest::newRow("nominal Rx past int's half") << 2147483647 << 999999999 << 435000000;
}

// Each of these would, taken literally, divide by zero, convert an out-of-range double to int,
// or tune the transmitter where the radio cannot go.
void TestCorvane::trackingSendsNothingItCannot()
{
    QFETCH(int, nominalRx);
    QFETCH(int, nominalTx);
    QFETCH(int, rx);

    Fixture f;
    f.settle(rx == 435000000 ? 435000001 : 435000000, 145900000);
    f.controller.setNominalRxFrequency(nominalRx);
    f.controller.setNominalTxFrequency(nominalTx);
    f.controller.startSync();
    f.link->receive({transceive(rx)});
    QCOMPARE(f.controller.rxFrequency(), rx);
    QVERIFY2(f.retunes().isEmpty(), qPrintable(toHex(f.retunes()).join(QLatin1Char('|'))));
}

void TestCorvane::stopSyncLeavesNoConnection()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.controller.stopSync();
    f.link->written.clear();
    f.link->receive({transceive(435010000)});
    QCOMPARE(toHex(f.link->written), toHex({kReadSplit, kReadPtt, kReadTx}));
}

void TestCorvane::startSyncTwiceRetunesOnce()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.controller.startSync();
    f.link->receive({transceive(435010000)});
    QCOMPARE(toHex(f.retunes()), toHex({setUnselectedVfo(145896646)}));
}

void TestCorvane::nominalSettersEmitOnlyOnChange()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.setNominalRxFrequency(435000000);
    f.controller.setNominalTxFrequency(145900000);
    QVERIFY(f.signalsSeen.isEmpty());
    f.controller.setNominalRxFrequency(435100000);
    f.controller.setNominalTxFrequency(145800000);
    QCOMPARE(f.signalsSeen,
             (QStringList {QStringLiteral("nominalRx"), QStringLiteral("nominalTx")}));
    QCOMPARE(f.controller.nominalRxFrequency(), 435100000);
    QCOMPARE(f.controller.nominalTxFrequency(), 145800000);
}

void TestCorvane::frameWithoutValidFrequencyIsUnknownData_data()
{
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("transceive with hex digit") << hex("fefe00a40000008a4501fd");
    QTest::newRow("transceive past int") << hex("fefe00a4004836484721fd");
    QTest::newRow("1C 03 reply with hex digit") << hex("fefee0a41c030000f04501fd");
    QTest::newRow("03 reply with hex digit") << hex("fefee0a40300000b4501fd");
    QTest::newRow("transmit state 02") << hex("fefee0a41c0002fd");
}

// Taken as 0 Hz, such a frame would retune the uplink to about twice its nominal value.
void TestCorvane::frameWithoutValidFrequencyIsUnknownData()
{
    QFETCH(QByteArray, frame);

    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.link->written.clear();
    QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression(
                    QStringLiteral("^Unknown data received \\(%1 Bytes\\): ").arg(frame.size())));
    f.link->receive({frame});
    QVERIFY(f.link->written.isEmpty());
    QVERIFY(f.signalsSeen.isEmpty());
    QCOMPARE(f.controller.rxFrequency(), 435000000);
    QCOMPARE(f.controller.txFrequency(), 145900000);
}

void TestCorvane::okAndEchoAreSilentNakIsLogged()
{
    Fixture f;
    f.settle(435000000, 145900000);
    MessageCapture log;
    f.link->written.clear();
    f.link->receive({kOk, kNak, kOk, kReadTx, setUnselectedVfo(145900000)});
    QCOMPARE(log.all(),
             QStringList {QStringLiteral(
                     "Unknown data received (6 Bytes): \"\\xFE\\xFE\\xE0\\xA4\\xFA\\xFD\"")});
    QVERIFY(f.link->written.isEmpty());
}

void TestCorvane::lostConnectionStopsTracking()
{
    Fixture f;
    QSignalSpy lost(&f.controller, &Corvane::connectionLost);
    QVERIFY(lost.isValid());
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.link->loseConnection();
    f.link->loseConnection();
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.at(0).at(0).toString(), QStringLiteral("Error: connection to IC705 lost!"));

    // Tracking is off: a late frame gets only the idle reads, which the dead link drops.
    f.link->written.clear();
    f.link->receive({transceive(435010000)});
    QVERIFY(f.retunes().isEmpty());
}

// The radio back after a loss: read again as at start-up, the nominal pair kept, tracking
// left to the operator.
void TestCorvane::comesBackWithNominalsKept()
{
    Fixture f;
    QSignalSpy restored(&f.controller, &Corvane::connectionRestored);
    QVERIFY(restored.isValid());
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.link->loseConnection();

    f.link->written.clear();
    f.link->uplinkHz = 145905000;
    f.link->restoreConnection();
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.at(0).at(0).toString(),
             QStringLiteral("Communication established on /dev/ttyFAKE."));
    QCOMPARE(toHex(f.link->written), toHex({kReadRx, kReadSplit, kReadPtt, kReadTx}));
    f.link->receive({rxReply(435002000)});
    QCOMPARE(f.controller.rxFrequency(), 435002000);
    QCOMPARE(f.controller.txFrequency(), 145905000);
    QCOMPARE(f.controller.nominalRxFrequency(), 435000000);
    QCOMPARE(f.controller.nominalTxFrequency(), 145900000);
    QVERIFY(f.retunes().isEmpty());

    // Lost again: said again.
    QSignalSpy lost(&f.controller, &Corvane::connectionLost);
    f.link->loseConnection();
    QCOMPARE(lost.count(), 1);
}

void TestCorvane::heldPortIsNamed()
{
    auto *link = new FakeLink(false);
    link->busyAtInit = QStringLiteral("/dev/ttyACM0");
    Corvane controller(link);
    QSignalSpy done(&controller, &Corvane::initDone);
    QSignalSpy busy(&controller, &Corvane::radioBusy);
    controller.init();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(1).toString(),
             QStringLiteral("Error: /dev/ttyACM0 is in use by another program."));
    QCOMPARE(busy.count(), 0);
    link->reportBusy(QStringLiteral("/dev/ttyACM1"));
    QCOMPARE(busy.count(), 1);
    QCOMPARE(busy.at(0).at(0).toString(),
             QStringLiteral("Error: /dev/ttyACM1 is in use by another program."));
}

void TestCorvane::trafficLogFollowsLoggingRules()
{
    Fixture f;
    MessageCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("corvane.civ.debug=false"));
    f.link->receive({hex("fefee0a4fafd")});
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(log.all().isEmpty());
    f.link->receive({hex("fefee0a4fafd")});
    QCOMPARE(log.all().size(), 1);
}

void TestCorvane::requestsGoThroughTheStateCheck_data()
{
    QTest::addColumn<QString>("kind"); // downlink, uplink, mode, state
    QTest::addColumn<int>("hz");
    QTest::addColumn<bool>("transmitting");
    QTest::addColumn<bool>("tracking");
    QTest::addColumn<QByteArray>("answer"); // the radio's answer to the request itself
    QTest::addColumn<Corvane::RequestResult>("result");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArrayList>("written"); // up to the radio's answer
    using R = Corvane::RequestResult;
    const QByteArray setRx = hex("fefea4e005") + bcd(435301000) + hex("fd");
    const QByteArray readMode = hex("fefea4e004fd");

    QTest::newRow("downlink") << "downlink" << 435301000 << false << false << kOk << R::Done << -1
                              << QByteArrayList {kReadSplit, kReadPtt, setRx};
    QTest::newRow("downlink refused by the radio")
            << "downlink" << 435301000 << false << false << kNak << R::Refused << -1
            << QByteArrayList {kReadSplit, kReadPtt, setRx};
    QTest::newRow("downlink while transmitting")
            << "downlink" << 435301000 << true << false << QByteArray() << R::Rejected << -1
            << QByteArrayList {kReadSplit, kReadPtt};
    QTest::newRow("downlink while tracking")
            << "downlink" << 435301000 << false << true << kOk << R::Done << -1
            << QByteArrayList {kReadSplit, kReadPtt, setRx};
    QTest::newRow("downlink outside the tracked window")
            << "downlink" << 436000000 << false << true << QByteArray() << R::OutOfRange << -1
            << QByteArrayList {};
    QTest::newRow("downlink beyond the radio")
            << "downlink" << 300000000 << false << false << QByteArray() << R::OutOfRange << -1
            << QByteArrayList {};
    QTest::newRow("uplink") << "uplink" << 145901000 << false << false << kOk << R::Done << -1
                            << QByteArrayList {kReadSplit, kReadPtt, setUnselectedVfo(145901000)};
    QTest::newRow("uplink while tracking") << "uplink" << 145901000 << false << true << QByteArray()
                                           << R::Rejected << -1 << QByteArrayList {};
    QTest::newRow("uplink while transmitting")
            << "uplink" << 145901000 << true << false << QByteArray() << R::Rejected << -1
            << QByteArrayList {kReadSplit, kReadPtt};
    QTest::newRow("mode, also while transmitting")
            << "mode" << -1 << true << false << hex("fefee0a4040502fd") << R::Done << 0x0502
            << QByteArrayList {kReadSplit, kReadPtt, readMode};
    QTest::newRow("state") << "state" << -1 << true << false << QByteArray() << R::Done << 3
                           << QByteArrayList {kReadSplit, kReadPtt};
}

void TestCorvane::requestsGoThroughTheStateCheck()
{
    QFETCH(QString, kind);
    QFETCH(int, hz);
    QFETCH(bool, transmitting);
    QFETCH(bool, tracking);
    QFETCH(QByteArray, answer);
    QFETCH(Corvane::RequestResult, result);
    QFETCH(int, value);
    QFETCH(QByteArrayList, written);

    Fixture f;
    f.settle(435300000, 145900000);
    if (tracking) {
        f.controller.startSync();
        f.link->written.clear();
    }
    f.link->transmitting = transmitting;
    f.link->uplinkHz = -1; // the test answers
    RequestRecorder recorder(f.controller);
    const int id = kind == "downlink" ? f.controller.requestDownlink(hz)
            : kind == "uplink"        ? f.controller.requestUplink(hz)
            : kind == "mode"          ? f.controller.requestMode()
                                      : f.controller.requestState();
    QVERIFY(recorder.finished.isEmpty()); // never from inside the call
    QCoreApplication::processEvents();
    QCOMPARE(toHex(f.link->written), toHex(written));
    if (!answer.isEmpty()) {
        QVERIFY(recorder.finished.isEmpty());
        f.link->receive({answer});
    }
    if (kind == "uplink" && result == Corvane::RequestResult::Done) {
        QVERIFY(recorder.finished.isEmpty()); // answered once the uplink is read back
        QCOMPARE(f.link->written.last(), kReadTx);
        f.link->receive({txReply(hz)});
        QCOMPARE(recorder.finished.value(0).tx, hz);
    }
    if (kind == "downlink" && result == Corvane::RequestResult::Done)
        QCOMPARE(recorder.finished.value(0).rx, hz); // a read right after it gives the new value
    QCOMPARE(recorder.finished.size(), 1);
    QCOMPARE(recorder.finished.first().id, id);
    QCOMPARE(recorder.finished.first().result, result);
    QCOMPARE(recorder.finished.first().value, value);
    QCOMPARE(f.controller.tracking(), tracking);
    if (result == Corvane::RequestResult::Done && kind == "downlink") {
        // Taken as the radio's report: checked again, and while tracking followed by the uplink.
        QCOMPARE(f.controller.rxFrequency(), hz);
        const QByteArrayList after = f.link->written.mid(written.size());
        QCOMPARE(after.mid(0, 2), (QByteArrayList {kReadSplit, kReadPtt}));
        QCOMPARE(f.retunes().isEmpty(), !tracking);
        if (tracking)
            QCOMPARE(f.retunes().first(), setUnselectedVfo(145899665)); // 145.9 MHz - 335 Hz
    }
}

// A knob step's exchange goes first; the request follows once the radio has answered it.
void TestCorvane::requestWaitsForTheKnobsExchange()
{
    Fixture f;
    f.settle(435300000, 145900000);
    f.controller.startSync();
    f.link->uplinkHz = -1; // the retune stays unanswered until the test answers it
    f.link->receive({transceive(435303000)});
    QCOMPARE(f.retunes().size(), 1);
    f.link->written.clear();
    RequestRecorder recorder(f.controller);
    f.controller.requestDownlink(435304000);
    QCoreApplication::processEvents();
    QVERIFY(f.link->written.isEmpty());
    f.link->receive({kOk, txReply(145899000)});
    QCOMPARE(toHex(f.link->written).mid(0, 3),
             toHex({kReadSplit, kReadPtt, hex("fefea4e005") + bcd(435304000) + hex("fd")}));
    QVERIFY(recorder.finished.isEmpty());
}

void TestCorvane::requestWithoutAnswerFailsAndTheNextIsServed()
{
    Fixture f;
    f.settle(435300000, 145900000);
    f.link->answersState = false;
    RequestRecorder recorder(f.controller);
    f.controller.requestState();
    const int second = f.controller.requestState();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished.size(), 1, 2000);
    QCOMPARE(recorder.finished.first().result, Corvane::RequestResult::NoAnswer);
    f.link->receive({hex("fefee0a40f01fd"), hex("fefee0a41c0000fd")});
    QCOMPARE(recorder.finished.size(), 2);
    QCOMPARE(recorder.finished.last().id, second);
    QCOMPARE(recorder.finished.last().result, Corvane::RequestResult::Done);
    QCOMPARE(recorder.finished.last().value, 2); // receiving, split on
}

void TestCorvane::lostRadioFailsWaitingRequests()
{
    Fixture f;
    f.settle(435300000, 145900000);
    f.link->answersState = false;
    RequestRecorder recorder(f.controller);
    f.controller.requestState();
    f.controller.requestDownlink(435301000);
    f.link->loseConnection();
    QCOMPARE(recorder.finished.size(), 2);
    for (const auto &finished : qAsConst(recorder.finished))
        QCOMPARE(finished.result, Corvane::RequestResult::NoRadio);
    f.controller.requestMode();
    QTRY_COMPARE(recorder.finished.size(), 3);
    QCOMPARE(recorder.finished.last().result, Corvane::RequestResult::NoRadio);
}

QTEST_GUILESS_MAIN(TestCorvane)
#include "tst_corvane.moc"

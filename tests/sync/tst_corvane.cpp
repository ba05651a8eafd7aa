#include "corvane.h"
#include "fakelink.h"
#include "messagecapture.h"
#include "radioframes.h"

#include <QtTest>

using namespace RadioFrames;

namespace {
const QByteArray kReadRx = hex("fefea4e003fd");
const QByteArray kReadTx = hex("fefea4e01c03fd");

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
    explicit Fixture(bool initSucceeds = true)
        : link(new FakeLink(initSucceeds))
        , controller(link)
    {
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
        controller.init();
    }

    // Started and told both frequencies, with the recordings cleared.
    void settle(int rxHz, int txHz)
    {
        link->receive({rxReply(rxHz), txReply(txHz)});
        link->written.clear();
        signalsSeen.clear();
    }

    FakeLink *link;
    Corvane controller;
    QStringList signalsSeen;
    bool initResult = false;
    QString initMessage;
};

class TestCorvane : public QObject
{
    Q_OBJECT

private slots:
    void startsAndReadsBothFrequencies();
    void failedStartStaysPassive();
    void firstReportsSetNominalsBeforeActuals();
    void reportsApplyOnlyChanges();
    void idleTransceiveAsksForTx();
    void trackingRetunesUplink_data();
    void trackingRetunesUplink();
    void trackingSendsNothingItCannot_data();
    void trackingSendsNothingItCannot();
    void stopSyncLeavesNoConnection();
    void startSyncTwiceRetunesOnce();
    void nominalSettersEmitOnlyOnChange();
    void frameWithoutValidFrequencyIsUnknownData_data();
    void frameWithoutValidFrequencyIsUnknownData();
    void okIsSilentNakIsLogged();
    void lostConnectionStopsTracking();
    void trafficLogFollowsLoggingRules();
};

void TestCorvane::startsAndReadsBothFrequencies()
{
    Fixture f;
    QCOMPARE(f.link->initCalls, 1);
    QVERIFY(f.initResult);
    QCOMPARE(f.initMessage, QStringLiteral("Communication established on /dev/ttyFAKE."));
    QCOMPARE(toHex(f.link->written), toHex({kReadRx, kReadTx}));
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
    Fixture f;
    f.signalsSeen.clear();
    f.link->receive({rxReply(435000000), txReply(145900000)});
    QCOMPARE(f.signalsSeen,
             (QStringList {QStringLiteral("nominalRx"), QStringLiteral("rx"),
                           QStringLiteral("nominalTx"), QStringLiteral("tx")}));
    QCOMPARE(f.controller.rxFrequency(), 435000000);
    QCOMPARE(f.controller.nominalRxFrequency(), 435000000);
    QCOMPARE(f.controller.txFrequency(), 145900000);
    QCOMPARE(f.controller.nominalTxFrequency(), 145900000);
}

void TestCorvane::reportsApplyOnlyChanges()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.link->receive({rxReply(435000000), txReply(145900000)});
    QVERIFY(f.signalsSeen.isEmpty());

    // Later reports move the actual values only.
    f.link->receive({rxReply(435010000), txReply(145890000)});
    QCOMPARE(f.signalsSeen, (QStringList {QStringLiteral("rx"), QStringLiteral("tx")}));
    QCOMPARE(f.controller.nominalRxFrequency(), 435000000);
    QCOMPARE(f.controller.nominalTxFrequency(), 145900000);
    QVERIFY(f.link->written.isEmpty());
}

void TestCorvane::idleTransceiveAsksForTx()
{
    Fixture f;
    f.settle(435000000, 145900000);

    f.link->receive({transceive(435000000)});
    QVERIFY(f.signalsSeen.isEmpty());
    QCOMPARE(toHex(f.link->written), toHex({kReadTx}));

    f.link->receive({transceive(435005000), hex("fefee0a4000050003504fd")});
    QCOMPARE(f.controller.rxFrequency(), 435005000);
    QCOMPARE(toHex(f.link->written), toHex({kReadTx, kReadTx, kReadTx}));
}

void TestCorvane::trackingRetunesUplink_data()
{
    QTest::addColumn<int>("nominalRx");
    QTest::addColumn<int>("nominalTx");
    QTest::addColumn<int>("rx");
    QTest::addColumn<int>("expectedTx");

    QTest::newRow("receive up 10 kHz") << 435000000 << 145900000 << 435010000 << 145896646;
    QTest::newRow("receive down 10 kHz") << 435000000 << 145900000 << 434990000 << 145903354;
    QTest::newRow("back on nominal") << 435000000 << 145900000 << 435000000 << 145900000;
    QTest::newRow("truncated toward zero") << 145900000 << 435000000 << 145900001 << 434999998;
    QTest::newRow("uplink reaches zero") << 1000 << 1000 << 2000 << 0;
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
    QVERIFY(f.link->written.isEmpty());

    f.link->receive({transceive(rx)});
    QCOMPARE(toHex(f.link->written), toHex({setUnselectedVfo(expectedTx), kReadTx}));
    QCOMPARE(f.controller.txFrequency(), nominalTx); // only the radio's answer moves it

    f.link->written.clear();
    f.link->receive({hex("fefee0a4fbfd"), txReply(expectedTx)});
    QCOMPARE(f.controller.txFrequency(), expectedTx);
    QVERIFY(f.link->written.isEmpty());
}

void TestCorvane::trackingSendsNothingItCannot_data()
{
    QTest::addColumn<int>("nominalRx");
    QTest::addColumn<int>("nominalTx");
    QTest::addColumn<int>("rx");

    QTest::newRow("nominal Rx zero") << 0 << 145900000 << 435010000;
    QTest::newRow("nominal Rx negative") << -5 << 145900000 << 435010000;
    QTest::newRow("uplink below zero") << 1000 << 1000 << 3000;
    QTest::newRow("uplink above 999,999,999") << 435000000 << 999999000 << 434000000;
    QTest::newRow("uplink twice the highest") << 2147483647 << 999999999 << 0;
    QTest::newRow("shift past int") << 1 << 999999999 << 2000000000;
}

// Each of these would, taken literally, divide by zero, convert an out-of-range double to int,
// or tune the transmitter where the radio cannot go.
void TestCorvane::trackingSendsNothingItCannot()
{
    QFETCH(int, nominalRx);
    QFETCH(int, nominalTx);
    QFETCH(int, rx);

    Fixture f;
    f.settle(rx == 1 ? 2 : 1, nominalTx);
    f.controller.setNominalRxFrequency(nominalRx);
    f.controller.setNominalTxFrequency(nominalTx);
    f.controller.startSync();
    f.link->receive({transceive(rx)});
    QCOMPARE(f.controller.rxFrequency(), rx);
    QVERIFY2(f.link->written.isEmpty(), qPrintable(toHex(f.link->written).join(QLatin1Char('|'))));
}

void TestCorvane::stopSyncLeavesNoConnection()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.controller.stopSync();
    f.link->receive({transceive(435010000)});
    QCOMPARE(toHex(f.link->written), toHex({kReadTx}));
}

void TestCorvane::startSyncTwiceRetunesOnce()
{
    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
    f.controller.startSync();
    f.link->receive({transceive(435010000)});
    QCOMPARE(toHex(f.link->written), toHex({setUnselectedVfo(145896646), kReadTx}));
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
}

// Taken as 0 Hz, such a frame would retune the uplink to about twice its nominal value.
void TestCorvane::frameWithoutValidFrequencyIsUnknownData()
{
    QFETCH(QByteArray, frame);

    Fixture f;
    f.settle(435000000, 145900000);
    f.controller.startSync();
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

void TestCorvane::okIsSilentNakIsLogged()
{
    Fixture f;
    f.settle(435000000, 145900000);
    MessageCapture log;
    f.link->receive({hex("fefee0a4fbfd"), hex("fefee0a4fafd"), hex("fefee0a4fbfd")});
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

    // Tracking is off: a late frame gets only the idle read, which the dead link drops.
    f.link->receive({transceive(435010000)});
    QCOMPARE(toHex(f.link->written), toHex({kReadTx}));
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

QTEST_GUILESS_MAIN(TestCorvane)
#include "tst_corvane.moc"

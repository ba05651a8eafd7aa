// SPDX-License-Identifier: GPL-3.0-or-later
#include "lcdreading.h"
#include "operator.h"
#include "simulatorprocess.h"

#include <QtTest>
#include <QtWidgets>

using RadioFrames::hex;

// The conversation with the radio as an operator meets it, through the simulator: moments
// where a controller that took a busy radio for a silent one, a late answer for a fresh one or
// a report for the downlink would put the transmitter somewhere wrong, or stay where it was.
namespace {
constexpr int kRx = 435300000;
constexpr int kTx = 145900000;

bool isRetune(const QByteArray &frame)
{
    return frame.size() == 12 && frame.startsWith(hex("fefea4e02501"));
}

// The retunes that reached the radio while its key was down.
QByteArrayList retunesWhileKeyed(const SimulatorProcess &sim)
{
    QByteArrayList keyed;
    bool transmitting = false;
    for (const SimulatorProcess::LogEntry &entry : sim.log()) {
        if (entry.kind == SimulatorProcess::LogEntry::Event
            && (entry.frame.startsWith("ptt on") || entry.frame.startsWith("ptt off")))
            transmitting = entry.frame.startsWith("ptt on");
        else if (entry.in() && transmitting && isRetune(entry.frame))
            keyed.append(entry.frame);
    }
    return keyed;
}

int retuneCount(const SimulatorProcess &sim)
{
    const QByteArrayList received = sim.received();
    return int(std::count_if(received.cbegin(), received.cend(), isRetune));
}
} // namespace

class TestConversation : public QObject
{
    Q_OBJECT

private slots:
    void unusableNominalsRefuseSync();
    void syncPutsTheUplinkInPlaceAtOnce();
    void keyUpPutsTheUplinkRightForTheNextOver();
    void lateAnswersAreNotTakenForFreshOnes();
    void radioAtAnotherAddressIsNamedAndUsable();
    void unreportedKnobIsReadInstead_data();
    void unreportedKnobIsReadInstead();
    void saturatedLineIsNoSilentRadio();
};

// Nominal Rx 0, typed into the box: Sync says why it does not start, and sends nothing.
void TestConversation::unusableNominalsRefuseSync()
{
    SimulatorProcess sim({"--no-pass"});
    Operator op(sim.portName());
    op.find<QDoubleSpinBox>("nominalRxFrequency")->setValue(0);
    op.click("syncButton");
    QTRY_COMPARE(op.status(),
                 QStringLiteral("Sync not started: the nominal frequencies cannot be tracked. Set "
                                "both to frequencies the IC705 can tune, or press Get."));
    QVERIFY(!op.tracking());
    QVERIFY(sim.command("step 500"));
    QTest::qWait(300);
    QCOMPARE(retuneCount(sim), 0);
}

// The nominal pair typed in, the radio 10 kHz away: Sync moves the uplink there at once.
void TestConversation::syncPutsTheUplinkInPlaceAtOnce()
{
    SimulatorProcess sim({"--no-pass", "--rx", QString::number(kRx + 10000)});
    Operator op(sim.portName());
    op.find<QDoubleSpinBox>("nominalRxFrequency")->setValue(kRx / 1000.0);
    op.pressSync();
    QVERIFY(op.tracking());
    QTRY_VERIFY(sim.received().contains(setUplink(doppler(kRx, kTx, kRx + 10000))));
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualTxFrequency"),
                         CorvaneGui::formatFrequency(doppler(kRx, kTx, kRx + 10000))));
}

// A step and the key going down within milliseconds: the step is set aside (it may be the
// uplink's); at key-up the downlink is read again and the uplink follows it.
void TestConversation::keyUpPutsTheUplinkRightForTheNextOver()
{
    SimulatorProcess sim({"--no-pass"});
    Operator op(sim.portName());
    op.pressSync();
    QTRY_VERIFY(retuneCount(sim) == 1); // Sync's own, done before the key goes down
    QTest::qWait(100);
    QVERIFY(sim.command("step 500; ptt on"));
    QTest::qWait(400);
    QVERIFY(op.tracking());
    QVERIFY(!sim.received().contains(setUplink(doppler(kRx, kTx, kRx + 500))));
    QVERIFY(sim.command("ptt off"));
    QTRY_VERIFY(sim.received().contains(setUplink(doppler(kRx, kTx, kRx + 500))));
    QVERIFY(op.tracking());
    QCOMPARE(retunesWhileKeyed(sim), QByteArrayList {});
}

// One answer pair comes 1.3 s late: the question is given up on and Sync released. The key
// went down meanwhile; the late "receiving" must not be taken as the answer to the question
// asked next, or the uplink is written while the radio transmits.
void TestConversation::lateAnswersAreNotTakenForFreshOnes()
{
    SimulatorProcess sim({"--no-pass"});
    Operator op(sim.portName());
    op.pressSync();
    QTRY_VERIFY(retuneCount(sim) == 1);
    QTest::qWait(100);
    QVERIFY(sim.command("delay 1300; step 500"));
    QTest::qWait(50);
    QVERIFY(sim.command("delay 0")); // answers after the late ones come right behind them
    QTest::qWait(150);
    QVERIFY(sim.command("ptt on"));
    QTRY_COMPARE_WITH_TIMEOUT(op.status(),
                              QStringLiteral("Sync released: the IC705 did not answer."), 3000);
    op.click("syncButton"); // pressed again before the late answers arrive
    QTest::qWait(1000);
    QCOMPARE(retunesWhileKeyed(sim), QByteArrayList {});
    QVERIFY(op.tracking());
    QVERIFY(sim.command("ptt off"));
    QTRY_VERIFY(sim.received().contains(setUplink(doppler(kRx, kTx, kRx + 500))));
}

// The operator moved the radio's CI-V address: named, with what to do; and told, Corvane uses it.
void TestConversation::radioAtAnotherAddressIsNamedAndUsable()
{
    SimulatorProcess sim({"--no-pass", "--civ-address", "94"});
    {
        Operator op(sim.portName());
        QTRY_COMPARE(op.status(),
                     QStringLiteral("Error: an IC-705 answered at CI-V address 94 on %1. Start "
                                    "Corvane with --civ-address 94, or set the radio's CI-V "
                                    "Address to A4h.")
                             .arg(sim.portName()));
        QVERIFY(!op.buttonsEnabled());
    }
    Operator op(sim.portName(), 0x94);
    QCOMPARE(op.status(), QStringLiteral("Communication established on %1.").arg(sim.portName()));
    op.pressSync();
    QVERIFY(sim.command("step 500"));
    QTRY_VERIFY(sim.received().contains(hex("fefe94e02501")
                                        + RadioFrames::bcd(doppler(kRx, kTx, kRx + 500))
                                        + hex("fd")));
}

void TestConversation::unreportedKnobIsReadInstead_data()
{
    QTest::addColumn<bool>("offFromTheStart");
    QTest::newRow("off from the start") << true;
    QTest::newRow("switched off while tracking") << false;
}

// CI-V Transceive off: the operator is told, and the knob is read rather than heard; switched
// off in the radio's menu during a pass, within two seconds.
void TestConversation::unreportedKnobIsReadInstead()
{
    QFETCH(bool, offFromTheStart);
    const QString told = QStringLiteral(
            "CI-V Transceive is off on the IC705: Corvane reads the knob instead. Switch it on: "
            "MENU, SET, Connectors, CI-V, CI-V Transceive.");
    SimulatorProcess sim(offFromTheStart ? QStringList {"--no-pass", "--transceive-off"}
                                         : QStringList {"--no-pass"});
    Operator op(sim.portName());
    op.window->setStatusMessageTimeout(0);
    if (offFromTheStart) {
        QTRY_COMPARE_WITH_TIMEOUT(op.status(), told, 2000);
        op.pressSync();
        QVERIFY(sim.command("step 500"));
        QTRY_VERIFY(sim.received().contains(setUplink(doppler(kRx, kTx, kRx + 500))));
    } else {
        op.pressSync();
        QTRY_VERIFY(retuneCount(sim) == 1);
        QVERIFY(sim.command("transceive off"));
        QVERIFY(sim.command("step 500"));
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(op.status(), told, 2500);
        QVERIFY2(clock.elapsed() <= 2000, QByteArray::number(clock.elapsed()));
        QTRY_VERIFY(sim.received().contains(setUplink(doppler(kRx, kTx, kRx + 500))));
    }
    QVERIFY(op.log.inCategory("corvane.status").contains(told));
    QVERIFY(sim.command("step 500"));
    QTRY_VERIFY(sim.received().contains(setUplink(doppler(kRx, kTx, kRx + 1000))));
    QVERIFY(op.tracking());
    for (const QByteArray &frame : sim.received())
        QVERIFY2(!frame.startsWith(hex("fefea4e01a050131")) || frame.size() == 9,
                 frame.toHex(' ').constData()); // never a write to the radio's menu
}

// The knob at 2,000 steps a second for 3 s on a 115200-baud line, every report queued: the
// radio's reports need 5.7 s of line and the answers queue behind them. The radio is talking
// all the while: Sync stays pressed, and the last step is retuned once the line drains.
void TestConversation::saturatedLineIsNoSilentRadio()
{
    SimulatorProcess sim({"--no-pass", "--baud", "115200", "--queue-reports"});
    Operator op(sim.portName());
    op.pressSync();
    QTRY_VERIFY(retuneCount(sim) == 1);
    QVERIFY(sim.command("spin 1 6000 2000"));
    QTRY_VERIFY_WITH_TIMEOUT(sim.received().contains(setUplink(doppler(kRx, kTx, kRx + 6000))),
                             20000);
    QVERIFY(op.tracking());
    QVERIFY2(!op.log.inCategory("corvane.status").contains(
                     QStringLiteral("Sync released: the IC705 did not answer.")),
             qPrintable(op.log.inCategory("corvane.status").join('|')));
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualRxFrequency"),
                         CorvaneGui::formatFrequency(kRx + 6000)));
}

QTEST_MAIN(TestConversation)
#include "tst_conversation.moc"

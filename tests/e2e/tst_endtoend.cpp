// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvanegui.h"
#include "ic705serial.h"
#include "lcdreading.h"
#include "messagecapture.h"
#include "operator.h"
#include "radioframes.h"
#include "simulatorprocess.h"

#include <QtTest>
#include <QtWidgets>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

using RadioFrames::hex;
using RadioFrames::transceive;

namespace {
constexpr int kRx = 435300000;
constexpr int kTx = 145900000;

// The frequency a knob report (00) or an answer to reading the operating frequency (03)
// carries, or -1 for any other frame. Spelled out here, not by the codec under test.
qint64 operatingFrequencyIn(const QByteArray &frame, bool reportsOnly = false)
{
    if (frame.size() != 11 || !frame.endsWith('\xfd'))
        return -1;
    const bool report = frame.startsWith(hex("fefe00a400")) || frame.startsWith(hex("fefee0a400"));
    if (!report && (reportsOnly || !frame.startsWith(hex("fefee0a403"))))
        return -1;
    return RadioFrames::bcdValue(frame.mid(5, 5));
}

bool isTransceive(const QByteArray &frame)
{
    return operatingFrequencyIn(frame, true) >= 0;
}

bool isTxReply(const QByteArray &frame)
{
    return frame.size() == 12 && frame.startsWith(hex("fefee0a41c03"));
}

bool isSetUnselectedVfo(const QByteArray &frame)
{
    return frame.size() == 12 && frame.startsWith(QByteArray::fromHex("fefea4e02501"));
}

int countOf(const QByteArrayList &frames, bool (*matches)(const QByteArray &))
{
    return int(std::count_if(frames.cbegin(), frames.cend(), matches));
}

const QByteArray kReadId = hex("fefea4e01900fd");
const QByteArray kReadRx = hex("fefea4e003fd");
const QByteArray kReadTx = hex("fefea4e01c03fd");
const QByteArray kReadSplit = hex("fefea4e00ffd");
const QByteArray kReadPtt = hex("fefea4e01c00fd");
const QByteArray kReadTransceive = hex("fefea4e01a050131fd");
// What Corvane reads when it connects: the downlink, whether it is one, the uplink, and whether
// the radio reports its knob.
const QByteArrayList kStartUp {kReadId, kReadRx, kReadSplit, kReadPtt, kReadTx, kReadTransceive};

bool isRead(const QByteArray &frame)
{
    return frame == kReadRx || frame == kReadTx || frame == kReadSplit || frame == kReadPtt
            || frame == kReadTransceive;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void programStartsAndFollowsWithoutSync();
    void startUpShowsRadio_data();
    void startUpShowsRadio();
    void syncTracksWholePass_data();
    void syncTracksWholePass();
    void getTakesActualValues();
    void radioNotFound_data();
    void radioNotFound();
    void radioGoingAwayIsShown();
    void unsafeMomentsSendNothingWrong_data();
    void unsafeMomentsSendNothingWrong();
    void transmitterKeyedAtRandomMoments_data();
    void transmitterKeyedAtRandomMoments();
};

// The real program, run as an operator starts it, with Sync up: it reads both frequencies once
// and then only reads the uplink after each knob step; it never retunes.
void TestEndToEnd::programStartsAndFollowsWithoutSync()
{
    SimulatorProcess sim(
            {"--duration", "1", "--shift", "2000", "--step", "100", "--pass-delay", "300"});
    QProcess corvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    corvane.setProcessEnvironment(environment);
    corvane.start(QStringLiteral(CORVANE_BINARY), {"--port", sim.portName()});
    QVERIFY(corvane.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(sim.sent().contains(transceive(kRx - 2000)), 10000);
    // After the last step the uplink was read once more, and nothing but reads was sent.
    QTRY_VERIFY(isTxReply(sim.sent().last()));
    QTest::qWait(200);
    corvane.terminate();
    QVERIFY(corvane.waitForFinished(5000));
    const QString output = QString::fromLocal8Bit(corvane.readAllStandardError());
    QVERIFY2(output.contains(QStringLiteral("Found transceiver on \"%1\"").arg(sim.portName())),
             qPrintable(output));

    const QByteArrayList received = sim.received();
    QCOMPARE(received.mid(0, kStartUp.size()), kStartUp);
    for (const QByteArray &frame : received.mid(1))
        QVERIFY2(isRead(frame), frame.toHex(' ').constData());
    QVERIFY(received.count(kReadTx) <= countOf(sim.sent(), isTransceive) + 1);
}

void TestEndToEnd::startUpShowsRadio_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("plain radio") << "--no-pass";
    QTest::newRow("knob turning during the identity exchange") << "--knob-during-id";
    QTest::newRow("echo-back on") << "--echo";
}

void TestEndToEnd::startUpShowsRadio()
{
    QFETCH(QString, option);
    SimulatorProcess sim({"--no-pass", option});
    Operator op(sim.portName());
    const int rx = option == "--knob-during-id" ? kRx + 10 : kRx;
    QCOMPARE(op.status(), QStringLiteral("Communication established on %1.").arg(sim.portName()));
    QVERIFY(op.find<QPushButton>("syncButton")->isEnabled());
    QVERIFY(op.find<QPushButton>("readNominalButton")->isEnabled());
    QTRY_COMPARE(op.spin("nominalTxFrequency"), kTx / 1000.0);
    QTRY_COMPARE(op.spin("nominalRxFrequency"), rx / 1000.0);
    QTRY_VERIFY(
            lcdShows(op.find<QLCDNumber>("actualRxFrequency"), CorvaneGui::formatFrequency(rx)));
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualTxFrequency"), "145.900.00"));
    QTRY_COMPARE(sim.received(), kStartUp);
}

void TestEndToEnd::syncTracksWholePass_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::newRow("plain radio") << QStringList {};
    QTest::newRow("replies split in two writes") << QStringList {"--split-replies"};
    QTest::newRow("replies delayed 40 ms") << QStringList {"--reply-delay", "40"};
}

// After every knob step the radio's unselected VFO must hold exactly the Doppler rule's value
// for that step, and the window must end showing the uplink the radio reports.
void TestEndToEnd::syncTracksWholePass()
{
    QFETCH(QStringList, faults);
    SimulatorProcess sim(QStringList {"--duration", "2", "--shift", "3000", "--step", "50",
                                      "--pass-delay", "1000"}
                         + faults);
    Operator op(sim.portName());
    QTRY_COMPARE(op.spin("nominalTxFrequency"), kTx / 1000.0);
    op.click("syncButton");
    QVERIFY(op.find<QPushButton>("syncButton")->isChecked());

    // The pass ends 3 kHz below the nominal downlink; then every step must have had its answer.
    QTRY_VERIFY_WITH_TIMEOUT(sim.sent().contains(transceive(kRx - 3000)), 10000);
    QTRY_VERIFY(sim.received().contains(setUplink(doppler(kRx, kTx, kRx - 3000))));
    QTRY_VERIFY(isTxReply(sim.sent().last()));

    // Steps that came while a retune was under way are merged: each retune is the rule's value
    // for a downlink the radio reported (a step of the knob, or the downlink read when Sync
    // was pressed), in the radio's order, and the last is for the final step.
    QList<int> knob;
    for (const QByteArray &frame : sim.sent()) {
        if (const qint64 hz = operatingFrequencyIn(frame); hz >= 0)
            knob.append(int(hz));
    }
    QByteArrayList retunes;
    for (const QByteArray &frame : sim.received()) {
        if (isSetUnselectedVfo(frame))
            retunes.append(frame);
    }
    QVERIFY2(knob.size() >= 30, qPrintable(QString::number(knob.size())));
    QVERIFY2(retunes.size() >= 10, qPrintable(QString::number(retunes.size())));
    int at = 0;
    for (const QByteArray &retune : qAsConst(retunes)) {
        while (at < knob.size() && setUplink(doppler(kRx, kTx, knob.at(at))) != retune)
            ++at;
        QVERIFY2(at < knob.size(), retune.toHex(' ').constData());
    }
    QCOMPARE(retunes.last().toHex(' '), setUplink(doppler(kRx, kTx, knob.last())).toHex(' '));
    const int lastTx = doppler(kRx, kTx, knob.last());
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualTxFrequency"),
                         CorvaneGui::formatFrequency(lastTx)));
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualRxFrequency"),
                         CorvaneGui::formatFrequency(knob.last())));
    QVERIFY(op.tracking());
}

void TestEndToEnd::getTakesActualValues()
{
    SimulatorProcess sim({"--duration", "0.5", "--shift", "2000", "--step", "100"});
    Operator op(sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(sim.sent().contains(transceive(kRx - 2000)), 5000);
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualRxFrequency"), "435.298.00"));
    op.click("readNominalButton");
    QCOMPARE(op.spin("nominalRxFrequency"), 435298000 / 1000.0);
    QCOMPARE(op.spin("nominalTxFrequency"), kTx / 1000.0);
}

void TestEndToEnd::radioNotFound_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("silent radio") << "--silent";
}

// A radio that does not answer the identity request exactly is not driven at all.
void TestEndToEnd::radioNotFound()
{
    QFETCH(QString, fault);
    SimulatorProcess sim({fault});
    Operator op(sim.portName());
    QCOMPARE(op.status(), QStringLiteral("Error: IC705 not found!"));
    QVERIFY(!op.find<QPushButton>("syncButton")->isEnabled());
    QVERIFY(!op.find<QPushButton>("readNominalButton")->isEnabled());
    QTest::qWait(500);
    QCOMPARE(sim.received(), QByteArrayList {kReadId});
}

// The cable pulled mid-pass: the window must say so and stop looking as if it tracked, and the
// program must not spin on the dead port.
void TestEndToEnd::radioGoingAwayIsShown()
{
    SimulatorProcess sim({"--duration", "20", "--shift", "3000", "--step", "10"});
    // Through a name of this test's own, which goes with the simulator: once it is gone,
    // Corvane looks for the radio again, and must not find another test's simulator on a
    // reused pseudo-terminal.
    QTemporaryDir dir;
    const QString port = dir.filePath("ic705");
    QVERIFY(QFile::link(sim.portName(), port));
    Operator op(port);
    QTRY_COMPARE(op.spin("nominalTxFrequency"), kTx / 1000.0);
    op.click("syncButton");
    QTRY_VERIFY_WITH_TIMEOUT(countOf(sim.received(), isSetUnselectedVfo) > 0, 10000);

    sim.kill();
    QFile::remove(port); // before Corvane hears of it: it runs in this thread
    QTRY_COMPARE(op.status(), QStringLiteral("Error: connection to IC705 lost!"));
    auto *sync = op.find<QPushButton>("syncButton");
    QVERIFY(!sync->isChecked());
    QVERIFY(!sync->isEnabled());
    QVERIFY(!op.find<QPushButton>("readNominalButton")->isEnabled());

    const double before = double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
    QTest::qWait(4000); // also past the start-up message's three seconds
    const double used = double(std::clock()) * 1000.0 / CLOCKS_PER_SEC - before;
    QVERIFY2(used < 1000, qPrintable(QStringLiteral("%1 ms of CPU in 4 s").arg(used)));
    QCOMPARE(op.status(), QStringLiteral("Error: connection to IC705 lost!"));
}

void TestEndToEnd::unsafeMomentsSendNothingWrong_data()
{
    QTest::addColumn<int>("rx");
    QTest::addColumn<int>("tx");
    QTest::addColumn<QString>("action"); // front-panel commands after a first good step
    QTest::addColumn<QString>("message"); // the status afterwards; empty: still tracking

    struct Pair
    {
        const char *name;
        int rx;
        int tx;
    };
    const Pair pairs[] = {{"V/U", 435300000, 145900000},
                          {"U/V", 145900000, 435300000},
                          {"H/V", 29400000, 145900000}};
    for (const Pair &pair : pairs) {
        // After the first step the uplink VFO holds that step's retune.
        const QString mhz = QString::number(doppler(pair.rx, pair.tx, pair.rx + 500) / 1e6, 'f', 6);
        auto row = [&pair](const char *what) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(pair.name, what)));
        };
        *row("keyed between a report and its retune")
                << pair.rx << pair.tx << QString("step 500; ptt on") << QString();
        *row("keyed, knob turned on the uplink")
                << pair.rx << pair.tx << QString("ptt on; step 300") << QString();
        *row("A/B swapped") << pair.rx << pair.tx << QString("swap")
                            << QString("Sync released: the IC705 now receives on %1 MHz, the "
                                       "uplink. VFOs swapped (A/B), or the transmitter keyed?")
                                       .arg(mhz);
        *row("split switched off") << pair.rx << pair.tx << QString("split off; step 500")
                                   << QString("Sync released: split was switched off on the "
                                              "IC705.");
        *row("band changed") << pair.rx << pair.tx << QString("band 7074000")
                             << QString("Sync released: the downlink jumped to 7.074000 MHz, "
                                        "too far from the nominal %1 MHz. Band or VFO changed?")
                                        .arg(QString::number(pair.rx / 1e6, 'f', 6));
        *row("0 Hz reported") << pair.rx << pair.tx << QString("tune 0")
                              << QString("Sync released: the IC705 reported 0.000000 MHz, "
                                         "which it cannot receive.");
        const int refused = doppler(pair.rx, pair.tx, pair.rx + 1500);
        *row("retune refused") << pair.rx << pair.tx << QString("refuse on; step 1000")
                               << QString("Sync released: the IC705 refused the uplink %1 MHz.")
                                          .arg(QString::number(refused / 1e6, 'f', 6));
    }
}

// The operator does something on the radio mid-pass. Whatever it is, no VFO write may reach
// the radio that is wrong for it: after the action, either the retunes stop and the window
// says why, or (while the transmitter is keyed) nothing is written and tracking goes on after.
void TestEndToEnd::unsafeMomentsSendNothingWrong()
{
    QFETCH(int, rx);
    QFETCH(int, tx);
    QFETCH(QString, action);
    QFETCH(QString, message);

    SimulatorProcess sim({"--no-pass", "--rx", QString::number(rx), "--tx", QString::number(tx)});
    Operator op(sim.portName());
    QCOMPARE(op.spin("nominalTxFrequency"), tx / 1000.0);
    op.pressSync();
    QVERIFY(op.tracking());
    QVERIFY(sim.command("step 500"));
    QTRY_VERIFY(sim.received().contains(setUplink(doppler(rx, tx, rx + 500))));
    QTRY_VERIFY(isTxReply(sim.sent().last()));
    const int before = countOf(sim.received(), isSetUnselectedVfo);

    QVERIFY(sim.command(action));
    QTest::qWait(300);
    QCOMPARE(countOf(sim.received(), isSetUnselectedVfo),
             before + (action.startsWith("refuse") ? 1 : 0));
    if (message.isEmpty()) {
        QVERIFY(op.tracking());
        // Released and tuned on the downlink again: tracking goes on from there.
        QVERIFY(sim.command("ptt off; tune " + QString::number(rx + 2000)));
        QTRY_VERIFY(sim.received().contains(setUplink(doppler(rx, tx, rx + 2000))));
    } else {
        QTRY_COMPARE(op.status(), message);
        QVERIFY(!op.tracking());
        QVERIFY(op.find<QPushButton>("readNominalButton")->isEnabled());
    }
}

void TestEndToEnd::transmitterKeyedAtRandomMoments_data()
{
    QTest::addColumn<bool>("announced");
    QTest::newRow("keying silent") << false;
    QTest::newRow("keying announced by a transceive frame") << true;
}

// The knob runs through a pass while the transmitter is keyed and released at random moments.
// Read in the order the radio saw it: a retune may only carry the rule's value for a downlink
// the radio reported while receiving, and may reach it while it transmits only if the key went
// down after the radio had last said it was receiving (a key press no controller can foresee).
void TestEndToEnd::transmitterKeyedAtRandomMoments()
{
    QFETCH(bool, announced);
    QStringList options {"--duration", "3",  "--shift",      "3000",
                         "--step",     "20", "--pass-delay", "300"};
    if (announced)
        options << "--announce-ptt";
    SimulatorProcess sim(options);
    Operator op(sim.portName());
    op.pressSync();
    QVERIFY(op.tracking());
    QRandomGenerator random(1048);
    bool keyed = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3500) {
        QTest::qWait(random.bounded(5, 120));
        keyed = !keyed;
        QVERIFY(sim.command(keyed ? "ptt on" : "ptt off"));
        // A key-down report taken for the downlink (released again before the radio was
        // asked) releases Sync: the operator presses it again.
        if (!op.tracking())
            op.click("syncButton");
    }
    QVERIFY(sim.command("ptt off; step 20"));
    QTest::qWait(300);

    QSet<QByteArray> allowed;
    // A retune that crossed a key-down and landed on the receive VFO: while keyed, the
    // downlink the radio last reported goes back there (25 01 addresses it then).
    QSet<QByteArray> allowedKeyed;
    bool transmitting = false;
    bool saidReceivingSinceKeyDown = false;
    bool saidKeyedSinceKeyDown = false;
    int retunes = 0;
    for (const SimulatorProcess::LogEntry &entry : sim.log()) {
        if (entry.kind == SimulatorProcess::LogEntry::Event) {
            if (entry.frame == "ptt on" || entry.frame == "ptt off") {
                transmitting = entry.frame == "ptt on";
                saidReceivingSinceKeyDown = false;
                saidKeyedSinceKeyDown = saidKeyedSinceKeyDown && !transmitting;
            }
        } else if (entry.kind == SimulatorProcess::LogEntry::Out) {
            const qint64 hz = operatingFrequencyIn(entry.frame);
            if (hz >= 0 && !transmitting) {
                allowed.insert(setUplink(doppler(kRx, kTx, int(hz))));
                allowedKeyed.insert(setUplink(int(hz)));
            }
            if (entry.frame == QByteArray::fromHex("fefee0a41c0000fd"))
                saidReceivingSinceKeyDown = true;
            if (entry.frame == QByteArray::fromHex("fefee0a41c0001fd"))
                saidKeyedSinceKeyDown = true;
        } else if (isSetUnselectedVfo(entry.frame)) {
            // The receiver given its downlink back after a check that found the key down
            // (the key may have come up meanwhile: that is repaired after key-up).
            if (saidKeyedSinceKeyDown && allowedKeyed.contains(entry.frame))
                continue;
            ++retunes;
            QVERIFY2(allowed.contains(entry.frame), entry.frame.toHex(' ').constData());
            QVERIFY2(!transmitting || !saidReceivingSinceKeyDown,
                     entry.frame.toHex(' ').constData());
        }
    }
    QVERIFY2(retunes >= 5, qPrintable(QString::number(retunes)));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

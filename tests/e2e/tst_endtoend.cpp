#include "civcodec.h"
#include "corvanegui.h"
#include "ic705serial.h"
#include "lcdreading.h"
#include "messagecapture.h"
#include "radioframes.h"
#include "simulatorprocess.h"

#include <QtTest>
#include <QtWidgets>

#include <ctime>
#include <memory>

using RadioFrames::transceive;

namespace {
const CivCodec codec(0xA4, 0xE0);
constexpr int kRx = 435300000;
constexpr int kTx = 145900000;

bool isTransceive(const QByteArray &frame)
{
    return codec.transceiveFrequency(frame) != -1;
}

bool isSetUnselectedVfo(const QByteArray &frame)
{
    return frame.size() == 12 && frame.startsWith(QByteArray::fromHex("fefea4e02501"));
}

int countOf(const QByteArrayList &frames, bool (*matches)(const QByteArray &))
{
    return int(std::count_if(frames.cbegin(), frames.cend(), matches));
}

int doppler(int nominalRx, int nominalTx, int rx)
{
    return nominalTx - int(double(nominalTx) * double(qint64(rx) - nominalRx) / nominalRx);
}

// Corvane's window, controller and serial link in this process, on the simulator's port.
struct Operator
{
    explicit Operator(const QString &port)
    {
        auto *link = new IC705Serial;
        link->useOnlyPort(port);
        window = std::make_unique<CorvaneGui>(nullptr, link);
        window->show();
    }
    template<typename T> T *find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QString status() const { return window->statusBar()->currentMessage(); }
    double spin(const char *name) const { return find<QDoubleSpinBox>(name)->value(); }
    void click(const char *name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    MessageCapture log;
    std::unique_ptr<CorvaneGui> window;
};
} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void programStartsAndFollowsWithoutSync();
    void startUpShowsRadio();
    void syncTracksWholePass_data();
    void syncTracksWholePass();
    void getTakesActualValues();
    void radioNotFound_data();
    void radioNotFound();
    void radioGoingAwayIsShown();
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
    // Every step asked for the uplink once, and nothing else was sent.
    const int steps = countOf(sim.sent(), isTransceive);
    QVERIFY(steps >= 20);
    QTRY_COMPARE(sim.received().count(codec.readTxFrequencyRequest()), steps + 1);
    QTest::qWait(200);
    corvane.terminate();
    QVERIFY(corvane.waitForFinished(5000));
    const QString output = QString::fromLocal8Bit(corvane.readAllStandardError());
    QVERIFY2(output.contains(QStringLiteral("Found transceiver on \"%1\"").arg(sim.portName())),
             qPrintable(output));

    const QByteArrayList received = sim.received();
    QCOMPARE(received.mid(0, 3),
             (QByteArrayList {codec.readIdRequest(), codec.readFrequencyRequest(),
                              codec.readTxFrequencyRequest()}));
    QCOMPARE(received.size(), steps + 3);
}

void TestEndToEnd::startUpShowsRadio()
{
    SimulatorProcess sim({"--no-pass"});
    Operator op(sim.portName());
    QCOMPARE(op.status(), QStringLiteral("Communication established on %1.").arg(sim.portName()));
    QVERIFY(op.find<QPushButton>("syncButton")->isEnabled());
    QVERIFY(op.find<QPushButton>("readNominalButton")->isEnabled());
    QTRY_COMPARE(op.spin("nominalTxFrequency"), kTx / 1000.0);
    QCOMPARE(op.spin("nominalRxFrequency"), kRx / 1000.0);
    QVERIFY(lcdShows(op.find<QLCDNumber>("actualRxFrequency"), "435.300.00"));
    QVERIFY(lcdShows(op.find<QLCDNumber>("actualTxFrequency"), "145.900.00"));
    QCOMPARE(sim.received(),
             (QByteArrayList {codec.readIdRequest(), codec.readFrequencyRequest(),
                              codec.readTxFrequencyRequest()}));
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
    QTRY_COMPARE(countOf(sim.received(), isSetUnselectedVfo), countOf(sim.sent(), isTransceive));
    QTRY_VERIFY(codec.txFrequencyReply(sim.sent().last()) != -1);

    QList<int> knob;
    for (const QByteArray &frame : sim.sent()) {
        if (isTransceive(frame))
            knob.append(codec.transceiveFrequency(frame));
    }
    QByteArrayList retunes;
    for (const QByteArray &frame : sim.received()) {
        if (isSetUnselectedVfo(frame))
            retunes.append(frame);
    }
    QVERIFY2(knob.size() >= 30, qPrintable(QString::number(knob.size())));
    QCOMPARE(retunes.size(), knob.size());
    for (int i = 0; i < knob.size(); ++i) {
        QCOMPARE(retunes.at(i).toHex(' '),
                 codec.setVfoFrequencyRequest(doppler(kRx, kTx, knob.at(i)), 0x01).toHex(' '));
    }
    const int lastTx = doppler(kRx, kTx, knob.last());
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualTxFrequency"),
                         CorvaneGui::formatFrequency(lastTx)));
    QVERIFY(lcdShows(op.find<QLCDNumber>("actualRxFrequency"),
                     CorvaneGui::formatFrequency(knob.last())));
    // Tracking never asks for the uplink more than once a step.
    QCOMPARE(sim.received().count(codec.readTxFrequencyRequest()), knob.size() + 1);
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
    QTest::newRow("echo-back on") << "--echo";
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
    QCOMPARE(sim.received(), QByteArrayList {codec.readIdRequest()});
}

// The cable pulled mid-pass: the window must say so and stop looking as if it tracked, and the
// program must not spin on the dead port.
void TestEndToEnd::radioGoingAwayIsShown()
{
    SimulatorProcess sim({"--duration", "20", "--shift", "3000", "--step", "10"});
    Operator op(sim.portName());
    QTRY_COMPARE(op.spin("nominalTxFrequency"), kTx / 1000.0);
    op.click("syncButton");
    QTRY_VERIFY_WITH_TIMEOUT(countOf(sim.received(), isSetUnselectedVfo) > 0, 10000);

    sim.kill();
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

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

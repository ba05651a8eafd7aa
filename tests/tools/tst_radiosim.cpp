// SPDX-License-Identifier: GPL-3.0-or-later
#include "civcodec.h"
#include "framesplitter.h"
#include "simulatorprocess.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
const CivCodec codec(0xA4, 0xE0);

// The frequency a knob report carries, or -1 for any other frame.
int reported(const QByteArray &frame)
{
    const CivCodec::Message message = codec.decode(frame);
    return message.kind == CivCodec::Kind::Report ? message.value : -1;
}

// A controller on the simulator's port, reading every chunk separately.
class Client
{
public:
    explicit Client(const QString &port)
        : fd(::open(port.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    { }
    ~Client()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool isOpen() const { return fd >= 0; }
    void write(const QByteArray &bytes)
    {
        QVERIFY(::write(fd, bytes.constData(), bytes.size()) == bytes.size());
    }
    // The reads that arrive within `ms`, one entry per read.
    QByteArrayList reads(int ms, int untilBytes = 1 << 20)
    {
        QByteArrayList chunks;
        QElapsedTimer clock;
        clock.start();
        int total = 0;
        while (total < untilBytes && clock.elapsed() < ms) {
            pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, 10) != 1)
                continue;
            char buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                chunks.append(QByteArray(buffer, int(n)));
                total += int(n);
            }
        }
        return chunks;
    }

private:
    int fd;
};

#ifdef CORVANE_RIGCTL
// What hamlib's IC-705 backend prints for one command against the simulator, on one line.
QString hamlib(const SimulatorProcess &sim, const QStringList &command)
{
    QProcess process;
    process.start(QStringLiteral(CORVANE_RIGCTL),
                  QStringList {"-m", "3085", "-r", sim.portName(), "-s", "115200"} + command);
    process.waitForFinished(20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).simplified();
}
#endif

QByteArray joined(const QByteArrayList &chunks)
{
    return chunks.join();
}
} // namespace

class TestRadioSim : public QObject
{
    Q_OBJECT

private slots:
    void answersAndLogs();
    void clientsComeAndGo();
    void faults_data();
    void faults();
    void passStartsWhenClientSpeaks();
    void frontPanelFromControlChannels();
    void knobTurnsDuringIdentity();
    void pacedLineTakesItsTime();
    void pacedRequestArrivesWhole();
    void knobReportsQueueOrMerge_data();
    void knobReportsQueueOrMerge();
    void transceiveOffSendsNoReports();
    void hamlibReadsAndSetsFrequency();
    void hamlibSeesTransmitterAndSplit();
    void rehearsalPassBeginsInAMinute_data();
    void rehearsalPassBeginsInAMinute();
};

void TestRadioSim::answersAndLogs()
{
    SimulatorProcess sim({"--no-pass", "--rx", "145800000", "--tx", "435000000"});
    QVERIFY(sim.isRunning());
    QVERIFY(sim.portName().startsWith("/dev/"));
    Client client(sim.portName());
    QVERIFY(client.isOpen());
    client.write(codec.readIdRequest() + codec.readFrequencyRequest());
    QCOMPARE(joined(client.reads(2000, 19)).toHex(' '),
             (codec.idReply() + QByteArray::fromHex("fefee0a4030000804501fd")).toHex(' '));

    const auto log = sim.log();
    QCOMPARE(log.size(), 4);
    QVERIFY(log.at(0).in() && !log.at(1).in() && log.at(2).in() && !log.at(3).in());
    QCOMPARE(log.at(0).frame, codec.readIdRequest());
    QCOMPARE(log.at(3).frame, QByteArray::fromHex("fefee0a4030000804501fd"));
    for (int i = 1; i < log.size(); ++i)
        QVERIFY(log.at(i).seconds >= log.at(i - 1).seconds);
}

void TestRadioSim::clientsComeAndGo()
{
    SimulatorProcess sim({"--no-pass"});
    for (int i = 0; i < 3; ++i) {
        Client client(sim.portName());
        client.write(codec.readIdRequest());
        QCOMPARE(joined(client.reads(2000, 8)).toHex(' '), codec.idReply().toHex(' '));
    }
}

void TestRadioSim::faults_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("minReads");
    QTest::addColumn<int>("minDelayMs");

    QTest::newRow("echo") << QStringList {"--echo"} << codec.readIdRequest() + codec.idReply() << 1
                          << 0;
    QTest::newRow("split replies") << QStringList {"--split-replies"} << codec.idReply() << 2 << 0;
    QTest::newRow("reply delay") << QStringList {"--reply-delay", "300"} << codec.idReply() << 1
                                 << 250;
    QTest::newRow("silent") << QStringList {"--silent"} << QByteArray() << 0 << 0;
}

void TestRadioSim::faults()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    QFETCH(int, minReads);
    QFETCH(int, minDelayMs);

    SimulatorProcess sim(options << "--no-pass");
    Client client(sim.portName());
    QElapsedTimer clock;
    clock.start();
    client.write(codec.readIdRequest());
    const QByteArrayList reads = client.reads(expected.isEmpty() ? 500 : 2000, expected.size());
    QCOMPARE(joined(reads).toHex(' '), expected.toHex(' '));
    QVERIFY(reads.size() >= minReads);
    QVERIFY(clock.elapsed() >= minDelayMs);

    // The silent radio still answers everything else.
    client.write(codec.readFrequencyRequest());
    QCOMPARE(joined(client.reads(2000, 11 + (options.contains("--echo") ? 6 : 0)))
                     .right(11)
                     .toHex(' '),
             QByteArray::fromHex("fefee0a4030000303504fd").toHex(' '));
}

void TestRadioSim::passStartsWhenClientSpeaks()
{
    SimulatorProcess sim({"--duration", "1", "--shift", "1000", "--step", "100"});
    Client client(sim.portName());
    QTest::qWait(300);
    QVERIFY(client.reads(100).isEmpty());

    client.write(codec.readFrequencyRequest());
    QThread::msleep(1500);
    FrameSplitter splitter;
    QList<int> knob;
    for (const QByteArray &chunk : client.reads(200)) {
        for (const QByteArray &frame : splitter.feed(chunk)) {
            if (frame.startsWith(QByteArray::fromHex("fefe00a400")))
                knob.append(reported(frame));
        }
    }
    // From +1 kHz down to -1 kHz around 435.3 MHz in 100 Hz steps, each step sent once.
    QVERIFY2(knob.size() >= 10, qPrintable(QString::number(knob.size())));
    QCOMPARE(knob.last(), 435299000);
    for (int i = 1; i < knob.size(); ++i) {
        QVERIFY(knob.at(i) < knob.at(i - 1));
        QCOMPARE(knob.at(i) % 100, 0);
    }
}

// The front panel is worked from standard input and from a named pipe; each action's frames go
// out as the radio sends them, and the state shows in what it answers afterwards.
void TestRadioSim::frontPanelFromControlChannels()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("panel");
    SimulatorProcess sim({"--no-pass", "--control", fifo});
    Client client(sim.portName());
    QVERIFY(sim.command("tune 435301000"));
    QCOMPARE(joined(client.reads(2000, 11)).toHex(' '),
             QByteArray::fromHex("fefe00a4000010303504fd").toHex(' '));

    QFile pipe(fifo);
    QVERIFY(pipe.open(QIODevice::WriteOnly));
    pipe.write("swap\n");
    pipe.flush();
    QCOMPARE(joined(client.reads(2000, 19)).toHex(' '),
             QByteArray::fromHex("fefe00a4000000904501fd fefe00a4010101fd").toHex(' '));

    QVERIFY(sim.command("split off; ptt on"));
    client.write(QByteArray::fromHex("fefea4e00ffd fefea4e01c00fd"));
    QCOMPARE(joined(client.reads(2000, 15)).toHex(' '),
             QByteArray::fromHex("fefee0a40f00fd fefee0a41c0001fd").toHex(' '));
    QVERIFY(!sim.command("fly to the moon"));
}

// With the knob turning, the identity reply shares its read with a transceive frame.
void TestRadioSim::knobTurnsDuringIdentity()
{
    SimulatorProcess sim({"--no-pass", "--knob-during-id"});
    Client client(sim.portName());
    client.write(codec.readIdRequest());
    const QByteArrayList reads = client.reads(2000, 19);
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.at(0).toHex(' '),
             QByteArray::fromHex("fefe00a4001000303504fd fefee0a41900a4fd").toHex(' '));
}

// At 115200 baud a byte takes 86.8 us each way: 40 reads of the operating frequency are 240
// bytes in (20.8 ms) and 440 bytes of answers out (38.2 ms), which follow the requests.
void TestRadioSim::pacedLineTakesItsTime()
{
    SimulatorProcess sim({"--no-pass", "--baud", "115200"});
    Client client(sim.portName());
    QElapsedTimer clock;
    clock.start();
    client.write(codec.readFrequencyRequest().repeated(40));
    const QByteArray answers = joined(client.reads(3000, 440));
    const qint64 took = clock.elapsed();
    QCOMPARE(answers, QByteArray::fromHex("fefee0a4030000303504fd").repeated(40));
    QVERIFY2(took >= 38, qPrintable(QStringLiteral("%1 ms").arg(took)));
}

// A request is taken only once its last byte has crossed the line: twelve bytes in take
// 1.04 ms and the six of the OK 0.52 ms, however long the line rested before.
void TestRadioSim::pacedRequestArrivesWhole()
{
    SimulatorProcess sim({"--no-pass", "--baud", "115200"});
    Client client(sim.portName());
    client.write(codec.readFrequencyRequest());
    QCOMPARE(joined(client.reads(2000, 11)).size(), 11);
    QTest::qWait(50);
    QElapsedTimer clock;
    clock.start();
    client.write(QByteArray::fromHex("fefea4e0250100009045 01fd"));
    QCOMPARE(joined(client.reads(2000, 6)), QByteArray::fromHex("fefee0a4fbfd"));
    const qint64 tookUs = clock.nsecsElapsed() / 1000;
    QVERIFY2(tookUs >= 1560, qPrintable(QStringLiteral("%1 us").arg(tookUs)));
}

void TestRadioSim::knobReportsQueueOrMerge_data()
{
    QTest::addColumn<bool>("queued");
    QTest::newRow("each report queued") << true;
    QTest::newRow("unsent reports merged") << false;
}

// 200 steps at 2000 a second need 2200 bytes of line, 0.19 s at 115200 baud: more than the
// 0.1 s they take. Queued, every step arrives, in order; merged, some are replaced.
void TestRadioSim::knobReportsQueueOrMerge()
{
    QFETCH(bool, queued);
    QStringList options {"--no-pass", "--baud", "115200"};
    if (queued)
        options << "--queue-reports";
    SimulatorProcess sim(options);
    Client client(sim.portName());
    QVERIFY(sim.command("spin 10 200 2000"));
    const QByteArray stream = joined(client.reads(3000, queued ? 2200 : 1 << 20));
    FrameSplitter splitter;
    QList<int> steps;
    for (const QByteArray &frame : splitter.feed(stream))
        steps.append(reported(frame));
    QCOMPARE(steps.last(), 435300000 + 2000);
    if (queued) {
        QCOMPARE(steps.size(), 200);
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(steps.at(i), 435300000 + 10 * (i + 1));
    } else {
        QVERIFY2(steps.size() < 200, qPrintable(QString::number(steps.size())));
    }
}

// CI-V Transceive off: the knob turns silently; the radio still answers reads.
void TestRadioSim::transceiveOffSendsNoReports()
{
    SimulatorProcess sim({"--no-pass", "--transceive-off"});
    Client client(sim.portName());
    QVERIFY(sim.command("step 100"));
    QVERIFY(client.reads(200).isEmpty());
    client.write(codec.readFrequencyRequest());
    QCOMPARE(joined(client.reads(2000, 11)), QByteArray::fromHex("fefee0a4030001303504fd"));
    client.write(QByteArray::fromHex("fefea4e01a050131fd"));
    QCOMPARE(joined(client.reads(2000, 10)), QByteArray::fromHex("fefee0a41a05013100fd"));
}

void TestRadioSim::hamlibReadsAndSetsFrequency()
{
#ifndef CORVANE_RIGCTL
    QSKIP("rigctl is not installed (scripts/test installs it)");
#else
    SimulatorProcess sim({"--no-pass", "--rx", "435300000", "--tx", "145900000"});
    auto rigctl = [&sim](const QStringList &command) { return hamlib(sim, command); };
    QCOMPARE(rigctl({"f"}), QStringLiteral("435300000"));
    rigctl({"F", "435312340"});
    QCOMPARE(rigctl({"f"}), QStringLiteral("435312340"));
    QVERIFY(sim.received().contains(codec.readFrequencyRequest())
            || sim.received().contains(QByteArray::fromHex("fefea4e02500fd")));
#endif
}

// Hamlib's IC-705 backend, an independent client, sees the transmitter and split as the
// simulator models them: keyed in split, the radio operates on the uplink.
void TestRadioSim::hamlibSeesTransmitterAndSplit()
{
#ifndef CORVANE_RIGCTL
    QSKIP("rigctl is not installed (scripts/test installs it)");
#else
    SimulatorProcess sim({"--no-pass", "--rx", "435300000", "--tx", "145900000"});
    auto rigctl = [&sim](const QStringList &command) { return hamlib(sim, command); };
    QCOMPARE(rigctl({"t"}), QStringLiteral("0"));
    QCOMPARE(rigctl({"s"}), QStringLiteral("1 VFOB"));
    QCOMPARE(rigctl({"i"}), QStringLiteral("145900000"));
    QVERIFY(sim.command("ptt on"));
    QCOMPARE(rigctl({"t"}), QStringLiteral("1"));
    QCOMPARE(rigctl({"f"}), QStringLiteral("145900000"));
    QVERIFY(sim.command("ptt off; split off"));
    QCOMPARE(rigctl({"s"}).left(1), QStringLiteral("0"));
    QCOMPARE(rigctl({"f"}), QStringLiteral("435300000"));
#endif
}

void TestRadioSim::rehearsalPassBeginsInAMinute_data()
{
    QTest::addColumn<QString>("satellite");
    QTest::addColumn<QString>("observer");
    QTest::newRow("RS-44 from Berlin") << "RS-44" << "52.52,13.40";
    QTest::newRow("SO-50 from Sydney") << "SO-50" << "-33.87,151.21";
}

// The set made for now is the satellite's orbit moved in time: the oracle (python3-sgp4, its
// own search) finds its pass a minute after the simulator started, at a good height.
void TestRadioSim::rehearsalPassBeginsInAMinute()
{
    QFETCH(QString, satellite);
    QFETCH(QString, observer);
    QTemporaryDir dir;
    const QString made = dir.filePath("now.tle");
    const double startJd = 2440587.5 + double(QDateTime::currentMSecsSinceEpoch()) / 86'400'000.0;
    SimulatorProcess sim({"--satellite", satellite, "--tle", CORVANE_REHEARSAL_SETS,
                          "--observer", observer, "--rehearse", made});
    QVERIFY(sim.isRunning());
    QFile sets(made);
    QVERIFY(sets.open(QIODevice::ReadOnly));
    const QByteArray number = sets.readAll().split('\n').value(1).mid(2, 5);
    const QStringList place = observer.split(',');
    QProcess oracle;
    oracle.start(CORVANE_PYTHON, {CORVANE_ORBIT_ORACLE, "passes", made, QString::fromLatin1(number),
                                  place.at(0), place.at(1), "0",
                                  QString::number(startJd, 'f', 8), "1"});
    QVERIFY(oracle.waitForFinished(60000));
    const QList<QByteArray> first = oracle.readAllStandardOutput().split('\n').value(0).split(' ');
    QVERIFY2(first.size() >= 6, oracle.readAllStandardError().constData());
    const double aosSeconds = (first.at(0).toDouble() - startJd) * 86400;
    QVERIFY2(std::fabs(aosSeconds - 60) < 3, qPrintable(QString::number(aosSeconds)));
    QVERIFY(first.at(3).toDouble() >= 30);
}

QTEST_GUILESS_MAIN(TestRadioSim)
#include "tst_radiosim.moc"

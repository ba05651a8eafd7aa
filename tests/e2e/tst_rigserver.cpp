// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlibrigstate.h"
#include "operator.h"
#include "rigserver.h"
#include "sanitized.h"
#include "simulatorprocess.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <cstdio>
#include <unistd.h>

namespace {
constexpr int kRx = 435300000; // the simulator's downlink and uplink
constexpr int kTx = 145900000;

QByteArray setOperating(int hz) // FE FE A4 E0 05 <frequency> FD, spelled out here
{
    return QByteArray::fromHex("fefea4e005") + RadioFrames::bcd(hz) + QByteArray::fromHex("fd");
}

// A program on the network, one line at a time.
struct Client
{
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(2000);
    }
    // Sends `line` and waits until `expected` has come, or what came instead after 3 s.
    // A connection the server closed has no more to say.
    QByteArray ask(const QByteArray &line, const QByteArray &expected)
    {
        socket.write(line + '\n');
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < expected.size() && clock.elapsed() < 3000
               && socket.state() == QAbstractSocket::ConnectedState) {
            QTest::qWait(5);
            got += socket.readAll();
        }
        return got + socket.readAll();
    }
    bool closedByServer()
    {
        QElapsedTimer clock;
        clock.start();
        while (socket.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < 3000)
            QTest::qWait(5);
        return socket.state() == QAbstractSocket::UnconnectedState;
    }
    QTcpSocket socket;
};

// Hamlib's own network client, run beside the event loop that serves it.
QString rigctl(quint16 port, const QStringList &command)
{
    QProcess process;
    process.start(QStringLiteral("rigctl"),
                  QStringList {"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(port)}
                          + command);
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 15000)
        QTest::qWait(10);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A TCP port free a moment ago, for the program to take; 0 if none could be had.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The program itself, with `arguments`, on the offscreen platform.
void startProgram(QProcess &corvane, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    corvane.setProcessEnvironment(environment);
    corvane.start(QStringLiteral(CORVANE_BINARY), arguments);
}

// TCP sockets in the listening state that process `pid` holds, from Linux's /proc.
int listeningSockets(qint64 pid)
{
    QSet<QString> listening;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n').mid(1)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 9 && fields.at(3) == "0A") // TCP_LISTEN
                listening.insert(QString::fromLatin1(fields.at(9)));
        }
    }
    int count = 0;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = fds.filePath(fd).toLocal8Bit();
        if (::readlink(path.constData(), target, sizeof target - 1) <= 0)
            continue;
        const QString link = QString::fromLatin1(target); // socket:[INODE]
        if (link.startsWith(QLatin1String("socket:[")))
            count += listening.contains(link.mid(8).chopped(1));
    }
    return count;
}

struct Served
{
    explicit Served(const QStringList &simulator = {"--no-pass"},
                    const RigServerOptions &options = {})
        : sim(simulator)
        , op(sim.portName())
        , server(std::make_unique<RigServer>(op.controller.get(), options))
    {
        // As main() composes it.
        if (server->listen(QHostAddress::LocalHost, 0))
            op.window->showRigServer(server.get());
        port = server->port();
    }
    SimulatorProcess sim;
    Operator op;
    std::unique_ptr<RigServer> server; // destroyed first: its last word may be a key-up
    quint16 port = 0;
};
} // namespace

class TestRigServer : public QObject
{
    Q_OBJECT

private slots:
    void hamlibClientReadsAndSets_data();
    void hamlibClientReadsAndSets();
    void clientSequences_data();
    void clientSequences();
    void downlinkFromAClientMovesTheUplink();
    void downlinkCrossingAKeyDownIsRepairedInTheOver_data();
    void downlinkCrossingAKeyDownIsRepairedInTheOver();
    void hamlibLibraryLandsWhereRigctldPutsIt_data();
    void hamlibLibraryLandsWhereRigctldPutsIt();
    void hamlibLibraryWhileTracking();
    void uplinkIsSyncsWhileTracking();
    void clientThatStopsSendingIsAnswered_data();
    void clientThatStopsSendingIsAnswered();
    void hostileInput_data();
    void hostileInput();
    void manyClientsAtOnce();
    void clientsComeAndGoWhileTracking();
    void portTakenIsSaid();
    void clientKeysAndDownlinkWaitsForKeyUp();
    void gpredictStaysEngagedAcrossAnOver();
    void keyIsLetUpWhenItsClientGoes_data();
    void keyIsLetUpWhenItsClientGoes();
    void keyNobodyHoldsComesUpWhenTheRadioIsBack_data();
    void keyNobodyHoldsComesUpWhenTheRadioIsBack();
    void noCatPttWhenTheOperatorSaysSo();
    void clientSetsRaceTheKeyNoMoreThanTheKnob();
    void programOptions_data();
    void programOptions();
    void everySignalUnkeys_data();
    void everySignalUnkeys();
    void lostDisplayUnkeys();
};

void TestRigServer::hamlibClientReadsAndSets_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QByteArray>("radioGot"); // a frame the radio must have received, or none

    QTest::newRow("f") << QStringList {"f"} << "435300000" << QByteArray();
    QTest::newRow("F") << QStringList {"F", "435301000"} << "" << setOperating(435301000);
    QTest::newRow("I") << QStringList {"I", "145901000"} << "" << setUplink(145901000);
    QTest::newRow("s") << QStringList {"s"} << "1\nVFOB" << QByteArray();
    QTest::newRow("t") << QStringList {"t"} << "0" << QByteArray();
    QTest::newRow("m") << QStringList {"m"} << "USB\n3000" << QByteArray();
    // get_split_freq, as Hamlib 4.5's library asks it: VFO B selected around the read.
    QTest::newRow("i") << QStringList {"i"} << "145900000" << QByteArray();
    QTest::newRow("S 1 VFOB, split already on")
            << QStringList {"S", "1", "VFOB"} << "" << QByteArray();
    QTest::newRow("S 0 with Sync released switches split off")
            << QStringList {"S", "0", "VFOA"} << "" << QByteArray::fromHex("fefea4e00f00fd");
    // WSJT-X's Data/Pkt: USB with the data mode on, the filter kept.
    QTest::newRow("M PKTUSB") << QStringList {"M", "PKTUSB", "-1"} << ""
                              << QByteArray::fromHex("fefea4e01a060101fd");
    // The client un-keys when it ends (it disconnects).
    QTest::newRow("T 1") << QStringList {"T", "1"} << "" << QByteArray::fromHex("fefea4e01c0001fd");
    QTest::newRow("the radio's ranges, as the client read them from \\dump_state")
            << QStringList {"dump_state"} << "" << QByteArray();
}

void TestRigServer::hamlibClientReadsAndSets()
{
    QFETCH(QStringList, command);
    QFETCH(QString, printed);
    QFETCH(QByteArray, radioGot);
    if (QStandardPaths::findExecutable(QStringLiteral("rigctl")).isEmpty())
        QSKIP("rigctl is not installed (scripts/test installs it)");

    Served s;
    const QString out = rigctl(s.port, command);
    if (command.first() == QLatin1String("dump_state")) {
        // The client refuses a server whose state it cannot read; this is what it understood.
        for (const char *range :
             {"30000.000000 199999999.000000", "400000000.000000 470000000.000000",
              "144000000.000000 148000000.000000"})
            QVERIFY2(out.contains(QLatin1String(range)), qPrintable(out.left(600)));
        // As rigctld for the IC-705 says: with a get_vfo, WSJT-X 2.6.1 takes a path that shows
        // 0 Hz as its dial while it transmits.
        QVERIFY(HamlibRigState::dumpState(true).contains("\nhas_get_vfo=0\n"));
    } else {
        QCOMPARE(out, printed);
    }
    if (!radioGot.isEmpty())
        QTRY_VERIFY(s.sim.received().contains(radioGot));
}

// What Gpredict (its rigctld protocol, downlink only) and WSJT-X (through Hamlib's network
// client, as rigctl -m 2 opens it) send, and rigctld's answers for an IC-705.
void TestRigServer::clientSequences_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArrayList>("replies");

    QTest::newRow("Gpredict, downlink only")
            << QByteArrayList {"f", "F 435301000", "f", "F 435300500", "f"}
            << QByteArrayList {"435300000\n", "RPRT 0\n", "435301000\n", "RPRT 0\n", "435300500\n"};
    QTest::newRow("WSJT-X: Hamlib's network client opening, then polling")
            << QByteArrayList {"\\chk_vfo",       "f", "f", "s",           "m",
                               "\\get_powerstat", "f", "t", "+\\get_freq", "q"}
            << QByteArrayList {
                       "0\n",         "435300000\n", "435300000\n",
                       "1\nVFOB\n",   "USB\n3000\n", "1\n",
                       "435300000\n", "0\n",         "get_freq:\nFrequency: 435300000\nRPRT 0\n",
                       "RPRT 0\n"};
    QTest::newRow("a set and a read in one packet: the read gives the new values")
            << QByteArrayList {"F 435301000\nf", "I 145901000\ni"}
            << QByteArrayList {"RPRT 0\n435301000\n", "RPRT 0\n145901000\n"};
    QTest::newRow("CQRLOG polls several on a line, each answered in its own form")
            << QByteArrayList {"fmv", "+f +m +v", "f ;F 435301000 |f"}
            << QByteArrayList {"435300000\nUSB\n3000\nVFOA\n",
                               "get_freq:\nFrequency: 435300000\nRPRT 0\nget_mode:\nMode: USB\n"
                               "Passband: 3000\nRPRT 0\nget_vfo:\nVFO: VFOA\nRPRT 0\n",
                               "435300000\nset_freq: 435301000;RPRT 0\n"
                               "get_freq:|Frequency: 435301000|RPRT 0\n"};
    QTest::newRow("m: the data mode and the filter's width, as the radio says them")
            << QByteArrayList {"m", "DATA ON", "m"}
            << QByteArrayList {"USB\n3000\n", "", "PKTUSB\n3000\n"};
    QTest::newRow("M: WSJT-X's Data/Pkt, the filter kept, then a width asked for")
            << QByteArrayList {"M PKTUSB -1", "m", "M USB 2400", "m", "M FM 0", "m", "M DIGI 0"}
            << QByteArrayList {"RPRT 0\n", "PKTUSB\n3000\n", "RPRT 0\n", "USB\n2400\n",
                               "RPRT 0\n", "FM\n15000\n",    "RPRT -1\n"};
    QTest::newRow("V chooses the VFO f and F address: B is the uplink")
            << QByteArrayList {"V VFOB", "v", "f", "F 145901000", "V VFOA", "f", "V VFOC"}
            << QByteArrayList {"RPRT 0\n", "VFOB\n",      "145900000\n", "RPRT 0\n",
                               "RPRT 0\n", "435300000\n", "RPRT -1\n"};
    QTest::newRow("Hamlib 4.6's library: split on before the split frequency")
            << QByteArrayList {"\\chk_vfo", "S 1 VFOB", "I 145901000", "i", "s", "S 1 VFOA"}
            << QByteArrayList {"0\n",         "RPRT 0\n",  "RPRT 0\n",
                               "145901000\n", "1\nVFOB\n", "RPRT -1\n"};
    // As rigctld -m 3085 reads them: one answer for each command, its arguments taken with it
    // (rigctld answers N 100 and w 1A 05 with one line each, zz with two); a command nobody
    // knows takes the rest of its line, where rigctld says nothing at all.
    QTest::newRow("one answer for each command, whatever its arguments")
            << QByteArrayList {"N 100", "\\send_cmd 1A 05", "w 1A 05", "Y 1 0", "zz", "% 1 2", "f"}
            << QByteArrayList {"RPRT -11\n", "RPRT -11\n", "RPRT -11\n", "RPRT -11\n",
                               "RPRT -11\nRPRT -11\n", "RPRT -11\n", "435300000\n"};
    // rigctld 4.5.4 takes FM-D and AM-D (and answers with them); PKTFM is answered here, as
    // older clients read it, with the width of the filter in use as the radio says it. WFM has
    // one width, which rigctld gives as 0.
    QTest::newRow("Hamlib 4.5's FM-D and AM-D, and WFM")
            << QByteArrayList {"M FM-D 0", "m", "M AM-D 0", "m", "M WFM 0", "m"}
            << QByteArrayList {"RPRT 0\n", "PKTFM\n15000\n", "RPRT 0\n", "PKTAM\n7000\n",
                               "RPRT 0\n", "WFM\n0\n"};
    QTest::newRow("commands not served answer, never silence")
            << QByteArrayList {"V VFOC", "J 100", "X USB 2400", "\\set_level AF 0.5", "f"}
            << QByteArrayList {"RPRT -1\n", "RPRT -11\n", "RPRT -11\n", "RPRT -11\n",
                               "435300000\n"};
}

void TestRigServer::clientSequences()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArrayList, replies);
    Served s;
    Client client(s.port);
    for (int i = 0; i < lines.size(); ++i) {
        // The radio's own keys, between the client's lines.
        if (lines.at(i) == "DATA ON") {
            QVERIFY(s.sim.command("data on"));
            continue;
        }
        QCOMPARE(client.ask(lines.at(i), replies.at(i)), replies.at(i));
    }
}

void TestRigServer::downlinkFromAClientMovesTheUplink()
{
    Served s;
    s.op.pressSync();
    QVERIFY(s.op.tracking());
    Client gpredict(s.port);
    QCOMPARE(gpredict.ask("F 435302000", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QTRY_VERIFY(s.sim.received().contains(setUplink(doppler(kRx, kTx, 435302000))));
    const QByteArrayList got = s.sim.received();
    QVERIFY(got.indexOf(setOperating(435302000))
            < got.indexOf(setUplink(doppler(kRx, kTx, 435302000))));
    QVERIFY(s.op.tracking());
    // Outside the tracked window it is refused, and nothing is sent.
    QCOMPARE(gpredict.ask("F 436000000", "RPRT -1\n"), QByteArray("RPRT -1\n"));
    QTest::qWait(100);
    QVERIFY(!s.sim.received().contains(setOperating(436000000)));
    QVERIFY(s.op.tracking());
}

// Gpredict's F reaches the radio just as the key goes down, faster than any hand: keyed in
// split, the radio makes the transmit VFO the one 05 sets, and would send the whole over on the
// downlink's frequency. The uplink goes back onto the transmit VFO right after the read that
// found it there, in the over; at key-up the receiver is the operator's again. Judged by the
// radio's own frames and its transmitter.
void TestRigServer::downlinkCrossingAKeyDownIsRepairedInTheOver_data()
{
    QTest::addColumn<QStringList>("line");
    QTest::newRow("the simulator's memory-speed line") << QStringList {};
    QTest::newRow("paced as USB at 115200 baud") << QStringList {"--baud", "115200"};
}

void TestRigServer::downlinkCrossingAKeyDownIsRepairedInTheOver()
{
    QFETCH(QStringList, line);
    Served s(QStringList {"--no-pass"} + line);
    s.op.window->setStatusMessageTimeout(0);
    s.op.pressSync();
    QVERIFY(s.op.tracking());
    QTRY_VERIFY(!s.sim.received().isEmpty());
    QTest::qWait(200);
    // The key down between the radio's "receiving" and the 05 that follows it.
    QVERIFY(s.sim.command("ptt before fefea4e005 1"));
    Client gpredict(s.port);
    QCOMPARE(gpredict.ask("F 435302000", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QTRY_VERIFY(s.sim.transmitting());
    // The uplink written back to the transmit VFO (25 00 addresses it while keyed).
    const QByteArray back
            = RadioFrames::hex("fefea4e02500") + RadioFrames::bcd(kTx) + RadioFrames::hex("fd");
    QTRY_VERIFY(s.sim.received().contains(back));
    double keyedAt = -1;
    double backAt = -1;
    int questions = 0; // frames Corvane sent between the key-down and the repair
    for (const SimulatorProcess::LogEntry &e : s.sim.log()) {
        if (e.kind == SimulatorProcess::LogEntry::Ptt && e.frame == "on")
            keyedAt = e.seconds;
        else if (keyedAt >= 0 && backAt < 0 && e.in() && e.frame == back)
            backAt = e.seconds;
        else if (keyedAt >= 0 && backAt < 0 && e.in())
            ++questions;
    }
    QVERIFY(keyedAt >= 0 && backAt > keyedAt);
    std::fprintf(stderr, "transmitting on the downlink's frequency for %.1f ms, %d frames\n",
                 (backAt - keyedAt) * 1000, questions);
    // The check that found the key down (0F, 1C 00), then the read of both VFOs and the
    // transmitter (25 00, 25 01, 1C 03, 1C 00): the repair follows right after it.
    QVERIFY2(questions <= 6,
             qPrintable(QStringLiteral("%1 frames, %2 ms on the downlink's frequency")
                                .arg(questions)
                                .arg((backAt - keyedAt) * 1000, 0, 'f', 1)));
    QTRY_COMPARE(s.op.status(),
                 QStringLiteral("The key went down just as Corvane wrote to the IC705, and it "
                                "transmitted on 435.302000 MHz: the uplink is back on 145.900000 "
                                "MHz."));
    QVERIFY(s.sim.command("ptt off"));
    QTRY_VERIFY(!s.sim.transmitting());
    QTest::qWait(500);
    QVERIFY(s.op.tracking());
    // The downlink and uplink in place: what the radio answers to 03 and 1C 03 now.
    QCOMPARE(gpredict.ask("f", "\n").trimmed().toInt(), kRx);
}

namespace {
// Hamlib's library through its network rig, in a process of its own: what it read, a word a
// step, or empty if it could not run.
QString hamlibLibrary(quint16 port, const QString &steps)
{
    QProcess python;
    python.start(QStringLiteral(CORVANE_PYTHON),
                 {QStringLiteral(CORVANE_HAMLIB_SEQUENCES), QString::number(port), steps});
    // The server may be in this process: its event loop must run meanwhile.
    QElapsedTimer clock;
    clock.start();
    while (python.state() != QProcess::NotRunning && clock.elapsed() < 15000)
        QTest::qWait(10);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return {};
    return QString::fromLatin1(python.readAllStandardOutput()).trimmed();
}

// The simulator's VFOs as it holds them: "RX_HZ TX_HZ", the receive and the transmit VFO.
QString vfosOf(SimulatorProcess &sim)
{
    const int before = sim.skyLines().size();
    if (!sim.command("settings"))
        return {};
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        for (const QByteArray &line : sim.skyLines().mid(before)) {
            const QList<QByteArray> f = line.split(' '); // settings rx HZ ... tx HZ ...
            if (f.size() >= 11 && f.at(0) == "settings")
                return QString::fromLatin1(f.at(2) + ' ' + f.at(10));
        }
        QTest::qWait(10);
    }
    return {};
}
} // namespace

void TestRigServer::hamlibLibraryLandsWhereRigctldPutsIt_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("split"); // on the radio, before the client connects
    const QList<QPair<const char *, const char *>> sequences {
            {"set the split, then the downlink, read both", "S432150200,F145950300,f,s"},
            {"the downlink, then the split, read both in the other order",
             "F145950300,S432150200,s,f"},
            {"read, set the split, read the downlink", "s,f,S432150250,f,s"},
            {"the split twice, the downlink last", "S432150200,S432160000,F145951000,f,s"}};
    for (const bool split : {true, false}) {
        for (const auto &sequence : sequences)
            QTest::addRow("%s, split %s", sequence.first, split ? "on" : "off")
                    << QString::fromLatin1(sequence.second) << split;
    }
}

// A program linked with Hamlib (python3-hamlib here; WSJT-X and Gpredict link the same library)
// asks Corvane and rigctld -m 3085, each on a simulator of its own started alike, through the
// same calls: each reads the same and leaves the radio's VFOs the same. rigctld is the oracle.
// Sync released: the uplink is the client's to set.
void TestRigServer::hamlibLibraryLandsWhereRigctldPutsIt()
{
    QFETCH(QString, steps);
    QFETCH(bool, split);
    if (QStandardPaths::findExecutable(QStringLiteral("rigctld")).isEmpty())
        QSKIP("rigctld is not installed (scripts/test installs it)");
    if (QProcess::execute(QStringLiteral(CORVANE_PYTHON), {"-c", "import Hamlib"}) != 0)
        QSKIP("python3-hamlib is not installed (scripts/test installs it)");
    const QStringList start {"--no-pass", "--rx", "145900000", "--tx", "432100000"};
    SimulatorProcess forRigctld(start);
    const quint16 rigctldPort = freePort();
    QProcess rigctld;
    rigctld.start(QStringLiteral("rigctld"),
                  {"-m", "3085", "-r", forRigctld.portName(), "-s", "115200", "-t",
                   QString::number(rigctldPort)});
    QVERIFY(rigctld.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!rigctl(rigctldPort, {"f"}).isEmpty(), 10000);

    Served s(start);
    QTRY_VERIFY(!s.sim.received().isEmpty());
    QTest::qWait(200); // both frequencies read
    if (!split) {
        QVERIFY(forRigctld.command("split off"));
        QVERIFY(s.sim.command("split off"));
        QTest::qWait(200);
    }

    const QString fromRigctld = hamlibLibrary(rigctldPort, steps);
    const QString fromCorvane = hamlibLibrary(s.port, steps);
    QVERIFY(!fromRigctld.isEmpty());
    QCOMPARE(fromCorvane, fromRigctld);
    QTest::qWait(200);
    QCOMPARE(vfosOf(s.sim), vfosOf(forRigctld));
    rigctld.terminate();
    rigctld.waitForFinished();
}

// Tracking, the uplink is Sync's: the library's split set is refused, and its downlink read and
// set still address the downlink, for the rest of the connection.
void TestRigServer::hamlibLibraryWhileTracking()
{
    if (QProcess::execute(QStringLiteral(CORVANE_PYTHON), {"-c", "import Hamlib"}) != 0)
        QSKIP("python3-hamlib is not installed (scripts/test installs it)");
    Served s;
    s.op.pressSync();
    QVERIFY(s.op.tracking());
    QCOMPARE(
            hamlibLibrary(s.port, "S145901000,f,F435301000,f,s"),
            QStringLiteral("error -9 435300000 ok 435301000 %1").arg(doppler(kRx, kTx, 435301000)));
    QTRY_VERIFY(s.sim.received().contains(setUplink(doppler(kRx, kTx, 435301000))));
    QVERIFY(s.op.tracking());
}

void TestRigServer::clientThatStopsSendingIsAnswered_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("replies");
    QTest::addColumn<int>("keyDowns");
    QTest::newRow("a read answered at once") << QByteArray("f\n") << QByteArray("435300000\n") << 0;
    QTest::newRow("reads the radio answers, in order")
            << QByteArray("f\nm\nt\n") << QByteArray("435300000\nUSB\n3000\n0\n") << 0;
    // Taken before its end was seen: keyed, and let up as its client goes.
    QTest::newRow("a key-down at once") << QByteArray("T 1\n") << QByteArray("RPRT 0\n") << 1;
    // Served after its end was seen (the reads before it take the radio some 15 ms): nobody
    // would be there to let the key up.
    QTest::newRow("a key-down after it stopped sending is refused")
            << QByteArray("m\nm\nm\nT 1\n")
            << QByteArray("USB\n3000\nUSB\n3000\nUSB\n3000\nRPRT -9\n") << 0;
}

// `printf 'f\n' | nc localhost 4532`: the client shuts down its sending side after its lines
// and reads until the end. rigctld answers every line, then closes.
void TestRigServer::clientThatStopsSendingIsAnswered()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, replies);
    QFETCH(int, keyDowns);
    Served s;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(s.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QCOMPARE(::write(fd, lines.constData(), size_t(lines.size())), ssize_t(lines.size()));
    QCOMPARE(::shutdown(fd, SHUT_WR), 0);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    QByteArray got;
    bool closed = false;
    QDeadlineTimer deadline(5000);
    while (!closed && !deadline.hasExpired()) {
        QTest::qWait(10);
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            got.append(buffer, int(n));
        closed = n == 0;
    }
    ::close(fd);
    QCOMPARE(got, replies);
    QVERIFY(closed);
    QTRY_VERIFY(!s.sim.transmitting());
    QCOMPARE(s.sim.keyDowns(), keyDowns);
}

void TestRigServer::uplinkIsSyncsWhileTracking()
{
    Served s;
    s.op.pressSync();
    Client logger(s.port);
    QCOMPARE(logger.ask("I 145901000", "RPRT -9\n"), QByteArray("RPRT -9\n"));
    QCOMPARE(s.op.status(), QString("rigctld: the uplink is Sync's while it tracks. In WSJT-X: "
                                    "Split None; in Gpredict: radio type RX only."));
    // WSJT-X's Split "Rig": Hamlib's library selects VFO B and sets it there.
    Client wsjtx(s.port);
    QCOMPARE(wsjtx.ask("V VFOB", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(wsjtx.ask("F 435300000", "RPRT -9\n"), QByteArray("RPRT -9\n"));
    QTest::qWait(100);
    QVERIFY(!s.sim.received().contains(setUplink(145901000)));
    QVERIFY(!s.sim.received().contains(setUplink(435300000)));
    QVERIFY(s.op.tracking());
    s.op.pressSync(); // released
    QVERIFY(!s.op.tracking());
    QCOMPARE(logger.ask("I 145901000", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QTRY_VERIFY(s.sim.received().contains(setUplink(145901000)));
}

void TestRigServer::hostileInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closed");

    QTest::newRow("line over the length") << QByteArray(300, 'f') + '\n'
                                          << QByteArray("RPRT -1\n") << true;
    QTest::newRow("endless line") << QByteArray(5000, 'x') << QByteArray("RPRT -1\n") << true;
    QTest::newRow("flood of questions for the radio")
            << QByteArray("t\n").repeated(4000) << QByteArray() << true;
    QTest::newRow("burst of reads") << QByteArray("f\n").repeated(1000)
                                    << QByteArray("435300000\n").repeated(1000) << false;
    QTest::newRow("binary junk") << QByteArray("\x00\xff\x01\x7f\n", 5) << QByteArray("RPRT -11\n")
                                 << false;
    QTest::newRow("downlink beyond the radio")
            << QByteArray("F 1000000000\n") << QByteArray("RPRT -1\n") << false;
    QTest::newRow("uplink in the gap")
            << QByteArray("I 300000000\n") << QByteArray("RPRT -1\n") << false;
    QTest::newRow("negative frequency")
            << QByteArray("F -145900000\n") << QByteArray("RPRT -1\n") << false;
    QTest::newRow("frequency overflow")
            << QByteArray("F 1e400\n") << QByteArray("RPRT -1\n") << false;
    QTest::newRow("half a line") << QByteArray("F 4353") << QByteArray() << false;
}

// Whatever one client sends, the radio gets only frames the codec builds for frequencies it can
// tune, and the next client is served as before.
void TestRigServer::hostileInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, reply);
    QFETCH(bool, closed);
    Served s;
    const int before = s.sim.received().size();
    {
        Client hostile(s.port);
        hostile.socket.write(bytes);
        // Until the whole reply, the connection's end, or a generous while: a loaded machine
        // answers a thousand reads late, never wrongly.
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && (reply.isEmpty() || got.size() < reply.size())
               && hostile.socket.state() == QAbstractSocket::ConnectedState
               && !(reply.isEmpty() && clock.elapsed() >= 300)) {
            QTest::qWait(10);
            got += hostile.socket.readAll();
        }
        got += hostile.socket.readAll();
        if (!reply.isEmpty())
            QVERIFY2(got.startsWith(reply), got.left(40).toHex(' ').constData());
        if (closed)
            QVERIFY(hostile.closedByServer());
        else
            QCOMPARE(hostile.socket.state(), QAbstractSocket::ConnectedState);
    }
    const QByteArrayList sent = s.sim.received().mid(before);
    for (const QByteArray &frame : sent)
        // Reads of the VFOs are fine (the over's VFO is learnt); sets are not: the ratio rule's
        // uplink does not drift.
        QVERIFY2(!frame.startsWith(QByteArray::fromHex("fefea4e005"))
                         && !(frame.startsWith(QByteArray::fromHex("fefea4e025"))
                              && frame.size() == 12),
                 frame.toHex(' ').constData());
    Client next(s.port);
    QCOMPARE(next.ask("f", "435300000\n"), QByteArray("435300000\n"));
    QVERIFY(s.op.buttonsEnabled());
}

void TestRigServer::manyClientsAtOnce()
{
    Served s;
    auto *label = s.op.find<QLabel>("rigServerLabel");
    QVERIFY(label);
    QVERIFY2(label->text().contains(QLatin1String("0 client")), qPrintable(label->text()));
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 20; ++i)
        clients.push_back(std::make_unique<Client>(s.port));
    QTRY_VERIFY(label->text().contains(QLatin1String("16 client")));
    int served = 0;
    int refused = 0;
    for (auto &client : clients) {
        const QByteArray got = client->ask("f", "435300000\n");
        served += got == "435300000\n";
        refused += got.isEmpty() && client->closedByServer();
    }
    QCOMPARE(served, 16);
    QCOMPARE(refused, 4);
    clients.clear();
    QTRY_VERIFY2(label->text().contains(QLatin1String("0 client")), qPrintable(label->text()));
}

// Programs connecting, asking and leaving while the knob moves leave tracking as it was: every
// retune is the rule's value for a step the knob made, and the last is for its final step.
void TestRigServer::clientsComeAndGoWhileTracking()
{
    Served s({"--duration", "2", "--shift", "3000", "--step", "50", "--pass-delay", "500"});
    s.op.pressSync();
    QVERIFY(s.op.tracking());
    QElapsedTimer clock;
    clock.start();
    int answered = 0;
    while (!s.sim.sent().contains(RadioFrames::transceive(kRx - 3000)) && clock.elapsed() < 10000) {
        Client logger(s.port);
        answered += logger.ask("t", "0\n") == "0\n";
        answered += logger.ask("f", "4").startsWith('4');
    }
    QVERIFY(answered > 4);
    QTRY_VERIFY(s.sim.received().contains(setUplink(doppler(kRx, kTx, kRx - 3000))));
    QList<int> knob {kRx}; // where the downlink was when Sync was pressed, and every step
    for (const QByteArray &frame : s.sim.sent()) {
        if (frame.startsWith(QByteArray::fromHex("fefe00a400")) && frame.size() == 11)
            knob.append(int(RadioFrames::bcdValue(frame.mid(5, 5))));
    }
    for (const QByteArray &frame : s.sim.received()) {
        if (!frame.startsWith(QByteArray::fromHex("fefea4e02501")))
            continue;
        bool forAStep = false;
        for (const int rx : qAsConst(knob))
            forAStep = forAStep || setUplink(doppler(kRx, kTx, rx)) == frame;
        QVERIFY2(forAStep, frame.toHex(' ').constData());
    }
    QVERIFY(s.op.tracking());
}

// A port another program listens on: said in the status bar, and Corvane works on without it.
void TestRigServer::portTakenIsSaid()
{
    Served first;
    SimulatorProcess sim({"--no-pass"});
    Operator second(sim.portName());
    RigServer server(second.controller.get());
    QVERIFY(!server.listen(QHostAddress::LocalHost, first.port));
    second.window->showRigServerFailure(QHostAddress(QHostAddress::LocalHost), first.port,
                                        server.errorString());
    QVERIFY2(second.status().startsWith(
                     QStringLiteral("Error: the rig server cannot listen on 127.0.0.1 port %1")
                             .arg(first.port)),
             qPrintable(second.status()));
    QCOMPARE(second.window->rigServerPort(), quint16(0));
    QVERIFY(second.buttonsEnabled());
}

// The real program as an operator starts it: a mistyped option is said at once and nothing
// starts; `--rigctld` serves Hamlib's client; without it nothing listens.
namespace {
const QByteArray kKey = QByteArray::fromHex("fefea4e01c0001fd");
const QByteArray kUnkey = QByteArray::fromHex("fefea4e01c0000fd");

// The frames the radio received while its key was down by CI-V, in order.
QByteArrayList receivedWhileKeyed(const SimulatorProcess &sim)
{
    QByteArrayList keyed;
    bool down = false;
    for (const QByteArray &frame : sim.received()) {
        if (frame == kKey)
            down = true;
        else if (frame == kUnkey)
            down = false;
        else if (down)
            keyed.append(frame);
    }
    return keyed;
}
} // namespace

// WSJT-X transmits with PTT CAT, Gpredict goes on setting the downlink during the over: its sets
// are taken at once, nothing but reads reaches the radio while keyed, and the latest set goes
// to it at key-up; tracking goes on.
void TestRigServer::clientKeysAndDownlinkWaitsForKeyUp()
{
    Served s;
    s.op.pressSync();
    QVERIFY(s.op.tracking());
    Client wsjtx(s.port);
    Client gpredict(s.port);
    QCOMPARE(wsjtx.ask("T 1", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QVERIFY(s.sim.received().contains(kKey));
    QCOMPARE(wsjtx.ask("t", "1\n"), QByteArray("1\n"));
    QCOMPARE(gpredict.ask("F 435301000", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(gpredict.ask("F 435302000", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QTest::qWait(300);
    for (const QByteArray &frame : receivedWhileKeyed(s.sim)) {
        // Reads of the VFOs are fine (the over's VFO is learnt); sets are not: the ratio rule's
        // uplink does not drift.
        QVERIFY2(!frame.startsWith(QByteArray::fromHex("fefea4e005"))
                         && !(frame.startsWith(QByteArray::fromHex("fefea4e025"))
                              && frame.size() == 12),
                 frame.toHex(' ').constData());
    }
    QCOMPARE(wsjtx.ask("T 0", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QTRY_COMPARE(s.op.controller->rxFrequency(), 435'302'000);
    QTRY_COMPARE(s.op.controller->txFrequency(), doppler(kRx, kTx, 435'302'000));
    QVERIFY(s.sim.received().contains(setUplink(doppler(kRx, kTx, 435'302'000))));
    QVERIFY(s.op.tracking());
}

// Gpredict, RX only, PTT status None: the operator keys the radio himself for an over and
// Gpredict goes on following Doppler, thirty sets as it sends them a second apart over thirty
// seconds, here 50 ms apart. Every set is answered RPRT 0 (Gpredict disengages after five
// errors), none is written while keyed, and the last is the downlink at key-up.
void TestRigServer::gpredictStaysEngagedAcrossAnOver()
{
    Served s;
    s.op.pressSync();
    Client gpredict(s.port);
    QCOMPARE(gpredict.ask("f", "435300000\n"), QByteArray("435300000\n"));
    QVERIFY(s.sim.command("ptt on"));
    QTest::qWait(300); // the key-up watch has seen the key down
    const int before = int(s.sim.received().size());
    for (int hz = 435'300'100; hz <= 435'303'000; hz += 100) {
        QCOMPARE(gpredict.ask("F " + QByteArray::number(hz), "RPRT 0\n"), QByteArray("RPRT 0\n"));
        QTest::qWait(50);
    }
    for (const QByteArray &frame : s.sim.received().mid(before))
        // Reads of the VFOs are fine (the over's VFO is learnt); sets are not: the ratio rule's
        // uplink does not drift.
        QVERIFY2(!frame.startsWith(QByteArray::fromHex("fefea4e005"))
                         && !(frame.startsWith(QByteArray::fromHex("fefea4e025"))
                              && frame.size() == 12),
                 frame.toHex(' ').constData());
    QVERIFY(s.sim.command("ptt off"));
    QTRY_COMPARE(s.op.controller->rxFrequency(), 435'303'000);
    QTRY_VERIFY(s.sim.received().contains(setUplink(doppler(kRx, kTx, 435'303'000))));
    QVERIFY(s.op.tracking());
}

void TestRigServer::keyIsLetUpWhenItsClientGoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("gone before the answer") << "gone at once";
    QTest::newRow("gone just after the answer") << "gone after the answer";
    QTest::newRow("the keyed limit passes") << "limit";
    QTest::newRow("T 1 repeated does not extend the limit") << "repeated";
    QTest::newRow("a line of T 1 T 0 keys once") << "chatter";
}

// Judged by the radio's own transmitter, not by the frames sent: the key comes up, whatever
// the client does.
void TestRigServer::keyIsLetUpWhenItsClientGoes()
{
    QFETCH(QString, how);
    RigServerOptions options;
    constexpr int kLimitMs = 1500;
    options.keyedLimit
            = std::chrono::milliseconds(how == "limit" || how == "repeated" ? kLimitMs : 60000);
    Served s({"--no-pass"}, options);
    s.op.window->setStatusMessageTimeout(0);
    QElapsedTimer keyed;
    if (how == "gone at once") {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, s.port);
        QVERIFY(socket.waitForConnected(2000));
        socket.write("T 1\n");
        QVERIFY(socket.waitForBytesWritten(2000));
        socket.abort();
        QTRY_VERIFY(s.sim.keyDowns() == 1); // the key-down on its way went out...
    } else if (how == "gone after the answer") {
        Client wsjtx(s.port);
        QCOMPARE(wsjtx.ask("T 1", "RPRT 0\n"), QByteArray("RPRT 0\n"));
        QTRY_VERIFY(s.sim.transmitting());
    } else if (how == "chatter") {
        Client logger(s.port);
        QByteArray line;
        QByteArray answers;
        for (int i = 0; i < 16; ++i) {
            line += i % 2 ? "T 0 " : "T 1 ";
            answers += i == 0 || i % 2 ? "RPRT 0\n" : "RPRT -9\n";
        }
        QCOMPARE(logger.ask(line.trimmed(), answers), answers);
        QCOMPARE(s.sim.keyDowns(), 1);
        // WSJT-X says "Command rejected by the rig"; Corvane says why.
        QTRY_COMPARE(s.op.status(),
                     QStringLiteral("rigctld: a client keyed again too soon after its last "
                                    "key-down, and Corvane refused it."));
        QTRY_VERIFY(!s.sim.transmitting());
        return;
    } else {
        Client wsjtx(s.port);
        QCOMPARE(wsjtx.ask("T 1", "RPRT 0\n"), QByteArray("RPRT 0\n"));
        keyed.start();
        if (how == "repeated") {
            for (int i = 0; i < 2; ++i) {
                QTest::qWait(kLimitMs / 3);
                QCOMPARE(wsjtx.ask("T 1", "RPRT 0\n"), QByteArray("RPRT 0\n"));
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!s.sim.transmitting(), 3 * kLimitMs);
        QVERIFY2(keyed.elapsed() < kLimitMs + 700, QByteArray::number(keyed.elapsed()));
        // Said once the radio took the key-up.
        QTRY_COMPARE(s.op.status(),
                     QStringLiteral("rigctld: a client kept the transmitter keyed "
                                    "for 1 second(s): Corvane un-keyed it."));
        // It must let the key up itself before it keys again.
        QCOMPARE(wsjtx.ask("T 1", "RPRT -9\n"), QByteArray("RPRT -9\n"));
        QVERIFY(!s.sim.transmitting());
        QCOMPARE(s.op.status(),
                 QStringLiteral("rigctld: a client's key was let up at the limit of 1 second(s); "
                                "Corvane refuses its key-down until it un-keys."));
        QCOMPARE(wsjtx.ask("T 0", "RPRT 0\n"), QByteArray("RPRT 0\n"));
        QCOMPARE(wsjtx.ask("T 1", "RPRT 0\n"), QByteArray("RPRT 0\n"));
        QTRY_VERIFY(s.sim.transmitting());
        return; // and it leaves keyed: the next row's Served starts afresh
    }
    QTRY_VERIFY_WITH_TIMEOUT(!s.sim.transmitting(), 3000);
    QCOMPARE(s.sim.keyDowns(), 1);
}

void TestRigServer::keyNobodyHoldsComesUpWhenTheRadioIsBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("said"); // the status bar once the radio is back
    QTest::newRow("the client leaves while the radio is away")
            << "leaves"
            << "rigctld: the IC705 came back transmitting, its key held by nobody: Corvane "
               "un-keyed it.";
    QTest::newRow("the keyed limit passes while the radio is away")
            << "limit"
            << "rigctld: the IC705 came back transmitting, its key held by nobody: Corvane "
               "un-keyed it.";
    QTest::newRow("the operator's own over, from the front panel") << "front panel"
                                                                   << "";
}

// The radio's port vanishes while a client holds the key, and the radio comes back still
// transmitting. If the key lost its holder meanwhile it comes up at once, and the status bar
// says what happened; an over Corvane did not key is left alone. Judged by the radio's own
// transmitter.
void TestRigServer::keyNobodyHoldsComesUpWhenTheRadioIsBack()
{
    QFETCH(QString, how);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ic705"));
    auto first = std::make_unique<SimulatorProcess>(QStringList {"--no-pass"});
    QVERIFY(QFile::link(first->portName(), name));
    Operator op(Operator::onlyPort(name));
    op.window->setStatusMessageTimeout(0);
    RigServerOptions options;
    constexpr int kLimitMs = 1500;
    options.keyedLimit = std::chrono::milliseconds(kLimitMs);
    RigServer server(op.controller.get(), options);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    op.window->showRigServer(&server);
    QTRY_VERIFY(op.buttonsEnabled());
    auto client = std::make_unique<Client>(server.port());
    if (how == "front panel") {
        QVERIFY(first->command("ptt on"));
        QTRY_VERIFY(first->transmitting());
    }
    QCOMPARE(client->ask("T 1", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QTRY_VERIFY(first->transmitting());

    first->kill();
    QFile::remove(name);
    QTRY_COMPARE(op.status(), QStringLiteral("Error: connection to IC705 lost!"));
    if (how == "limit")
        QTest::qWait(kLimitMs + 200);
    else
        client.reset();
    QTest::qWait(200);

    // Back, still transmitting: a radio keyed over CI-V stays keyed without its computer.
    SimulatorProcess second({"--no-pass"});
    QVERIFY(second.command("ptt on"));
    QTRY_VERIFY(second.transmitting());
    QVERIFY(QFile::link(second.portName(), name));
    QTRY_VERIFY_WITH_TIMEOUT(op.buttonsEnabled(), 4000); // found again
    if (said.isEmpty()) {
        QTest::qWait(2000);
        QVERIFY2(second.transmitting(), "the operator's own over was un-keyed");
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!second.transmitting(), 2000);
    QTRY_COMPARE(op.status(), said);
}

void TestRigServer::noCatPttWhenTheOperatorSaysSo()
{
    RigServerOptions options;
    options.ptt = false;
    Served s({"--no-pass"}, options);
    Client wsjtx(s.port);
    QCOMPARE(wsjtx.ask("T 1", "RPRT -11\n"), QByteArray("RPRT -11\n"));
    QVERIFY(!s.sim.received().contains(kKey));
    QVERIFY(HamlibRigState::dumpState(false).contains("\nptt_type=0x0\n"));
    QVERIFY(HamlibRigState::dumpState(true).contains("\nptt_type=0x1\n"));
}

// The operator keys and un-keys every 7 to 23 ms while a client sets the downlink 300 times. A
// set may reach the radio while it transmits only if the key went down after the radio's last
// "receiving" (the gap between the check and its write, that no controller can close); the
// figures are printed for the performance notes.
void TestRigServer::clientSetsRaceTheKeyNoMoreThanTheKnob()
{
    Served s;
    Client gpredict(s.port);
    QRandomGenerator random(20261215);
    QTimer operatorHand;
    operatorHand.setSingleShot(true);
    bool keyed = false;
    connect(&operatorHand, &QTimer::timeout, this, [&] {
        keyed = !keyed;
        s.sim.command(keyed ? "ptt on" : "ptt off");
        operatorHand.start(int(random.bounded(7, 24)));
    });
    operatorHand.start(10);
    int acknowledged = 0;
    for (int i = 0; i < 300; ++i) {
        const int hz = kRx + (i % 2 ? 1000 : 2000);
        acknowledged += gpredict.ask("F " + QByteArray::number(hz), "RPRT 0\n") == "RPRT 0\n";
    }
    operatorHand.stop();
    QVERIFY(s.sim.command("ptt off"));
    QTest::qWait(300);

    const auto writes = s.sim.keyedWrites([](const QByteArray &frame) {
        return frame.startsWith(QByteArray::fromHex("fefea4e005"));
    });
    // On standard error: the window's message handler takes Qt's messages.
    std::fprintf(stderr,
                 "PTT race: %d sets acknowledged, %d written, %d of them while keyed (the key "
                 "down after the radio's last \"receiving\"), %d foreseeable\n",
                 acknowledged, writes.written, writes.whileKeyed, int(writes.foreseeable.size()));
    QCOMPARE(acknowledged, 300);
    QCOMPARE(writes.foreseeable, QByteArrayList());
}

void TestRigServer::programOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode"); // -1: it runs
    QTest::addColumn<QString>("said");

    QTest::newRow("no port") << QStringList {"--rigctld", "0"} << 2
                             << "--rigctld needs a TCP port from 1 to 65535.";
    QTest::newRow("not a port") << QStringList {"--rigctld", "rig"} << 2
                                << "--rigctld needs a TCP port from 1 to 65535.";
    QTest::newRow("host alone") << QStringList {"--rigctld-host", "0.0.0.0"} << 2
                                << "--rigctld-host needs --rigctld PORT.";
    QTest::newRow("a name not of this computer")
            << QStringList {"--rigctld", "4532", "--rigctld-host", "radio.invalid"} << 2
            << "--rigctld-host radio.invalid is no address of this computer.";
    QTest::newRow("keyed limit of 0")
            << QStringList {"--rigctld", "4532", "--rigctld-ptt-limit", "0"} << 2
            << "--rigctld-ptt-limit needs 1 to 60 minutes.";
    QTest::newRow("served") << QStringList {"--rigctld", "PORT"} << -1 << "";
    QTest::newRow("served on localhost, by name")
            << QStringList {"--rigctld", "PORT", "--rigctld-host", "localhost"} << -1 << "";
    QTest::newRow("not asked for") << QStringList {} << -1 << "";
}

void TestRigServer::programOptions()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    SimulatorProcess sim({"--no-pass"});
    const quint16 port = freePort();
    QVERIFY(port != 0);
    options.replaceInStrings(QStringLiteral("PORT"), QString::number(port));
    QProcess corvane;
    startProgram(corvane, QStringList {"--port", sim.portName()} + options);
    QVERIFY(corvane.waitForStarted());
    if (exitCode >= 0) {
        QVERIFY(corvane.waitForFinished(5000));
        QCOMPARE(corvane.exitCode(), exitCode);
        QVERIFY2(corvane.readAllStandardError().contains(said.toUtf8()), qPrintable(said));
        QVERIFY(sim.received().isEmpty()); // nothing started
        return;
    }
    if (options.isEmpty()) {
        QTRY_VERIFY(!sim.received().isEmpty()); // up and talking to the radio
        QCOMPARE(listeningSockets(corvane.processId()), 0);
        corvane.terminate();
        QVERIFY(corvane.waitForFinished(5000));
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("rigctl")).isEmpty())
        QSKIP("rigctl is not installed (scripts/test installs it)");
    QString out;
    QElapsedTimer clock;
    clock.start();
    while (out.isEmpty() && clock.elapsed() < 10000) // until the program has found the radio
        out = rigctl(port, {"f"});
    QCOMPARE(out, QStringLiteral("435300000"));
    QCOMPARE(listeningSockets(corvane.processId()), 1);
    corvane.terminate();
    QVERIFY(corvane.waitForFinished(5000));
}

namespace {
// The program itself on the simulator, its rig server's client holding the key: false, with
// the test failed, if it never got that far.
bool startKeyed(const SimulatorProcess &sim, QProcess &corvane, QTcpSocket &client,
                const QProcessEnvironment &environment = {})
{
    const quint16 port = freePort();
    if (port == 0)
        return false;
    // As a shell starts it: every signal at its default. This test's own process ignores
    // SIGPIPE (Qt's QProcess does), and a child would inherit that.
    const QStringList arguments {"--default-signal", CORVANE_BINARY, "--port",
                                 sim.portName(),     "--rigctld",    QString::number(port)};
    QProcessEnvironment shell = environment;
    if (shell.isEmpty()) {
        shell = QProcessEnvironment::systemEnvironment();
        shell.insert("QT_QPA_PLATFORM", "offscreen");
    }
    corvane.setProcessEnvironment(shell);
    corvane.start(QStringLiteral("env"), arguments);
    if (!corvane.waitForStarted())
        return false;
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    while (!answer.contains("RPRT 0") && clock.elapsed() < 10000) {
        // Until the program listens and has found the radio.
        client.abort();
        client.connectToHost(QHostAddress::LocalHost, port);
        if (!client.waitForConnected(500)) {
            QTest::qWait(50);
            continue;
        }
        client.write("T 1\n");
        client.waitForReadyRead(2000);
        answer = client.readAll();
    }
    return answer == "RPRT 0\n";
}
} // namespace

void TestRigServer::everySignalUnkeys_data()
{
    QTest::addColumn<int>("signal");
    // Qt's quit: the event loop ends as closing the window would, every destructor runs.
    QTest::newRow("SIGTERM (kill, shutdown)") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::newRow("SIGHUP (logout, the terminal closed)") << int(SIGHUP);
    // The last word: the event loop is never seen again.
    QTest::newRow("SIGQUIT (Ctrl+\\)") << int(SIGQUIT);
    QTest::newRow("SIGUSR1") << int(SIGUSR1);
    QTest::newRow("SIGUSR2") << int(SIGUSR2);
    QTest::newRow("SIGALRM") << int(SIGALRM);
    QTest::newRow("SIGPIPE") << int(SIGPIPE);
    QTest::newRow("SIGABRT (abort)") << int(SIGABRT);
    QTest::newRow("SIGSEGV (a crash)") << int(SIGSEGV);
    QTest::newRow("SIGTSTP (Ctrl+Z)") << int(SIGTSTP);
}

// The program itself, a client holding the key. SIGTERM, SIGINT and SIGHUP end it as closing
// its window would, and the key comes up before it is gone. The signals that end or stop it
// without coming back to its event loop let the key Corvane put down up all the same, then do
// what they always did.
void TestRigServer::everySignalUnkeys()
{
    QFETCH(int, signal);
    SimulatorProcess sim({"--no-pass"});
    QProcess corvane;
    QTcpSocket client;
    QVERIFY(startKeyed(sim, corvane, client));
    QTRY_VERIFY(sim.transmitting());
    // The client still served: its `t`, answered.
    const auto pttRead = [&client] {
        client.readAll();
        client.write("t\n");
        return client.waitForReadyRead(3000) ? client.readAll() : QByteArray();
    };
    ::kill(pid_t(corvane.processId()), signal);
    if (signal == SIGTSTP) {
        // Stopped, not ended: and un-keyed, for the keyed limit cannot run meanwhile.
        QTRY_VERIFY2(!sim.transmitting(), "the transmitter stayed keyed while Corvane stopped");
        QVERIFY(!corvane.waitForFinished(300));
        ::kill(pid_t(corvane.processId()), SIGCONT);
        // Going on as before: the client is served again.
        QCOMPARE(pttRead(), QByteArray("0\n"));
        corvane.terminate();
        QVERIFY(corvane.waitForFinished(5000));
        return;
    }
    // Qt 5's network module ignores SIGPIPE once a socket is used (a write to a peer gone must
    // not end the program): then the program works on, its client still holding the key.
    if (signal == SIGPIPE && !corvane.waitForFinished(1000)) {
        QCOMPARE(pttRead(), QByteArray("1\n"));
        corvane.terminate();
        QVERIFY(corvane.waitForFinished(5000));
        QTRY_VERIFY2(!sim.transmitting(), "the transmitter was left keyed");
        return;
    }
    QVERIFY(corvane.waitForFinished(5000));
    if (signal == SIGTERM || signal == SIGINT || signal == SIGHUP) {
        QCOMPARE(corvane.exitStatus(), QProcess::NormalExit);
        // The key-up went out before the program ended; the radio may take a moment to read it.
        QTRY_VERIFY2(!sim.transmitting(), "the transmitter was left keyed");
        return;
    }
    // Under AddressSanitizer its own handler for a crash runs after Corvane's: it reports and
    // exits.
    if (!(kSanitized && signal == SIGSEGV))
        QCOMPARE(corvane.exitStatus(), QProcess::CrashExit); // ended by the signal, as before
    QTRY_VERIFY2(!sim.transmitting(), "the transmitter was left keyed");
}

// The X server goes away under the window: Qt ends the program from inside (exit(1)), and the
// key comes up on the way out.
void TestRigServer::lostDisplayUnkeys()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed (scripts/test installs it)");
    QProcess display;
    const QString number
            = QStringLiteral(":%1").arg(200 + QCoreApplication::applicationPid() % 500);
    display.start(xvfb, {number, "-nolisten", "tcp"});
    QVERIFY(display.waitForStarted());
    QTest::qWait(1000); // listening
    SimulatorProcess sim({"--no-pass"});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", number);
    QProcess corvane;
    QTcpSocket client;
    QVERIFY(startKeyed(sim, corvane, client, environment));
    QTRY_VERIFY(sim.transmitting());
    display.kill();
    display.waitForFinished();
    QVERIFY(corvane.waitForFinished(5000));
    QTRY_VERIFY2(!sim.transmitting(), "the transmitter was left keyed");
}

QTEST_MAIN(TestRigServer)
#include "tst_rigserver.moc"

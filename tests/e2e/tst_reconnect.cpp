// SPDX-License-Identifier: GPL-3.0-or-later
#include "civcodec.h"
#include "civtcplink.h"
#include "lcdreading.h"
#include "operator.h"
#include "simulatorprocess.h"

#include <QSerialPort>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {
const CivCodec codec(0xA4, 0xE0);
constexpr int kRx = 435300000;
constexpr int kTx = 145900000;
const QString kNotFound = QStringLiteral("Error: IC705 not found!");
const QString kLost = QStringLiteral("Error: connection to IC705 lost!");

QString established(const QString &port)
{
    return QStringLiteral("Communication established on %1.").arg(port);
}

// The serial ports an operator's machine lists, changed by the test as USB devices come and go.
struct UsbPorts
{
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<QList<IC705Serial::PortCandidate>> ports
            = std::make_shared<QList<IC705Serial::PortCandidate>>();

    IC705Serial *link() const
    {
        return new IC705Serial([mutex = mutex, ports = ports] {
            std::lock_guard<std::mutex> lock(*mutex);
            return *ports;
        });
    }
    void plug(const QString &name)
    {
        std::lock_guard<std::mutex> lock(*mutex);
        *ports = {{QStringLiteral("/dev/ttyS0"), 0, 0}, {name, 0x0C26, 0x0036}};
    }
    void unplug()
    {
        std::lock_guard<std::mutex> lock(*mutex);
        *ports = {{QStringLiteral("/dev/ttyS0"), 0, 0}};
    }
};
} // namespace

// Corvane started before the radio, a radio that goes away and comes back, and ports that
// other programs use: it waits, comes back by itself, and says what is going on.
class TestReconnect : public QObject
{
    Q_OBJECT

private slots:
    void waitsForTheRadio_data();
    void waitsForTheRadio();
    void comesBackAfterTheRadioWasLost_data();
    void comesBackAfterTheRadioWasLost();
    void anotherReaderIsNotALostRadio();
    void heldPortIsToldAndThenUsed();
    void twoNamesOfOnePortAreOnePort();
    void portWeMayNotOpenIsToldWithBothFixes();
    void tracksOverTheNetworkAndComesBack();
};

void TestReconnect::waitsForTheRadio_data()
{
    QTest::addColumn<bool>("usb"); // the radio appears among the USB ports, or at --port's name
    QTest::newRow("--port name created later") << false;
    QTest::newRow("USB ports gain the radio") << true;
}

void TestReconnect::waitsForTheRadio()
{
    QFETCH(bool, usb);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ic705"));
    UsbPorts ports;
    ports.unplug();
    Operator op(usb ? ports.link() : Operator::onlyPort(name));
    QCOMPARE(op.status(), kNotFound);
    QVERIFY(!op.buttonsEnabled());

    SimulatorProcess sim({"--no-pass"});
    QElapsedTimer clock;
    clock.start();
    if (usb)
        ports.plug(sim.portName());
    else
        QVERIFY(QFile::link(sim.portName(), name));
    const QString port = usb ? sim.portName() : name;
    QTRY_COMPARE_WITH_TIMEOUT(op.status(), established(port), 4000);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(op.buttonsEnabled());
    // Read as at start-up: the first frequencies become the nominal pair.
    QTRY_COMPARE(op.spin("nominalTxFrequency"), kTx / 1000.0);
    QCOMPARE(op.spin("nominalRxFrequency"), kRx / 1000.0);
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualRxFrequency"), "435.300.00"));
}

void TestReconnect::comesBackAfterTheRadioWasLost_data()
{
    QTest::addColumn<bool>("usb"); // back among the USB ports under a new name, or at --port's
    QTest::newRow("back at the same name") << false;
    QTest::newRow("back at another name") << true;
}

// Mid-pass the radio goes away and comes back in another state. The window says so each time;
// the nominal pair survives, and tracking resumes when Sync is pressed again, from that pair.
void TestReconnect::comesBackAfterTheRadioWasLost()
{
    QFETCH(bool, usb);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ic705"));
    UsbPorts ports;
    auto first = std::make_unique<SimulatorProcess>(QStringList {
            "--duration", "20", "--shift", "3000", "--step", "10", "--pass-delay", "1000"});
    if (usb)
        ports.plug(first->portName());
    else
        QVERIFY(QFile::link(first->portName(), name));
    Operator op(usb ? ports.link() : Operator::onlyPort(name));
    op.pressSync();
    QVERIFY(op.tracking());
    auto retuned = [&first] {
        for (const QByteArray &frame : first->received()) {
            if (frame.startsWith(QByteArray::fromHex("fefea4e02501")))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(retuned(), 10000);

    // The cable pulled: the port goes with the radio, before Corvane (in this thread) hears
    // of it, so that it cannot find another test's simulator on a reused pseudo-terminal.
    if (usb)
        ports.unplug();
    first->kill();
    if (!usb)
        QFile::remove(name);
    QTRY_COMPARE(op.status(), kLost);
    QVERIFY(!op.tracking());
    QVERIFY(!op.buttonsEnabled());

    SimulatorProcess second(
            {"--no-pass", "--rx", QString::number(kRx + 1000), "--tx", QString::number(kTx + 700)});
    if (usb)
        ports.plug(second.portName());
    else
        QVERIFY(QFile::link(second.portName(), name));
    QTRY_COMPARE_WITH_TIMEOUT(op.status(), established(usb ? second.portName() : name), 4000);
    QVERIFY(op.buttonsEnabled());
    QVERIFY(!op.tracking());
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualTxFrequency"),
                         CorvaneGui::formatFrequency(kTx + 700)));
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualRxFrequency"),
                         CorvaneGui::formatFrequency(kRx + 1000)));
    QCOMPARE(op.spin("nominalRxFrequency"), kRx / 1000.0);
    QCOMPARE(op.spin("nominalTxFrequency"), kTx / 1000.0);

    op.pressSync();
    QVERIFY(op.tracking());
    QVERIFY(second.command("step 500"));
    QTRY_VERIFY(second.received().contains(setUplink(doppler(kRx, kTx, kRx + 1500))));
}

// Another program reading the radio's port takes bytes meant for Corvane; its reads then find
// nothing. The radio is still there: no "lost", and Corvane goes on once the other has gone.
// The other opens the port first: once Corvane has it, the port is exclusive to all but root.
void TestReconnect::anotherReaderIsNotALostRadio()
{
    SimulatorProcess sim({"--no-pass"});
    const int other = ::open(sim.portName().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY);
    QVERIFY(other >= 0);
    Operator op(sim.portName());
    QCOMPARE(op.status(), established(sim.portName()));

    std::atomic<bool> reading {true};
    std::thread reader([other, &reading] {
        char buffer[64];
        while (reading)
            ::read(other, buffer, sizeof buffer);
    });
    QVERIFY(sim.command("spin 10 300 300"));
    QTest::qWait(1500);
    reading = false;
    QVERIFY(sim.command("step 10")); // wakes the reader's last read
    reader.join();
    ::close(other);

    QVERIFY(!op.log.inCategory("corvane.status").contains(kLost));
    QVERIFY(op.buttonsEnabled());
    QVERIFY(sim.command("tune 435321000"));
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualRxFrequency"), "435.321.00"));
}

// A port another program holds is named as such, not "not found"; once it lets go, Corvane
// takes the radio.
void TestReconnect::heldPortIsToldAndThenUsed()
{
    SimulatorProcess sim({"--no-pass"});
    QSerialPort holder(sim.portName());
    QVERIFY(holder.open(QIODevice::ReadWrite));
    Operator op(sim.portName());
    QCOMPARE(op.status(),
             QStringLiteral("Error: %1 is in use by another program.").arg(sim.portName()));
    QVERIFY(!op.buttonsEnabled());

    holder.close();
    QTRY_COMPARE_WITH_TIMEOUT(op.status(), established(sim.portName()), 5000);
    QVERIFY(op.buttonsEnabled());
}

// One radio under two names (its device, and a link to it such as /dev/serial/by-id/...): the
// second program to open it is told it is in use, as with one name, and does not share it.
void TestReconnect::twoNamesOfOnePortAreOnePort()
{
    SimulatorProcess sim({"--no-pass"});
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ic705"));
    QVERIFY(QFile::link(sim.portName(), name));
    Operator first(name);
    QTRY_COMPARE_WITH_TIMEOUT(first.status(), established(name), 5000);
    Operator second(sim.portName());
    QTRY_COMPARE_WITH_TIMEOUT(
            second.status(),
            QStringLiteral("Error: %1 is in use by another program.").arg(sim.portName()), 5000);
    QVERIFY(!second.buttonsEnabled());
    QVERIFY(first.buttonsEnabled());
}

// The radio's port is there but not ours to open: the most common first failure on Linux. The
// program says so with both fixes, not "not found", and takes the radio once the permission is
// granted, with no new device in /dev. Run as the program is run, with the port's mode 000; as
// root, without the capabilities that let root open any file.
void TestReconnect::portWeMayNotOpenIsToldWithBothFixes()
{
    SimulatorProcess sim({"--no-pass"});
    QVERIFY(QFile::setPermissions(sim.portName(), {}));
    QProcess corvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    corvane.setProcessEnvironment(environment);
    QStringList arguments {"--port", sim.portName()};
    if (::geteuid() == 0)
        corvane.start("setpriv", QStringList {"--bounding-set=-dac_override,-dac_read_search",
                                              QStringLiteral(CORVANE_BINARY)}
                                         + arguments);
    else
        corvane.start(QStringLiteral(CORVANE_BINARY), arguments);
    QVERIFY(corvane.waitForStarted());
    QString output;
    const QString told = QStringLiteral(
            "Error: the IC705 is on %1, but you may not open it. Install Corvane's udev rule "
            "(70-corvane-ic705.rules) and plug the radio in again, or join the dialout group "
            "(sudo usermod -aG dialout $USER) and log in again.")
                                 .arg(sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(
            (output += QString::fromLocal8Bit(corvane.readAllStandardError())).contains(told),
            10000);
    QVERIFY(!output.contains(QStringLiteral("IC705 not found")));

    QVERIFY(QFile::setPermissions(sim.portName(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromLocal8Bit(corvane.readAllStandardError()))
                                     .contains(established(sim.portName())),
            10000);
    corvane.terminate();
    QVERIFY(corvane.waitForFinished(5000));
}

// --port tcp://HOST:PORT: the radio behind a serial-to-network bridge. Sync tracks as on USB;
// the bridge gone is the radio lost, and it comes back by itself when the bridge is there
// again, said with the network address.
void TestReconnect::tracksOverTheNetworkAndComesBack()
{
    auto first = std::make_unique<SimulatorProcess>(
            QStringList {"--no-pass", "--listen", "0", "--rx", QString::number(kRx), "--tx",
                         QString::number(kTx)});
    const QString address = first->networkName();
    QVERIFY2(address.startsWith(QLatin1String("tcp://127.0.0.1:")), qPrintable(address));
    QString host;
    quint16 port = 0;
    QString why;
    QVERIFY(CivTcpLink::parse(address, &host, &port, &why));
    auto *link = new CivTcpLink(host, port);
    link->setRetryWait(std::chrono::milliseconds(200));
    Operator op(link);
    QTRY_COMPARE(op.status(), established(address));
    op.pressSync();
    QVERIFY(op.tracking());
    for (const int step : {10, 10, -30, 1000}) {
        QVERIFY(first->command(QStringLiteral("step %1").arg(step)));
    }
    QTRY_VERIFY(first->received().contains(setUplink(doppler(kRx, kTx, kRx + 990))));

    first->kill();
    QTRY_COMPARE(op.status(), kLost);
    QVERIFY(!op.tracking());
    SimulatorProcess second({"--no-pass", "--listen", QString::number(port), "--rx",
                             QString::number(kRx + 1000), "--tx", QString::number(kTx + 700)});
    QCOMPARE(second.networkName(), address);
    QTRY_COMPARE_WITH_TIMEOUT(op.status(), established(address), 4000);
    QTRY_VERIFY(lcdShows(op.find<QLCDNumber>("actualRxFrequency"),
                         CorvaneGui::formatFrequency(kRx + 1000)));
    op.pressSync();
    QVERIFY(op.tracking());
    QVERIFY(second.command("step 500"));
    QTRY_VERIFY(second.received().contains(setUplink(doppler(kRx, kTx, kRx + 1500))));
}

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"

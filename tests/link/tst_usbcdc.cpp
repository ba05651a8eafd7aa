// SPDX-License-Identifier: GPL-3.0-or-later
#include "pseudoterminal.h"
#include "usbcdc.h"

#include <QtTest>

#include <ctime>

namespace {
// CPU time this process has used, in milliseconds.
double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}
} // namespace

class TestUsbCdc : public QObject
{
    Q_OBJECT

private slots:
    void missingPortStaysClosed();
    void chunksArriveAsRead();
    void writesReachTheRadio();
    void aFullLineKeepsTheOrder();
    void staleBytesAreDiscardedOnOpen();
    void hangUpClosesWithoutSpinning();
};

void TestUsbCdc::missingPortStaysClosed()
{
    UsbCdc channel(QStringLiteral("/dev/corvane-no-such-port"), 115200, 1000);
    QSignalSpy received(&channel, &UsbCdc::dataReceived);
    QVERIFY(!channel.isOpen());
    channel.write(QByteArray::fromHex("fefea4e003fd"));
    QVERIFY(!channel.isOpen());
    QCOMPARE(received.count(), 0);
}

void TestUsbCdc::chunksArriveAsRead()
{
    PseudoTerminal pty;
    UsbCdc channel(pty.portName(), 115200, 1000);
    QVERIFY(channel.isOpen());
    QSignalSpy received(&channel, &UsbCdc::dataReceived);
    QVERIFY(received.isValid());

    const QByteArray first = QByteArray::fromHex("fefee0a40300");
    const QByteArray second = QByteArray::fromHex("00804501fd");
    QVERIFY(pty.write(first));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toByteArray().toHex(' '), first.toHex(' '));
    QVERIFY(pty.write(second));
    QTRY_COMPARE(received.count(), 2);
    QCOMPARE(received.at(1).at(0).toByteArray().toHex(' '), second.toHex(' '));
}

void TestUsbCdc::writesReachTheRadio()
{
    PseudoTerminal pty;
    UsbCdc channel(pty.portName(), 115200, 1000);
    const QByteArray frame = QByteArray::fromHex("fefea4e025010000804501fd");
    QElapsedTimer clock;
    clock.start();
    channel.write(frame);
    channel.write(frame);
    // The writes return at once, whether or not the line took the bytes yet.
    QVERIFY(clock.elapsed() < 100);
    QByteArray got;
    QTRY_VERIFY((got += pty.read(2 * frame.size() - got.size(), 10)).size() >= 2 * frame.size());
    QCOMPARE(got.toHex(' '), (frame + frame).toHex(' '));
}

// Bytes the line cannot take at once wait in the port; later writes must queue behind them,
// never overtake them on a line that has room again.
void TestUsbCdc::aFullLineKeepsTheOrder()
{
    PseudoTerminal pty;
    UsbCdc channel(pty.portName(), 115200, 60000);
    QByteArray expected;
    QByteArray got;
    for (int i = 0; i < 20000; ++i) {
        QByteArray frame = QByteArray::fromHex("fefea4e0250100") + QByteArray::number(i, 16)
                + QByteArray::fromHex("fd");
        channel.write(frame);
        expected += frame;
        if (i % 1000 == 999) {
            // The radio reads a little now and then, slower than Corvane writes.
            QCoreApplication::processEvents();
            got += pty.read(4000, 1);
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(
            (got += pty.read(expected.size() - got.size(), 10)).size() >= expected.size(), 10000);
    QCOMPARE(got.size(), expected.size());
    QVERIFY(got == expected);
}

void TestUsbCdc::staleBytesAreDiscardedOnOpen()
{
    PseudoTerminal pty;
    QVERIFY(pty.write(QByteArray::fromHex("fefee0a4fbfd")));
    UsbCdc channel(pty.portName(), 115200, 1000);
    QSignalSpy received(&channel, &UsbCdc::dataReceived);
    const QByteArray fresh = QByteArray::fromHex("fefee0a4fafd");
    QVERIFY(pty.write(fresh));
    QTRY_VERIFY(!received.isEmpty());
    QCOMPARE(received.at(0).at(0).toByteArray().toHex(' '), fresh.toHex(' '));
}

// A radio that goes away must neither crash the program nor make it burn a core on a port that
// reports the same failure again and again.
void TestUsbCdc::hangUpClosesWithoutSpinning()
{
    PseudoTerminal pty;
    UsbCdc channel(pty.portName(), 115200, 1000);
    pty.closeSlave();
    QSignalSpy lost(&channel, &UsbCdc::connectionLost);
    QSignalSpy received(&channel, &UsbCdc::dataReceived);
    QVERIFY(channel.isOpen());

    pty.closeMaster();
    QVERIFY(lost.wait(2000));
    QVERIFY(!channel.isOpen());

    const double before = cpuMs();
    QTest::qWait(500);
    const double used = cpuMs() - before;
    QVERIFY2(used < 200, qPrintable(QStringLiteral("%1 ms of CPU in 500 ms idle").arg(used)));
    QCOMPARE(lost.count(), 1);
    channel.write(QByteArray::fromHex("fefea4e003fd")); // dropped, and no crash
    QVERIFY(received.count() <= 1);
}

QTEST_GUILESS_MAIN(TestUsbCdc)
#include "tst_usbcdc.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "ic705serial.h"
#include "messagecapture.h"
#include "pseudoterminal.h"
#include "radioframes.h"
#include "scriptedradio.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <thread>

using namespace RadioFrames;

namespace {
constexpr int kRx = 435000000;
constexpr int kTx = 145900000;

// The uplink for a downlink report, in exact integers (C++ division truncates toward zero).
int doppler(int rx)
{
    return int(kTx - qint64(kTx) * (qint64(rx) - kRx) / kRx);
}

// A frame Corvane may send: its reads, or setting the unselected VFO to a frequency the radio
// can have.
bool isOwnFrame(const QByteArray &frame)
{
    for (const char *read : {"fefea4e003fd", "fefea4e01c03fd", "fefea4e00ffd", "fefea4e01c00fd",
                             "fefea4e01900fd", "fefea4e01a050131fd"}) {
        if (frame == hex(read))
            return true;
    }
    if (frame.size() != 12 || !frame.startsWith(hex("fefea4e02501")) || !frame.endsWith('\xfd'))
        return false;
    const qint64 hz = bcdValue(frame.mid(6, 5));
    return (hz >= 30000 && hz <= 199999999) || (hz >= 400000000 && hz <= 470000000);
}
} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void survives_data();
    void survives();
};

void TestHostileInput::survives_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<int>>("reports"); // the receive frequencies it validly reports

    QByteArray garbage(8192, '\0');
    QRandomGenerator random(705);
    for (char &byte : garbage)
        byte = char(random.bounded(256));
    QTest::newRow("garbage") << garbage << QList<int> {};
    QTest::newRow("negative acknowledgements")
            << hex("fefee0a4fafd").repeated(300) << QList<int> {};
    QTest::newRow("long run of FE, then a frame")
            << QByteArray(20000, '\xfe') + transceive(kRx + 100) << QList<int> {kRx + 100};
    QTest::newRow("frames longer than 64 bytes") << hex("fefe00a400") + QByteArray(60, '\x11')
                    + bcd(kRx + 200) + hex("fd") + hex("fefee0a403") + QByteArray(200, '\x22')
                    + hex("fd") << QList<int> {};
    QTest::newRow("truncated frames")
            << transceive(kRx + 300).left(8) + transceive(kRx + 400) + transceive(kRx + 500).left(9)
                    + hex("fd").repeated(3) + transceive(kRx + 600).mid(2)
            << QList<int> {kRx + 400};
    QTest::newRow("non-decimal digits") << transceive(kRx).replace(7, 1, "\x0a")
                    + hex("fefee0a41c030000f04501fd") + hex("fefee0a403ffffffffff fd")
                                        << QList<int> {};
    QTest::newRow("frequencies past 2^31") << transceive(2147483648LL) + transceive(9999999999LL)
                    + transceive(kRx + 700) << QList<int> {kRx + 700};
    QTest::newRow("frames for other addresses")
            << hex("fefee094000000003504fd") + hex("fefee1a4030000003504fd")
                    + hex("fefea4e0000000003504fd") + hex("fefe00e0000000003504fd")
            << QList<int> {};
    QByteArray flood;
    QList<int> steps;
    for (int i = 1; i <= 3000; ++i) {
        flood += transceive(kRx + 10 * i);
        steps.append(kRx + 10 * i);
    }
    QTest::newRow("flood of transceive frames") << flood << steps;
}

// With tracking on, the radio's side of a real port delivers the stream in pieces of random
// size, then one valid report as a fence, while the radio answers what Corvane asks. Corvane
// must take nothing but valid reports, in order (those that came while a retune was under way
// merged), retune for each it took by the Doppler rule, end on the fence, and send nothing else.
void TestHostileInput::survives()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<int>, reports);

    PseudoTerminal pty;
    ScriptedRadio radio(pty, ScriptedRadio::ic705(kRx, kTx));
    const QList<IC705Serial::PortCandidate> ports {{pty.portName(), 0x0C26, 0x0036}};
    MessageCapture log;
    IC705Serial link([ports] { return ports; });
    Corvane controller(&link);
    QList<int> seen;
    connect(&controller, &Corvane::rxFrequencyChanged, this,
            [&] { seen.append(controller.rxFrequency()); });
    QStringList released;
    connect(&controller, &Corvane::syncReleased, this,
            [&](Corvane::Release why) { released.append(QString::number(int(why))); });
    controller.init();
    QTRY_COMPARE(controller.txFrequency(), kTx);
    QTRY_COMPARE(seen, QList<int> {kRx});
    seen.clear();
    controller.startSync();
    // Sync puts the uplink in place first; a stray NAK that came while it was on its way would
    // rightly be the radio refusing it.
    QTRY_VERIFY(radio.received().contains(hex("fefea4e02501") + bcd(kTx) + hex("fd")));
    QTest::qWait(50);

    const int fence = kRx - 12340;
    std::thread writer([&pty, stream, fence] {
        QRandomGenerator random(73);
        for (int at = 0; at < stream.size();) {
            const int size = random.bounded(1, 80);
            pty.write(stream.mid(at, size));
            at += size;
        }
        pty.write(transceive(fence));
    });
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty() && seen.last() == fence, 30000);
    writer.join();
    QTRY_COMPARE_WITH_TIMEOUT(controller.txFrequency(), doppler(fence), 10000);
    QVERIFY2(released.isEmpty(), qPrintable(released.join('|')));

    // What was taken is the valid reports' sequence with some left out, and the fence.
    const QList<int> allowed = reports + QList<int> {fence};
    int at = 0;
    for (const int rx : qAsConst(seen)) {
        while (at < allowed.size() && allowed.at(at) != rx)
            ++at;
        QVERIFY2(at < allowed.size(), qPrintable(QString::number(rx)));
    }
    QByteArrayList retunes;
    QByteArray sent;
    const QByteArrayList received = radio.received();
    for (int i = 0; i < received.size(); ++i) {
        const QByteArray &frame = received.at(i);
        sent += frame;
        if (i == 0) {
            QCOMPARE(frame, hex("fefea4e01900fd"));
            continue;
        }
        QVERIFY2(isOwnFrame(frame), frame.toHex(' ').constData());
        if (frame.startsWith(hex("fefea4e02501")))
            retunes.append(frame);
    }
    QCOMPARE(radio.receivedBytes().toHex(' '), sent.toHex(' ')); // no stray bytes either
    // One retune for each report taken; and Sync's own for the downlink it found, unless a
    // report came first.
    QByteArrayList expected;
    if (retunes.size() == seen.size() + 1)
        expected.append(hex("fefea4e02501") + bcd(doppler(kRx)) + hex("fd"));
    for (int rx : qAsConst(seen))
        expected.append(hex("fefea4e02501") + bcd(doppler(rx)) + hex("fd"));
    QCOMPARE(retunes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(retunes.at(i).toHex(' '), expected.at(i).toHex(' '));
}

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"

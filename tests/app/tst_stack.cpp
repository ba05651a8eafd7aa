// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "corvanegui.h"
#include "ic705serial.h"
#include "lcdreading.h"
#include "messagecapture.h"
#include "pseudoterminal.h"
#include "radioframes.h"
#include "scriptedradio.h"

#include <QtTest>
#include <QtWidgets>

// The window, the controller and the serial link together, against a pseudo-terminal that
// answers as the radio does.
class TestStack : public QObject
{
    Q_OBJECT

private slots:
    // Both tests build link, controller and window in that order, each on top of the one before.
    // As locals they are destroyed in reverse, so the window goes before the controller and the
    // controller before the link it points to.
    void startsReadsAndTracks();
    void radioNotAnsweringLeavesWindowPassive();
};

void TestStack::startsReadsAndTracks()
{
    using RadioFrames::hex;
    PseudoTerminal pty;
    ScriptedRadio radio(pty, ScriptedRadio::ic705(435000000, 145900000));
    const QList<IC705Serial::PortCandidate> ports {{pty.portName(), 0x0C26, 0x0036}};
    MessageCapture log;

    // The list of ports is handed in as a function, so the link finds the pseudo-terminal whatever
    // serial ports the machine has.
    IC705Serial link([ports] { return ports; });
    Corvane controller(&link);
    CorvaneGui window(&controller);
    controller.init();
    window.show();
    QTRY_COMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("Communication established on %1.").arg(pty.portName()));
    auto *rxSpin = window.findChild<QDoubleSpinBox *>(QStringLiteral("nominalRxFrequency"));
    auto *txSpin = window.findChild<QDoubleSpinBox *>(QStringLiteral("nominalTxFrequency"));
    auto *txDisplay = window.findChild<QLCDNumber *>(QStringLiteral("actualTxFrequency"));
    // The spin boxes are in kilohertz: 435,000,000 Hz reads 435000.0.
    QTRY_COMPARE(rxSpin->value(), 435000.0);
    QTRY_COMPARE(txSpin->value(), 145900.0);
    QTRY_VERIFY(lcdShows(txDisplay, QStringLiteral("145.900.00")));
    const QByteArray readSplit = hex("fefea4e00ffd");
    const QByteArray readPtt = hex("fefea4e01c00fd");
    const QByteArray readTx = hex("fefea4e01c03fd");
    // Waits for the count first; the comparison below then checks content and order. In order, the
    // six requests read identity, operating frequency, split, transmit state, transmit frequency
    // and the transceive setting.
    QTRY_COMPARE(radio.received().size(), 6);
    QCOMPARE(radio.received(),
             (QByteArrayList {hex("fefea4e01900fd"), hex("fefea4e003fd"), readSplit, readPtt,
                              readTx, hex("fefea4e01a050131fd")}));

    // Sync asks for split and the transmit state first, and puts the uplink where the rule
    // says at once; so does every knob step.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("syncButton")),
                      Qt::LeftButton);
    QTRY_COMPARE(radio.received().size(), 10);
    pty.write(hex("fefe00a4000000013504fd")); // the knob: 435,010,000 Hz
    // The downlink went up by 10,000 Hz, so the uplink goes down by 10,000 × 145.9 / 435, about
    // 3,354 Hz, to 145,896,646 Hz. The display stops at tens of hertz.
    QTRY_VERIFY(lcdShows(txDisplay, QStringLiteral("145.896.64")));
    QTRY_COMPARE(radio.received().size(), 14);
    // mid(6) skips the start-up requests. What remains is two rounds of four, the first setting
    // 145,900,000 Hz and the second 145,896,646 Hz.
    QCOMPARE(radio.received().mid(6),
             (QByteArrayList {readSplit, readPtt, hex("fefea4e025010000904501fd"), readTx,
                              readSplit, readPtt, hex("fefea4e025014666894501fd"), readTx}));
}

void TestStack::radioNotAnsweringLeavesWindowPassive()
{
    PseudoTerminal pty;
    ScriptedRadio radio(pty, [](const QByteArray &) { return QByteArrayList {}; });
    IC705Serial link;
    link.useOnlyPort(pty.portName());
    // Two probes have to run out before the error appears, so a short wait keeps the test quick.
    link.setProbeWait(std::chrono::milliseconds(200));
    MessageCapture log;
    Corvane controller(&link);
    CorvaneGui window(&controller);
    controller.init();
    QTRY_COMPARE(window.statusBar()->currentMessage(), QStringLiteral("Error: IC705 not found!"));
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("syncButton"))->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("readNominalButton"))->isEnabled());
    // A knob report from a radio that was not found: it must not set off any request.
    pty.write(QByteArray::fromHex("fefe00a4000000013504fd"));
    // That nothing more is sent cannot be waited for as a condition, so the test gives it a fixed
    // time.
    QTest::qWait(100);
    // Asked who it is at A4 and, getting nothing, of everybody; then nothing more.
    QCOMPARE(radio.received(),
             (QByteArrayList {QByteArray::fromHex("fefea4e01900fd"),
                              QByteArray::fromHex("fefe00e01900fd")}));
}

QTEST_MAIN(TestStack)
#include "tst_stack.moc"

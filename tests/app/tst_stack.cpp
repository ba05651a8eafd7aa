// SPDX-License-Identifier: GPL-3.0-or-later
#include "civcodec.h"
#include "corvanegui.h"
#include "ic705serial.h"
#include "lcdreading.h"
#include "messagecapture.h"
#include "pseudoterminal.h"
#include "scriptedradio.h"

#include <QtTest>
#include <QtWidgets>

// The window, the controller and the serial link together, against a pseudo-terminal that
// answers as the radio does.
class TestStack : public QObject
{
    Q_OBJECT

private slots:
    void startsReadsAndTracks();
    void radioNotAnsweringLeavesWindowPassive();
};

void TestStack::startsReadsAndTracks()
{
    const CivCodec codec(0xA4, 0xE0);
    PseudoTerminal pty;
    ScriptedRadio radio(pty, ScriptedRadio::ic705(435000000, 145900000));
    const QList<IC705Serial::PortCandidate> ports {{pty.portName(), 0x0C26, 0x0036}};
    MessageCapture log;

    CorvaneGui window(nullptr, new IC705Serial([ports] { return ports; }));
    window.show();
    QTRY_COMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("Communication established on %1.").arg(pty.portName()));
    auto *rxSpin = window.findChild<QDoubleSpinBox *>(QStringLiteral("nominalRxFrequency"));
    auto *txSpin = window.findChild<QDoubleSpinBox *>(QStringLiteral("nominalTxFrequency"));
    auto *txDisplay = window.findChild<QLCDNumber *>(QStringLiteral("actualTxFrequency"));
    QTRY_COMPARE(rxSpin->value(), 435000.0);
    QTRY_COMPARE(txSpin->value(), 145900.0);
    QTRY_VERIFY(lcdShows(txDisplay, QStringLiteral("145.900.00")));
    const QByteArray readSplit = QByteArray::fromHex("fefea4e00ffd");
    const QByteArray readPtt = QByteArray::fromHex("fefea4e01c00fd");
    QCOMPARE(radio.received(),
             (QByteArrayList {codec.readIdRequest(), codec.readFrequencyRequest(), readSplit,
                              readPtt, codec.readTxFrequencyRequest()}));

    // Sync asks for split and the transmit state first; so does every knob step before its
    // retune.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("syncButton")),
                      Qt::LeftButton);
    QTRY_COMPARE(radio.received().size(), 8);
    pty.write(QByteArray::fromHex("fefe00a4000000013504fd")); // the knob: 435,010,000 Hz
    QTRY_VERIFY(lcdShows(txDisplay, QStringLiteral("145.896.64")));
    QCOMPARE(radio.received().mid(5),
             (QByteArrayList {readSplit, readPtt, codec.readTxFrequencyRequest(), readSplit,
                              readPtt, codec.setVfoFrequencyRequest(145896646, 0x01),
                              codec.readTxFrequencyRequest()}));
}

void TestStack::radioNotAnsweringLeavesWindowPassive()
{
    PseudoTerminal pty;
    ScriptedRadio radio(pty, [](const QByteArray &) { return QByteArrayList {}; });
    auto *link = new IC705Serial;
    link->useOnlyPort(pty.portName());
    MessageCapture log;

    CorvaneGui window(nullptr, link);
    QTRY_COMPARE(window.statusBar()->currentMessage(), QStringLiteral("Error: IC705 not found!"));
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("syncButton"))->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("readNominalButton"))->isEnabled());
    pty.write(QByteArray::fromHex("fefe00a4000000013504fd"));
    QTest::qWait(100);
    QCOMPARE(radio.received().size(), 1);
}

QTEST_MAIN(TestStack)
#include "tst_stack.moc"

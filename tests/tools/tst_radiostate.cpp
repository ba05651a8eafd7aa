// SPDX-License-Identifier: GPL-3.0-or-later
#include "radiostate.h"
#include "satellitepass.h"

#include <QtTest>

// Frames are spelled out in hex here, independently of the simulator's own frame code.
class TestRadioState : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void setsReachTheRightVfo_data();
    void setsReachTheRightVfo();
    void frontPanelAnnouncesWhatChanged_data();
    void frontPanelAnnouncesWhatChanged();
    void passFollowsDoppler();
};

namespace {
// The state a row starts from: 435.3 MHz on VFO A (selected), 145.9 MHz on VFO B, with split
// on unless the row says otherwise; a radio that swaps its VFOs' roles while keyed in split
// unless it says "fixed".
RadioState radioFor(const QString &state)
{
    RadioState radio(435300000, 145900000, !state.contains("nosplit"));
    radio.setSwapsWhenKeyed(!state.contains("fixed"));
    radio.setTransmitting(state.contains("tx"));
    radio.setRefusingSets(state.contains("refusing"));
    if (state.contains("swapped"))
        radio.swapVfos();
    radio.setTransceive(!state.contains("transceiveoff"));
    if (state.contains("at94"))
        radio.setAddress(char(0x94));
    return radio;
}

QString hexOf(const QByteArrayList &frames)
{
    QStringList hex;
    for (const QByteArray &frame : frames)
        hex.append(QString::fromLatin1(frame.toHex()));
    return hex.join(QLatin1Char('|'));
}
} // namespace

void TestRadioState::answers_data()
{
    QTest::addColumn<QString>("state"); // words: nosplit, tx, fixed, refusing, swapped,
                                        // transceiveoff, at94
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("replies"); // hex frames separated by '|'

    QTest::newRow("identity") << ""
                              << "fefea4e01900fd"
                              << "fefee0a41900a4fd";
    QTest::newRow("operating frequency") << ""
                                         << "fefea4e003fd"
                                         << "fefee0a4030000303504fd";
    QTest::newRow("operating frequency, transmitting in split") << "tx"
                                                                << "fefea4e003fd"
                                                                << "fefee0a4030000904501fd";
    QTest::newRow("operating frequency, transmitting without split") << "nosplit tx"
                                                                     << "fefea4e003fd"
                                                                     << "fefee0a4030000303504fd";
    QTest::newRow("operating frequency, VFOs swapped") << "swapped"
                                                       << "fefea4e003fd"
                                                       << "fefee0a4030000904501fd";
    QTest::newRow("tx frequency, split") << ""
                                         << "fefea4e01c03fd"
                                         << "fefee0a41c030000904501fd";
    QTest::newRow("tx frequency, split, transmitting") << "tx"
                                                       << "fefea4e01c03fd"
                                                       << "fefee0a41c030000904501fd";
    QTest::newRow("tx frequency, no split") << "nosplit"
                                            << "fefea4e01c03fd"
                                            << "fefee0a41c030000303504fd";
    QTest::newRow("transmit state, receiving") << ""
                                               << "fefea4e01c00fd"
                                               << "fefee0a41c0000fd";
    QTest::newRow("transmit state, transmitting") << "tx"
                                                  << "fefea4e01c00fd"
                                                  << "fefee0a41c0001fd";
    QTest::newRow("split state, on") << ""
                                     << "fefea4e00ffd"
                                     << "fefee0a40f01fd";
    QTest::newRow("split state, off") << "nosplit"
                                      << "fefea4e00ffd"
                                      << "fefee0a40f00fd";
    QTest::newRow("read VFO 00") << ""
                                 << "fefea4e02500fd"
                                 << "fefee0a425000000303504fd";
    QTest::newRow("read VFO 01") << ""
                                 << "fefea4e02501fd"
                                 << "fefee0a425010000904501fd";
    QTest::newRow("read VFO 01, transmitting in split: the receive VFO")
            << "tx"
            << "fefea4e02501fd"
            << "fefee0a425010000303504fd";
    QTest::newRow("read VFO 00, transmitting in split, fixed: the receive VFO")
            << "tx fixed"
            << "fefea4e02500fd"
            << "fefee0a425000000303504fd";
    QTest::newRow("read VFO 01, transmitting in split, fixed: the transmit VFO")
            << "tx fixed"
            << "fefea4e02501fd"
            << "fefee0a425010000904501fd";
    QTest::newRow("operating frequency, transmitting in split, fixed")
            << "tx fixed"
            << "fefea4e003fd"
            << "fefee0a4030000303504fd";
    QTest::newRow("tx frequency, split, transmitting, fixed")
            << "tx fixed"
            << "fefea4e01c03fd"
            << "fefee0a41c030000904501fd";
    QTest::newRow("mode") << ""
                          << "fefea4e004fd"
                          << "fefee0a4040101fd";
    QTest::newRow("set VFO 01") << ""
                                << "fefea4e0250100008045 01fd"
                                << "fefee0a4fbfd";
    QTest::newRow("set VFO 01 while refusing") << "refusing"
                                               << "fefea4e0250100008045 01fd"
                                               << "fefee0a4fafd";
    QTest::newRow("set VFO 01 outside coverage (250 MHz)") << ""
                                                           << "fefea4e0250100000050 02fd"
                                                           << "fefee0a4fafd";
    QTest::newRow("set VFO 01 with a hex digit") << ""
                                                 << "fefea4e025010a008045 01fd"
                                                 << "fefee0a4fafd";
    QTest::newRow("set operating frequency") << ""
                                             << "fefea4e0050000803504fd"
                                             << "fefee0a4fbfd|fefe00a4000000803504fd";
    QTest::newRow("set operating frequency unchanged") << ""
                                                       << "fefea4e0050000303504fd"
                                                       << "fefee0a4fbfd";
    QTest::newRow("split off") << ""
                               << "fefea4e00f00fd"
                               << "fefee0a4fbfd";
    QTest::newRow("key the transmitter") << ""
                                         << "fefea4e01c0001fd"
                                         << "fefee0a4fbfd";
    QTest::newRow("unknown command") << ""
                                     << "fefea4e01800fd"
                                     << "fefee0a4fafd";
    QTest::newRow("other controller") << ""
                                      << "fefea4e103fd"
                                      << "fefee0a4fafd";
    QTest::newRow("another radio's frame") << ""
                                           << "fefe94e003fd"
                                           << "";
    QTest::newRow("own reply seen again") << ""
                                          << "fefee0a4fbfd"
                                          << "";
    QTest::newRow("CI-V Transceive, on") << ""
                                         << "fefea4e01a050131fd"
                                         << "fefee0a41a05013101fd";
    QTest::newRow("CI-V Transceive, off") << "transceiveoff"
                                          << "fefea4e01a050131fd"
                                          << "fefee0a41a05013100fd";
    QTest::newRow("CI-V Transceive switched off") << ""
                                                  << "fefea4e01a05013100fd"
                                                  << "fefee0a4fbfd";
    QTest::newRow("CI-V Transceive, 02") << ""
                                         << "fefea4e01a05013102fd"
                                         << "fefee0a4fafd";
    QTest::newRow("identity at address 94") << "at94"
                                            << "fefe94e01900fd"
                                            << "fefee0941900a4fd";
    QTest::newRow("at address 94, asked at A4") << "at94"
                                                << "fefea4e01900fd"
                                                << "";
    QTest::newRow("at address 94, identity asked of everybody") << "at94"
                                                                << "fefe00e01900fd"
                                                                << "fefee0941900a4fd";
    QTest::newRow("at address 94, operating frequency") << "at94"
                                                        << "fefe94e003fd"
                                                        << "fefee094030000303504fd";
}

void TestRadioState::answers()
{
    QFETCH(QString, state);
    QFETCH(QString, request);
    QFETCH(QString, replies);

    RadioState radio = radioFor(state);
    replies.remove(QLatin1Char(' '));
    request.remove(QLatin1Char(' '));
    QCOMPARE(hexOf(radio.handle(QByteArray::fromHex(request.toLatin1()))), replies);
}

void TestRadioState::setsReachTheRightVfo_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("vfoA");
    QTest::addColumn<int>("vfoB");

    QTest::newRow("25 01 receiving: the uplink VFO")
            << ""
            << "fefea4e0250156341245 01fd" << 435300000 << 145123456;
    QTest::newRow("25 01 transmitting in split: the downlink VFO")
            << "tx"
            << "fefea4e0250156341245 01fd" << 145123456 << 145900000;
    QTest::newRow("25 01 after A/B: VFO A")
            << "swapped"
            << "fefea4e0250156341245 01fd" << 145123456 << 145900000;
    QTest::newRow("25 00 transmitting in split: the uplink VFO")
            << "tx"
            << "fefea4e0250056341245 01fd" << 435300000 << 145123456;
    QTest::newRow("25 00 transmitting in split, fixed: the downlink VFO")
            << "tx fixed"
            << "fefea4e0250056341245 01fd" << 145123456 << 145900000;
    QTest::newRow("25 01 transmitting in split, fixed: the uplink VFO")
            << "tx fixed"
            << "fefea4e0250156341245 01fd" << 435300000 << 145123456;
    QTest::newRow("refused: nothing changes")
            << "refusing"
            << "fefea4e0250156341245 01fd" << 435300000 << 145900000;
}

void TestRadioState::setsReachTheRightVfo()
{
    QFETCH(QString, state);
    QFETCH(QString, request);
    QFETCH(int, vfoA);
    QFETCH(int, vfoB);

    RadioState radio = radioFor(state);
    radio.handle(QByteArray::fromHex(request.remove(QLatin1Char(' ')).toLatin1()));
    QCOMPARE(radio.frequency(RadioState::Vfo::A), vfoA);
    QCOMPARE(radio.frequency(RadioState::Vfo::B), vfoB);
}

void TestRadioState::frontPanelAnnouncesWhatChanged_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<int>("receiveHz");
    QTest::addColumn<int>("transmitHz");

    QTest::newRow("knob") << "tune 435300010"
                          << "fefe00a4001000303504fd" << 435300010 << 145900000;
    QTest::newRow("knob unchanged") << "tune 435300000"
                                    << "" << 435300000 << 145900000;
    QTest::newRow("A/B") << "swap"
                         << "fefe00a4000000904501fd|fefe00a4010101fd" << 145900000 << 435300000;
    QTest::newRow("band") << "band 29500000"
                          << "fefe00a4000000502900fd|fefe00a4010101fd" << 29500000 << 145900000;
    QTest::newRow("PTT, silent") << "ptt"
                                 << "" << 435300000 << 145900000;
    QTest::newRow("PTT, announced") << "ptt announced"
                                    << "fefe00a4000000904501fd" << 435300000 << 145900000;
    QTest::newRow("knob, CI-V Transceive off") << "transceiveoff tune 435300010"
                                               << "" << 435300010 << 145900000;
    QTest::newRow("A/B, CI-V Transceive off") << "transceiveoff swap"
                                              << "" << 145900000 << 435300000;
    QTest::newRow("knob while transmitting tunes the uplink")
            << "ptt tune 145900100"
            << "fefe00a4000001904501fd" << 435300000 << 145900100;
}

void TestRadioState::frontPanelAnnouncesWhatChanged()
{
    QFETCH(QString, action);
    QFETCH(QString, frames);
    QFETCH(int, receiveHz);
    QFETCH(int, transmitHz);

    RadioState radio(435300000, 145900000);
    radio.setAnnouncingPtt(action.contains("announced"));
    radio.setTransceive(!action.contains("transceiveoff"));
    QStringList words = action.split(QLatin1Char(' '));
    words.removeAll(QStringLiteral("transceiveoff"));
    QByteArrayList got;
    if (words.at(0) == "ptt")
        got = radio.setTransmitting(true);
    if (words.contains("tune"))
        got = radio.tune(words.last().toInt());
    else if (words.at(0) == "swap")
        got = radio.swapVfos();
    else if (words.at(0) == "band")
        got = radio.changeBand(words.at(1).toInt());
    QCOMPARE(hexOf(got), frames);
    QCOMPARE(radio.receiveFrequency(), receiveHz);
    QCOMPARE(radio.transmitFrequency(), transmitHz);
}

void TestRadioState::passFollowsDoppler()
{
    const SatellitePass pass(435000000, 10000, 600, 10);
    QCOMPARE(pass.frequencyAt(0), 435010000);
    QCOMPARE(pass.frequencyAt(300), 435000000);
    QCOMPARE(pass.frequencyAt(600), 434990000);
    QCOMPARE(pass.frequencyAt(900), 434990000);
    int previous = pass.frequencyAt(0);
    for (double t = 0; t <= 600; t += 0.5) {
        const int hz = pass.frequencyAt(t);
        QVERIFY2(hz <= previous, qPrintable(QStringLiteral("rises at %1 s").arg(t)));
        QCOMPARE(hz % 10, 0);
        previous = hz;
    }
}

QTEST_APPLESS_MAIN(TestRadioState)
#include "tst_radiostate.moc"

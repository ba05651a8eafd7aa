// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyeduplink.h"

#include <QtTest>

using Vfo = KeyedUplink::Vfo;
Q_DECLARE_METATYPE(KeyedUplink::Vfo)

namespace {
// RS-44-like: the downlink window is 435.2-435.7 MHz, the uplink on 2 m.
bool takesDownlink(int hz)
{
    return hz >= 435'200'000 && hz <= 435'700'000;
}
} // namespace

// Which VFO the radio transmits on, from its answers at key-down, and what a write that
// crossed the key-down explains.
class TestKeyedUplink : public QObject
{
    Q_OBJECT

private slots:
    void learnsTheTransmitVfo_data();
    void learnsTheTransmitVfo();
    void ownWriteIsToldOnce();
};

void TestKeyedUplink::learnsTheTransmitVfo_data()
{
    QTest::addColumn<int>("selected"); // 25 00
    QTest::addColumn<int>("unselected"); // 25 01
    QTest::addColumn<int>("transmit"); // 1C 03
    QTest::addColumn<int>("uplink"); // as the controller holds them
    QTest::addColumn<int>("downlink");
    QTest::addColumn<int>("crossedHz"); // -1: no write crossed the key-down
    QTest::addColumn<bool>("crossedUplink");
    QTest::addColumn<bool>("certain");
    QTest::addColumn<Vfo>("vfo");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("heardOn"); // the receiving VFO's frequency
    QTest::addColumn<bool>("repairing"); // the transmitter sits on a downlink
    QTest::addColumn<int>("receiverMisplaced");

    QTest::newRow("keyed, the transmit VFO becomes the selected one")
            << 145'900'000 << 435'300'000 << 145'900'000 << 145'900'000 << 435'300'000 << -1
            << false << true << Vfo::Selected << 145'900'000 << 435'300'000 << false << -1;
    QTest::newRow("keyed, nothing changes: 25 01 transmits")
            << 435'300'000 << 145'900'000 << 145'900'000 << 145'900'000 << 435'300'000 << -1
            << false << true << Vfo::Unselected << 145'900'000 << 435'300'000 << false << -1;
    QTest::newRow("the knob turned just before keying: another downlink the rule takes")
            << 145'900'000 << 435'301'000 << 145'900'000 << 145'900'000 << 435'300'000 << -1
            << false << true << Vfo::Selected << 145'900'000 << 435'301'000 << false << -1;
    QTest::newRow("a VFO unanswered")
            << -1 << 435'300'000 << 145'900'000 << 145'900'000 << 435'300'000 << -1 << false
            << false << Vfo::None << -1 << -1 << false << -1;
    QTest::newRow("both VFOs alike")
            << 145'900'000 << 145'900'000 << 145'900'000 << 145'900'000 << 435'300'000 << -1
            << false << false << Vfo::None << -1 << -1 << false << -1;
    QTest::newRow("it transmits elsewhere than the uplink")
            << 145'950'000 << 435'300'000 << 145'950'000 << 145'900'000 << 435'300'000 << -1
            << false << false << Vfo::None << -1 << -1 << false << -1;
    QTest::newRow("the other VFO holds no downlink")
            << 145'900'000 << 144'300'000 << 145'900'000 << 145'900'000 << 435'300'000 << -1
            << false << false << Vfo::None << -1 << -1 << false << -1;
    // A swapping radio: the retune's 25 01 reached the receive VFO; the transmitter still has
    // the old uplink, and the operator's downlink is the controller's.
    QTest::newRow("an uplink crossed the key-down onto the receive VFO")
            << 145'900'000 << 145'901'000 << 145'900'000 << 145'901'000 << 435'300'000
            << 145'901'000 << true << true << Vfo::Selected << 145'900'000 << 435'300'000 << false
            << 145'901'000;
    // A client's F (05) reached the transmit VFO, which now transmits on the downlink.
    QTest::newRow("a downlink crossed the key-down onto the transmit VFO")
            << 435'302'000 << 435'300'000 << 435'302'000 << 145'900'000 << 435'302'000
            << 435'302'000 << false << true << Vfo::Selected << 435'302'000 << 435'300'000
            << true << -1;
    QTest::newRow("a crossed write the answers do not show leaves it to the usual reading")
            << 145'900'000 << 435'300'000 << 145'900'000 << 145'900'000 << 435'300'000
            << 145'901'000 << true << true << Vfo::Selected << 145'900'000 << 435'300'000 << false
            << -1;
}

void TestKeyedUplink::learnsTheTransmitVfo()
{
    QFETCH(int, selected);
    QFETCH(int, unselected);
    QFETCH(int, transmit);
    QFETCH(int, uplink);
    QFETCH(int, downlink);
    QFETCH(int, crossedHz);
    QFETCH(bool, crossedUplink);
    QFETCH(bool, certain);
    QFETCH(Vfo, vfo);
    QFETCH(int, held);
    QFETCH(int, heardOn);
    QFETCH(bool, repairing);
    QFETCH(int, receiverMisplaced);
    KeyedUplink keyed;
    std::optional<KeyedUplink::Crossed> crossed;
    if (crossedHz != -1)
        crossed = KeyedUplink::Crossed {crossedUplink, crossedHz};
    const QString doubt = keyed.learn(selected, unselected, transmit, uplink, downlink, crossed,
                                      takesDownlink);
    QCOMPARE(doubt.isEmpty(), certain);
    QCOMPARE(keyed.known(), certain);
    QCOMPARE(keyed.vfo(), vfo);
    QCOMPARE(keyed.heldHz(), held);
    QCOMPARE(keyed.downlinkHz(), heardOn);
    QCOMPARE(keyed.repairing(), repairing);
    QCOMPARE(keyed.receiverMisplacedHz(), receiverMisplaced);
    if (!certain)
        return;
    // The VFO it transmits on is the one read and set through the over.
    QCOMPARE(keyed.setCommand(), vfo == Vfo::Selected ? CivCodec::Command::SetSelectedFrequency
                                                      : CivCodec::Command::SetUnselectedFrequency);
    QCOMPARE(keyed.answerKind(), vfo == Vfo::Selected ? CivCodec::Kind::SelectedFrequency
                                                      : CivCodec::Kind::UnselectedFrequency);
    // The first correction puts a repairing over right.
    keyed.corrected(145'900'005);
    QCOMPARE(keyed.heldHz(), 145'900'005);
    QVERIFY(!keyed.repairing());
}

// A swapping radio reports the transmit VFO Corvane just wrote as if the knob had turned: the
// next report, if it holds what was written, is Corvane's own, once; any other report ends it.
void TestKeyedUplink::ownWriteIsToldOnce()
{
    KeyedUplink keyed;
    QVERIFY(keyed.learn(145'900'000, 435'300'000, 145'900'000, 145'900'000, 435'300'000, {},
                        takesDownlink)
                    .isEmpty());
    keyed.corrected(145'900'010);
    QVERIFY(keyed.isOwnWrite(145'900'010));
    QVERIFY(!keyed.isOwnWrite(145'900'010));
    keyed.corrected(145'900'015);
    QVERIFY(!keyed.isOwnWrite(145'900'005));
    QVERIFY(!keyed.isOwnWrite(145'900'015));
    QVERIFY(!keyed.isOwnWrite(-1));
}

QTEST_APPLESS_MAIN(TestKeyedUplink)
#include "tst_keyeduplink.moc"

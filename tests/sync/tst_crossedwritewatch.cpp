// SPDX-License-Identifier: GPL-3.0-or-later
#include "crossedwritewatch.h"

#include "radiostate.h"

#include <QtTest>

using Action = CrossedWriteWatch::Repair::Action;
// Registers the enum with Qt's meta-type system, because QTest keeps each data column in a
// QVariant and QFETCH takes it back out by type.
Q_DECLARE_METATYPE(CrossedWriteWatch::Repair::Action)

// Writes watched for a key-down (or a key-up) that crossed them, and what is put back at
// key-up from the selected VFO read then.
class TestCrossedWriteWatch : public QObject
{
    Q_OBJECT

private slots:
    void repairsWhatACrossedWriteMoved_data();
    void repairsWhatACrossedWriteMoved();
};

void TestCrossedWriteWatch::repairsWhatACrossedWriteMoved_data()
{
    // Steps: "up HZ" (25 01 written), "down HZ" (05 written), "keyed HZ" (the transmit VFO
    // written while keyed), "check 1|0|-1" (the next check: transmitting, receiving, not known).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("crossed");
    QTest::addColumn<int>("selectedAtKeyUp"); // -1: not read
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("hz");
    QTest::addColumn<bool>("repairing"); // the next downlink written is the repair

    // The test body passes the same 435300000 to repairFor() as a literal of its own, so a change
    // here has to be made there too.
    const int downlink = 435'300'000;
    // With nothing crossed, the selected VFO's frequency is not used although it was read: the
    // answer is ReadDownlink, and hz is -1 because there is no frequency to hand over.
    QTest::newRow("the check says receiving: nothing crossed")
            << QStringList {"up 145901000", "check 0"} << false << downlink << Action::ReadDownlink
            << -1 << false;
    QTest::newRow("an uplink crossed and landed on the downlink's VFO")
            << QStringList {"up 145901000", "check 1"} << true << 145'901'000
            << Action::PutDownlinkBack << downlink << true;
    QTest::newRow("an uplink crossed but landed where it belongs")
            << QStringList {"up 145901000", "check 1"} << true << downlink << Action::TakeDownlink
            << downlink << false;
    // The unknown answer neither confirms nor drops the write: 145901000 is still watched when
    // "check 1" comes, matches the selected VFO at key-up, and 435300000 goes back.
    QTest::newRow("a check that could not tell keeps the write for the next")
            << QStringList {"up 145901000", "check -1", "check 1"} << true << 145'901'000
            << Action::PutDownlinkBack << downlink << true;
    // The selected VFO holds 435302000, the crossed downlink itself, so that value is taken over
    // the 435300000 passed in and nothing has to be written back.
    QTest::newRow("a downlink crossed: the uplink follows the downlink found")
            << QStringList {"down 435302000", "check 1"} << true << 435'302'000
            << Action::TakeDownlink << 435'302'000 << false;
    // The sense of the check turns round here: for a write made while keyed, it is the answer
    // "receiving" that shows a crossing.
    QTest::newRow("a write while keyed crossed by the key-up")
            << QStringList {"keyed 145902000", "check 0"} << true << 145'902'000
            << Action::PutDownlinkBack << downlink << true;
    // The selected VFO holds 145902000, the second write. Had only the first, 145901000, been
    // remembered, there would be nothing to match it with.
    QTest::newRow("the key-down's and the key-up's crossings both kept: the key-up's landed")
            << QStringList {"up 145901000", "check 1", "keyed 145902000", "check 0"} << true
            << 145'902'000 << Action::PutDownlinkBack << downlink << true;
    QTest::newRow("the VFOs not read at key-up (tracking ended)")
            << QStringList {"up 145901000", "check 1"} << true << -1 << Action::ReadDownlink << -1
            << false;
}

void TestCrossedWriteWatch::repairsWhatACrossedWriteMoved()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, crossed);
    QFETCH(int, selectedAtKeyUp);
    QFETCH(Action, action);
    QFETCH(int, hz);
    QFETCH(bool, repairing);
    CrossedWriteWatch watch;
    for (const QString &step : steps) {
        const QString verb = step.section(' ', 0, 0);
        // A number that does not parse becomes 0, which for a check means receiving, so the steps
        // have to be spelled exactly.
        const int value = step.section(' ', 1, 1).toInt();
        if (verb == "up" || verb == "down")
            watch.wrote(verb == "up", value);
        else if (verb == "keyed")
            watch.wroteKeyed(value);
        else
            watch.checked(RadioState::fromAnswer(value));
    }
    // Has to be asked before repairFor(), which forgets the crossing.
    QCOMPARE(watch.crossed(), crossed);
    const CrossedWriteWatch::Repair repair = watch.repairFor(selectedAtKeyUp, 435'300'000);
    QCOMPARE(repair.action, action);
    QCOMPARE(repair.hz, hz);
    // Expected true just in the PutDownlinkBack rows, as the other two actions write no repair.
    // Taking the flag also clears it.
    QCOMPARE(watch.takeRepairing(), repairing);
    QVERIFY(!watch.takeRepairing()); // once
    QVERIFY(!watch.crossed()); // forgotten once repaired
}

QTEST_APPLESS_MAIN(TestCrossedWriteWatch)
#include "tst_crossedwritewatch.moc"

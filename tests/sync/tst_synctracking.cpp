// SPDX-License-Identifier: GPL-3.0-or-later
#include "synctracking.h"

#include <QtTest>

using Release = SyncTracking::Release;
using Outcome = CivExchange::Outcome;
Q_DECLARE_METATYPE(SyncTracking::Release)

namespace {
// The controller's side, as Sync sees it: what Sync said is due after its turn.
struct FakeTurns : SyncTracking::Turns
{
    QStringList due;
    bool split = true;
    void wake() override { due << "wake"; }
    void readDownlink() override { due << "read downlink"; }
    void readUplink() override { due << "read uplink"; }
    void check() override { due << "check"; }
    void checkOver() override { due << "check over"; }
    void watchKeyDown() override { due << "watch key"; }
    void takeReport(int hz) override { due << QStringLiteral("report %1").arg(hz); }
    void dropReport() override { due << "drop report"; }
    void knobMoveConfirmed() override { }
    bool downlinkReadDue() const override { return false; }
    bool quiet() const override { return true; }
    bool quietWhileKeyed() const override { return true; }
    bool splitOn() const override { return split; }
    void trackingStopped() override { due << "stopped"; }
};

Outcome answered(CivCodec::Message::Kind kind)
{
    Outcome outcome;
    outcome.status = kind == CivCodec::Message::Kind::Nak ? Outcome::Status::Refused
                                                          : Outcome::Status::Answered;
    CivCodec::Message message;
    message.kind = kind;
    outcome.answers.append(message);
    return outcome;
}

// What a Next writes: "25 01 145903354", or "" for the turn's end.
QString written(const SyncTracking::Next &next)
{
    if (next.ends())
        return {};
    QStringList out;
    for (const CivExchange::Question &q : next.questions)
        out << QStringLiteral("%1 %2").arg(
                q.command == CivCodec::Command::SetUnselectedFrequency  ? "25 01"
                : q.command == CivCodec::Command::SetOperatingFrequency ? "05"
                                                                         : "?",
                QString::number(q.value));
    return out.join("; ");
}
} // namespace

// What Sync writes in the controller's turn after a check that found the radio receiving, with
// the nominal pair 435.000 / 145.900 MHz (the uplink for 434.990 MHz is 145.903354 MHz, worked
// by hand in tst_trackingrule), and what it says is due after.
class TestSyncTracking : public QObject
{
    Q_OBJECT

private slots:
    void writesRightAfterTheCheck_data();
    void writesRightAfterTheCheck();
};

void TestSyncTracking::writesRightAfterTheCheck_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("report"); // the knob's report checked, or -1: none
    QTest::addColumn<QString>("write"); // what goes out in the same turn
    QTest::addColumn<bool>("refused"); // the radio answers it with its NAK
    QTest::addColumn<QStringList>("due");
    QTest::addColumn<int>("uplink"); // as the controller holds it after
    QTest::addColumn<bool>("tracking");
    QTest::addColumn<int>("release"); // a Release, or -1

    QTest::newRow("a knob step becomes the uplink")
            << true << 434'990'000 << "25 01 145903354" << false << QStringList {} << 145'903'354
            << true << -1;
    QTest::newRow("Sync pressed: the uplink follows the downlink, moved or not")
            << true << -1 << "25 01 145900000" << false << QStringList {} << 145'900'000 << true
            << -1;
    QTest::newRow("the radio refuses the uplink")
            << true << 434'990'000 << "25 01 145903354" << true
            << QStringList {"stopped", "read uplink"} << 145'900'000 << false
            << int(Release::UplinkRefused);
    QTest::newRow("split off at the press") << false << 434'990'000 << "" << false
                                            << QStringList {"stopped", "read uplink"} << 145'900'000
                                            << false << int(Release::SplitOff);
    // The radio reports the uplink as its operating frequency while it transmits: read again
    // before calling it a swap of the VFOs.
    QTest::newRow("the uplink reported as the downlink: read once more")
            << true << 145'900'000 << "" << false << QStringList {"read downlink"} << 145'900'000
            << true << -1;
    QTest::newRow("a downlink outside the window")
            << true << 436'500'000 << "" << false << QStringList {"stopped"} << 145'900'000
            << false << int(Release::DownlinkOutsideWindow);
}

void TestSyncTracking::writesRightAfterTheCheck()
{
    QFETCH(bool, split);
    QFETCH(int, report);
    QFETCH(QString, write);
    QFETCH(bool, refused);
    QFETCH(QStringList, due);
    QFETCH(int, uplink);
    QFETCH(bool, tracking);
    QFETCH(int, release);
    FakeTurns turns;
    turns.split = split;
    FrequencyModel frequencies;
    frequencies.applyRx(435'000'000);
    frequencies.applyTx(145'900'000, true);
    SyncTracking sync(turns, frequencies);
    qRegisterMetaType<SyncTracking::Release>();
    QSignalSpy released(&sync, &SyncTracking::released);
    QVERIFY(sync.start());
    const SyncTracking::Next next
            = sync.receivingAtCheck(report == -1 ? std::nullopt : std::optional<int>(report));
    QCOMPARE(written(next), write);
    if (!next.ends()) {
        const SyncTracking::Next after = next.then(
                answered(refused ? CivCodec::Message::Kind::Nak : CivCodec::Message::Kind::Ok));
        QVERIFY(after.ends()); // the turn ends with the write's answer
    }
    QCOMPARE(turns.due, due);
    QCOMPARE(frequencies.tx(), uplink);
    QCOMPARE(sync.active(), tracking);
    QCOMPARE(released.isEmpty() ? -1 : int(released.at(0).at(0).value<Release>()), release);
}

QTEST_GUILESS_MAIN(TestSyncTracking)
#include "tst_synctracking.moc"

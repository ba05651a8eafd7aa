// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkstatus.h"

#include "fakelink.h"

#include <QtTest>

// Whether the radio is there, as the link tells it: the start's outcome in one message, and
// later news (lost, back, busy, another address) each said once.
class TestLinkStatus : public QObject
{
    Q_OBJECT

private slots:
    void startIsSaidOnce_data();
    void startIsSaidOnce();
    void laterNewsIsSaidOnce();
};

void TestLinkStatus::startIsSaidOnce_data()
{
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("busy"); // a port another program holds, at the start
    QTest::addColumn<int>("elsewhere"); // a radio at another CI-V address, or -1
    QTest::addColumn<QString>("message");

    QTest::newRow("found") << true << "" << -1 << "Communication established on /dev/ttyFAKE.";
    QTest::newRow("not found") << false << "" << -1 << "Error: IC705 not found!";
    QTest::newRow("its port held by another program")
            << false << "/dev/ttyACM0" << -1 << "Error: /dev/ttyACM0 is in use by another program.";
    QTest::newRow("an IC-705 at another address")
            << false << "" << 0x94
            << "Error: an IC-705 answered at CI-V address 94 on /dev/ttyACM0. Start Corvane with "
               "--civ-address 94, or set the radio's CI-V Address to A4h.";
}

void TestLinkStatus::startIsSaidOnce()
{
    QFETCH(bool, found);
    QFETCH(QString, busy);
    QFETCH(int, elsewhere);
    QFETCH(QString, message);
    FakeLink link(found);
    link.busyAtInit = busy;
    link.elsewhereAtInit = elsewhere;
    LinkStatus status(&link, 0xA4);
    QSignalSpy done(&status, &LinkStatus::initDone);
    QSignalSpy up(&status, &LinkStatus::up);
    QSignalSpy busySaid(&status, &LinkStatus::busy);
    QSignalSpy elsewhereSaid(&status, &LinkStatus::radioAtOtherAddress);
    status.init();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), found);
    QCOMPARE(done.at(0).at(1).toString(), message);
    QCOMPARE(up.count(), found ? 1 : 0);
    // What the start's message says is not said again.
    QCOMPARE(busySaid.count(), 0);
    QCOMPARE(elsewhereSaid.count(), 0);
}

void TestLinkStatus::laterNewsIsSaidOnce()
{
    FakeLink link(true);
    LinkStatus status(&link, 0xA4);
    QSignalSpy lost(&status, &LinkStatus::lost);
    QSignalSpy restored(&status, &LinkStatus::restored);
    QSignalSpy up(&status, &LinkStatus::up);
    QSignalSpy busy(&status, &LinkStatus::busy);
    QSignalSpy elsewhere(&status, &LinkStatus::radioAtOtherAddress);
    status.init();
    link.loseConnection();
    link.reportBusy("/dev/ttyACM0");
    link.reportRadioElsewhere("/dev/ttyACM1", 0x94);
    link.reportRadioElsewhere("/dev/ttyACM1", 0x94); // the same again is no news
    link.restoreConnection();
    QCOMPARE(lost.count(), 1);
    QCOMPARE(busy.count(), 1);
    QCOMPARE(busy.at(0).at(0).toString(), QString("/dev/ttyACM0"));
    QCOMPARE(elsewhere.count(), 1);
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.at(0).at(0).toString(), QString("/dev/ttyFAKE"));
    QCOMPARE(up.count(), 2); // at the start and when back
    // Back at the same other address after a return: news again.
    link.reportRadioElsewhere("/dev/ttyACM1", 0x94);
    QCOMPARE(elsewhere.count(), 2);
}

QTEST_GUILESS_MAIN(TestLinkStatus)
#include "tst_linkstatus.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackingrule.h"

#include <QtTest>

using Refusal = TrackingRule::Refusal;
Q_DECLARE_METATYPE(TrackingRule::Refusal)

class TestTrackingRule : public QObject
{
    Q_OBJECT

private slots:
    void uplinkFollowsTheDownlink_data();
    void uplinkFollowsTheDownlink();
    void refusesWhatItCannotTrack_data();
    void refusesWhatItCannotTrack();
    void windowCoversPassbandAndDoppler_data();
    void windowCoversPassbandAndDoppler();
    void coverageIsTheIc705s_data();
    void coverageIsTheIc705s();
};

void TestTrackingRule::uplinkFollowsTheDownlink_data()
{
    QTest::addColumn<qint64>("nominalRx");
    QTest::addColumn<qint64>("nominalTx");
    QTest::addColumn<qint64>("rx");
    QTest::addColumn<qint64>("expectedTx");

    // Worked by hand: nominalTx - trunc(nominalTx * (rx - nominalRx) / nominalRx).
    // 145,900,000 * 10,000 / 435,000,000 = 3354.02...
    QTest::newRow("V/U: receive up 10 kHz") << 435000000LL << 145900000LL << 435010000LL
                                            << 145896646LL;
    QTest::newRow("V/U: receive down 10 kHz") << 435000000LL << 145900000LL << 434990000LL
                                              << 145903354LL;
    QTest::newRow("V/U: on nominal") << 435000000LL << 145900000LL << 435000000LL << 145900000LL;
    // 435,000,000 * 1 / 145,900,000 = 2.98..., truncated to 2
    QTest::newRow("U/V: truncated toward zero") << 145900000LL << 435000000LL << 145900001LL
                                                << 434999998LL;
    // 145,900,000 * 1000 / 29,400,000 = 4962.58...
    QTest::newRow("H/V: 29.4 MHz downlink") << 29400000LL << 145900000LL << 29401000LL
                                            << 145895038LL;
    // 145,950,000 * 122,620 / 435,000,000 = 41,141.2...
    QTest::newRow("at the window's edge") << 435000000LL << 145950000LL << 435122620LL
                                          << 145908859LL;
}

void TestTrackingRule::uplinkFollowsTheDownlink()
{
    QFETCH(qint64, nominalRx);
    QFETCH(qint64, nominalTx);
    QFETCH(qint64, rx);
    QFETCH(qint64, expectedTx);
    const TrackingRule::Verdict verdict = TrackingRule(nominalRx, nominalTx).uplinkFor(rx, -1);
    QCOMPARE(verdict.refusal, Refusal::None);
    QCOMPARE(qint64(verdict.uplinkHz), expectedTx);
}

void TestTrackingRule::refusesWhatItCannotTrack_data()
{
    QTest::addColumn<qint64>("nominalRx");
    QTest::addColumn<qint64>("nominalTx");
    QTest::addColumn<qint64>("rx");
    QTest::addColumn<qint64>("uplink"); // where the radio's uplink is now
    QTest::addColumn<Refusal>("refusal");

    QTest::newRow("nominal Rx 0") << 0LL << 145900000LL << 435000000LL << -1LL
                                  << Refusal::NominalsUnusable;
    QTest::newRow("nominal Rx unknown") << -1LL << 145900000LL << 435000000LL << -1LL
                                        << Refusal::NominalsUnusable;
    QTest::newRow("nominal Tx 0") << 435000000LL << 0LL << 435000000LL << -1LL
                                  << Refusal::NominalsUnusable;
    QTest::newRow("nominal Tx in the coverage gap") << 435000000LL << 300000000LL << 435000000LL
                                                    << -1LL << Refusal::NominalsUnusable;
    QTest::newRow("nominal Rx = Tx") << 435000000LL << 435000000LL << 435000000LL << -1LL
                                     << Refusal::NominalsUnusable;
    // 100 kHz + 2 x 2.6e-5 x 435 MHz = 122,620 Hz: one more and they are two links.
    QTest::newRow("nominal Tx at the window's edge")
            << 435000000LL << 435122620LL << 435000000LL << -1LL << Refusal::NominalsUnusable;
    QTest::newRow("0 Hz report") << 435000000LL << 145900000LL << 0LL << -1LL
                                 << Refusal::DownlinkNotReceivable;
    QTest::newRow("250 MHz report") << 435000000LL << 145900000LL << 250000000LL << -1LL
                                    << Refusal::DownlinkNotReceivable;
    QTest::newRow("470.000001 MHz report") << 435000000LL << 145900000LL << 470000001LL << -1LL
                                           << Refusal::DownlinkNotReceivable;
    QTest::newRow("receives on the nominal uplink") << 435000000LL << 145900000LL << 145900000LL
                                                    << -1LL << Refusal::DownlinkIsUplink;
    QTest::newRow("receives on the radio's uplink") << 435000000LL << 145900000LL << 145700000LL
                                                    << 145702000LL << Refusal::DownlinkIsUplink;
    QTest::newRow("band change") << 435000000LL << 145900000LL << 29500000LL << 145900000LL
                                 << Refusal::DownlinkOutsideWindow;
    QTest::newRow("200 kHz away") << 435000000LL << 145900000LL << 435200000LL << 145900000LL
                                  << Refusal::DownlinkOutsideWindow;
    // 400,050,000 - trunc(400,050,000 * 107,587 / 145,900,000) = 399,755,003: below 400 MHz.
    QTest::newRow("uplink falls into the gap") << 145900000LL << 400050000LL << 146007587LL
                                               << -1LL << Refusal::UplinkNotTunable;
}

void TestTrackingRule::refusesWhatItCannotTrack()
{
    QFETCH(qint64, nominalRx);
    QFETCH(qint64, nominalTx);
    QFETCH(qint64, rx);
    QFETCH(qint64, uplink);
    QFETCH(Refusal, refusal);
    QCOMPARE(TrackingRule(nominalRx, nominalTx).uplinkFor(rx, uplink).refusal, refusal);
}

void TestTrackingRule::windowCoversPassbandAndDoppler_data()
{
    QTest::addColumn<qint64>("nominalRx");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("fits");

    // 100 kHz + 2 * 2.6e-5 * f: 122,620 Hz at 435 MHz, 107,587 Hz at 145.9 MHz (rounded up).
    QTest::newRow("435 MHz, at the edge above") << 435000000LL << 122620LL << true;
    QTest::newRow("435 MHz, past the edge above") << 435000000LL << 122621LL << false;
    QTest::newRow("435 MHz, at the edge below") << 435000000LL << -122620LL << true;
    QTest::newRow("435 MHz, past the edge below") << 435000000LL << -122621LL << false;
    QTest::newRow("145.9 MHz, at the edge") << 145900000LL << 107587LL << true;
    QTest::newRow("145.9 MHz, past the edge") << 145900000LL << -107588LL << false;
}

void TestTrackingRule::windowCoversPassbandAndDoppler()
{
    QFETCH(qint64, nominalRx);
    QFETCH(qint64, offset);
    QFETCH(bool, fits);
    const qint64 nominalTx = nominalRx == 435000000 ? 145900000 : 435000000;
    const TrackingRule rule(nominalRx, nominalTx);
    QCOMPARE(rule.fitsWindow(nominalRx + offset), fits);
    QCOMPARE(rule.uplinkFor(nominalRx + offset, -1).refusal,
             fits ? Refusal::None : Refusal::DownlinkOutsideWindow);
}

void TestTrackingRule::coverageIsTheIc705s_data()
{
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<bool>("covered");

    QTest::newRow("29.999 kHz") << 29999LL << false;
    QTest::newRow("30 kHz") << 30000LL << true;
    QTest::newRow("199.999999 MHz") << 199999999LL << true;
    QTest::newRow("200 MHz") << 200000000LL << false;
    QTest::newRow("399.999999 MHz") << 399999999LL << false;
    QTest::newRow("400 MHz") << 400000000LL << true;
    QTest::newRow("470 MHz") << 470000000LL << true;
    QTest::newRow("470.000001 MHz") << 470000001LL << false;
    QTest::newRow("negative") << -435000000LL << false;
}

void TestTrackingRule::coverageIsTheIc705s()
{
    QFETCH(qint64, hz);
    QFETCH(bool, covered);
    QCOMPARE(TrackingRule::inCoverage(hz), covered);
}

QTEST_APPLESS_MAIN(TestTrackingRule)
#include "tst_trackingrule.moc"

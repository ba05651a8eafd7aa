// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitereadout.h"

#include <QTest>

using OptionalPass = std::optional<PassFinder::Pass>;
// The alias gives the optional type one name for the macro, the column and QFETCH.
Q_DECLARE_METATYPE(OptionalPass)

// The words the satellite window shows, from values written out here.
class TestSatelliteReadout : public QObject
{
    Q_OBJECT

private slots:
    void countdown_data();
    void countdown();
    void pass_data();
    void pass();
};

void TestSatelliteReadout::countdown_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("under a minute") << 7.0 << "0:07";
    // Rounded to whole seconds first: 3599.4 becomes 3599, shown as 59:59, while the next row's
    // 3599.6 becomes 3600 and brings in the hours.
    QTest::newRow("just under an hour") << 3599.4 << "59:59";
    QTest::newRow("rounds up to the hour") << 3599.6 << "1:00:00";
    QTest::newRow("hours") << 3.0 * 3600 + 61 << "3:01:01";
    QTest::newRow("past: nothing to count") << -30.0 << "0:00";
}

void TestSatelliteReadout::countdown()
{
    QFETCH(double, seconds);
    QFETCH(QString, shown);
    // countdown() takes days, the unit of Julian dates, so the table's seconds are divided by
    // 86400.
    QCOMPARE(SatelliteReadout::countdown(seconds / 86400), shown);
}

void TestSatelliteReadout::pass_data()
{
    constexpr double now = 2461400.5;
    constexpr double minute = 1.0 / 1440;
    QTest::addColumn<OptionalPass>("pass");
    QTest::addColumn<QString>("shown");
    // Times in the pass are Julian dates: rise, highest point and set, then the highest elevation.
    // The rise is still ahead, so the count runs to it; 41.4 is rounded to 41.
    QTest::newRow("coming") << OptionalPass(
            {now + 12 * minute, now + 17 * minute, now + 24 * minute, 41.4, 0, 0})
                            << "RS-44: AOS in 12:00, culminates at 41°";
    // The rise was a minute ago, so the count runs to the set, nine minutes off; 7.6 is rounded up
    // to 8.
    QTest::newRow("in view") << OptionalPass(
            {now - minute, now + 4 * minute, now + 9 * minute, 7.6, 0, 0})
                             << "RS-44: LOS in 9:00, culminates at 8°";
    QTest::newRow("none") << OptionalPass() << "RS-44: no pass in the next 24 hours";
}

void TestSatelliteReadout::pass()
{
    QFETCH(OptionalPass, pass);
    QFETCH(QString, shown);
    // This date has to stay equal to now in the table, or the minutes shown shift.
    QCOMPARE(SatelliteReadout::pass(QStringLiteral("RS-44"), pass, 2461400.5), shown);
}

QTEST_APPLESS_MAIN(TestSatelliteReadout)
#include "tst_satellitereadout.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clockface.h"

#include <QtTest>

#include <ctime>

// One instant, as the program shows it in several of the world's zones and with either
// setting: always with the zone's name, the same instant everywhere. The local times are
// worked out by hand from the zones' rules.
class TestClockFace : public QObject
{
    Q_OBJECT

private slots:
    void showsTheZone_data();
    void showsTheZone();
    void cleanupTestCase();
};

void TestClockFace::showsTheZone_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<bool>("utc");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("both");

    const QDateTime summer(QDate(2026, 7, 1), QTime(16, 36, 5), Qt::UTC);
    const QDateTime winter(QDate(2026, 1, 15), QTime(16, 36, 5), Qt::UTC);
    QTest::newRow("a computer on UTC") << QByteArray("UTC") << true << summer << "16:36 UTC"
                                       << "16:36:05 UTC";
    QTest::newRow("Berlin in summer, UTC chosen")
            << QByteArray("Europe/Berlin") << true << summer << "16:36 UTC"
            << "16:36:05 UTC · 18:36:05 CEST";
    QTest::newRow("Berlin in winter, local chosen")
            << QByteArray("Europe/Berlin") << false << winter << "17:36 CET"
            << "17:36:05 CET · 16:36:05 UTC";
    QTest::newRow("India, half an hour off the hour")
            << QByteArray("Asia/Kolkata") << false << summer << "22:06 IST"
            << "22:06:05 IST · 16:36:05 UTC";
    // No letters for the zone in the system's tables ("-03"): the offset, signed.
    QTest::newRow("Sao Paulo, a zone named by its offset")
            << QByteArray("America/Sao_Paulo") << false << winter << "13:36 UTC-3"
            << "13:36:05 UTC-3 · 16:36:05 UTC";
}

void TestClockFace::showsTheZone()
{
    QFETCH(QByteArray, tz);
    QFETCH(bool, utc);
    QFETCH(QDateTime, at);
    QFETCH(QString, time);
    QFETCH(QString, both);
    qputenv("TZ", tz);
    tzset();
    ClockFace::setUtc(utc);
    QCOMPARE(ClockFace::time(at), time);
    QCOMPARE(ClockFace::bothTimes(at), both);
    // The same instant as a Julian date, as the orbit gives it.
    const double jd = 2440587.5 + double(at.toMSecsSinceEpoch()) / 86'400'000.0;
    QCOMPARE(ClockFace::time(jd), time);
}

void TestClockFace::cleanupTestCase()
{
    ClockFace::setUtc(true);
}

QTEST_GUILESS_MAIN(TestClockFace)
#include "tst_clockface.moc"

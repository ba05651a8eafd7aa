// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitedrift.h"

#include "observer.h"
#include "orbitoracle.h"
#include "satellitetrack.h"
#include "testelements.h"
#include "testtransponders.h"
#include "tle.h"

#include <QTemporaryFile>
#include <QtTest>

namespace {
// 2024-12-15 12:40:41 UTC: RS-44 culminates over Berlin, its shift drifting fastest.
constexpr double kCulmination = 2460660.0 + (40 * 60 + 41) / 86400.0;
constexpr double kLightKmS = 299'792.458;
constexpr int kDial = 435'640'000;

std::shared_ptr<SatelliteTrack> rs44Track()
{
    static const TleFile sets = TleFile::parse(TestElements::kSets);
    return std::make_shared<SatelliteTrack>(*sets.find("RS-44", nullptr),
                                            *Observer::fromCoordinates(52.52, 13.40, 0),
                                            TestTransponders::rs44(),
                                            SatelliteTrack::Calibration {});
}
} // namespace

// What the drift of the shift owes, between reports of the knob: the dial moved to keep the
// station the operator tuned to (with "Correct the downlink too", once his hand has rested),
// the uplink when its need has moved a step. Judged against python3-sgp4's range rates.
class TestSatelliteDrift : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void owesWhatTheDriftMoved_data();
    void owesWhatTheDriftMoved();

private:
    QList<double> rangeRates; // km/s at culmination and every 10 s after, from the oracle
};

void TestSatelliteDrift::initTestCase()
{
    QTemporaryFile sets;
    QVERIFY(sets.open());
    sets.write(TestElements::kSets);
    sets.flush();
    QString failure;
    const QStringList lines = orbitOracle({"look", sets.fileName(), "44909", "52.52", "13.40", "0",
                                           QString::number(kCulmination, 'f', 10), "10", "2"},
                                          &failure);
    QVERIFY2(lines.size() == 2, qPrintable(failure));
    for (const QString &line : lines)
        rangeRates.append(line.split(' ').at(4).toDouble());
}

void TestSatelliteDrift::owesWhatTheDriftMoved_data()
{
    QTest::addColumn<double>("laterS"); // satellite time from the knob's report
    QTest::addColumn<int>("restMs"); // the operator's hand at rest since, in real time
    QTest::addColumn<bool>("correctDownlink");
    QTest::addColumn<bool>("downlinkOwed");
    QTest::addColumn<bool>("uplinkOwed");

    QTest::newRow("ten seconds on, the hand at rest: the dial follows the station")
            << 10.0 << 600 << true << true << false;
    QTest::newRow("the hand still on the knob: the dial is his") << 10.0 << 100 << true << false
                                                                 << true;
    QTest::newRow("without Correct the downlink too, only the uplink")
            << 10.0 << 600 << false << false << true;
    QTest::newRow("nothing drifted yet") << 0.0 << 600 << true << false << false;
}

void TestSatelliteDrift::owesWhatTheDriftMoved()
{
    QFETCH(double, laterS);
    QFETCH(int, restMs);
    QFETCH(bool, correctDownlink);
    QFETCH(bool, downlinkOwed);
    QFETCH(bool, uplinkOwed);
    SatelliteDrift drift;
    double jd = kCulmination;
    qint64 ms = 0;
    drift.setClock([&jd] { return jd; });
    drift.setRestClock([&ms] { return ms; });
    drift.setPace(std::chrono::milliseconds(50), std::chrono::milliseconds(500));
    drift.setTrack(rs44Track());
    drift.setCorrectDownlink(correctDownlink);
    drift.start(kDial);
    drift.knobTurned(kDial);
    const int uplink = int(drift.verdictFor(kDial, -1).uplinkHz); // where the retune put it
    jd += laterS / 86400;
    ms += restMs;
    const SatelliteDrift::Correction owed = drift.correctionFor(kDial, uplink);
    QCOMPARE(owed.downlinkHz != -1, downlinkOwed);
    QCOMPARE(owed.uplink, uplinkOwed || downlinkOwed);
    if (!downlinkOwed)
        return;
    // The station stays put in the satellite's frame: heard at dial / (1 - v0/c) then, it is
    // heard at that times (1 - v1/c) now.
    const double station = kDial / (1 - rangeRates.at(0) / kLightKmS);
    const double expected = station * (1 - rangeRates.at(1) / kLightKmS);
    QVERIFY2(std::fabs(owed.downlinkHz - expected) <= 1.0,
             qPrintable(QStringLiteral("%1 against %2").arg(owed.downlinkHz).arg(expected, 0, 'f', 1)));
    QVERIFY(std::fabs(owed.downlinkHz - kDial) > 100); // some 37 Hz/s near culmination
}

QTEST_GUILESS_MAIN(TestSatelliteDrift)
#include "tst_satellitedrift.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "fakelink.h"
#include "orbitoracle.h"
#include "passfinder.h"
#include "rotatorfollower.h"
#include "rotatorsetup.h"
#include "rotctldclient.h"
#include "rotctldprocess.h"
#include "satellitesession.h"
#include "testelements.h"

#include <QtNetwork>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(RotatorPlan::Way)

// The rotator through Hamlib's own rotctld and its dummy rotator (-m 1), which turns some 6°
// a second: its limits as it states them, pointing and reading back, a refusal, and rotctld
// gone and back.
class TestRotator : public QObject
{
    Q_OBJECT

private slots:
    void rotctldPlacesAreRead_data();
    void rotctldPlacesAreRead();
    void aKeptValueThatNoLongerReadsLeavesTheOthers();
    void readsLimitsAndPoints_data();
    void readsLimitsAndPoints();
    void refusalIsTold();
    void goneIsToldAndFoundAgain();
    void followsAPass_data();
    void followsAPass();
    void parksAfterLos();
    void theProgramTellsOfItsRotator();
};

namespace {
bool near(double a, double b)
{
    return std::fabs(a - b) < 0.5;
}
} // namespace

void TestRotator::rotctldPlacesAreRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host"); // empty: refused
    QTest::addColumn<int>("port");
    QTest::newRow("a host") << "localhost" << "localhost" << 4533;
    QTest::newRow("a host and port") << " 192.0.2.7:4600 " << "192.0.2.7" << 4600;
    QTest::newRow("v6 in brackets, a port") << "[::1]:4600" << "::1" << 4600;
    QTest::newRow("v6 in brackets") << "[::1]" << "::1" << 4533;
    QTest::newRow("v6 bare") << "fe80::1" << "fe80::1" << 4533;
    QTest::newRow("the highest port") << "shack:65535" << "shack" << 65535;
    QTest::newRow("nothing") << "" << "" << 0;
    QTest::newRow("only a port") << ":4533" << "" << 0;
    QTest::newRow("a colon, no port") << "shack:" << "" << 0;
    QTest::newRow("port 0") << "shack:0" << "" << 0;
    QTest::newRow("port 65536") << "shack:65536" << "" << 0;
    QTest::newRow("a word for a port") << "shack:rot" << "" << 0;
    QTest::newRow("a space in the host") << "my shack:4533" << "" << 0;
    QTest::newRow("an unclosed bracket") << "[::1:4533" << "" << 0;
    QTest::newRow("a name in brackets") << "[shack]:4533" << "" << 0;
    QTest::newRow("two colons, no address") << "a:b:c" << "" << 0;
}

// What the window's field and --rotctld take for a rotctld's place.
void TestRotator::rotctldPlacesAreRead()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString readHost;
    quint16 readPort = 0;
    const bool read = RotatorSetup::parseWhere(text, &readHost, &readPort);
    QCOMPARE(read, !host.isEmpty());
    if (read) {
        QCOMPARE(readHost, host);
        QCOMPARE(int(readPort), port);
    }
}

// A settings file edited by hand, or by another version: each value is taken on its own.
void TestRotator::aKeptValueThatNoLongerReadsLeavesTheOthers()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    {
        QSettings kept;
        kept.setValue("rotator/rotctld", "shack:4600");
        kept.setValue("rotator/toleranceDegrees", 90); // past what a beam allows
        kept.setValue("rotator/cycleMilliseconds", 5000);
        kept.setValue("rotator/leadSeconds", "soon");
        kept.setValue("rotator/park", "180,90");
        kept.setValue("rotator/follow", true);
    }
    FakeLink link {false};
    Corvane controller {&link};
    SatelliteSession session {&controller};
    RotctldClient rotator;
    RotatorFollower follower {session, rotator};
    RotatorSetup setup(rotator, follower);
    setup.restore();
    QCOMPARE(setup.where(), QStringLiteral("shack:4600"));
    QVERIFY(setup.following());
    const RotatorFollower::Settings defaults;
    QCOMPARE(setup.settings().toleranceDeg, defaults.toleranceDeg);
    QCOMPARE(setup.settings().cycleMs, 5000);
    QCOMPARE(setup.settings().leadSeconds, defaults.leadSeconds);
    QVERIFY(setup.settings().park);
    QCOMPARE(setup.settings().park->azimuthDeg, 180.0);
    QCOMPARE(setup.settings().park->elevationDeg, 90.0);
    QSettings().clear();
}

void TestRotator::readsLimitsAndPoints_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<double>("minAz");
    QTest::addColumn<double>("maxAz");
    QTest::addColumn<double>("maxEl");
    QTest::newRow("the dummy as it comes: -180 to 450") << "" << -180.0 << 450.0 << 90.0;
    QTest::newRow("0 to 360, elevation to 180") << "min_az=0,max_az=360,max_el=180" << 0.0
                                                << 360.0 << 180.0;
}

void TestRotator::readsLimitsAndPoints()
{
    QFETCH(QString, conf);
    QFETCH(double, minAz);
    QFETCH(double, maxAz);
    QFETCH(double, maxEl);
    const quint16 port = RotctldProcess::freePort();
    RotctldProcess rotctld(port, conf);
    RotctldClient client;
    QSignalSpy ready(&client, &RotctldClient::ready);
    QSignalSpy position(&client, &RotctldClient::position);
    client.start("127.0.0.1", port);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 5000);
    QCOMPARE(client.limits().minAzimuthDeg, minAz);
    QCOMPARE(client.limits().maxAzimuthDeg, maxAz);
    QCOMPARE(client.limits().maxElevationDeg, maxEl);

    client.point(20, 10);
    // The dummy turns at its own pace: read until it is there.
    QTRY_VERIFY_WITH_TIMEOUT((client.readPosition(), !position.isEmpty()
                              && near(position.last().at(0).toDouble(), 20)
                              && near(position.last().at(1).toDouble(), 10)),
                             10000);
}

void TestRotator::refusalIsTold()
{
    const quint16 port = RotctldProcess::freePort();
    RotctldProcess rotctld(port, "min_az=0,max_az=360");
    RotctldClient client;
    QSignalSpy ready(&client, &RotctldClient::ready);
    QSignalSpy refused(&client, &RotctldClient::refused);
    client.start("127.0.0.1", port);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 5000);
    client.point(400, 10);
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(refused.first().at(0).toString(), QStringLiteral("P 400.00 10.00"));
    QVERIFY(refused.first().at(1).toInt() < 0);
    QVERIFY(client.isReady());
}

// Not there: told once, tried again. There: used. Gone in the middle: told, and found again
// when it is back, without a word from anyone.
void TestRotator::goneIsToldAndFoundAgain()
{
    const quint16 port = RotctldProcess::freePort();
    RotctldClient client;
    QSignalSpy ready(&client, &RotctldClient::ready);
    QSignalSpy lost(&client, &RotctldClient::lost);
    client.start("127.0.0.1", port);
    QTRY_COMPARE(lost.count(), 1);
    QTest::qWait(2500); // a try or two more, not said again
    QCOMPARE(lost.count(), 1);
    {
        RotctldProcess rotctld(port, "");
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 5000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 2, 5000);
    QVERIFY(!client.isReady());
    RotctldProcess again(port, "");
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, 5000);
    QVERIFY(client.isReady());
}

namespace {
// A pass of RS-44 over Berlin: the first from the sets' epoch culminating at `minElevation`, or
// the first whose track crosses north.
PassFinder::Pass rs44Pass(bool acrossNorth)
{
    const Observer berlin = *Observer::fromCoordinates(52.52, 13.40, 0);
    const TleFile file = TleFile::parse(TestElements::kSets);
    const Sgp4 orbit(*file.find("RS-44", nullptr));
    const SatelliteTrack track(*file.find("RS-44", nullptr), berlin, Transponder {},
                               SatelliteTrack::Calibration {});
    for (const PassFinder::Pass &pass :
         PassFinder(orbit, berlin).find(TestElements::kEpochJd, 48, 20, 20)) {
        if (!acrossNorth)
            return pass;
        double previous = track.look(pass.aosJd).azimuthDeg;
        for (double jd = pass.aosJd; jd <= pass.losJd; jd += 10 / 86400.0) {
            const double az = track.look(jd).azimuthDeg;
            if (std::fabs(az - previous) > 180)
                return pass;
            previous = az;
        }
    }
    return {};
}

// The session on RS-44 over Berlin, its clock standing at `startJd` until the rotator is there,
// then running 60 times as fast; the follower on rotctld's dummy with limits `conf`, a cycle of
// 100 ms (six seconds of the pass), for `seconds` of the wall clock.
struct Following
{
    QList<QList<QVariant>> run(const QString &conf, double startJd, int seconds,
                               RotatorFollower::Settings settings)
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        sets.open();
        sets.write(TestElements::kSets);
        sets.flush();
        controller.setClock([this, startJd] {
            const qint64 ms = wallMs ? QDateTime::currentMSecsSinceEpoch() - wallMs : 0;
            return startJd + 60 * double(ms) / 86'400'000.0;
        });
        QString why;
        if (!session.useTleFile(sets.fileName(), &why) || !session.setObserver("52.52,13.40", &why)
            || !session.choose("RS-44", &why))
            qWarning("%s", qPrintable(why));
        const quint16 port = RotctldProcess::freePort();
        rotctld = std::make_unique<RotctldProcess>(port, conf);
        QSignalSpy ready(&rotator, &RotctldClient::ready);
        rotator.start("127.0.0.1", port);
        ready.wait(5000);
        settings.cycleMs = 100;
        follower.setSettings(settings);
        QSignalSpy commanded(&follower, &RotatorFollower::commanded);
        QObject::connect(&follower, &RotatorFollower::planned,
                [this](const QString &how) {
                    plans.append(how);
                    way = follower.way();
                    skyPlan = follower.skyPlan();
                    planJds.clear();
                    for (const SatelliteSession::PathPoint &point : session.passPath())
                        planJds.append(QString::number(point.jd, 'f', 10));
                });
        wallMs = QDateTime::currentMSecsSinceEpoch();
        follower.setFollowing(true);
        QTest::qWait(seconds * 1000);
        follower.setFollowing(false);
        return commanded;
    }
    // Where python3-sgp4 puts the satellite at each command's moment (the satellite's AOS for
    // one before it), each as "jd azimuth elevation".
    QStringList truth(const QList<QList<QVariant>> &commands, double aosJd, QString *failure)
    {
        QStringList jds;
        for (const QList<QVariant> &command : commands)
            jds.append(QString::number(std::max(aosJd, command.at(2).toDouble()), 'f', 10));
        return truthAt(jds, failure);
    }
    QStringList truthAt(const QStringList &jds, QString *failure)
    {
        return orbitOracle(QStringList {"lookat", sets.fileName(), "44909", "52.52", "13.40", "0"}
                                   + jds,
                           failure);
    }

    QTemporaryFile sets;
    QStringList plans; // what the follower said of each plan
    std::optional<RotatorPlan::Way> way; // the last plan's, as it was made
    std::vector<RotatorPlan::Pointing> skyPlan; // and where the antenna would look along it
    QStringList planJds; // at these moments
    qint64 wallMs = 0;
    FakeLink link {false};
    Corvane controller {&link};
    SatelliteSession session {&controller};
    std::unique_ptr<RotctldProcess> rotctld;
    RotctldClient rotator;
    RotatorFollower follower {session, rotator};
};
} // namespace

void TestRotator::followsAPass_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<bool>("acrossNorth");
    QTest::addColumn<RotatorPlan::Way>("way");
    // From north-west to south by the west, the dummy at 0°: the short way, below 0.
    QTest::newRow("a pass, the dummy as it comes") << "" << false << RotatorPlan::Way::Extended;
    QTest::newRow("across north, 450°") << "min_az=0,max_az=450" << true
                                        << RotatorPlan::Way::Extended;
    QTest::newRow("across north, 0-360, elevation to 180") << "min_az=0,max_az=360,max_el=180"
                                                           << true << RotatorPlan::Way::Flipped;
    QTest::newRow("across north, 0-360 only") << "min_az=0,max_az=360" << true
                                              << RotatorPlan::Way::HeldAtStop;
    QTest::newRow("elevation from 10°") << "min_el=10" << false << RotatorPlan::Way::Extended;
}

// RS-44 from a minute before AOS: the rotator is sent to the AOS azimuth first, then follows;
// every position commanded is within the 2° tolerance of where python3-sgp4 puts the satellite
// at that moment, in the rotator's terms as the pass's plan takes it (azimuth round 450°, or
// flipped over the zenith), and no two commands are a turn apart: no unwind mid-pass. Held at
// its stop, the rotator is at the stop when the satellite is beyond it; below its lowest
// elevation, at that elevation.
void TestRotator::followsAPass()
{
    QFETCH(QString, conf);
    QFETCH(bool, acrossNorth);
    QFETCH(RotatorPlan::Way, way);
    const PassFinder::Pass pass = rs44Pass(acrossNorth);
    QVERIFY(pass.losJd > pass.aosJd);
    Following f;
    // Ten seconds: ten minutes of the pass, most of it.
    const auto commanded = f.run(conf, pass.aosJd - 60 / 86400.0, 10, {});
    QVERIFY2(commanded.size() >= 15, qPrintable(QString::number(commanded.size())));
    QCOMPARE(f.way, std::optional<RotatorPlan::Way>(way));
    QVERIFY(!f.follower.way()); // Follow off: no plan in force
    QCOMPARE(f.plans, QStringList {RotatorFollower::describe(way)}); // said once, for the window
    QVERIFY(commanded.first().at(2).toDouble() < pass.aosJd);
    QString failure;
    const QStringList truth = f.truth(commanded, pass.aosJd, &failure);
    QVERIFY2(truth.size() == commanded.size(), qPrintable(failure));
    const RotatorPlan::Limits limits = f.rotator.limits();
    double previousAz = commanded.first().at(0).toDouble();
    int held = 0; // commands at the lowest elevation
    for (int i = 0; i < commanded.size(); ++i) {
        const double az = commanded.at(i).at(0).toDouble();
        const double el = commanded.at(i).at(1).toDouble();
        const QStringList seen = truth.at(i).split(' ');
        double trueAz = seen.at(1).toDouble();
        // Below the rotator's lowest elevation, that elevation held.
        double trueEl = std::max(limits.minElevationDeg, std::max(0.0, seen.at(2).toDouble()));
        held += limits.minElevationDeg > 0 && el == limits.minElevationDeg;
        if (way == RotatorPlan::Way::Flipped) {
            trueAz += 180;
            trueEl = 180 - trueEl;
        }
        const double azOff = std::fabs(std::remainder(az - trueAz, 360.0));
        const bool atStop = way == RotatorPlan::Way::HeldAtStop
                && (az == limits.minAzimuthDeg || az == limits.maxAzimuthDeg);
        QVERIFY2((azOff <= 2 || atStop) && std::fabs(el - trueEl) <= 2,
                 qPrintable(QStringLiteral("command %1: %2, %3 against %4, %5")
                                    .arg(i).arg(az).arg(el).arg(trueAz).arg(trueEl)));
        QVERIFY2(std::fabs(az - previousAz) < 90,
                 qPrintable(QStringLiteral("command %1 jumps from %2 to %3")
                                    .arg(i).arg(previousAz).arg(az)));
        QVERIFY(az >= limits.minAzimuthDeg && az <= limits.maxAzimuthDeg);
        previousAz = az;
    }
    QCOMPARE(held > 0, limits.minElevationDeg > 0);

    // The plan the sky plot draws: the antenna looks where python3-sgp4 puts the satellite
    // along the pass, but where it waits at its stop (north, on this rotator).
    QVERIFY(!f.skyPlan.empty() && int(f.skyPlan.size()) == f.planJds.size());
    const QStringList along = f.truthAt(f.planJds, &failure);
    QVERIFY2(along.size() == f.planJds.size(), qPrintable(failure));
    int apart = 0;
    for (int i = 0; i < along.size(); ++i) {
        const QStringList seen = along.at(i).split(' ');
        const double az = seen.at(1).toDouble() * M_PI / 180;
        const double el = std::max(0.0, seen.at(2).toDouble()) * M_PI / 180;
        const double planAz = f.skyPlan.at(size_t(i)).azimuthDeg * M_PI / 180;
        const double planEl = f.skyPlan.at(size_t(i)).elevationDeg * M_PI / 180;
        const double separation = std::acos(std::clamp(
                std::sin(el) * std::sin(planEl)
                        + std::cos(el) * std::cos(planEl) * std::cos(az - planAz),
                -1.0, 1.0)) * 180 / M_PI;
        if (separation <= 0.5)
            continue;
        ++apart;
        const bool atStop = way == RotatorPlan::Way::HeldAtStop
                && f.skyPlan.at(size_t(i)).azimuthDeg == 0;
        const bool heldUp = f.skyPlan.at(size_t(i)).elevationDeg == limits.minElevationDeg
                && seen.at(2).toDouble() < limits.minElevationDeg;
        QVERIFY2(atStop || heldUp, qPrintable(QStringLiteral("plan point %1: %2 from the satellite")
                                                      .arg(i).arg(separation)));
    }
    QCOMPARE(apart > 0, way == RotatorPlan::Way::HeldAtStop || limits.minElevationDeg > 0);
}

// After LOS, the park position, once.
void TestRotator::parksAfterLos()
{
    const PassFinder::Pass pass = rs44Pass(false);
    Following f;
    RotatorFollower::Settings settings;
    settings.park = RotatorPlan::Pointing {180, 90};
    const auto commanded = f.run("", pass.losJd - 30 / 86400.0, 2, settings);
    QVERIFY(!commanded.isEmpty());
    const QList<QVariant> last = commanded.last();
    QVERIFY(last.at(2).toDouble() > pass.losJd);
    QCOMPARE(last.at(0).toDouble(), 180.0);
    QCOMPARE(last.at(1).toDouble(), 90.0);
    int parks = 0;
    for (const QList<QVariant> &command : commanded)
        parks += command.at(0).toDouble() == 180 && command.at(1).toDouble() == 90;
    QCOMPARE(parks, 1);
}

// corvane --rotctld as an operator starts it, no radio on the desk: the rotator's limits are
// said, and rotctld gone is said, with the radio's own message standing apart.
void TestRotator::theProgramTellsOfItsRotator()
{
    const quint16 port = RotctldProcess::freePort();
    auto rotctld = std::make_unique<RotctldProcess>(port, "min_az=0,max_az=360");
    QProcess corvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    corvane.setProcessEnvironment(environment);
    corvane.start(QStringLiteral(CORVANE_BINARY), {"--port", "/nonexistent/radio", "--rotctld",
                                                   QStringLiteral("127.0.0.1:%1").arg(port)});
    QVERIFY(corvane.waitForStarted());
    QString err;
    const auto said = [&](const QString &text) {
        err += QString::fromLocal8Bit(corvane.readAllStandardError());
        return err.contains(text);
    };
    const QString where = QStringLiteral("127.0.0.1:%1").arg(port);
    QTRY_VERIFY2_WITH_TIMEOUT(said("Rotator on " + where
                                   + ": azimuth 0° to 360°, elevation 0° to 90°."),
                              qPrintable(err), 10000);
    rotctld.reset();
    QTRY_VERIFY2_WITH_TIMEOUT(said("Rotator on " + where + ": ")
                                      && said("Trying again; the radio is not affected."),
                              qPrintable(err), 10000);
    QVERIFY(said("Error: IC705 not found!"));
    corvane.terminate();
    QVERIFY(corvane.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestRotator)
#include "tst_rotator.moc"

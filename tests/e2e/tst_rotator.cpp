// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "fakelink.h"
#include "orbitoracle.h"
#include "passfinder.h"
#include "rotatorfollower.h"
#include "rotctldclient.h"
#include "satellitesession.h"
#include "testelements.h"

#include <QtNetwork>
#include <QtTest>

// The rotator through Hamlib's own rotctld and its dummy rotator (-m 1), which turns some 6°
// a second: its limits as it states them, pointing and reading back, a refusal, and rotctld
// gone and back.
class TestRotator : public QObject
{
    Q_OBJECT

private slots:
    void readsLimitsAndPoints_data();
    void readsLimitsAndPoints();
    void refusalIsTold();
    void goneIsToldAndFoundAgain();
    void followsAPass();
    void theProgramTellsOfItsRotator();
};

namespace {
quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// rotctld with the dummy rotator on `port`, its limits set by `conf` (-C), until destroyed.
struct Rotctld
{
    Rotctld(quint16 port, const QString &conf)
    {
        QStringList arguments {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)};
        if (!conf.isEmpty())
            arguments << "-C" << conf;
        process.start("rotctld", arguments);
        process.waitForStarted(5000);
    }
    ~Rotctld()
    {
        process.kill();
        process.waitForFinished(3000);
    }
    QProcess process;
};

bool near(double a, double b)
{
    return std::fabs(a - b) < 0.5;
}
} // namespace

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
    const quint16 port = freePort();
    Rotctld rotctld(port, conf);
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
    const quint16 port = freePort();
    Rotctld rotctld(port, "min_az=0,max_az=360");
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
    const quint16 port = freePort();
    RotctldClient client;
    QSignalSpy ready(&client, &RotctldClient::ready);
    QSignalSpy lost(&client, &RotctldClient::lost);
    client.start("127.0.0.1", port);
    QTRY_COMPARE(lost.count(), 1);
    QTest::qWait(2500); // a try or two more, not said again
    QCOMPARE(lost.count(), 1);
    {
        Rotctld rotctld(port, "");
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 5000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 2, 5000);
    QVERIFY(!client.isReady());
    Rotctld again(port, "");
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, 5000);
    QVERIFY(client.isReady());
}

// RS-44 over Berlin on a clock 60 times as fast, from a minute before AOS: the rotator is sent
// to the AOS azimuth first, then follows; every position commanded is within the tolerance of
// where python3-sgp4 puts the satellite at that moment (azimuth taken round the rotator's 450°
// as the plan takes it), and no two commands are a turn apart.
void TestRotator::followsAPass()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    QTemporaryFile sets;
    QVERIFY(sets.open());
    sets.write(TestElements::kSets);
    sets.flush();
    const Observer berlin = *Observer::fromCoordinates(52.52, 13.40, 0);
    const TleFile file = TleFile::parse(TestElements::kSets);
    const PassFinder::Pass pass = PassFinder(Sgp4(*file.find("RS-44", nullptr)), berlin)
                                          .find(TestElements::kEpochJd, 48, 30, 1)
                                          .at(0);
    const double startJd = pass.aosJd - 60 / 86400.0;
    // The clock stands at a minute before AOS until the rotator is there, then runs.
    qint64 wallMs = 0;
    constexpr double kRate = 60;
    FakeLink link(false);
    Corvane controller(&link);
    controller.setClock([&wallMs, startJd] {
        const qint64 ms = wallMs ? QDateTime::currentMSecsSinceEpoch() - wallMs : 0;
        return startJd + kRate * double(ms) / 86'400'000.0;
    });
    SatelliteSession session(&controller);
    QString why;
    QVERIFY2(session.useTleFile(sets.fileName(), &why) && session.setObserver("52.52,13.40", &why)
                     && session.choose("RS-44", &why),
             qPrintable(why));

    const quint16 port = freePort();
    Rotctld rotctld(port, "");
    RotctldClient rotator;
    QSignalSpy ready(&rotator, &RotctldClient::ready);
    rotator.start("127.0.0.1", port);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 5000);
    RotatorFollower follower(session, rotator);
    RotatorFollower::Settings settings;
    settings.cycleMs = 100; // six seconds of the pass
    follower.setSettings(settings);
    QSignalSpy commanded(&follower, &RotatorFollower::commanded);
    wallMs = QDateTime::currentMSecsSinceEpoch();
    follower.setFollowing(true);
    QTest::qWait(10000); // ten minutes of the pass
    follower.setFollowing(false);
    QVERIFY2(commanded.size() > 20, qPrintable(QString::number(commanded.size())));

    // The first command, before AOS: where the satellite rises.
    QVERIFY(commanded.first().at(2).toDouble() < pass.aosJd);
    QStringList jds;
    for (const QList<QVariant> &command : commanded)
        jds.append(QString::number(command.at(2).toDouble() < pass.aosJd ? pass.aosJd
                                                                         : command.at(2).toDouble(),
                                   'f', 10));
    QString failure;
    const QStringList truth = orbitOracle(QStringList {"lookat", sets.fileName(), "44909", "52.52",
                                                       "13.40", "0"}
                                                  + jds,
                                          &failure);
    QVERIFY2(truth.size() == commanded.size(), qPrintable(failure));
    double previousAz = commanded.first().at(0).toDouble();
    for (int i = 0; i < commanded.size(); ++i) {
        const double az = commanded.at(i).at(0).toDouble();
        const double el = commanded.at(i).at(1).toDouble();
        const QStringList seen = truth.at(i).split(' ');
        const double trueAz = seen.at(1).toDouble();
        const double trueEl = std::max(0.0, seen.at(2).toDouble());
        const double azOff = std::fabs(std::remainder(az - trueAz, 360.0));
        QVERIFY2(azOff <= 2 && std::fabs(el - trueEl) <= 2,
                 qPrintable(QStringLiteral("command %1: %2, %3 against %4, %5")
                                    .arg(i).arg(az).arg(el).arg(trueAz).arg(trueEl)));
        QVERIFY2(std::fabs(az - previousAz) < 90, qPrintable(QString::number(i)));
        previousAz = az;
    }
    QVERIFY(follower.way().has_value());
}

// corvane --rotctld as an operator starts it, no radio on the desk: the rotator's limits are
// said, and rotctld gone is said, with the radio's own message standing apart.
void TestRotator::theProgramTellsOfItsRotator()
{
    const quint16 port = freePort();
    auto rotctld = std::make_unique<Rotctld>(port, "min_az=0,max_az=360");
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

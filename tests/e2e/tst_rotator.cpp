// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotctldclient.h"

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

QTEST_GUILESS_MAIN(TestRotator)
#include "tst_rotator.moc"

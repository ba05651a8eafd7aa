// SPDX-License-Identifier: GPL-3.0-or-later
#include "civtcplink.h"
#include "lastwordunkey.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

// The network link against a bridge played by the test: what it takes for a radio, what it
// says of one at another address, and that the last word forgets its socket once it closes.
class TestCivTcpLink : public QObject
{
    Q_OBJECT

private slots:
    void answersDecide_data();
    void answersDecide();
    void theLastWordForgetsAClosedSocket();
};

namespace {
// The bridge: one connection, answered with `reply` to whatever comes.
struct Bridge
{
    explicit Bridge(QByteArray reply)
        : reply(std::move(reply))
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this] {
                heard += peer->readAll();
                peer->write(this->reply);
            });
        });
    }
    QTcpServer server;
    QTcpSocket *peer = nullptr;
    QByteArray reply;
    QByteArray heard;
};
} // namespace

void TestCivTcpLink::answersDecide_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("otherAddress"); // -1: none named

    // FE FE E0 A4 19 00 A4 FD: the IC-705's identity, from A4 to the controller.
    QTest::newRow("the IC-705") << QByteArray::fromHex("fefee0a41900a4fd") << true << -1;
    QTest::newRow("a knob report before the identity")
            << QByteArray::fromHex("fefe00a4000000603504fdfefee0a41900a4fd") << true << -1;
    QTest::newRow("a radio at 94") << QByteArray::fromHex("fefee0941900a4fd") << false << 0x94;
    QTest::newRow("a NAK") << QByteArray::fromHex("fefee0a4fafd") << false << -1;
    QTest::newRow("bytes that are no frame") << QByteArray("hello\r\n") << false << -1;
}

void TestCivTcpLink::answersDecide()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, up);
    QFETCH(int, otherAddress);
    Bridge bridge(reply);
    CivTcpLink link(QStringLiteral("127.0.0.1"), bridge.server.serverPort());
    link.setProbeWait(std::chrono::milliseconds(100));
    QSignalSpy started(&link, &IICOMcomm::initComplete);
    QSignalSpy elsewhere(&link, &IICOMcomm::radioAtOtherAddress);
    link.init();
    QVERIFY(started.wait(3000));
    QCOMPARE(started.at(0).at(0).toBool(), up);
    // FE FE A4 E0 19 00 FD first: the identity asked of the IC-705's address.
    QVERIFY(bridge.heard.startsWith(QByteArray::fromHex("fefea4e01900fd")));
    if (otherAddress >= 0) {
        QTRY_COMPARE(elsewhere.count(), 1);
        QCOMPARE(elsewhere.at(0).at(0).toString(),
                 QStringLiteral("tcp://127.0.0.1:%1").arg(bridge.server.serverPort()));
        QCOMPARE(elsewhere.at(0).at(1).toInt(), otherAddress);
    } else {
        QCOMPARE(elsewhere.count(), 0);
    }
}

// Armed while up; the bridge goes; a socket pair made afterwards takes the socket's old
// number (the lowest free one). The last word, spoken now, must not write into it.
void TestCivTcpLink::theLastWordForgetsAClosedSocket()
{
#ifndef Q_OS_UNIX
    QSKIP("Descriptor numbers are POSIX's");
#else
    Bridge bridge(QByteArray::fromHex("fefee0a41900a4fd"));
    CivTcpLink link(QStringLiteral("127.0.0.1"), bridge.server.serverPort());
    link.setRetryWait(std::chrono::milliseconds(60'000));
    QSignalSpy started(&link, &IICOMcomm::initComplete);
    QSignalSpy lost(&link, &IICOMcomm::connectionLost);
    link.init();
    QVERIFY(started.wait(3000));
    QVERIFY(started.at(0).at(0).toBool());
    LastWordUnkey::arm(QByteArray::fromHex("fefea4e01c0000fd"));
    bridge.peer->disconnectFromHost();
    QVERIFY(lost.wait(3000));
    int pair[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::fcntl(pair[1], F_SETFL, O_NONBLOCK);
    LastWordUnkey::speak();
    LastWordUnkey::disarm();
    char byte = 0;
    const ssize_t read = ::read(pair[1], &byte, 1);
    ::close(pair[0]);
    ::close(pair[1]);
    QCOMPARE(read, ssize_t(-1)); // nothing came: the key-up went nowhere, not into the pair
#endif
}

QTEST_GUILESS_MAIN(TestCivTcpLink)
#include "tst_civtcplink.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "civexchange.h"
#include "fakelink.h"
#include "radioframes.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace RadioFrames;
using Command = CivCodec::Command;
using Status = CivExchange::Outcome::Status;

namespace {
constexpr std::chrono::milliseconds kWait {80};

// An exchange on a fake link that answers nothing by itself: each test plays the radio.
struct Bench
{
    Bench()
        : exchange(&link, CivCodec())
    {
        link.answersState = false;
        exchange.setAnswerWait(kWait);
        QObject::connect(&exchange, &CivExchange::reported, &exchange,
                         [this](int hz) { reports.append(hz); });
    }

    void ask(const QList<CivExchange::Question> &questions)
    {
        exchange.ask(questions, [this](const CivExchange::Outcome &outcome) {
            outcomes.append(outcome);
        });
    }

    FakeLink link;
    CivExchange exchange;
    QList<CivExchange::Outcome> outcomes;
    QList<int> reports;
};
} // namespace

// A link whose bytes come from a socket, read when the event loop sees them, as a serial
// port's are; the test writes the radio's side. Loopback TCP, so that it runs on every platform.
class SocketLink : public IICOMcomm
{
public:
    SocketLink()
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost))
            qFatal("no loopback port for the test's link");
        radio.connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!radio.waitForConnected(5000) || !server.waitForNewConnection(5000))
            qFatal("the test's link did not connect");
        ours = server.nextPendingConnection();
        ours->setParent(this);
        connect(ours, &QTcpSocket::readyRead, this, [this] {
            // Handed on in the loop's next turn, as a link that reads in steps does: the
            // bytes are in, and not yet delivered, when an expired wait is due too.
            QTimer::singleShot(0, this, [this, bytes = ours->readAll()] {
                emit dataReceived(QByteArrayList {bytes});
            });
        });
    }
    void init() override { }
    void write(const QByteArray &) override { }
    void radioSays(const QByteArray &frame)
    {
        QCOMPARE(radio.write(frame), qint64(frame.size()));
        QVERIFY(radio.flush());
    }

private:
    QTcpSocket radio;
    QTcpSocket *ours = nullptr;
};

class TestCivExchange : public QObject
{
    Q_OBJECT

private slots:
    void answersAreMatchedToTheirQuestions_data();
    void answersAreMatchedToTheirQuestions();
    void groupsGoOutInOrder();
    void aTalkingRadioIsNotSilent();
    void lateAnswersAreFencedOff();
    void aStalledEventLoopIsNoSilentRadio();
};

void TestCivExchange::answersAreMatchedToTheirQuestions_data()
{
    QTest::addColumn<QByteArrayList>("frames"); // what the radio sends after the questions
    QTest::addColumn<int>("status"); // -1: still waiting
    QTest::addColumn<int>("split");
    QTest::addColumn<int>("transmitting");
    QTest::addColumn<int>("reports");

    const QByteArray splitOn = hex("fefee0a40f01fd");
    const QByteArray receiving = hex("fefee0a41c0000fd");
    QTest::newRow("both answers") << QByteArrayList {splitOn, receiving} << int(Status::Answered)
                                  << 1 << 0 << 0;
    QTest::newRow("echoes and a report on the way")
            << QByteArrayList {hex("fefea4e00ffd"), hex("fefea4e01c00fd"), transceive(435000100),
                               splitOn, receiving}
            << int(Status::Answered) << 1 << 0 << 1;
    QTest::newRow("a NAK answers the question it follows")
            << QByteArrayList {hex("fefee0a4fafd"), receiving} << int(Status::Refused) << -1 << 0
            << 0;
    QTest::newRow("an answer to another question is no answer")
            << QByteArrayList {receiving, txReply(145900000)} << -1 << -1 << -1 << 0;
    QTest::newRow("another radio's answer is no answer")
            << QByteArrayList {hex("fefee0940f01fd"), hex("fefee0941c0000fd")} << -1 << -1 << -1
            << 0;
}

// Split and the transmit state asked together, as the controller asks them.
void TestCivExchange::answersAreMatchedToTheirQuestions()
{
    QFETCH(QByteArrayList, frames);
    QFETCH(int, status);
    QFETCH(int, split);
    QFETCH(int, transmitting);
    QFETCH(int, reports);

    Bench bench;
    bench.ask({{Command::ReadSplit}, {Command::ReadTransmitState}});
    QCOMPARE(bench.link.written, (QByteArrayList {hex("fefea4e00ffd"), hex("fefea4e01c00fd")}));
    QVERIFY(bench.outcomes.isEmpty());
    bench.link.receive(frames);
    QCOMPARE(bench.reports.size(), reports);
    if (status < 0) {
        QVERIFY(bench.outcomes.isEmpty());
        QVERIFY(bench.exchange.busy());
        return;
    }
    QCOMPARE(bench.outcomes.size(), 1);
    QCOMPARE(int(bench.outcomes.first().status), status);
    QCOMPARE(bench.outcomes.first().value(CivCodec::Kind::Split), split);
    QCOMPARE(bench.outcomes.first().value(CivCodec::Kind::TransmitState), transmitting);
    QVERIFY(!bench.exchange.busy());
}

void TestCivExchange::groupsGoOutInOrder()
{
    Bench bench;
    bench.ask({{Command::ReadOperatingFrequency}});
    bench.ask({{Command::SetUnselectedFrequency, 145900000}});
    QCOMPARE(bench.link.written, QByteArrayList {hex("fefea4e003fd")});
    bench.link.receive({rxReply(435000000)});
    QCOMPARE(bench.link.written,
             (QByteArrayList {hex("fefea4e003fd"), hex("fefea4e025010000904501fd")}));
    bench.link.receive({hex("fefee0a4fbfd")});
    QCOMPARE(bench.outcomes.size(), 2);
    QCOMPARE(bench.outcomes.at(0).value(CivCodec::Kind::OperatingFrequency), 435000000);
    QCOMPARE(bench.outcomes.at(1).status, Status::Answered);
}

// The answer waits behind reports on a busy line: the wait is measured from the radio's last
// frame, not from the question.
void TestCivExchange::aTalkingRadioIsNotSilent()
{
    Bench bench;
    bench.ask({{Command::ReadTxFrequency}});
    for (int i = 1; i <= 6; ++i) {
        QTest::qWait(40); // 240 ms in all: three waits
        bench.link.receive({transceive(435000000 + i)});
    }
    QVERIFY(bench.outcomes.isEmpty());
    bench.link.receive({txReply(145900000)});
    QCOMPARE(bench.outcomes.size(), 1);
    QCOMPARE(bench.outcomes.first().status, Status::Answered);
    QCOMPARE(bench.reports.size(), 6);

    // Silent for the whole wait: no answer.
    bench.ask({{Command::ReadTxFrequency}});
    QTRY_COMPARE(bench.outcomes.size(), 2);
    QCOMPARE(bench.outcomes.last().status, Status::NoAnswer);
}

// After a silence the next question is preceded by the identity request; what comes before its
// answer is late, and belongs to no question asked now.
void TestCivExchange::lateAnswersAreFencedOff()
{
    Bench bench;
    bench.ask({{Command::ReadTransmitState}});
    QTRY_COMPARE(bench.outcomes.size(), 1);
    bench.link.written.clear();
    bench.ask({{Command::ReadTransmitState}});
    QCOMPARE(bench.link.written, (QByteArrayList {hex("fefea4e01900fd"), hex("fefea4e01c00fd")}));
    bench.link.receive({hex("fefee0a41c0000fd")}); // late: "receiving", from before
    QCOMPARE(bench.outcomes.size(), 1);
    bench.link.receive({hex("fefee0a41900a4fd"), hex("fefee0a41c0001fd")});
    QCOMPARE(bench.outcomes.size(), 2);
    QCOMPARE(bench.outcomes.last().value(CivCodec::Kind::TransmitState), 1);

    // Fenced once: the next question goes out alone.
    bench.link.written.clear();
    bench.ask({{Command::ReadSplit}});
    QCOMPARE(bench.link.written, QByteArrayList {hex("fefea4e00ffd")});
}

// The window's thread stood still longer than the wait (a repaint, a search, a swapping
// machine) while the radio answered at once: when it runs again, the expired wait and the
// waiting answer are both due. The answer is taken, not dropped after a false "no answer".
void TestCivExchange::aStalledEventLoopIsNoSilentRadio()
{
    SocketLink link;
    CivExchange exchange(&link, CivCodec());
    exchange.setAnswerWait(kWait);
    QList<CivExchange::Outcome> outcomes;
    exchange.ask({{Command::ReadTransmitState}},
                 [&outcomes](const CivExchange::Outcome &outcome) { outcomes.append(outcome); });
    link.radioSays(hex("fefee0a41c0001fd"));
    QThread::msleep(3 * kWait.count());
    QTRY_COMPARE(outcomes.size(), 1);
    QCOMPARE(int(outcomes.first().status), int(Status::Answered));
    QCOMPARE(outcomes.first().value(CivCodec::Kind::TransmitState), 1);
}

QTEST_GUILESS_MAIN(TestCivExchange)
#include "tst_civexchange.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clientrequests.h"

#include "fakelink.h"
#include "radioframes.h"

#include <QtTest>

using Kind = ClientRequests::Kind;
using Result = RequestResult;
// Runs one client request at a time against a fake radio and compares three things: the frames
// written, the calls the controller received and the result. The controller is a recorder that
// shares the link with a real CivExchange, so requests travel the true codec path while its own
// answers stay fixed. The test does the controller's part in giving turns: it adds a request, lets
// the event loop run, serves the request if it is still waiting and lets the loop run again. The
// enums are declared as metatypes because the data table stores them in QVariants.
Q_DECLARE_METATYPE(ClientRequests::Kind)
Q_DECLARE_METATYPE(RequestResult)

namespace {
// The controller's side, recorded: what the requests told it, and the radio behind it.
struct FakeController : ClientRequests::Controller
{
    explicit FakeController(FakeLink &link)
        : exchange(&link, CivCodec())
    { }
    CivExchange exchange;
    // Written by takeState() and handed back by lastState(), so a request sees what its own check
    // has just read.
    RadioState state;
    bool isTracking = false;
    // Compared whole with the row's list, so the order of the calls matters as well as their
    // presence.
    QStringList told;

    CivExchange &radio() override { return exchange; }
    // Fixed, like checking() below: no row covers a lost radio or a check already under way.
    bool radioUp() const override { return true; }
    bool checking() const override { return false; }
    bool tracking() const override { return isTracking; }
    RadioState lastState() const override { return state; }
    // The same frequency the test gives the link's uplink, so controller and radio agree at the
    // start.
    int heldUplink() const override { return 145'900'000; }
    // The tracked window: 435.2-435.4 MHz.
    bool acceptsDownlink(int hz) const override { return hz >= 435'200'000 && hz <= 435'400'000; }
    void takeState(const CivExchange::Outcome &outcome) override
    {
        // Positional: split first, then the transmit state. Both have the same type, so a swap
        // would compile unnoticed.
        state = {RadioState::fromAnswer(outcome.value(CivCodec::Kind::Split)),
                 RadioState::fromAnswer(outcome.value(CivCodec::Kind::TransmitState))};
    }
    void downlinkSet(int hz) override { told << QStringLiteral("downlink %1").arg(hz); }
    void uplinkSet(int hz) override { told << QStringLiteral("uplink %1").arg(hz); }
    void keySet(bool keyed) override { told << (keyed ? "keyed" : "unkeyed"); }
    void keyDownGoing() override { told << "key-down going"; }
    void keyDownRefused() override { told << "key-down refused"; }
    void splitSet(bool on) override { told << (on ? "split on" : "split off"); }
    void watchForKeyUp() override { told << "watch for key-up"; }
    // Not recorded, like served(): the rows say nothing about when a turn begins or ends.
    void serving() override { }
    void served() override { }
    void requestWaiting() override { told << "waiting"; }
};
} // namespace

// Each request as it meets the radio's state: the frames it writes after its own check (0F,
// 1C 00), what it tells the controller, and its answer.
class TestClientRequests : public QObject
{
    Q_OBJECT

private slots:
    void eachRequestMeetsTheRadiosState_data();
    void eachRequestMeetsTheRadiosState();
};

void TestClientRequests::eachRequestMeetsTheRadiosState_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("transmitting");
    QTest::addColumn<bool>("tracking");
    QTest::addColumn<QStringList>("written"); // after the check
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<Result>("result");

    // The frequency travels as BCD, lowest digit pair first: 0435301000 becomes 00 10 30 35 04.
    QTest::newRow("a downlink, receiving")
            << Kind::Downlink << 435'301'000 << false << false
            << QStringList {"fe fe a4 e0 05 00 10 30 35 04 fd"}
            << QStringList {"waiting", "downlink 435301000"} << Result::Done;
    // 436.0 MHz lies above the window's 435.4 MHz. No "waiting" is expected, so the refusal has to
    // come before the request is queued.
    QTest::newRow("a downlink outside the tracked window") << Kind::Downlink << 436'000'000
                                                           << false << true << QStringList {}
                                                           << QStringList {} << Result::OutOfRange;
    QTest::newRow("a downlink beyond the radio") << Kind::Downlink << 300'000'000 << false << false
                                                 << QStringList {} << QStringList {}
                                                 << Result::OutOfRange;
    QTest::newRow("an uplink, Sync released")
            << Kind::Uplink << 145'901'000 << false << false
            << QStringList {"fe fe a4 e0 25 01 00 10 90 45 01 fd"}
            << QStringList {"waiting", "uplink 145901000"} << Result::Done;
    QTest::newRow("an uplink while tracking: Sync's") << Kind::Uplink << 145'901'000 << false
                                                      << true << QStringList {} << QStringList {}
                                                      << Result::Rejected;
    // Unlike the tracking row above, this one is queued first: "waiting" is told before the
    // rejection.
    QTest::newRow("an uplink while transmitting") << Kind::Uplink << 145'901'000 << true << false
                                                  << QStringList {} << QStringList {"waiting"}
                                                  << Result::Rejected;
    // The controller must hear that a key-down is going before it hears "keyed". The key-up row
    // has no such notice.
    QTest::newRow("a key-down") << Kind::Ptt << 1 << false << false
                                << QStringList {"fe fe a4 e0 1c 00 01 fd"}
                                << QStringList {"waiting", "key-down going", "keyed"}
                                << Result::Done;
    // The operator keyed from the front panel: nothing is Corvane's to key or let up.
    QTest::newRow("a key-down, already keyed") << Kind::Ptt << 1 << true << false << QStringList {}
                                               << QStringList {"waiting"} << Result::Done;
    QTest::newRow("a key-up") << Kind::Ptt << 0 << true << false
                              << QStringList {"fe fe a4 e0 1c 00 00 fd"}
                              << QStringList {"waiting", "unkeyed"} << Result::Done;
    QTest::newRow("split off while tracking: Sync needs it") << Kind::Split << 0 << false << true
                                                             << QStringList {}
                                                             << QStringList {"waiting"}
                                                             << Result::Rejected;
    // Relies on the fake link starting with split on, as the test never sets it.
    QTest::newRow("split on as it is: nothing written") << Kind::Split << 1 << false << false
                                                        << QStringList {}
                                                        << QStringList {"waiting"} << Result::Done;
}

void TestClientRequests::eachRequestMeetsTheRadiosState()
{
    QFETCH(Kind, kind);
    QFETCH(int, value);
    QFETCH(bool, transmitting);
    QFETCH(bool, tracking);
    QFETCH(QStringList, written);
    QFETCH(QStringList, told);
    QFETCH(Result, result);
    FakeLink link;
    link.init();
    link.downlinkHz = 435'300'000;
    link.uplinkHz = 145'900'000;
    link.transmitting = transmitting;
    // The key's set (1C 00 00|01) is the test's to answer: OK, as the radio does.
    link.writeObserver = [&link](const QByteArray &frame) {
        // A set has eight bytes and the read of the same state seven (no value byte), so the
        // length keeps the check's 1C 00 from being answered here. The zero timer delivers the OK
        // after write() has returned, not from inside it.
        if (frame.size() == 8 && frame.startsWith(RadioFrames::hex("fefea4e01c00")))
            QTimer::singleShot(0, &link, [&link] { link.receive(QByteArrayList {RadioFrames::hex("fefee0a4fbfd")}); });
    };
    FakeController controller(link);
    controller.isTracking = tracking;
    ClientRequests requests(controller);
    QList<Result> results;
    connect(&requests, &ClientRequests::finished, this,
            [&results](int, Result r, const RequestAnswer &) { results << r; });
    requests.add(kind, value);
    FakeLink::settle();
    // Requests refused on arrival are no longer waiting and must not be served.
    if (requests.waiting())
        requests.serveFirst();
    FakeLink::settle();
    QStringList after = link.writtenHex();
    // Nothing written at all also passes for rows that expect no frames. Otherwise the first two
    // must be the check's reads, which are cut off before the comparison.
    if (!after.isEmpty()) {
        QCOMPARE(after.mid(0, 2), (QStringList {"fe fe a4 e0 0f fd", "fe fe a4 e0 1c 00 fd"}));
        after = after.mid(2);
    }
    QCOMPARE(after, written);
    QCOMPARE(controller.told, told);
    // Exactly one answer: a missing or repeated finished() fails here.
    QCOMPARE(results, QList<Result> {result});
}

QTEST_GUILESS_MAIN(TestClientRequests)
#include "tst_clientrequests.moc"

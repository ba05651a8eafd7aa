// SPDX-License-Identifier: GPL-3.0-or-later
#include "civcodec.h"
#include "ic705serial.h"
#include "messagecapture.h"
#include "pseudoterminal.h"
#include "scriptedradio.h"

#include <QtTest>

#include <atomic>
#include <memory>

namespace {
const CivCodec codec(0xA4, 0xE0);

constexpr quint16 kIcom = 0x0C26;
constexpr quint16 kIc705 = 0x0036;

enum class Radio {
    None,
    Answers,
    Echoes,
    Silent,
    SplitsReply,
    Naks,
    KnobTurns, // a transceive frame before and after the reply, all in one write
    StrayByte, // a byte outside any frame before the reply
    ReplyTwice,
    ReplyAndOtherController, // a frame for controller E1 as well
};

ScriptedRadio::Script scriptFor(Radio radio)
{
    switch (radio) {
    case Radio::Answers:
        return ScriptedRadio::ic705(145800000, 435000000);
    case Radio::Echoes:
        return [](const QByteArray &frame) -> QByteArrayList { return {frame + codec.idReply()}; };
    case Radio::SplitsReply:
        return [](const QByteArray &) -> QByteArrayList {
            return {codec.idReply().left(3), codec.idReply().mid(3)};
        };
    case Radio::Naks:
        return [](const QByteArray &) -> QByteArrayList { return {codec.reply("\xfa", {})}; };
    case Radio::KnobTurns:
        return [](const QByteArray &) -> QByteArrayList {
            return {QByteArray::fromHex("fefe00a4000010303504fd") + codec.idReply()
                    + QByteArray::fromHex("fefe00a4000020303504fd")};
        };
    case Radio::StrayByte:
        return [](const QByteArray &) -> QByteArrayList { return {"\x42" + codec.idReply()}; };
    case Radio::ReplyTwice:
        return [](const QByteArray &) -> QByteArrayList {
            return {codec.idReply() + codec.idReply()};
        };
    case Radio::ReplyAndOtherController:
        return [](const QByteArray &) -> QByteArrayList {
            return {QByteArray::fromHex("fefee1a4fbfd") + codec.idReply()};
        };
    case Radio::None:
    case Radio::Silent:
        break;
    }
    return [](const QByteArray &) -> QByteArrayList { return {}; };
}

// Starts the link and waits for the outcome of its first search, which comes from the event
// loop.
bool startLink(IC705Serial &link)
{
    // The scripted radios answer within milliseconds: waiting a second for a silent one would
    // only make the suite slow.
    link.setProbeWait(std::chrono::milliseconds(250));
    QSignalSpy done(&link, &IC705Serial::initComplete);
    link.init();
    return done.wait(5000) && done.count() == 1;
}

// One port offered to discovery: a pseudo-terminal with a radio of some kind on its far side,
// or a name that cannot be opened.
struct Port
{
    quint16 vendorId;
    quint16 productId;
    Radio radio;
    bool openable = true;
};
} // namespace

Q_DECLARE_METATYPE(QList<Port>)

class TestIC705Serial : public QObject
{
    Q_OBJECT

private slots:
    void discovery_data();
    void discovery();
    void probesOneAtATime();
    void onlyPortSkipsTheUsbIds();
    void framesFlowBothWays();
    void writesDroppedUntilUp();
    void hangUpIsReportedOnce();
    void discoveryLogFollowsLoggingRules();
    void radioAtAnotherAddressIsNamed();
};

void TestIC705Serial::discovery_data()
{
    QTest::addColumn<QList<Port>>("ports");
    QTest::addColumn<int>("found"); // index into ports, or -1
    QTest::addColumn<QList<int>>("probed"); // ports that received the identity request

    QTest::newRow("no ports") << QList<Port> {} << -1 << QList<int> {};
    QTest::newRow("the radio") << QList<Port> {{kIcom, kIc705, Radio::Answers}} << 0
                               << QList<int> {0};
    QTest::newRow("other ICOM product never opened")
            << QList<Port> {{kIcom, 0x0035, Radio::Answers}} << -1 << QList<int> {};
    QTest::newRow("no USB ids never opened")
            << QList<Port> {{0, 0, Radio::Answers}} << -1 << QList<int> {};
    QTest::newRow("second radio answers")
            << QList<Port> {{kIcom, kIc705, Radio::Silent}, {kIcom, kIc705, Radio::Answers}} << 1
            << QList<int> {0, 1};
    QTest::newRow("first answering radio wins")
            << QList<Port> {{kIcom, kIc705, Radio::Answers}, {kIcom, kIc705, Radio::Answers}} << 0
            << QList<int> {0};
    QTest::newRow("unopenable port skipped")
            << QList<Port> {{kIcom, kIc705, Radio::None, false}, {kIcom, kIc705, Radio::Answers}}
            << 1 << QList<int> {1};
    QTest::newRow("echoing radio")
            << QList<Port> {{kIcom, kIc705, Radio::Echoes}} << 0 << QList<int> {0};
    QTest::newRow("knob turning during the exchange")
            << QList<Port> {{kIcom, kIc705, Radio::KnobTurns}} << 0 << QList<int> {0};
    QTest::newRow("stray byte before the reply")
            << QList<Port> {{kIcom, kIc705, Radio::StrayByte}} << -1 << QList<int> {0};
    QTest::newRow("reply twice") << QList<Port> {{kIcom, kIc705, Radio::ReplyTwice}} << -1
                                 << QList<int> {0};
    QTest::newRow("frame for another controller")
            << QList<Port> {{kIcom, kIc705, Radio::ReplyAndOtherController}} << -1
            << QList<int> {0};
    QTest::newRow("silent radio") << QList<Port> {{kIcom, kIc705, Radio::Silent}} << -1
                                  << QList<int> {0};
    QTest::newRow("negative acknowledgement")
            << QList<Port> {{kIcom, kIc705, Radio::Naks}} << -1 << QList<int> {0};
    QTest::newRow("reply split in two writes")
            << QList<Port> {{kIcom, kIc705, Radio::SplitsReply}} << 0 << QList<int> {0};
}

void TestIC705Serial::discovery()
{
    QFETCH(QList<Port>, ports);
    QFETCH(int, found);
    QFETCH(QList<int>, probed);

    std::vector<std::unique_ptr<PseudoTerminal>> ptys;
    std::vector<std::unique_ptr<ScriptedRadio>> radios;
    QList<IC705Serial::PortCandidate> candidates;
    QStringList expectedLog;
    for (int i = 0; i < ports.size(); ++i) {
        const Port &port = ports.at(i);
        ptys.push_back(std::make_unique<PseudoTerminal>());
        radios.push_back(std::make_unique<ScriptedRadio>(*ptys.back(), scriptFor(port.radio)));
        const QString name = port.openable ? ptys.back()->portName()
                                           : QStringLiteral("/dev/corvane-missing-%1").arg(i);
        candidates.append({name, port.vendorId, port.productId});
        expectedLog.append(QStringLiteral("Port: %1 VID: %2 PID: %3")
                                   .arg(name, QString::number(port.vendorId, 16),
                                        QString::number(port.productId, 16)));
    }

    IC705Serial link([candidates] { return candidates; });
    QSignalSpy complete(&link, &IC705Serial::initComplete);
    MessageCapture log;
    QVERIFY(startLink(link));
    QCOMPARE(complete.count(), 1);
    QCOMPARE(complete.at(0).at(0).toBool(), found >= 0);
    QCOMPARE(link.portName, found >= 0 ? candidates.at(found).name : QString());

    for (int i = 0; i < ports.size(); ++i) {
        const QByteArrayList received = radios.at(size_t(i))->received();
        const bool wasProbed
                = !received.isEmpty() && received.first() == QByteArray::fromHex("fefea4e01900fd");
        QVERIFY2(wasProbed == probed.contains(i), qPrintable(QStringLiteral("port %1").arg(i)));
    }

    // Every port examined is listed; the search stops at the radio it finds.
    const QStringList portLines = log.debug().filter(QRegularExpression(QStringLiteral("^Port:")));
    QCOMPARE(portLines, found >= 0 ? expectedLog.mid(0, found + 1) : expectedLog);
    const QStringList foundLines = log.debug().filter(QStringLiteral("Found transceiver on"));
    if (found >= 0)
        QCOMPARE(foundLines,
                 QStringList {QStringLiteral("Found transceiver on \"%1\"")
                                      .arg(candidates.at(found).name)});
    else
        QVERIFY(foundLines.isEmpty());
    // One identity request and one response logged per port probed, and none for the others.
    // A port that answers nothing at all is asked once more, of everybody.
    const QString request
            = QStringLiteral("Request: 7 Bytes \"\\xFE\\xFE\\xA4\\xE0\\x19\\x00\\xFD\"");
    const QString toEverybody
            = QStringLiteral("Request: 7 Bytes \"\\xFE\\xFE\\x00\\xE0\\x19\\x00\\xFD\"");
    QStringList requests;
    for (const int i : qAsConst(probed)) {
        requests.append(request);
        if (ports.at(i).radio == Radio::Silent)
            requests.append(toEverybody);
    }
    QCOMPARE(log.debug().filter(QStringLiteral("Request:")), requests);
    QCOMPARE(log.debug().filter(QStringLiteral("Response:")).size(), requests.size());
    const int unopenable = std::count_if(ports.cbegin(), ports.cend(),
                                         [](const Port &port) { return !port.openable; });
    QCOMPARE(log.warnings().size(), unopenable);
    if (unopenable)
        QVERIFY2(log.warnings().first().startsWith(
                         QStringLiteral("QSerialPort::DeviceNotFoundError")),
                 qPrintable(log.warnings().first()));
}

// Each probe closes its port before the next port is opened.
void TestIC705Serial::probesOneAtATime()
{
    PseudoTerminal first;
    PseudoTerminal second;
    first.closeSlave();
    second.closeSlave();
    std::atomic<bool> firstClosedWhenSecondProbed {false};
    ScriptedRadio silent(first, scriptFor(Radio::Silent));
    auto answer = ScriptedRadio::ic705(145800000, 435000000);
    ScriptedRadio radio(second, [&](const QByteArray &frame) {
        if (frame == codec.readIdRequest())
            firstClosedWhenSecondProbed = first.slaveClosed();
        return answer(frame);
    });

    const QList<IC705Serial::PortCandidate> ports {{first.portName(), kIcom, kIc705},
                                                   {second.portName(), kIcom, kIc705}};
    IC705Serial link([ports] { return ports; });
    MessageCapture log;
    QVERIFY(startLink(link));
    QCOMPARE(link.portName, second.portName());
    QCOMPARE(silent.received(),
             (QByteArrayList {QByteArray::fromHex("fefea4e01900fd"),
                              QByteArray::fromHex("fefe00e01900fd")}));
    QVERIFY(firstClosedWhenSecondProbed);
    QVERIFY(log.debug().contains(QStringLiteral("Response: 0 Bytes \"\"")));
    QVERIFY(log.debug().contains(
            QStringLiteral("Response: 8 Bytes \"\\xFE\\xFE\\xE0\\xA4\\x19\\x00\\xA4\\xFD\"")));
}

void TestIC705Serial::onlyPortSkipsTheUsbIds()
{
    PseudoTerminal pty;
    ScriptedRadio radio(pty, scriptFor(Radio::Answers));
    bool listed = false;
    IC705Serial link([&listed] {
        listed = true;
        return QList<IC705Serial::PortCandidate> {};
    });
    link.useOnlyPort(pty.portName());
    QSignalSpy complete(&link, &IC705Serial::initComplete);
    MessageCapture log;
    QVERIFY(startLink(link));
    QCOMPARE(complete.count(), 1);
    QVERIFY(complete.at(0).at(0).toBool());
    QCOMPARE(link.portName, pty.portName());
    QVERIFY(!listed);

    // Still only a real radio will do.
    PseudoTerminal echo;
    ScriptedRadio echoing(echo, scriptFor(Radio::Naks));
    IC705Serial other;
    other.useOnlyPort(echo.portName());
    QSignalSpy otherComplete(&other, &IC705Serial::initComplete);
    QVERIFY(startLink(other));
    QCOMPARE(otherComplete.count(), 1);
    QVERIFY(!otherComplete.at(0).at(0).toBool());
}

void TestIC705Serial::framesFlowBothWays()
{
    PseudoTerminal pty;
    ScriptedRadio radio(pty, scriptFor(Radio::Answers));
    const QList<IC705Serial::PortCandidate> ports {{pty.portName(), kIcom, kIc705}};
    IC705Serial link([ports] { return ports; });
    QSignalSpy received(&link, &IC705Serial::dataReceived);
    MessageCapture log;
    QVERIFY(startLink(link));
    QCOMPARE(link.portName, pty.portName());

    link.write(codec.readFrequencyRequest());
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).value<QByteArrayList>(),
             QByteArrayList {codec.reply("\x03", CivCodec::encodeFrequency(145800000))});

    // A transceive frame cut in two by the driver still arrives whole, with the second read.
    const QByteArray transceive = QByteArray::fromHex("fefe00a4000050343504fd");
    pty.write(transceive.left(5));
    QTRY_COMPARE(received.count(), 2);
    QVERIFY(received.at(1).at(0).value<QByteArrayList>().isEmpty());
    pty.write(transceive.mid(5));
    QTRY_COMPARE(received.count(), 3);
    QCOMPARE(received.at(2).at(0).value<QByteArrayList>(), QByteArrayList {transceive});

    QCOMPARE(radio.received(),
             (QByteArrayList {codec.readIdRequest(), codec.readFrequencyRequest()}));
}

void TestIC705Serial::writesDroppedUntilUp()
{
    PseudoTerminal pty;
    ScriptedRadio radio(pty, scriptFor(Radio::Silent));
    const QList<IC705Serial::PortCandidate> ports {{pty.portName(), kIcom, kIc705}};
    IC705Serial link([ports] { return ports; });
    MessageCapture log;
    link.write(codec.readFrequencyRequest());
    QVERIFY(startLink(link)); // the radio stays silent: not found
    link.write(codec.request(CivCodec::Command::ReadTxFrequency));
    QTest::qWait(100);
    QCOMPARE(radio.received(),
             (QByteArrayList {QByteArray::fromHex("fefea4e01900fd"),
                              QByteArray::fromHex("fefe00e01900fd")}));
    QVERIFY(link.portName.isEmpty());
}

void TestIC705Serial::hangUpIsReportedOnce()
{
    PseudoTerminal pty;
    auto radio = std::make_unique<ScriptedRadio>(pty, scriptFor(Radio::Answers));
    // Once hung up the port leaves the list, as an unplugged radio's does: the search that
    // follows must not probe a pseudo-terminal another test has opened under the same name.
    auto plugged = std::make_shared<std::atomic<bool>>(true);
    const QList<IC705Serial::PortCandidate> ports {{pty.portName(), kIcom, kIc705}};
    IC705Serial link(
            [ports, plugged] { return *plugged ? ports : QList<IC705Serial::PortCandidate> {}; });
    QSignalSpy lost(&link, &IC705Serial::connectionLost);
    MessageCapture log;
    QVERIFY(startLink(link));
    QVERIFY(!link.portName.isEmpty());

    radio.reset();
    *plugged = false;
    pty.closeMaster();
    QVERIFY(lost.wait(2000));
    link.write(codec.readFrequencyRequest());
    QTest::qWait(200);
    QCOMPARE(lost.count(), 1);
}

void TestIC705Serial::discoveryLogFollowsLoggingRules()
{
    PseudoTerminal pty;
    ScriptedRadio radio(pty, scriptFor(Radio::Answers));
    const QList<IC705Serial::PortCandidate> ports {{pty.portName(), kIcom, kIc705}};
    IC705Serial link([ports] { return ports; });
    MessageCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("corvane.discovery.debug=false"));
    QVERIFY(startLink(link));
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(!link.portName.isEmpty());
    QCOMPARE(log.debug().size(), 2);
    QVERIFY(log.debug().at(0).startsWith(QStringLiteral("Request: 7 Bytes")));
    QVERIFY(log.debug().at(1).startsWith(QStringLiteral("Response: 8 Bytes")));
}

// A radio whose CI-V address the operator changed hears no request to A4; asked of everybody,
// it answers from its own address. It is named, not driven, until Corvane is told the address.
void TestIC705Serial::radioAtAnotherAddressIsNamed()
{
    PseudoTerminal pty;
    ScriptedRadio radio(pty, [](const QByteArray &frame) -> QByteArrayList {
        if (frame == QByteArray::fromHex("fefe94e01900fd")
            || frame == QByteArray::fromHex("fefe00e01900fd"))
            return {QByteArray::fromHex("fefee0941900a4fd")};
        return {};
    });
    const QList<IC705Serial::PortCandidate> ports {{pty.portName(), kIcom, kIc705}};
    MessageCapture log;
    {
        IC705Serial link([ports] { return ports; });
        QSignalSpy elsewhere(&link, &IC705Serial::radioAtOtherAddress);
        QVERIFY(startLink(link));
        QVERIFY(link.portName.isEmpty());
        QCOMPARE(elsewhere.count(), 1);
        QCOMPARE(elsewhere.at(0).at(0).toString(), pty.portName());
        QCOMPARE(elsewhere.at(0).at(1).toInt(), 0x94);
    }
    IC705Serial link([ports] { return ports; });
    link.useRadioAddress(0x94);
    QVERIFY(startLink(link));
    QCOMPARE(link.portName, pty.portName());
}

QTEST_GUILESS_MAIN(TestIC705Serial)
#include "tst_ic705serial.moc"

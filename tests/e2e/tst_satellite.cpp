// SPDX-License-Identifier: GPL-3.0-or-later
#include "operator.h"
#include "messagelog.h"
#include "passfinder.h"
#include "rotatorfollower.h"
#include "rotatorsetup.h"
#include "rotatorstatus.h"
#include "rotctldclient.h"
#include "rotctldprocess.h"
#include "satellitepanel.h"
#include "satellitesession.h"
#include "sanitized.h"
#include "satellitetrack.h"
#include "simulatorprocess.h"
#include "testelements.h"

#include <QtTest>
#include <QtWidgets>

#include <cctype>
#include <cmath>
#include <memory>

// Tracking through a satellite, judged by the simulator's satellite mode: its operator keeps
// his dial on a station as the Doppler shift drifts, and its transponder (its own arithmetic,
// from the passbands' edges) says where he would hear himself each time the uplink moves.
// Corvane and the simulator share one clock: a Julian date tied to the wall clock.
namespace {
constexpr double kMsPerDay = 86'400'000.0;

// Under the sanitizers, with the whole suite beside it, Corvane answers some milliseconds later
// now and then: the over's timing bounds get that much room there, and hold as set elsewhere.
constexpr double kKeyedBoundHz = kSanitized ? 15 : 10;
constexpr double kKeyUpBoundS = kSanitized ? 0.100 : 0.050;

struct Satellite
{
    const char *name; // as the catalogue names it
    Transponder transponder; // what the catalogue says of it
    const char *edges; // the same passbands, for the simulator
};

Transponder linear(qint64 downLow, qint64 downHigh, qint64 upLow, qint64 upHigh, bool inverting)
{
    Transponder t;
    t.downlinkLowHz = downLow;
    t.downlinkHighHz = downHigh;
    t.uplinkLowHz = upLow;
    t.uplinkHighHz = upHigh;
    t.inverting = inverting;
    t.downlinkMode = inverting ? Transponder::Mode::Usb : Transponder::Mode::Usb;
    t.uplinkMode = inverting ? Transponder::Mode::Lsb : Transponder::Mode::Usb;
    return t;
}

const Satellite kRs44 {"RS-44", linear(435'610'000, 435'670'000, 145'935'000, 145'995'000, true),
                       "435610000,435670000,145935000,145995000,inv"};
const Satellite kAo7A {"AO-7 Mode A", linear(29'400'000, 29'500'000, 145'850'000, 145'950'000, false),
                       "29400000,29500000,145850000,145950000,noninv"};

Satellite so50()
{
    Transponder t = linear(436'795'000, 436'795'000, 145'850'000, 145'850'000, false);
    t.downlinkMode = t.uplinkMode = Transponder::Mode::Fm;
    t.toneDecihertz = 670;
    return {"SO-50", t, "436795000,436795000,145850000,145850000,noninv"};
}

const Observer &berlin()
{
    static const Observer place = *Observer::fromCoordinates(52.52, 13.40, 0);
    return place;
}

const Tle &elementsOf(const char *name)
{
    static const TleFile sets = TleFile::parse(TestElements::kSets);
    return *sets.find(QString::fromLatin1(name).section(' ', 0, 0).toStdString(), nullptr);
}

// The first good pass after the sets' epoch (culminating at `elevation` or higher).
PassFinder::Pass passOf(const char *name, double elevation = 30)
{
    const Sgp4 orbit(elementsOf(name));
    return PassFinder(orbit, berlin()).find(TestElements::kEpochJd, 48, elevation, 1).at(0);
}

// A line of an element set with its checksum made anew: the digits' sum, a minus sign as 1.
std::string withChecksum(std::string line)
{
    int sum = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        sum += std::isdigit(static_cast<unsigned char>(line[i])) ? line[i] - '0' : line[i] == '-';
    line.back() = char('0' + sum % 10);
    return line;
}

// The test's sets with RS-44's transponder on the ISS's orbit: an ISS-like pass overhead, the
// downlink's shift drifting up to some 180 Hz a second, worked through Corvane's RS-44.
QByteArray issOrbitAsRs44()
{
    const QList<QByteArray> lines = QByteArray(TestElements::kSets).split('\n');
    QByteArray sets = "RS-44\n";
    for (int i = 1; i <= 2; ++i)
        sets += QByteArray::fromStdString(
                        withChecksum(lines.at(i).toStdString().replace(2, 5, "44909")))
                + '\n';
    return sets;
}

// The simulator in satellite mode and Corvane in this process, on one clock: `startJd` now,
// running `rate` times as fast as the wall clock. The satellite is chosen as an operator does,
// in the satellite window, from the shipped catalogue.
struct Pass
{
    Pass(const Satellite &satellite, double startJd, double rate, const QStringList &more = {},
         const QByteArray &elements = TestElements::kSets)
        : wallMs(QDateTime::currentMSecsSinceEpoch())
        , sim(simulatorArguments(satellite, startJd, rate, more, elements))
    {
        setsFile.open();
        const auto now = [=] {
            return startJd + rate * double(QDateTime::currentMSecsSinceEpoch() - wallMs) / kMsPerDay;
        };
        op = std::make_unique<Operator>(sim.portName());
        op->controller->setClock(now);
        SatelliteSession *panel = op->window->satelliteSession();
        QString why;
        if (!panel->useTleFile(setsFile.fileName(), &why)
            || !panel->setObserver(QStringLiteral("52.52,13.40"), &why)
            || !panel->choose(QString::fromLatin1(satellite.name), &why))
            qWarning("%s", qPrintable(why));
    }
    QStringList simulatorArguments(const Satellite &satellite, double startJd, double rate,
                                   const QStringList &more, const QByteArray &elements)
    {
        setsFile.open();
        setsFile.write(elements);
        setsFile.flush();
        const int uplink = int(satellite.transponder.uplinkLowHz);
        return QStringList {"--satellite",   QString::fromLatin1(satellite.name).section(' ', 0, 0),
                            "--tle",         setsFile.fileName(),
                            "--observer",    "52.52,13.40",
                            "--transponder", satellite.edges,
                            "--tx",          QString::number(uplink),
                            "--clock",
                            QStringLiteral("%1,%2,%3").arg(startJd, 0, 'f', 8).arg(wallMs).arg(rate)}
                + more;
    }
    // Where the operator heard himself each time the uplink moved: the error from where he
    // listens (or listened until the knob's step that came while the retune was under way, which
    // the next retune answers), and where the uplink reached the satellite.
    QList<QPair<double, double>> hearings() const
    {
        QList<QPair<double, double>> list;
        for (const QByteArray &line : sim.skyLines()) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 6 || f.at(0) != "hear")
                continue;
            const double now = f.at(1).toDouble();
            const double before = f.at(5).toDouble();
            list.append({std::fabs(now) <= std::fabs(before) ? now : before, f.at(3).toDouble()});
        }
        return list;
    }
    // The first hearing since the simulator's starting uplink more than `hz` off where the
    // operator listens, worded for a failure; empty when there is none.
    QString hearingOff(double hz) const
    {
        const auto list = hearings();
        for (int i = 1; i < list.size(); ++i) {
            if (std::fabs(list.at(i).first) > hz)
                return QStringLiteral("hearing %1: %2 Hz off").arg(i).arg(list.at(i).first);
        }
        return {};
    }
    QByteArray settings()
    {
        const int before = sim.skyLines().size();
        if (!sim.command("settings"))
            return {};
        // The first "settings" line since: with the knob still, "listen" lines come between.
        QDeadlineTimer deadline(3000);
        do {
            const QByteArrayList lines = sim.skyLines().mid(before);
            for (const QByteArray &line : lines)
                if (line.startsWith("settings "))
                    return line;
            QTest::qWait(10);
        } while (!deadline.hasExpired());
        return {};
    }

    QTemporaryFile setsFile;
    qint64 wallMs;
    SimulatorProcess sim;
    std::unique_ptr<Operator> op;
};

// The simulator's log from `from` to `to` seconds, one entry a line, for a failure message.
QString logBetween(const SimulatorProcess &sim, double from, double to)
{
    QStringList lines;
    for (const SimulatorProcess::LogEntry &e : sim.log()) {
        if (e.seconds < from || e.seconds > to || lines.size() >= 80)
            continue;
        const bool frame = e.kind == SimulatorProcess::LogEntry::In
                || e.kind == SimulatorProcess::LogEntry::Out;
        lines.append(QStringLiteral("%1 %2 %3")
                             .arg((e.seconds - from) * 1000, 7, 'f', 1)
                             .arg(frame ? (e.in() ? "in " : "out") : "   ")
                             .arg(QString::fromLatin1(frame ? e.frame.toHex(' ') : e.frame)));
    }
    return lines.join('\n');
}

bool isRetune(const QByteArray &frame)
{
    return frame.size() == 12 && frame.startsWith(QByteArray::fromHex("fefea4e02501"));
}
} // namespace

class TestSatellite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linearPassIsHeardWhereTheOperatorListens();
    void stationChangeMovesTheUplinkThroughTheTransponder_data();
    void stationChangeMovesTheUplinkThroughTheTransponder();
    void fmSatelliteGetsToneAndDopplerOnlyOnTheTransmitVfo();
    void fmSatelliteIsHeardOnItsChannel();
    void keyDownCrossingACorrectionIsRepaired();
    void overStaysOnFrequency_data();
    void overStaysOnFrequency();
    void uplinkInForceBetweenOvers_data();
    void uplinkInForceBetweenOvers();
    void keyUpCrossingAnOverCorrectionIsRepaired();
    void fmPresetCrossedByAKeyDown_data();
    void fmPresetCrossedByAKeyDown();
    void placeComesFromTheRadiosGps_data();
    void placeComesFromTheRadiosGps();
    void clockIsCheckedAgainstTheGps_data();
    void clockIsCheckedAgainstTheGps();
    void rotatorGoneMidPassLeavesTrackingAlone();
};

void TestSatellite::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
}

// RS-44 from AOS, Sync pressed at once: after every knob step and every drift correction the
// uplink is where the transponder needs it, within 10 Hz of where the operator listens. The
// shift hardly moves at AOS: the clock runs twenty times as fast, 160 s of the pass.
void TestSatellite::linearPassIsHeardWhereTheOperatorListens()
{
    const PassFinder::Pass pass = passOf("RS-44");
    Pass p(kRs44, pass.aosJd, 20);
    p.op->pressSync();
    QVERIFY(p.op->tracking());
    QTest::qWait(8000);
    QVERIFY(p.op->tracking());
    const auto hearings = p.hearings();
    // The first is the uplink the simulator started with.
    QVERIFY2(hearings.size() > 10, qPrintable(QString::number(hearings.size())));
    QVERIFY2(p.hearingOff(10).isEmpty(), qPrintable(p.hearingOff(10)));
    // Inverting, 2 m up: upper sideband down, lower up.
    QVERIFY2(p.settings().contains("mode 1 ") && p.settings().contains("mode 0 "), p.settings());
    QCOMPARE(p.op->controller->satellite()->elements().catalogNumber, 44909);

    // The README's picture of a pass: CORVANE_SHOTS=folder.
    if (qEnvironmentVariableIsSet("CORVANE_SHOTS")) {
        SatellitePanel *panel = p.op->window->satellitePanel();
        panel->show();
        QTest::qWait(1200);
        const QPixmap main = p.op->window->grab();
        const QPixmap satellite = panel->grab();
        QImage shot(main.width() + satellite.width() + 10,
                    std::max(main.height(), satellite.height()), QImage::Format_RGB32);
        shot.fill(p.op->window->palette().window().color());
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, main);
        painter.drawPixmap(main.width() + 10, 0, satellite);
        painter.end();
        QVERIFY(shot.save(QDir(qEnvironmentVariable("CORVANE_SHOTS")).filePath("satellite-pass.png")));
    }
}

void TestSatellite::stationChangeMovesTheUplinkThroughTheTransponder_data()
{
    QTest::addColumn<QString>("satellite");
    QTest::addColumn<double>("uplinkMoves");
    QTest::newRow("RS-44, inverting") << "RS-44" << -10'000.0;
    QTest::newRow("AO-7 mode A, not inverting") << "AO-7" << 10'000.0;
}

// A move 10 kHz up the downlink passband, in the satellite's frame.
void TestSatellite::stationChangeMovesTheUplinkThroughTheTransponder()
{
    QFETCH(QString, satellite);
    QFETCH(double, uplinkMoves);
    const Satellite &sat = satellite == "RS-44" ? kRs44 : kAo7A;
    const PassFinder::Pass pass = passOf(sat.name);
    Pass p(sat, pass.tcaJd, 1);
    p.op->pressSync();
    QTest::qWait(1000);
    QVERIFY(p.op->tracking());
    const double before = p.hearings().last().second;
    QVERIFY(p.sim.command("station 10000"));
    QTest::qWait(1000);
    QVERIFY(p.op->tracking());
    const auto hearings = p.hearings();
    QVERIFY(std::fabs(hearings.last().first) <= 10);
    const double moved = hearings.last().second - before;
    QVERIFY2(std::fabs(moved - uplinkMoves) <= 10, qPrintable(QString::number(moved, 'f', 1)));
}

// SO-50: FM on both VFOs, the 67.0 Hz tone on the uplink VFO only and no tone squelch; the
// uplink kept on the channel within its step; while the key is down nothing reaches the
// receive VFO (25 01 addresses it on this radio while keyed), the uplink is corrected where the
// radio transmits. A fast clock near culmination makes the shift drift quickly.
void TestSatellite::fmSatelliteGetsToneAndDopplerOnlyOnTheTransmitVfo()
{
    const PassFinder::Pass pass = passOf("SO-50");
    Pass p(so50(), pass.tcaJd - 30 / 86400.0, 20, {"--step", "1000"});
    p.op->pressSync();
    QTest::qWait(1500);
    QVERIFY(p.op->tracking());
    const QByteArray settings = p.settings();
    QVERIFY2(settings.contains(" rx ") && settings.contains("mode 5 tone off tsql off tx")
                     && settings.endsWith("mode 5 tone 670 tsql off"),
             settings.constData());
    const int heardBefore = p.hearings().size();
    QVERIFY2(heardBefore >= 2, qPrintable(QString::number(heardBefore)));

    QVERIFY(p.sim.command("ptt on"));
    QTest::qWait(2000);
    // No retune while keyed but one already under way when the key went down.
    const auto retunes = p.sim.keyedWrites(isRetune);
    QCOMPARE(retunes.foreseeable, QByteArrayList());
    QVERIFY(retunes.whileKeyed <= 1);
    const auto corrections = p.sim.keyedWrites([](const QByteArray &frame) {
        return frame.size() == 12 && frame.startsWith(QByteArray::fromHex("fefea4e02500"));
    });
    QVERIFY2(corrections.whileKeyed >= 1, qPrintable(QString::number(corrections.written)));
    QVERIFY(p.sim.command("ptt off"));
    QTRY_VERIFY_WITH_TIMEOUT(p.hearings().size() > heardBefore, 2000);
    QVERIFY(p.op->tracking());
    for (const auto &hearing : p.hearings().mid(1))
        QVERIFY2(std::fabs(hearing.second - 145'850'000) <= 600,
                 qPrintable(QString::number(hearing.second, 'f', 1)));
}

bool isDownlinkWrite(const QByteArray &frame)
{
    return frame.size() == 11 && frame.startsWith(QByteArray::fromHex("fefea4e005"));
}

// SO-50 near culmination, the dial on the published channel and the knob left alone, as an FM
// operator does: from Sync on the downlink is put on the channel as heard (kilohertz off the
// published one here) and kept within 500 Hz of it as the shift races by, never while keyed.
// A turn of the knob off the channel is his: it is not fought during the knob's rest, and that
// offset is kept from then on. The uplink stays on the channel through all of it.
void TestSatellite::fmSatelliteIsHeardOnItsChannel()
{
    const PassFinder::Pass pass = passOf("SO-50");
    Pass p(so50(), pass.tcaJd - 40 / 86400.0, 10, {"--no-pass", "--rx", "436795000"});
    const auto listening = [&p] {
        QList<double> off;
        for (const QByteArray &line : p.sim.skyLines())
            if (line.startsWith("listen "))
                off.append(line.mid(7).toDouble());
        return off;
    };
    QTRY_VERIFY(!listening().isEmpty());
    QVERIFY2(std::fabs(listening().last()) > 2000, qPrintable(QString::number(listening().last())));
    p.op->pressSync();
    QTest::qWait(2500);
    QVERIFY(p.op->tracking());
    QList<double> off = listening();
    int on = 0;
    while (on < off.size() && std::fabs(off[on]) > 500)
        ++on;
    QVERIFY2(on < off.size(), "never on the channel");
    for (int i = on; i < off.size(); ++i)
        QVERIFY2(std::fabs(off[i]) <= 500, qPrintable(QStringLiteral("%1 Hz off").arg(off[i])));

    // Keyed: nothing written; the channel is caught up at key-up.
    QVERIFY(p.sim.command("ptt on"));
    QTest::qWait(1500);
    QVERIFY(p.sim.command("ptt off"));
    const auto downlinks = p.sim.keyedWrites(isDownlinkWrite);
    QVERIFY(downlinks.written >= 2);
    QCOMPARE(downlinks.foreseeable, QByteArrayList());
    QVERIFY(downlinks.whileKeyed <= 1);
    // Caught up soon after key-up: looked at after a second, as the part below expects, and
    // given up to 3 s more on a loaded machine under the sanitizers, where a second once fell
    // 156 Hz short.
    QTest::qWait(1000);
    QTRY_VERIFY2_WITH_TIMEOUT(std::fabs(listening().last()) <= 500,
                              qPrintable(QString::number(listening().last())), 3000);

    // The operator tunes 3 kHz up on purpose: left alone while his hand rests, then kept there.
    const int writesBefore = p.sim.keyedWrites(isDownlinkWrite).written;
    const double before = listening().last();
    QVERIFY(p.sim.command("step 3000"));
    QTest::qWait(350);
    QCOMPARE(p.sim.keyedWrites(isDownlinkWrite).written, writesBefore);
    QTest::qWait(2000);
    // The offset kept is where the dial was against the channel when the step was taken: on
    // this clock, ten times as fast, the channel moves some 100 Hz between the last "listen"
    // before the step and the step's check (10 Hz in real time).
    constexpr double kStepLagHz = 150;
    off = listening().mid(listening().size() - 10);
    for (const double hz : off)
        QVERIFY2(std::fabs(hz - before - 3000) <= 500 + kStepLagHz,
                 qPrintable(QStringLiteral("%1 Hz off, %2 before").arg(hz).arg(before)));
    QVERIFY(p.sim.keyedWrites(isDownlinkWrite).written > writesBefore);
    QVERIFY(p.op->tracking());
    for (const auto &hearing : p.hearings().mid(1))
        QVERIFY2(std::fabs(hearing.second - 145'850'000) <= 600,
                 qPrintable(QString::number(hearing.second, 'f', 1)));
    const QByteArray settings = p.settings();
    QVERIFY2(settings.contains("mode 5 tone off tsql off tx")
                     && settings.endsWith("mode 5 tone 670 tsql off"),
             settings.constData());
}

// The key goes down between the radio's "receiving" and the drift correction written after it,
// faster than any hand: keyed in split, the radio puts the other VFO's frequency on the one it
// receives on. The reading of both VFOs at key-down finds it there, and the receiver has its
// downlink back while the key is still down; at key-up tracking goes on.
void TestSatellite::keyDownCrossingACorrectionIsRepaired()
{
    const PassFinder::Pass pass = passOf("RS-44");
    Pass p(kRs44, pass.tcaJd, 1);
    p.op->pressSync();
    QTRY_VERIFY(p.hearings().size() >= 1);
    QVERIFY(p.op->tracking());
    QVERIFY(p.sim.command("ptt before fefea4e02501 1"));
    QTRY_VERIFY(p.sim.transmitting());
    // Corvane's next check finds the key down, and the reading of the VFOs finds the uplink
    // on the receive VFO.
    QTRY_VERIFY(!p.op->log.inCategory("corvane.civ")
                         .filter(QStringLiteral("may have crossed a key-down"))
                         .isEmpty());
    QTRY_VERIFY(!p.op->log.inCategory("corvane.civ")
                         .filter(QStringLiteral("reached the receive VFO, which receives on 1459"))
                         .isEmpty());
    QTRY_VERIFY2(p.settings().startsWith("settings rx 4356"), p.settings().constData());
    QVERIFY(p.sim.transmitting());
    QTRY_VERIFY2(p.op->status().startsWith(QStringLiteral("The key went down just as Corvane "
                                                          "wrote to the IC705, and it received "
                                                          "on 145.9")),
                 qPrintable(p.op->status()));
    QVERIFY(p.sim.command("ptt off"));
    QTest::qWait(1000);
    const QByteArray settings = p.settings();
    QVERIFY2(settings.startsWith("settings rx 4356") && settings.contains(" tx 1459"),
             settings.constData());
    QVERIFY(p.op->tracking());
    const QStringList warned = p.op->log.inCategory("corvane.civ");
    // (The key-up itself may cross an over's correction, which is put back in its own way.)
    QVERIFY2(warned.filter(QStringLiteral("the receiver is back on the downlink")).size() == 1,
             qPrintable(warned.join('\n')));
    const auto last = p.hearings().last();
    QVERIFY2(std::fabs(last.first) <= 10, qPrintable(QString::number(last.first)));
}

void TestSatellite::overStaysOnFrequency_data()
{
    QTest::addColumn<QString>("keyedVfos"); // the simulator's model of the radio keyed in split
    QTest::addColumn<QString>("learnt"); // what Corvane says it transmits on
    QTest::addColumn<bool>("issOrbit"); // RS-44's transponder on an ISS-like pass overhead
    QTest::newRow("RS-44, the transmit VFO becomes the selected one") << "swap" << "(25 00)" << false;
    QTest::newRow("RS-44, keying changes nothing") << "fixed" << "(25 01)" << false;
    QTest::newRow("ISS-like, the transmit VFO becomes the selected one")
            << "swap" << "(25 00)" << true;
    QTest::newRow("ISS-like, keying changes nothing") << "fixed" << "(25 01)" << true;
}

// Near culmination, in real time: a 30-s over, the shift drifting some 1 kHz meanwhile on RS-44
// and 5 kHz on an ISS-like pass overhead. The uplink the radio transmits on stays within 10 Hz
// of what the transponder needs for the station the operator heard at key-down, held fixed in
// the satellite's frame (where his partner is); the receive VFO is never written. After key-up the
// operator follows the station again, and the uplink is right for him within 50 ms of the
// radio's key-up. Judged by the simulator's own log: its transponder and its clock.
void TestSatellite::overStaysOnFrequency()
{
    QFETCH(QString, keyedVfos);
    QFETCH(QString, learnt);
    QFETCH(bool, issOrbit);
    // At ISS rates 10 ms of delay is 2 Hz: under the sanitizers the timing is theirs, not
    // Corvane's. The plain builds hold these passes to the bound; RS-44 is held here too.
    if (issOrbit && kSanitized)
        QSKIP("an ISS-like pass is timed in the plain builds");
    const PassFinder::Pass pass = issOrbit ? passOf("ISS", 70) : passOf("RS-44");
    Pass p(kRs44, pass.tcaJd - 15 / 86400.0, 1, {"--keyed-vfos", keyedVfos},
           issOrbit ? issOrbitAsRs44() : QByteArray(TestElements::kSets));
    p.op->pressSync();
    QTRY_VERIFY(p.hearings().size() >= 2);
    QTest::qWait(500);
    // Keyed right after a retune landed: no write is under way (a key-down that crosses one
    // leaves the over in doubt, as another test shows), and no knob step waits for its retune.
    // Not after a retune the knob stepped under: decided before the step could be heard of,
    // it is for the dial before, and nothing can follow the step until the key-down is read.
    QVERIFY(p.sim.command("ptt after fefea4e02501xxxxxxxxxxfd 1 settled"));
    QTRY_VERIFY(p.sim.transmitting());
    QTest::qWait(30'000);
    // The key up right after a correction landed: no write is under way (a key-up that
    // crosses one is repaired, in a few exchanges more, as another test shows).
    QVERIFY(p.sim.command("unkey after fefea4e025xxxxxxxxxxxxfd 1"));
    QTRY_VERIFY(!p.sim.transmitting());
    QTest::qWait(700);
    QVERIFY(p.op->tracking());
    QVERIFY2(!p.op->log.inCategory("corvane.civ").filter(learnt).isEmpty(),
             qPrintable(p.op->log.inCategory("corvane.civ").join('\n')));

    double keyUpAt = -1;
    QList<double> keyed; // every 20 ms while keyed, Hz off
    QList<double> after; // the same for half a second after key-up
    double firstRightAt = -1; // when the uplink in force is first right for the dial, after key-up
    for (const SimulatorProcess::LogEntry &e : p.sim.log()) {
        if (e.kind == SimulatorProcess::LogEntry::Ptt && e.frame == "off")
            keyUpAt = e.seconds;
        if (e.kind != SimulatorProcess::LogEntry::Sky)
            continue;
        QVERIFY2(!e.frame.startsWith("receive VFO written"), e.frame.constData());
        const QList<QByteArray> f = e.frame.split(' ');
        if (f.at(0) == "keyed") {
            keyed.append(std::fabs(f.at(1).toDouble()));
        } else if (f.at(0) == "unkeyed" && keyUpAt >= 0) {
            after.append(std::fabs(f.at(1).toDouble()));
            // The over held the station, and the operator tunes back onto it: the uplink in
            // force may be right for his dial before anything is written.
            if (firstRightAt < 0 && after.last() <= 10)
                firstRightAt = e.seconds;
        } else if (f.at(0) == "hear" && keyUpAt >= 0 && firstRightAt < 0) {
            // As hearings() judges it: from where the dial is, or was before a step that came
            // while the write was under way.
            if (std::min(std::fabs(f.at(1).toDouble()), std::fabs(f.at(5).toDouble())) <= 10)
                firstRightAt = e.seconds;
        }
    }
    // The benchmark's figures, when it asks for them.
    if (const QString path = qEnvironmentVariable("CORVANE_OVER_FIGURES"); !path.isEmpty()) {
        QFile out(path);
        QVERIFY(keyUpAt >= 0 && firstRightAt >= 0 && out.open(QIODevice::Append));
        const auto array = [](const QList<double> &values) {
            QJsonArray a;
            for (const double v : values)
                a.append(v);
            return a;
        };
        const QJsonObject figures {{"model", keyedVfos},
                                   {"pass", issOrbit ? "ISS-like" : "RS-44"},
                                   {"keyed", array(keyed)},
                                   {"after", array(after)},
                                   {"keyUpMs", (firstRightAt - keyUpAt) * 1000}};
        out.write(QJsonDocument(figures).toJson(QJsonDocument::Compact) + '\n');
    }
    const double worstKeyed = keyed.isEmpty() ? 0 : *std::max_element(keyed.begin(), keyed.end());
    QVERIFY2(keyed.size() > 1000, qPrintable(QString::number(keyed.size())));
    QVERIFY2(worstKeyed <= kKeyedBoundHz,
             qPrintable(QStringLiteral("%1 Hz off while keyed").arg(worstKeyed)));
    QVERIFY(keyUpAt >= 0 && firstRightAt >= 0);
    QVERIFY2(firstRightAt - keyUpAt <= kKeyUpBoundS,
             qPrintable(QStringLiteral("right %1 ms after key-up:\n%2")
                                .arg((firstRightAt - keyUpAt) * 1000, 0, 'f', 1)
                                .arg(logBetween(p.sim, keyUpAt, firstRightAt))));
    const auto hearings = p.hearings();
    for (const auto &hearing : hearings)
        QVERIFY2(std::fabs(hearing.first) <= 10, qPrintable(QString::number(hearing.first)));
}

void TestSatellite::uplinkInForceBetweenOvers_data()
{
    QTest::addColumn<bool>("issOrbit");
    QTest::addColumn<int>("replyDelayMs");
    QTest::newRow("RS-44 near culmination, prompt answers") << false << 0;
    QTest::newRow("ISS-like overhead, answers 5 ms late") << true << 5;
}

// Between overs, in real time near culmination: the uplink in force, sampled by the simulator
// every 20 ms, stays within 10 Hz of what the transponder needs for the dial (or for the dial
// before its last step, which nothing can follow before the radio reports it). The periodic
// reads (the Transceive probe, the knob's own read, the key-down watch) never hold a
// correction back, even when every answer takes 5 ms and the shift drifts 180 Hz/s.
void TestSatellite::uplinkInForceBetweenOvers()
{
    QFETCH(bool, issOrbit);
    QFETCH(int, replyDelayMs);
    if (issOrbit && kSanitized)
        QSKIP("an ISS-like pass is timed in the plain builds");
    const PassFinder::Pass pass = issOrbit ? passOf("ISS", 70) : passOf("RS-44");
    Pass p(kRs44, pass.tcaJd - 8 / 86400.0, 1,
           {"--judge-receiving", "--reply-delay", QString::number(replyDelayMs)},
           issOrbit ? issOrbitAsRs44() : QByteArray(TestElements::kSets));
    p.op->pressSync();
    QTRY_VERIFY(p.hearings().size() >= 2);
    const int skipped = p.sim.log().size(); // Sync's first retune
    QTest::qWait(15'000);
    QVERIFY(p.op->tracking());
    QList<double> off;
    for (const SimulatorProcess::LogEntry &e : p.sim.log().mid(skipped)) {
        const QList<QByteArray> f = e.frame.split(' ');
        if (e.kind == SimulatorProcess::LogEntry::Sky && f.size() == 4 && f.at(0) == "unkeyed")
            off.append(std::min(std::fabs(f.at(1).toDouble()), std::fabs(f.at(3).toDouble())));
    }
    QVERIFY2(off.size() > 500, qPrintable(QString::number(off.size())));
    std::sort(off.begin(), off.end());
    const double worst = off.last();
    std::fprintf(stderr,
                 "uplink in force: median %.1f Hz, p95 %.1f Hz, worst %.1f Hz over %d samples\n",
                 off.at(off.size() / 2), off.at(off.size() * 95 / 100), worst, int(off.size()));
    QVERIFY2(worst <= kKeyedBoundHz, qPrintable(QStringLiteral("%1 Hz off").arg(worst)));
}

// The radio that makes the transmit VFO the selected one lets its key up just before a
// correction during the over reaches it: the uplink lands on the receive VFO. At key-up both
// VFOs are read, the downlink put back where the operator listens and the uplink retuned.
void TestSatellite::keyUpCrossingAnOverCorrectionIsRepaired()
{
    const PassFinder::Pass pass = passOf("RS-44");
    Pass p(kRs44, pass.tcaJd, 1);
    p.op->pressSync();
    QTRY_VERIFY(p.hearings().size() >= 1);
    QVERIFY(p.sim.command("ptt after fefea4e00ffd 1"));
    QTRY_VERIFY(!p.op->log.inCategory("corvane.civ").filter("Keyed: the radio transmits").isEmpty());
    QVERIFY(p.sim.command("unkey before fefea4e02500xxxxxxxxxxfd 1")); // a set, not a read
    QTRY_VERIFY_WITH_TIMEOUT(!p.sim.transmitting(), 5000);
    QTest::qWait(1000);
    const QByteArray settings = p.settings();
    QVERIFY2(settings.startsWith("settings rx 4356") && settings.contains(" tx 1459"),
             settings.constData());
    QVERIFY(p.op->tracking());
    const QStringList warned = p.op->log.inCategory("corvane.civ");
    QVERIFY2(warned.filter(QStringLiteral("crossed the key-up")).size() == 1
                     && warned.filter(QStringLiteral("landed on the downlink's VFO")).size() == 1,
             qPrintable(warned.join('\n')));
    const auto last = p.hearings().last();
    QVERIFY2(std::fabs(last.first) <= 10, qPrintable(QString::number(last.first)));
}

void TestSatellite::fmPresetCrossedByAKeyDown_data()
{
    QTest::addColumn<QString>("frame"); // the key goes down right after the radio takes it
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("tracks"); // whether tracking starts all the same

    QTest::newRow("26 00, the downlink's mode") << "fefea4e02600" << 1 << false;
    QTest::newRow("26 01, the uplink's mode") << "fefea4e02601" << 1 << false;
    QTest::newRow("16 42 00, the downlink's tone off") << "fefea4e01642" << 1 << false;
    QTest::newRow("16 43 00, the downlink's tone squelch off") << "fefea4e01643" << 1 << false;
    QTest::newRow("07 B0, the exchange") << "fefea4e007b0" << 1 << false;
    QTest::newRow("1B 00, the tone") << "fefea4e01b00" << 1 << false;
    QTest::newRow("16 42 01, the uplink's tone on") << "fefea4e01642" << 2 << false;
    QTest::newRow("16 43 00, the uplink's tone squelch off") << "fefea4e01643" << 2 << false;
    // Keyed right after the group that exchanges, sets the tone and exchanges back: whether the
    // key came under it or after, the check cannot tell.
    QTest::newRow("07 B0, the exchange back") << "fefea4e007b0" << 2 << false;
    // The preset done, the downlink goes onto the channel as heard: the uplink follows only
    // after a check of its own, which finds the key down.
    QTest::newRow("05, the downlink onto its channel") << "fefea4e005" << 1 << true;
}

// The operator keys at any moment of the FM satellite's preset, faster than any hand: the
// tone's commands work on whichever VFO the radio operates on, which is the downlink's while
// it transmits with the VFOs exchanged. Judged by the radio's own settings after key-up.
void TestSatellite::fmPresetCrossedByAKeyDown()
{
    QFETCH(QString, frame);
    QFETCH(int, nth);
    QFETCH(bool, tracks);
    const PassFinder::Pass pass = passOf("SO-50");
    Pass p(so50(), pass.tcaJd - 30 / 86400.0, 20, {"--no-pass", "--rx", "436795000"});
    p.op->window->setStatusMessageTimeout(0);
    QVERIFY(p.sim.command(QStringLiteral("ptt after %1 %2").arg(frame).arg(nth)));
    p.op->click("syncButton");
    QTRY_VERIFY(p.sim.transmitting());
    QTest::qWait(300); // the check after the step finds the key down
    if (!tracks) {
        QTRY_VERIFY(!p.op->tracking());
        QCOMPARE(p.op->status(),
                 QStringLiteral("Sync not started: the transmitter was keyed while the IC705 was "
                                "set for the satellite. Its VFOs are put back at key-up; press "
                                "Sync again."));
    }
    // The receiver never sits on the uplink during the over. (The simulator logs the 05 itself,
    // which came just before the key, as a write of the receive VFO too.)
    if (frame == "fefea4e005") {
        for (const QByteArray &line : p.sim.skyLines())
            QVERIFY2(!line.startsWith("receive VFO written 14"), line.constData());
    }
    QVERIFY(p.sim.command("ptt off"));
    QTest::qWait(600); // key-up seen, the rest put back
    const QByteArray settings = p.settings();
    // "settings rx HZ mode M tone T tsql S tx HZ mode M tone T tsql S"
    const QList<QByteArray> f = settings.split(' ');
    QCOMPARE(f.size(), 17);
    QVERIFY2(f.at(2).startsWith("4367") && f.at(10).startsWith("1458"), settings.constData());
    QVERIFY2(f.at(6) == "off" && f.at(8) == "off", settings.constData()); // the downlink's
    QCOMPARE(p.op->tracking(), tracks);
    if (tracks)
        QVERIFY2(f.at(14) == "670", settings.constData());
}

void TestSatellite::placeComesFromTheRadiosGps_data()
{
    QTest::addColumn<QString>("gps"); // where the radio's GPS puts it
    QTest::addColumn<QString>("given"); // the operator's place, or none
    QTest::addColumn<bool>("chooseGps");
    QTest::addColumn<QString>("inForce");
    QTest::addColumn<QString>("said"); // the start of the status message, or none

    QTest::newRow("no place given: the GPS's")
            << "-33.87,151.21,20" << "" << false << "-33.87000,151.21000,20"
            << "Your place from the IC705's GPS";
    QTest::newRow("a place given: kept") << "-33.87,151.21,20" << "52.52,13.40" << false
                                         << "52.52,13.40" << "";
    QTest::newRow("a place given, GPS at 0 N 0 E: kept")
            << "0,0" << "52.52,13.40" << false << "52.52,13.40" << "";
    QTest::newRow("no place given, GPS at 0 N 0 E: no fix, no place")
            << "0,0" << "" << false << "" << "";
    QTest::newRow("the GPS chosen, 1,000 km away: said, then used")
            << "43.52,13.40,5" << "52.52,13.40" << true << "43.52000,13.40000,5"
            << "The IC705's GPS puts you 1001 km from the place you gave";
}

void TestSatellite::placeComesFromTheRadiosGps()
{
    QFETCH(QString, gps);
    QFETCH(QString, given);
    QFETCH(bool, chooseGps);
    QFETCH(QString, inForce);
    QFETCH(QString, said);
    QSettings().clear();
    SimulatorProcess sim({"--no-pass", "--gps", gps});
    Operator op(sim.portName());
    op.window->setStatusMessageTimeout(0);
    SatelliteSession *panel = op.window->satelliteSession();
    QString why;
    if (!given.isEmpty())
        QVERIFY(panel->setObserver(given, &why)); // as --observer gives it
    op.window->satellitePanel(); // built, not yet shown: the radio is not asked yet
    op.find<QCheckBox>("gpsPlaceBox")->setChecked(chooseGps);
    const QByteArray ask = QByteArray::fromHex("fefea4e02300fd");
    QTest::mouseClick(op.find<QToolButton>("satelliteButton"), Qt::LeftButton);
    QTRY_VERIFY(sim.received().contains(ask));
    QTest::qWait(200); // its answer taken
    QCOMPARE(op.find<QLineEdit>("observerEdit")->text(), inForce);
    QCOMPARE(panel->placeFromGps(), inForce.contains(QLatin1String("000,")));
    QCOMPARE(op.find<QLabel>("placeSourceLabel")->text(),
             inForce.isEmpty()                            ? QString()
                     : panel->placeFromGps()              ? QStringLiteral("from the GPS")
                                                          : QStringLiteral("yours"));
    if (!said.isEmpty())
        QVERIFY2(op.status().startsWith(said), qPrintable(op.status()));
    if (inForce.isEmpty())
        return;
    QTemporaryFile sets;
    QVERIFY(sets.open());
    sets.write(TestElements::kSets);
    sets.flush();
    QVERIFY(panel->useTleFile(sets.fileName(), &why));
    op.controller->setClock([] { return TestElements::kEpochJd; }); // the elements' own time
    QVERIFY2(panel->choose(QStringLiteral("SO-50"), &why), qPrintable(why));
    QCOMPARE(op.controller->satellite()->place().latitudeDeg(),
             inForce.section(QLatin1Char(','), 0, 0).toDouble());
}

void TestSatellite::clockIsCheckedAgainstTheGps_data()
{
    QTest::addColumn<double>("gpsAhead"); // the simulated GPS's clock against this computer's
    QTest::addColumn<double>("shown"); // the computer's, against the GPS, as the window says
    QTest::addColumn<bool>("warned");
    QTest::newRow("3 s behind") << 3.0 << -3.0 << true;
    QTest::newRow("right") << 0.0 << 0.0 << false;
    QTest::newRow("0.7 s ahead") << -0.7 << 0.7 << true;
    QTest::newRow("0.3 s behind, no warning") << 0.3 << -0.3 << false;
}

// Opening the satellite window with the radio's GPS fixed measures the computer's clock against
// it, to a tenth of a second, from whole-second answers; past half a second the operator is
// told what it costs.
void TestSatellite::clockIsCheckedAgainstTheGps()
{
    QFETCH(double, gpsAhead);
    QFETCH(double, shown);
    QFETCH(bool, warned);
    SimulatorProcess sim({"--no-pass", "--gps", "52.52,13.40,40", "--gps-clock-ahead",
                          QString::number(gpsAhead)});
    Operator op(sim.portName());
    op.window->setStatusMessageTimeout(0);
    QTest::mouseClick(op.find<QToolButton>("satelliteButton"), Qt::LeftButton);
    auto *label = op.find<QLabel>("clockLabel");
    QTRY_VERIFY_WITH_TIMEOUT(!label->text().isEmpty(), 5000);
    const QString shownText = label->text();
    QVERIFY2(shownText.startsWith(QStringLiteral("Computer clock ")), qPrintable(shownText));
    const QString text = shownText.mid(15);
    double value = 0;
    if (text != QStringLiteral("on the IC705's GPS time")) {
        const QRegularExpressionMatch m = QRegularExpression(
                QStringLiteral("^(\\d+\\.\\d) s (ahead of|behind) the IC705's GPS$")).match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        value = m.captured(1).toDouble() * (m.captured(2) == QStringLiteral("behind") ? -1 : 1);
    }
    QVERIFY2(std::fabs(value - shown) <= 0.2, qPrintable(text));
    QCOMPARE(op.status().startsWith(QStringLiteral("The computer's clock is ")), warned);
}

// RS-44 tracked from AOS, twenty times as fast, the rotator following through Hamlib's dummy
// rotctld, set up as an operator does in the satellite window. rotctld stops mid-pass and
// starts again: the window says so, the rotator is found again and followed, and the radio's
// tracking goes on throughout, every retune where the operator listens.
void TestSatellite::rotatorGoneMidPassLeavesTrackingAlone()
{
    const PassFinder::Pass pass = passOf("RS-44");
    Pass p(kRs44, pass.aosJd, 20);
    CorvaneGui &window = *p.op->window;
    const quint16 port = RotctldProcess::freePort();
    auto rotctld = std::make_unique<RotctldProcess>(port);
    RotctldClient rotator;
    RotatorFollower follower(*window.satelliteSession(), rotator);
    RotatorSetup setup(rotator, follower);
    window.showRotator(new RotatorStatus(rotator, setup, &window), &setup, &follower, &rotator);
    QSignalSpy ready(&rotator, &RotctldClient::ready);
    QSignalSpy lost(&rotator, &RotctldClient::lost);
    QSignalSpy commanded(&follower, &RotatorFollower::commanded);
    SatellitePanel *panel = window.satellitePanel();
    panel->show();
    auto *where = panel->findChild<QLineEdit *>("rotctldEdit");
    where->setText(QStringLiteral("127.0.0.1:%1").arg(port));
    emit where->editingFinished();
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 5000);
    QCOMPARE(lost.count(), 0);
    panel->findChild<QCheckBox *>("followBox")->click();
    p.op->pressSync();
    QVERIFY(p.op->tracking());
    QTRY_VERIFY_WITH_TIMEOUT(commanded.count() >= 2, 5000);
    auto *position = panel->findChild<QLabel *>("rotatorPositionLabel");
    QTRY_VERIFY(position->text().startsWith("points "));
    QCOMPARE(position->toolTip(), QStringLiteral("The rotator reaches azimuth -180° to 450°, "
                                                 "elevation 0° to 90°."));

    const int hearingsBefore = p.hearings().size();
    rotctld.reset();
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
    QTRY_VERIFY(!window.messageLog()->lines().filter("Trying again; the radio is not affected.").isEmpty());
    QCOMPARE(position->text(), QStringLiteral("not there"));
    const int commandsAtLoss = commanded.count();
    QTest::qWait(3000); // a minute of the pass without the rotator
    QVERIFY(p.op->tracking());
    QVERIFY2(p.hearings().size() - hearingsBefore >= 2,
             qPrintable(QString::number(p.hearings().size() - hearingsBefore)));
    QCOMPARE(commanded.count(), commandsAtLoss);

    rotctld = std::make_unique<RotctldProcess>(port);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, 6000);
    QTRY_VERIFY_WITH_TIMEOUT(commanded.count() > commandsAtLoss, 5000);
    QTRY_VERIFY(position->text().startsWith("points "));
    QCOMPARE(lost.count(), 1);
    QVERIFY(p.op->tracking());
    QVERIFY2(p.hearingOff(10).isEmpty(), qPrintable(p.hearingOff(10)));
}

QTEST_MAIN(TestSatellite)
#include "tst_satellite.moc"

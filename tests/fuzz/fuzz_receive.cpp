// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes what a serial port can deliver: arbitrary bytes, cut into arbitrary chunks, go through
// the link's frame splitter into the sync controller, idle or tracking with assorted nominal
// frequencies, while the fake radio behind the link (answering through the event loop) keys its
// transmitter, switches split and answers or ignores reads and sets of the uplink (keeping what
// it was set to). Every frame the controller writes is checked as it is written: only frames of
// the codec's own formats; a retune only while tracking, after the radio last said it receives
// with split on, for a downlink inside the window around the nominal one, to exactly the rule's
// value (in exact integers here). The downlink moves only to a frequency the radio reported,
// judged the moment it moves. With a satellite (RS-44 near culmination, the clock moving on with every
// operation) the uplink is also corrected during overs: a set while the radio was last heard
// transmitting must follow, in its own turn, the transmitter's read and the read of the VFO it
// sets, and stay near what that VFO was heard to hold; on a fake radio that swaps its VFOs'
// roles while keyed, or not. Every uplink set through the satellite lies in its passband. Time
// passes when an operation says so: the waits are a few milliseconds, and run out.
//
// Input: [flags][nominal pair] then repeated [operation][length][length bytes of chunk].
// Flags: 1 track from the start, 2 through a satellite, 4 the radio swaps while keyed.

#include "corvane.h"
#include "fakelink.h"
#include "framesplitter.h"
#include "radioframes.h"
#include "satellitetrack.h"
#include "testelements.h"
#include "testtransponders.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Nominals
{
    int rx;
    int tx;
};

// Ordinary pairs, and the ones the Doppler rule must refuse: zero, not yet known, far apart.
constexpr Nominals kNominals[] = {
        {435000000, 145900000}, {145900000, 435000000}, {0, 145900000},          {-1, -1},
        {1, 999999999},         {999999999, 1},         {2147483647, 999999999}, {10000, 0},
        {7074000, 7074000},     {435300000, -1},
};
constexpr int kNominalCount = int(sizeof kNominals / sizeof kNominals[0]);

[[noreturn]] void fail(const char *what, const QByteArray &frame, const QByteArray &written)
{
    std::fprintf(stderr, "%s\n  after frame %s\n  wrote %s\n", what, frame.toHex(' ').constData(),
                 written.toHex(' ').constData());
    std::abort();
}

// The reads the controller may send at any time.
const QByteArray kReads[] = {
        QByteArray::fromHex("fefea4e003fd"),      QByteArray::fromHex("fefea4e01c03fd"),
        QByteArray::fromHex("fefea4e00ffd"),      QByteArray::fromHex("fefea4e01c00fd"),
        QByteArray::fromHex("fefea4e01900fd"),    QByteArray::fromHex("fefea4e01a050131fd"),
        // Both VFOs, read back at key-up after a write that may have crossed the key-down.
        QByteArray::fromHex("fefea4e02500fd"),    QByteArray::fromHex("fefea4e02501fd"),
};

// What the IC-705 receives, and how far the downlink may be from its nominal value: a 100 kHz
// passband and twice a low orbit's largest Doppler shift, 2.6e-5 of the frequency.
bool receivable(qint64 hz)
{
    return (hz >= 30000 && hz <= 199999999) || (hz >= 400000000 && hz <= 470000000);
}

bool inWindow(qint64 rx, qint64 nominalRx)
{
    return std::llabs(rx - nominalRx) <= 100000 + std::ceil(5.2e-5 * double(nominalRx));
}
const QByteArray kSetVfoHead = QByteArray::fromHex("fefea4e02501");

// The uplink a set-VFO frame tunes to, or -1 when it is not a well-formed one.
qint64 setVfoValue(const QByteArray &frame)
{
    if (frame.size() != 12 || !frame.startsWith(kSetVfoHead) || frame.at(11) != char(0xFD))
        return -1;
    const qint64 hz = RadioFrames::bcdValue(frame.mid(6, 5));
    return hz <= 999999999 ? hz : -1;
}

// The receive frequency a frame from the radio carries, or -1: its report, its answer to 03, or
// its answer to 25 00 (the selected VFO).
qint64 reportedRx(const QByteArray &frame)
{
    if (frame.size() == 12 && frame.startsWith(QByteArray::fromHex("fefee0a42500"))
        && frame.at(11) == char(0xFD)) {
        const qint64 hz = RadioFrames::bcdValue(frame.mid(6, 5));
        return hz <= 2147483647 ? hz : -1;
    }
    if (frame.size() != 11 || !frame.startsWith(QByteArray::fromHex("fefe"))
        || (frame.at(2) != char(0xE0) && frame.at(2) != 0x00) || frame.at(3) != char(0xA4)
        || (frame.at(4) != 0x03 && frame.at(4) != 0x00) || frame.at(10) != char(0xFD))
        return -1;
    const qint64 hz = RadioFrames::bcdValue(frame.mid(5, 5));
    return hz <= 2147483647 ? hz : -1;
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{ }

// 2024-12-15 12:40:41 UTC: RS-44 culminates over Berlin.
constexpr double kCulmination = 2460660.0 + (40 * 60 + 41) / 86400.0;
constexpr int kSatelliteRx = 435640000;
constexpr int kSatelliteTx = 145965000;

std::shared_ptr<const SatelliteTrack> rs44()
{
    static const TleFile sets = TleFile::parse(TestElements::kSets);
    static const auto track = std::make_shared<const SatelliteTrack>(
            *sets.find("RS-44", nullptr), *Observer::fromCoordinates(52.52, 13.40, 0),
            TestTransponders::rs44(),
            SatelliteTrack::Calibration {});
    return track;
}

// A frequency set of 25 00 (vfo 0) or 25 01 (vfo 1), or -1.
qint64 vfoSetValue(const QByteArray &frame, int vfo)
{
    if (frame.size() != 12 || !frame.startsWith(QByteArray::fromHex("fefea4e025"))
        || frame.at(5) != char(vfo) || frame.at(11) != char(0xFD))
        return -1;
    const qint64 hz = RadioFrames::bcdValue(frame.mid(6, 5));
    return hz <= 999999999 ? hz : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The controller talks through the event loop, as with a real port.
    static int argc = 1;
    static char name[] = "fuzz_receive";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const QtMessageHandler previous = qInstallMessageHandler(quiet);
    Q_UNUSED(previous)

    const auto *end = data + size;
    auto next = [&data, end]() -> int { return data < end ? *data++ : 0; };

    const int flags = next();
    const bool satellite = flags & 2;
    const int startRx = satellite ? kSatelliteRx : 435000000;
    const int startTx = satellite ? kSatelliteTx : 145900000;
    FakeLink link;
    link.downlinkHz = startRx;
    link.uplinkHz = startTx;
    link.swapsWhenKeyed = flags & 4;
    // What the radio has said, as the controller hears it (from the link's answers or from the
    // stream): it may go by what the last answers said, not by the radio's state of now.
    int heardTransmitting = -1;
    int heardSplit = -1;
    QSet<qint64> reported {0};
    qint64 heardVfo[2] = {-1, -1}; // the last answers to 25 00 and 25 01
    QObject::connect(&link, &IICOMcomm::dataReceived, [&](const QByteArrayList &frames) {
        for (const QByteArray &frame : frames) {
            if (const qint64 rx = reportedRx(frame); rx >= 0)
                reported.insert(rx);
            for (const int vfo : {0, 1}) {
                if (frame.size() == 12 && frame.startsWith(QByteArray::fromHex("fefee0a425"))
                    && frame.at(5) == char(vfo) && frame.at(11) == char(0xFD))
                    heardVfo[vfo] = RadioFrames::bcdValue(frame.mid(6, 5));
            }
            if (frame == QByteArray::fromHex("fefee0a41c0000fd")
                || frame == QByteArray::fromHex("fefee0a41c0001fd"))
                heardTransmitting = frame.at(6);
            if (frame.size() == 7 && frame.startsWith(QByteArray::fromHex("fefee0a40f"))
                && frame.endsWith('\xfd')) {
                const char setting = frame.at(5);
                if (setting == 0x01)
                    heardSplit = 1;
                else if (setting == 0x00 || setting == 0x10 || setting == 0x11 || setting == 0x12)
                    heardSplit = 0;
            }
        }
    });
    Corvane controller(&link);
    double jd = kCulmination;
    controller.setClock([&jd] { return jd; });
    QByteArray lastFrame;
    // A satellite's writes: its modes at Sync, retunes, and corrections during an over.
    const auto satelliteWrite = [&](const QByteArray &out, const QByteArray &written) {
        if (out.size() == 10 && (out.startsWith(QByteArray::fromHex("fefea4e02600"))
                                 || out.startsWith(QByteArray::fromHex("fefea4e02601")))) {
            if (heardTransmitting != 0 || !controller.tracking())
                fail("set a mode while transmitting or not tracking", lastFrame, written);
            return;
        }
        const int n = link.written.size();
        for (const int vfo : {0, 1}) {
            const qint64 hz = vfoSetValue(out, vfo);
            if (hz < 0)
                continue;
            if (!controller.tracking() || !receivable(hz))
                fail("set a VFO while not tracking, or beyond the radio", lastFrame, written);
            // RS-44's uplink passband, 145.935 to 145.995 MHz, and 10 kHz either side: more
            // than the Doppler shift of any orbit (4.9 kHz at 10 km/s) and a 5 kHz calibration.
            if (hz < 145'925'000 || hz > 146'005'000)
                fail("set an uplink outside the satellite's passband", lastFrame, written);
            if (heardTransmitting == 1) {
                const QByteArray read = QByteArray::fromHex(vfo ? "fefea4e02501fd" : "fefea4e02500fd");
                if (link.written.value(n - 2) != read
                    || link.written.value(n - 3) != QByteArray::fromHex("fefea4e01c00fd"))
                    fail("corrected a VFO while keyed without its own check", lastFrame, written);
                if (std::llabs(hz - heardVfo[vfo]) > 100000)
                    fail("corrected a VFO while keyed far from what it held", lastFrame, written);
            } else if (heardTransmitting != 0 || heardSplit != 1 || vfo != 1) {
                fail("retuned while transmitting or with split off", lastFrame, written);
            }
            return;
        }
        fail("wrote a frame the codec does not build", lastFrame, written);
    };
    link.writeObserver = [&](const QByteArray &out) {
        const QByteArray written = link.written.join();
        for (const QByteArray &read : kReads) {
            if (out == read)
                return;
        }
        // The downlink put back where it was, after an uplink that crossed a key-down landed
        // on its VFO: only while tracking, with the radio heard receiving in split.
        if (out.size() == 11 && out.startsWith(QByteArray::fromHex("fefea4e005"))
            && out.at(10) == char(0xFD)) {
            if (RadioFrames::bcdValue(out.mid(5, 5)) != controller.rxFrequency()
                || !controller.tracking() || heardTransmitting != 0 || heardSplit != 1)
                fail("set the downlink other than back where it was", lastFrame, written);
            return;
        }
        if (satellite) {
            satelliteWrite(out, written);
            return;
        }
        const qint64 tx = setVfoValue(out);
        if (tx < 0)
            fail("wrote a frame the codec does not build", lastFrame, written);
        if (!controller.tracking())
            fail("retuned while not tracking", lastFrame, written);
        if (heardTransmitting != 0 || heardSplit != 1)
            fail("retuned while transmitting or with split off", lastFrame, written);
        const qint64 downlink = controller.rxFrequency();
        const qint64 nRx = controller.nominalRxFrequency();
        const qint64 nTx = controller.nominalTxFrequency();
        if (nRx <= 0 || !receivable(downlink) || !inWindow(downlink, nRx))
            fail("retuned for a downlink outside the window", lastFrame, written);
        // The rule in exact integers: C++ division truncates toward zero.
        if (tx != nTx - nTx * (downlink - nRx) / nRx || !receivable(tx))
            fail("retuned to something other than the Doppler rule's value", lastFrame, written);
    };
    // The downlink moves only to a frequency the radio reported, when what it said last was
    // that it receives: judged the moment it moves, for the radio may say more afterwards.
    QObject::connect(&controller, &Corvane::rxFrequencyChanged, [&] {
        if (!reported.contains(controller.rxFrequency()) || heardTransmitting == 1)
            fail("took for the downlink what the radio did not report while receiving",
                 lastFrame, link.written.join());
    });
    controller.init();
    FakeLink::settle();
    if (controller.rxFrequency() != startRx || controller.txFrequency() != startTx)
        fail("start-up did not read both frequencies", {}, link.written.join());

    const bool startTracking = flags & 1;
    const Nominals &start = kNominals[next() % kNominalCount];
    controller.setNominalRxFrequency(start.rx);
    controller.setNominalTxFrequency(start.tx);
    // The waits made short, so that an operation can let them pass: answers that never come,
    // the key-up watch, the knob's polls and read-backs all run. The drift is looked at on
    // every turn of the loop.
    Corvane::Timing timing;
    timing.answerWait = std::chrono::milliseconds(3);
    timing.keyUpWatch = std::chrono::milliseconds(1);
    timing.knobPoll = std::chrono::milliseconds(1);
    timing.driftCheck = std::chrono::milliseconds(0);
    timing.knobRest = std::chrono::milliseconds(0);
    timing.silentKnobProbe = std::chrono::milliseconds(2);
    timing.readBackRest = std::chrono::milliseconds(1);
    controller.setTiming(timing);
    if (satellite)
        controller.setSatellite(rs44());
    if (startTracking)
        controller.startSync();

    FrameSplitter splitter;
    bool waitedOnce = false;
    while (data < end) {
        const int operation = next();
        if ((operation & 3) == 1) {
            controller.tracking() ? controller.stopSync() : controller.startSync();
        } else if ((operation & 3) == 2) {
            const Nominals &pair = kNominals[(operation >> 2) % kNominalCount];
            controller.setNominalRxFrequency(pair.rx);
            controller.setNominalTxFrequency(pair.tx);
        } else if ((operation & 0x3F) == 0x04 && !waitedOnce) {
            // Time passes, with nothing from the radio: 4 ms of the event loop, past every wait.
            // Once an input at most, so that a run stays quick.
            waitedOnce = true;
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 4)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        } else if ((operation & 3) == 3) {
            // The radio's own state moves between chunks: the key, split, and whether it
            // answers the reads and sets of the uplink.
            link.transmitting = operation & 4;
            link.split = !(operation & 8);
            if (!(operation & 16))
                link.uplinkHz = -1;
            else if (link.uplinkHz < 0)
                link.uplinkHz = startTx;
        }
        jd += 0.25 / 86400.0; // a quarter of a second: some 25 Hz of drift near culmination
        const int length = std::min<int>(next(), int(end - data));
        const QByteArray chunk(reinterpret_cast<const char *>(data), length);
        data += length;

        for (const QByteArray &frame : splitter.feed(chunk)) {
            lastFrame = frame;
            link.receive({frame});
            for (int round = 0; round < 4; ++round)
                QCoreApplication::processEvents();
        }
    }
    return 0;
}

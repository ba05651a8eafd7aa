// Fuzzes what a serial port can deliver: arbitrary bytes, cut into arbitrary chunks, go through
// the link's frame splitter into the sync controller, idle or tracking with assorted nominal
// frequencies. After every frame it checks what the controller wrote to its (recording) link:
// only frames of the codec's own formats, and a retune only right after a frame that carried a
// valid receive frequency, to exactly the Doppler rule's value.
//
// Input: [flags][nominal pair] then repeated [operation][length][length bytes of chunk].

#include "corvane.h"
#include "fakelink.h"
#include "framesplitter.h"

#include <QByteArray>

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

// Decodes five BCD bytes on its own terms, so the check does not share the codec's faults.
qint64 bcdValue(const QByteArray &bytes)
{
    qint64 value = 0;
    for (int i = bytes.size() - 1; i >= 0; --i) {
        const int high = quint8(bytes.at(i)) >> 4;
        const int low = quint8(bytes.at(i)) & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        value = value * 100 + high * 10 + low;
    }
    return value;
}

const QByteArray kReadRx = QByteArray::fromHex("fefea4e003fd");
const QByteArray kReadTx = QByteArray::fromHex("fefea4e01c03fd");
const QByteArray kSetVfoHead = QByteArray::fromHex("fefea4e02501");

// The uplink a set-VFO frame tunes to, or -1 when it is not a well-formed one.
qint64 setVfoValue(const QByteArray &frame)
{
    if (frame.size() != 12 || !frame.startsWith(kSetVfoHead) || frame.at(11) != char(0xFD))
        return -1;
    const qint64 hz = bcdValue(frame.mid(6, 5));
    return hz <= 999999999 ? hz : -1;
}

// The receive frequency a frame from the radio carries, or -1.
qint64 reportedRx(const QByteArray &frame)
{
    if (frame.size() != 11 || !frame.startsWith(QByteArray::fromHex("fefe"))
        || (frame.at(2) != char(0xE0) && frame.at(2) != 0x00) || frame.at(3) != char(0xA4)
        || (frame.at(4) != 0x03 && frame.at(4) != 0x00) || frame.at(10) != char(0xFD))
        return -1;
    const qint64 hz = bcdValue(frame.mid(5, 5));
    return hz <= 2147483647 ? hz : -1;
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{ }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QtMessageHandler previous = qInstallMessageHandler(quiet);
    Q_UNUSED(previous)

    const auto *end = data + size;
    auto next = [&data, end]() -> int { return data < end ? *data++ : 0; };

    auto *link = new FakeLink;
    Corvane controller(link);
    controller.init();
    if (link->written != QByteArrayList {kReadRx, kReadTx})
        fail("start-up did not read both frequencies", {}, link->written.join());

    bool tracking = next() & 1;
    const Nominals &start = kNominals[next() % kNominalCount];
    controller.setNominalRxFrequency(start.rx);
    controller.setNominalTxFrequency(start.tx);
    if (tracking)
        controller.startSync();

    FrameSplitter splitter;
    while (data < end) {
        const int operation = next();
        if ((operation & 3) == 1) {
            tracking = !tracking;
            tracking ? controller.startSync() : controller.stopSync();
        } else if ((operation & 3) == 2) {
            const Nominals &pair = kNominals[(operation >> 2) % kNominalCount];
            controller.setNominalRxFrequency(pair.rx);
            controller.setNominalTxFrequency(pair.tx);
        }
        const int length = std::min<int>(next(), int(end - data));
        const QByteArray chunk(reinterpret_cast<const char *>(data), length);
        data += length;

        for (const QByteArray &frame : splitter.feed(chunk)) {
            const int rxBefore = controller.rxFrequency();
            link->written.clear();
            link->receive({frame});
            const QByteArray written = link->written.join();

            const qint64 rx = reportedRx(frame);
            if (rx >= 0 && controller.rxFrequency() != rx)
                fail("a valid report was not applied", frame, written);
            if (rx < 0 && controller.rxFrequency() != rxBefore)
                fail("a frame without a valid frequency moved the receive side", frame, written);

            for (const QByteArray &out : qAsConst(link->written)) {
                if (out == kReadTx)
                    continue;
                const qint64 tx = setVfoValue(out);
                if (tx < 0)
                    fail("wrote a frame the codec does not build", frame, written);
                if (rx < 0 || rx == rxBefore || !tracking)
                    fail("retuned after a frame that carried no receive change", frame, written);
                const int nRx = controller.nominalRxFrequency();
                const int nTx = controller.nominalTxFrequency();
                const double expected
                        = nTx - std::trunc(double(nTx) * double(qint64(rx) - nRx) / double(nRx));
                if (nRx <= 0 || double(tx) != expected)
                    fail("retuned to something other than the Doppler rule's value", frame,
                         written);
            }
        }
    }
    return 0;
}

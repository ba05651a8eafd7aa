// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding and deciding alone: a realistic stream from a radio being tracked, cut into
// read-sized chunks, through the frame splitter into the sync controller, on one core, with
// no port and no window.

#include "corvane.h"
#include "framesplitter.h"
#include "iicomcomm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <QByteArray>
#include <QByteArrayList>

namespace {

// A link that goes nowhere: the figure is the receive path's, not a port's.
class NullLink : public IICOMcomm
{
public:
    void init() override
    {
        portName = QStringLiteral("bench");
        emit initComplete(true);
    }
    void write(const QByteArray &) override { }
    void deliver(const QByteArrayList &frames) { emit dataReceived(frames); }
};

QByteArray bcd(int hz)
{
    QByteArray bytes;
    for (int i = 0; i < 5; ++i, hz /= 100)
        bytes.append(char((hz % 100 / 10) << 4 | (hz % 10)));
    return bytes;
}

// What a tracked radio sends: per knob step a transceive frame, the answers to the questions
// about split and the transmitter, the acknowledgement of the retune and the answer to the
// uplink read; now and then a stray byte on the line. The answers are taken in order as the
// controller's questions go out (a retune ends on the acknowledgement; the uplink read and any
// answer no question waits for are set aside), which is the work of a busy line.
QByteArray trackedStream(int steps, int *frames)
{
    QByteArray stream;
    *frames = 0;
    for (int i = 0; i < steps; ++i) {
        stream += QByteArray::fromHex("fefe00a400") + bcd(435000000 + 10 * (i % 2000))
                + QByteArray::fromHex("fd");
        stream += QByteArray::fromHex("fefee0a40f01fd"); // split on
        stream += QByteArray::fromHex("fefee0a41c0000fd"); // receiving
        stream += QByteArray::fromHex("fefee0a4fbfd");
        stream += QByteArray::fromHex("fefee0a41c03") + bcd(145900000 - 3 * (i % 2000))
                + QByteArray::fromHex("fd");
        *frames += 5;
        if (i % 50 == 0) {
            stream += QByteArray::fromHex("00");
        }
    }
    return stream;
}

void receivePath(benchmark::State &state)
{
    const int chunkSize = int(state.range(0));
    int framesPerStream = 0;
    const QByteArray stream = trackedStream(1000, &framesPerStream);
    QByteArrayList chunks;
    for (int at = 0; at < stream.size(); at += chunkSize)
        chunks.append(stream.mid(at, chunkSize));

    NullLink link;
    Corvane controller(&link);
    controller.init();
    controller.setNominalRxFrequency(435000000);
    controller.setNominalTxFrequency(145900000);
    controller.startSync();
    FrameSplitter splitter;

    for (auto _ : state) {
        for (const QByteArray &chunk : qAsConst(chunks))
            link.deliver(splitter.feed(chunk));
    }
    state.SetItemsProcessed(state.iterations() * framesPerStream);
    state.SetBytesProcessed(state.iterations() * stream.size());
}

// Read sizes a USB serial port hands over: a frame or two, or a burst.
BENCHMARK(receivePath)->Arg(11)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace

// The controller's timers need the application object; its log would measure the terminal.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

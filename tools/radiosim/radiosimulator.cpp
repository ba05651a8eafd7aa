#include "radiosimulator.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr int kPassTickMs = 5;
constexpr int kSplitGapMs = 20;
} // namespace

RadioSimulator::RadioSimulator(const Options &options, QObject *parent)
    : QObject(parent)
    , options(options)
    , radio(options.rxHz, options.txHz, options.split)
    , pass(options.rxHz, options.peakShiftHz, options.passSeconds, options.stepHz)
{ }

RadioSimulator::~RadioSimulator()
{
    notifier.reset();
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
    if (logFile && logFile != stderr)
        std::fclose(logFile);
}

bool RadioSimulator::open()
{
    if (!options.logPath.isEmpty()) {
        logFile = options.logPath == QLatin1String("-")
                ? stderr
                : std::fopen(options.logPath.toLocal8Bit().constData(), "w");
        if (!logFile) {
            std::fprintf(stderr, "cannot write the log %s: %s\n",
                         options.logPath.toLocal8Bit().constData(), std::strerror(errno));
            return false;
        }
    }

    char path[128] = {};
    if (::openpty(&master, &slave, path, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return false;
    }
    termios settings {};
    ::tcgetattr(slave, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B115200);
    ::tcsetattr(slave, TCSANOW, &settings);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    name = QString::fromLocal8Bit(path);

    clock.start();
    flushTimer = new QTimer(this);
    flushTimer->setSingleShot(true);
    flushTimer->setTimerType(Qt::PreciseTimer);
    connect(flushTimer, &QTimer::timeout, this, &RadioSimulator::flush);

    notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &RadioSimulator::onReadable);
    if (options.pass) {
        passTimer = new QTimer(this);
        passTimer->setTimerType(Qt::PreciseTimer);
        passTimer->setInterval(kPassTickMs);
        connect(passTimer, &QTimer::timeout, this, &RadioSimulator::onPassTick);
    }
    return true;
}

void RadioSimulator::onReadable()
{
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0)
        return;
    for (const QByteArray &frame : splitter.feed(QByteArray(buffer, int(n)))) {
        log("in", frame);
        if (!clientSpoke && passTimer) {
            clientSpoke = true;
            QTimer::singleShot(options.passDelayMs, this, [this] {
                passClock.start();
                passTimer->start();
            });
        }
        if (options.echo)
            queue(frame, 0);
        reply(frame);
    }
}

void RadioSimulator::onPassTick()
{
    const double seconds = passClock.nsecsElapsed() / 1e9;
    const QByteArray transceive = radio.tune(pass.frequencyAt(seconds));
    if (!transceive.isEmpty())
        queue(transceive, 0);
    if (seconds > pass.duration())
        passTimer->stop();
}

void RadioSimulator::reply(const QByteArray &frame)
{
    static const CivCodec codec(0xA4, 0xE0);
    if (options.silent && frame == codec.readIdRequest())
        return;
    for (const QByteArray &answer : radio.handle(frame)) {
        if (!options.splitReplies) {
            queue(answer, options.replyDelayMs);
            continue;
        }
        const int half = answer.size() / 2;
        queue(answer.left(half), options.replyDelayMs);
        queue(answer.mid(half), options.replyDelayMs + kSplitGapMs);
    }
}

void RadioSimulator::queue(const QByteArray &bytes, int delayMs)
{
    const qint64 due
            = std::max(clock.elapsed() + delayMs, outbox.isEmpty() ? 0 : outbox.last().dueMs);
    outbox.append({due, bytes});
    flush();
}

void RadioSimulator::flush()
{
    while (!outbox.isEmpty() && outbox.first().dueMs <= clock.elapsed())
        send(outbox.takeFirst().bytes);
    if (!outbox.isEmpty())
        flushTimer->start(int(std::max<qint64>(outbox.first().dueMs - clock.elapsed(), 0)));
}

void RadioSimulator::send(const QByteArray &bytes)
{
    log("out", bytes);
    // Nobody may be reading: a full line drops what does not fit rather than stall the radio.
    if (::write(master, bytes.constData(), size_t(bytes.size())) < 0 && logFile)
        std::fprintf(logFile, "dropped: %s\n", std::strerror(errno));
}

void RadioSimulator::log(const char *direction, const QByteArray &frame)
{
    if (!logFile)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::fprintf(logFile, "%lld.%06lld %s %s\n", us / 1000000, us % 1000000, direction,
                 frame.toHex().constData());
    std::fflush(logFile);
}

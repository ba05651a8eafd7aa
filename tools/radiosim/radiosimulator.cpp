// SPDX-License-Identifier: GPL-3.0-or-later
#include "radiosimulator.h"

#include "momentelements.h"
#include "satellitecatalogue.h"

#include <QDateTime>
#include <QFile>

#include "radioframe.h"

#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr int kPassTickMs = 5;
constexpr int kSpinTickMs = 1;
constexpr int kSplitGapMs = 20;
constexpr int kBitsPerByte = 10; // start bit, eight data bits, stop bit
const QByteArray kIdRequestBody("\x19\x00", 2);
constexpr char kTransceiveCommand = 0x00;

bool isKnobReport(const QByteArray &frame)
{
    return frame.size() == 11 && frame.at(2) == RadioFrame::kBroadcast
            && frame.at(4) == kTransceiveCommand;
}
} // namespace

RadioSimulator::RadioSimulator(const Options &options, QObject *parent)
    : QObject(parent)
    , options(options)
    , radio(options.rxHz, options.txHz, options.split)
    , pass(options.rxHz, options.peakShiftHz, options.passSeconds, options.stepHz)
{
    radio.setAnnouncingPtt(options.announcePtt);
    radio.setSwapsWhenKeyed(options.swapsWhenKeyed);
    radio.setTransceive(options.transceive);
    radio.setAddress(char(options.civAddress));
    const QStringList gps = options.gps.split(QLatin1Char(','));
    if (gps.size() >= 2)
        radio.setPosition(gps.at(0).toDouble(), gps.at(1).toDouble(), gps.value(2).toDouble());
    radio.setGpsClockAhead(std::llround(options.gpsClockAheadS * 1000));
}

RadioSimulator::~RadioSimulator()
{
    notifier.reset();
    controls.clear();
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

    // The front panel: standard input, and a named pipe when asked for (created if missing).
    // Opened read-write so that the pipe never reports end-of-file between writers.
    QList<int> controlFds {STDIN_FILENO};
    if (!options.controlPath.isEmpty()) {
        const QByteArray fifo = options.controlPath.toLocal8Bit();
        if (::mkfifo(fifo.constData(), 0600) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "cannot make the control pipe %s: %s\n", fifo.constData(),
                         std::strerror(errno));
            return false;
        }
        const int fd = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
        if (fd < 0) {
            std::fprintf(stderr, "cannot open the control pipe %s: %s\n", fifo.constData(),
                         std::strerror(errno));
            return false;
        }
        controlFds.append(fd);
    }
    for (const int fd : controlFds) {
        auto control = std::make_shared<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(control.get(), &QSocketNotifier::activated, this,
                [this, fd] { onControlReadable(fd); });
        controls.append(control);
    }

    clock.start();
    flushTimer = new QTimer(this);
    flushTimer->setSingleShot(true);
    flushTimer->setTimerType(Qt::PreciseTimer);
    connect(flushTimer, &QTimer::timeout, this, &RadioSimulator::flush);
    inputTimer = new QTimer(this);
    inputTimer->setSingleShot(true);
    inputTimer->setTimerType(Qt::PreciseTimer);
    connect(inputTimer, &QTimer::timeout, this, &RadioSimulator::takeArrived);
    spinTimer = new QTimer(this);
    spinTimer->setTimerType(Qt::PreciseTimer);
    spinTimer->setInterval(kSpinTickMs);
    connect(spinTimer, &QTimer::timeout, this, &RadioSimulator::onSpinTick);

    notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &RadioSimulator::onReadable);
    if (!options.satellite.isEmpty()) {
        if (options.clockWallMs == 0)
            options.clockWallMs = QDateTime::currentMSecsSinceEpoch();
        if (options.clockJd == 0) // no clock given: the real time
            options.clockJd = 2440587.5 + double(options.clockWallMs) / 86'400'000.0;
        QFile sets(options.satelliteTlePath);
        QString why = sets.errorString();
        if (sets.open(QIODevice::ReadOnly)) {
            QString text = QString::fromUtf8(sets.readAll());
            if (!options.rehearsalPath.isEmpty())
                text = rehearsal(text, &why);
            if (!text.isEmpty())
                sky = SatelliteSky::create(text, options.satellite, options.observer,
                                           options.transponder.isEmpty()
                                                   ? catalogueTransponder(options.satellite)
                                                   : options.transponder,
                                           &why);
        }
        if (!sky) {
            std::fprintf(stderr, "satellite mode: %s\n", why.toLocal8Bit().constData());
            return false;
        }
        // With the knob still, the operator starts where --rx puts him, or in a rehearsal on
        // the published frequency: on an FM satellite, its channel.
        if (options.pass)
            radio.tune(sky->dialFor(julianDate(), options.stepHz));
        else if (!options.rehearsalPath.isEmpty())
            radio.tune(int(sky->station()));
    }
    if (options.pass || sky) {
        passTimer = new QTimer(this);
        passTimer->setTimerType(Qt::PreciseTimer);
        passTimer->setInterval(kPassTickMs);
        connect(passTimer, &QTimer::timeout, this, &RadioSimulator::onPassTick);
        // A satellite keeps its own time: the pass goes on whether anybody listens or not.
        if (sky)
            passTimer->start();
    }
    return true;
}

// A set made for now, written where Corvane is to read it: the pass begins in a minute.
QString RadioSimulator::rehearsal(const QString &sets, QString *why)
{
    constexpr double kLeadSeconds = 60;
    const QStringList place = options.observer.split(QLatin1Char(','));
    const std::optional<Observer> observer = place.size() == 2
            ? Observer::fromCoordinates(place.at(0).toDouble(), place.at(1).toDouble(), 0)
            : std::nullopt;
    if (!observer) {
        *why = QStringLiteral("--observer needs LAT,LON");
        return {};
    }
    const QString moment = MomentElements::make(sets, options.satellite, *observer,
                                                julianDate(), kLeadSeconds, why);
    QFile out(options.rehearsalPath);
    if (moment.isEmpty())
        return {};
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(moment.toUtf8()) < 0) {
        *why = out.fileName() + QStringLiteral(": ") + out.errorString();
        return {};
    }
    return moment;
}

// The satellite's first transponder in the catalogue Corvane ships, as --transponder spells it.
QString RadioSimulator::catalogueTransponder(const QString &satellite)
{
    const SatelliteCatalogue catalogue = SatelliteCatalogue::shipped();
    const CatalogueSatellite *found = catalogue.find(satellite.section(QLatin1Char(' '), 0, 0));
    if (!found || found->transponders.isEmpty())
        return {};
    const Transponder &t = found->transponders.first();
    return QStringLiteral("%1,%2,%3,%4,%5")
            .arg(t.downlinkLowHz)
            .arg(t.downlinkHighHz)
            .arg(t.uplinkLowHz)
            .arg(t.uplinkHighHz)
            .arg(t.inverting ? QStringLiteral("inv") : QStringLiteral("noninv"));
}

qint64 RadioSimulator::lineTimeUs(int bytes) const
{
    return options.baud > 0 ? qint64(bytes) * kBitsPerByte * 1'000'000 / options.baud : 0;
}

// On a paced line a byte reaches the radio one byte time after the one before it, so a frame
// is whole only when its last byte has been carried: 1.04 ms for twelve bytes at 115200 baud.
void RadioSimulator::onReadable()
{
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0)
        return;
    if (options.baud <= 0) {
        input.append(buffer, int(n));
        takeFrames();
        return;
    }
    const qint64 now = clock.nsecsElapsed() / 1000;
    if (onTheLine.isEmpty())
        onTheLineStartUs = now;
    onTheLine.append(buffer, int(n));
    takeArrived();
}

void RadioSimulator::takeArrived()
{
    const qint64 now = clock.nsecsElapsed() / 1000;
    const qint64 byteUs = lineTimeUs(1);
    const int arrived = int(std::min<qint64>(onTheLine.size(), (now - onTheLineStartUs) / byteUs));
    if (arrived > 0) {
        input.append(onTheLine.left(arrived));
        onTheLine.remove(0, arrived);
        onTheLineStartUs += arrived * byteUs;
        takeFrames();
    }
    if (onTheLine.isEmpty())
        return;
    // The next frame end, or the next byte: a timer for the bulk, and for the last millisecond
    // the event loop's next turn, so that a frame is not taken a timer's granularity late.
    const int end = onTheLine.indexOf(RadioFrame::kEnd);
    const qint64 dueUs = onTheLineStartUs + (end >= 0 ? end + 1 : 1) * byteUs;
    const qint64 waitUs = dueUs - now;
    inputTimer->start(waitUs > 1500 ? int(waitUs / 1000) - 1 : 0);
}

void RadioSimulator::takeFrames()
{
    for (const QByteArray &frame : RadioFrame::takeFrames(input)) {
        log("in", frame);
        if (!clientSpoke && passTimer && !sky) {
            clientSpoke = true;
            QTimer::singleShot(options.passDelayMs, this, [this] {
                passClock.start();
                passTimer->start();
            });
        }
        if (options.echo)
            queue(frame, 0);
        bool wasTransmitting = radio.isTransmitting();
        const int receiveBefore = radio.receiveFrequency();
        const bool settled = !keyAfterSettled || !std::exchange(knobSteppedSinceFrame, false);
        const bool keyNow = !keyAfterPrefix.isEmpty() && startsLike(frame) && settled
                && --keyAfterCount == 0;
        if (keyNow && keyBefore) {
            keyAfterPrefix.clear();
            announce(radio.setTransmitting(keyDown));
            log("ptt", keyDown ? "on" : "off", false);
            wasTransmitting = keyDown;
        }
        reply(frame);
        if (keyNow && !keyBefore) {
            keyAfterPrefix.clear();
            announce(radio.setTransmitting(keyDown));
        }
        // The transmitter's state as the radio holds it, for tests to judge by: keyed over CI-V
        // here, from the front panel by "ptt on|off".
        if (radio.isTransmitting() != wasTransmitting)
            log("ptt", radio.isTransmitting() ? "on" : "off", false);
        // The VFO the operator listens on must never be written while he transmits: whatever
        // it lands on, a write there is a controller's mistake, and is logged as one.
        if ((wasTransmitting || radio.isTransmitting())
            && radio.receiveFrequency() != receiveBefore)
            log("sky", "receive VFO written " + QByteArray::number(radio.receiveFrequency())
                        + " keyed", false);
        // Only a frequency set moves the uplink for good: A/B exchanged and back is no retune.
        if (sky && frame.size() > 4 && (frame.at(4) == 0x25 || frame.at(4) == 0x05))
            logHearing(wasTransmitting || radio.isTransmitting());
    }
}

void RadioSimulator::onControlReadable(int fd)
{
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        // End of input (or an error): nothing more will come on this channel.
        for (const auto &control : qAsConst(controls)) {
            if (control->socket() == fd)
                control->setEnabled(false);
        }
        return;
    }
    QByteArray &line = controlLines[fd];
    line.append(buffer, int(n));
    int end;
    while ((end = line.indexOf('\n')) >= 0) {
        command(QString::fromLocal8Bit(line.left(end)));
        line.remove(0, end + 1);
    }
}

bool RadioSimulator::command(const QString &line)
{
    bool understood = true;
    const QStringList parts = line.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QByteArray text = words.join(QLatin1Char(' ')).toLocal8Bit();
        if (runOne(words)) {
            log("ev", text, false);
        } else {
            log("ev", "? " + text, false);
            std::fprintf(stderr, "not understood: %s\n", text.constData());
            understood = false;
        }
    }
    return understood;
}

// tune HZ | step HZ | spin STEP_HZ COUNT RATE | swap | band HZ | split on|off | ptt on|off
// | refuse on|off | transceive on|off | delay MS | pass on|off
bool RadioSimulator::runOne(const QStringList &words)
{
    const QString &verb = words.at(0);
    const QString argument = words.value(1);
    bool number = false;
    const int value = argument.toInt(&number);
    const bool on = argument == QLatin1String("on");
    const bool onOff = on || argument == QLatin1String("off");

    if (verb == QLatin1String("tune") && number && words.size() == 2)
        announce(radio.tune(value));
    else if (verb == QLatin1String("step") && number && words.size() == 2)
        announce(radio.tune(radio.operatingFrequency() + value));
    else if (verb == QLatin1String("spin") && number && words.size() == 4) {
        bool countOk = false;
        bool rateOk = false;
        spinStepHz = value;
        spinSteps = words.at(2).toInt(&countOk);
        spinRate = words.at(3).toDouble(&rateOk);
        if (!countOk || !rateOk || spinRate <= 0)
            return false;
        spinFromHz = radio.operatingFrequency();
        spinDone = 0;
        spinClock.start();
        spinTimer->start();
    } else if (verb == QLatin1String("swap") && words.size() == 1)
        announce(radio.swapVfos());
    else if (verb == QLatin1String("band") && number && words.size() == 2)
        announce(radio.changeBand(value));
    else if (verb == QLatin1String("split") && onOff)
        radio.setSplit(on);
    else if (verb == QLatin1String("ptt") && onOff)
        announce(radio.setTransmitting(on));
    else if ((verb == QLatin1String("ptt")
              && (argument == QLatin1String("after") || argument == QLatin1String("before")))
             || (verb == QLatin1String("unkey")
                 && (argument == QLatin1String("after") || argument == QLatin1String("before")))) {
        keyAfterSettled = words.size() == 5 && words.at(4) == QLatin1String("settled");
        if (words.size() != 4 && !keyAfterSettled)
            return false;
        keyBefore = argument == QLatin1String("before");
        keyDown = verb == QLatin1String("ptt");
        // The operator's hand, as fast as no hand is: the key down right after the radio took
        // a frame, before it reads the next.
        bool countOk = false;
        // "xx" stands for any byte: fefea4e02500xxxxxxxxxxfd is a set of 25 00, not a read.
        const QString pattern = words.at(2).toLower();
        keyAfterPrefix.clear();
        keyAfterAny.clear();
        for (int i = 0; i + 1 < pattern.size(); i += 2) {
            const bool any = pattern.mid(i, 2) == QLatin1String("xx");
            keyAfterAny.append(any);
            keyAfterPrefix.append(any ? QByteArray(1, 0)
                                      : QByteArray::fromHex(pattern.mid(i, 2).toLatin1()));
        }
        if (pattern.size() % 2 != 0)
            keyAfterPrefix.clear();
        keyAfterCount = words.at(3).toInt(&countOk);
        if (!countOk || keyAfterCount < 1 || keyAfterPrefix.isEmpty()) {
            keyAfterPrefix.clear();
            return false;
        }
    }
    else if (verb == QLatin1String("refuse") && onOff)
        radio.setRefusingSets(on);
    else if (verb == QLatin1String("transceive") && onOff)
        radio.setTransceive(on);
    else if (verb == QLatin1String("delay") && number && value >= 0 && words.size() == 2)
        options.replyDelayMs = value;
    else if (verb == QLatin1String("station") && number && sky && words.size() == 2)
        sky->moveStation(value);
    else if (verb == QLatin1String("data") && onOff)
        radio.setDataMode(on);
    else if (verb == QLatin1String("settings") && words.size() == 1)
        logSettings();
    else if (verb == QLatin1String("pass") && onOff && passTimer && !sky) {
        if (on) {
            passClock.start();
            passTimer->start();
        } else {
            passTimer->stop();
        }
    } else
        return false;
    return true;
}

double RadioSimulator::julianDate() const
{
    constexpr double kMsPerDay = 86'400'000.0;
    return options.clockJd
            + options.clockRate * double(QDateTime::currentMSecsSinceEpoch() - options.clockWallMs)
            / kMsPerDay;
}

void RadioSimulator::logHearing(bool keyed)
{
    const int uplink = radio.transmitFrequency();
    // While keyed the operator's partner is the station heard at key-down, not the dial: the
    // "keyed" lines judge the over, and a write that came while keyed (even one the key came
    // up right after) is the over's. Only a write after key-up is a hearing.
    if (uplink == heardUplinkHz || !radio.isSplit())
        return;
    heardUplinkHz = uplink;
    if (keyed)
        return;
    const double jd = julianDate();
    const double heard = sky->heardAt(uplink, jd);
    const QByteArray text = "hear " + QByteArray::number(heard - radio.receiveFrequency(), 'f', 1)
            + " up " + QByteArray::number(sky->atSatellite(uplink, jd), 'f', 1) + " before "
            + QByteArray::number(heard - dialBeforeHz, 'f', 1);
    log("sky", text, false);
}

// Where the operator is heard against where he should be, every 20 ms while he transmits and
// for half a second after: "keyed ERROR_HZ", then "unkeyed ERROR_HZ". While he transmits, his
// partner is the station he heard at key-down, which stays put in the satellite's frame while
// the shift drifts (his dial stands still, but it is no longer where that station is heard):
// this is how far the uplink in force lands from that station. After key-up it is judged
// against the dial again: the uplink is ready for the next over or not.
bool RadioSimulator::startsLike(const QByteArray &frame) const
{
    if (frame.size() < keyAfterPrefix.size())
        return false;
    for (int i = 0; i < keyAfterPrefix.size(); ++i) {
        if (!keyAfterAny.at(i) && frame.at(i) != keyAfterPrefix.at(i))
            return false;
    }
    return true;
}

void RadioSimulator::logOver()
{
    constexpr qint64 kEveryMs = 20;
    constexpr qint64 kAfterMs = 500;
    const double jd = julianDate();
    if (radio.isTransmitting() && !keyedBefore)
        overStationHz = sky->sentAt(radio.receiveFrequency(), jd);
    if (radio.isTransmitting())
        sinceKeyUp.invalidate();
    else if (keyedBefore)
        sinceKeyUp.start();
    keyedBefore = radio.isTransmitting();
    const bool after = options.judgeReceiving
            || (sinceKeyUp.isValid() && sinceKeyUp.elapsed() <= kAfterMs);
    if ((!radio.isTransmitting() && !after) || !radio.isSplit()
        || (overLog.isValid() && overLog.elapsed() < kEveryMs))
        return;
    overLog.start();
    const double heard = sky->heardAt(radio.transmitFrequency(), jd);
    const double off = radio.isTransmitting() ? heard - sky->heardFrom(overStationHz, jd)
                                              : heard - radio.receiveFrequency();
    QByteArray text = (radio.isTransmitting() ? "keyed " : "unkeyed ") + QByteArray::number(off, 'f', 1);
    // Receiving, also against the dial before its last step, as "hear" lines are judged: a
    // step is a new need that nothing can meet before the radio reports it.
    if (!radio.isTransmitting())
        text += " before " + QByteArray::number(heard - dialBeforeHz, 'f', 1);
    log("sky", text, false);
}

void RadioSimulator::logSettings()
{
    using Vfo = RadioState::Vfo;
    QByteArray text = "settings";
    for (const Vfo vfo : {radio.selectedVfo(), radio.selectedVfo() == Vfo::A ? Vfo::B : Vfo::A}) {
        const RadioState::Settings &settings = radio.settings(vfo);
        text += (vfo == radio.selectedVfo() ? " rx " : " tx ") + QByteArray::number(radio.frequency(vfo))
                + " mode " + QByteArray::number(settings.mode, 16) + " tone "
                + (settings.toneOn ? QByteArray::number(settings.toneDecihertz) : "off")
                + " tsql " + (settings.toneSquelch ? "on" : "off");
    }
    log("sky", text, false);
}

void RadioSimulator::onPassTick()
{
    if (sky && !options.pass) {
        // The knob still: where the receiver is against the station as heard, ten times a
        // second while it receives.
        if (!radio.isTransmitting() && ++listenTicks % (100 / kPassTickMs) == 0)
            log("sky",
                "listen "
                        + QByteArray::number(radio.receiveFrequency()
                                                     - sky->heardStation(julianDate()),
                                             'f', 1),
                false);
        return;
    }
    if (sky)
        logOver();
    if (sky) {
        // The operator follows the satellite by ear: only while he hears it, on its band, not
        // with the uplink's VFO in his receiver (the VFOs exchanged for a moment).
        constexpr int kHearingHz = 1'000'000;
        const int dial = sky->dialFor(julianDate(), options.stepHz);
        const int operating = radio.operatingFrequency();
        if (!radio.isTransmitting() && dial != operating
            && std::abs(dial - operating) < kHearingHz) {
            dialBeforeHz = radio.operatingFrequency();
            knobSteppedSinceFrame = true;
            announce(radio.tune(dial));
        }
        return;
    }
    const double seconds = passClock.nsecsElapsed() / 1e9;
    // The IC-705 cannot receive while it transmits: the operator follows the downlink again
    // once the key is up, where the pass has got to by then.
    if (!radio.isTransmitting())
        announce(radio.tune(pass.frequencyAt(seconds)));
    if (seconds > pass.duration())
        passTimer->stop();
}

// The knob spun at a steady rate: every step it has reached by now is taken, one at a time.
void RadioSimulator::onSpinTick()
{
    const int due = std::min(spinSteps, int(spinClock.nsecsElapsed() / 1e9 * spinRate));
    while (spinDone < due) {
        ++spinDone;
        announce(radio.tune(spinFromHz + spinDone * spinStepHz));
    }
    if (spinDone >= spinSteps) {
        spinTimer->stop();
        log("ev", "spin done", false);
    }
}

void RadioSimulator::announce(const QByteArrayList &frames)
{
    for (const QByteArray &frame : frames)
        queue(frame, 0, isKnobReport(frame));
}

void RadioSimulator::reply(const QByteArray &frame)
{
    const bool idRequest = frame.mid(4, frame.size() - 5) == kIdRequestBody;
    if (options.silent && idRequest)
        return;
    QByteArray answers = radio.handle(frame).join();
    if (answers.isEmpty())
        return;
    if (options.knobDuringId && idRequest) {
        // One knob step arrives together with the identity reply, in the same read.
        const QByteArrayList knob = radio.tune(radio.operatingFrequency() + options.stepHz);
        answers.prepend(knob.join());
    }
    if (!options.splitReplies) {
        queue(answers, options.replyDelayMs);
        return;
    }
    const int half = answers.size() / 2;
    queue(answers.left(half), options.replyDelayMs);
    queue(answers.mid(half), options.replyDelayMs + kSplitGapMs);
}

void RadioSimulator::queue(const QByteArray &bytes, int delayMs, bool knobReport)
{
    // A report of the knob that has not started on the line yet is superseded by a newer one
    // (the radio tells where the knob is, not where it has been), unless every report queues.
    if (knobReport && !options.queueReports && !outbox.isEmpty() && outbox.last().knobReport) {
        outbox.last().bytes = bytes;
        flush();
        return;
    }
    const qint64 now = clock.nsecsElapsed() / 1000;
    const qint64 due = std::max(now + delayMs * 1000LL, outbox.isEmpty() ? 0 : outbox.last().dueUs);
    outbox.append({due, bytes, knobReport});
    flush();
}

void RadioSimulator::flush()
{
    const qint64 now = clock.nsecsElapsed() / 1000;
    while (!outbox.isEmpty()) {
        // On a paced line the last byte arrives one line time after the first could start.
        const Pending &next = outbox.first();
        const qint64 arrives = std::max(next.dueUs, lineFreeUs) + lineTimeUs(next.bytes.size());
        if (arrives > now) {
            // A timer for the bulk, the event loop's next turns for the last millisecond.
            const qint64 waitUs = arrives - now;
            flushTimer->start(waitUs > 1500 ? int(waitUs / 1000) - 1 : 0);
            return;
        }
        lineFreeUs = arrives;
        send(outbox.takeFirst().bytes);
    }
}

void RadioSimulator::send(const QByteArray &bytes)
{
    log("out", bytes);
    // Nobody may be reading: a full line drops what does not fit rather than stall the radio.
    if (::write(master, bytes.constData(), size_t(bytes.size())) < 0 && logFile)
        std::fprintf(logFile, "dropped: %s\n", std::strerror(errno));
}

void RadioSimulator::log(const char *direction, const QByteArray &text, bool asHex)
{
    if (!logFile)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::fprintf(logFile, "%lld.%06lld %s %s\n", us / 1000000, us % 1000000, direction,
                 asHex ? text.toHex().constData() : text.constData());
    std::fflush(logFile);
}

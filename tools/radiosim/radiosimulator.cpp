// SPDX-License-Identifier: GPL-3.0-or-later
#include "radiosimulator.h"

#include "momentelements.h"
#include "radioframe.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace {
// Plays a radio at the far end of a paced line. Bytes from the client gather in `input`, are cut
// into frames, handed to the radio's state and answered through reply(). The front panel, the pass
// timer and the spin timer change the same state from the other side, and what the radio says of
// it unasked goes out through announce(). With a satellite chosen, `sky` gives the frequencies for
// the moment julianDate() tells and `judge` supplies remarks for the log. open() has to succeed
// first, as it makes the line, the timers and the sky that the rest relies on.
constexpr int kPassTickMs = 5;
constexpr int kSpinTickMs = 1;
constexpr int kSplitGapMs = 20;
// The length is given because the second byte is zero, which would end a plain C string after one
// byte.
const QByteArray kIdRequestBody("\x19\x00", 2);
constexpr char kTransceiveCommand = 0x00;

bool isKnobReport(const QByteArray &frame)
{
    // Eleven bytes are two preambles, two addresses, the command, five of frequency and the end
    // byte. The size is tested first, so the indexing after it stays in range. A broadcast of
    // another length is queued in full rather than superseded by the next.
    return frame.size() == 11 && frame.at(2) == RadioFrame::kBroadcast
            && frame.at(4) == kTransceiveCommand;
}
} // namespace

RadioSimulator::RadioSimulator(const Options &options, QObject *parent)
    : QObject(parent)
    , options(options)
    , radio(options.rxHz, options.txHz, options.split)
    , pass(options.rxHz, options.peakShiftHz, options.passSeconds, options.stepHz)
    , line(options.baud, options.queueReports)
{
    radio.setAnnouncingPtt(options.announcePtt);
    radio.setSwapsWhenKeyed(options.swapsWhenKeyed);
    radio.setTransceive(options.transceive);
    radio.setAddress(char(options.civAddress));
    const QStringList gps = options.gps.split(QLatin1Char(','));
    // The altitude may be left out: value(2) is then an empty string, which reads as 0.
    if (gps.size() >= 2)
        radio.setPosition(gps.at(0).toDouble(), gps.at(1).toDouble(), gps.value(2).toDouble());
    // Seconds become whole milliseconds, rounded to the nearest: 1.5 gives 1500.
    radio.setGpsClockAhead(std::llround(options.gpsClockAheadS * 1000));
}

RadioSimulator::~RadioSimulator()
{
    // A log sent to stderr borrows the process's own stream, which must stay open for others.
    if (logFile && logFile != stderr)
        std::fclose(logFile);
}

// Each failure is told on stderr and ends the opening at once; what was opened before it is left
// for the destructors to close.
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

    QString why;
    if (!line.open(&why)) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return false;
    }
    // A negative port means no TCP at all, while 0 takes a free one, which networkName() then
    // tells.
    if (options.listenPort >= 0 && !line.listen(quint16(options.listenPort), &why)) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return false;
    }
    // The line may deliver a frame in pieces, even byte by byte, so bytes are appended and an
    // unfinished frame waits in `input` for the next arrival.
    connect(&line, &PacedLine::arrived, this, [this](const QByteArray &bytes) {
        input.append(bytes);
        takeFrames();
    });
    // Logged when the line has carried the bytes, not when they were queued, so the times in the
    // log include reply delays and line time.
    connect(&line, &PacedLine::sent, this, [this](const QByteArray &bytes) { log("out", bytes); });
    connect(&line, &PacedLine::dropped, this, [this](const QString &error) {
        if (logFile)
            std::fprintf(logFile, "dropped: %s\n", error.toLocal8Bit().constData());
    });

    // The front panel: standard input, and a named pipe when asked for.
    if (!panel.open(options.controlPath, &why)) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return false;
    }
    connect(&panel, &FrontPanelInput::line, this, [this](const QString &text) { command(text); });

    spinTimer = new QTimer(this);
    spinTimer->setTimerType(Qt::PreciseTimer);
    spinTimer->setInterval(kSpinTickMs);
    connect(spinTimer, &QTimer::timeout, this, &RadioSimulator::onSpinTick);

    if (!options.satellite.isEmpty()) {
        // The two clock options are a pair: `clockJd` is the simulated date at the wall time
        // `clockWallMs`. The wall time is settled first because the date below may be worked out
        // from it: 43,200,000 ms gives 2440588.0.
        if (options.clockWallMs == 0)
            options.clockWallMs = QDateTime::currentMSecsSinceEpoch();
        if (options.clockJd == 0) // no clock given: the real time
            options.clockJd = 2440587.5 + double(options.clockWallMs) / 86'400'000.0;
        QFile sets(options.satelliteTlePath);
        why = sets.errorString();
        if (sets.open(QIODevice::ReadOnly)) {
            QString text = QString::fromUtf8(sets.readAll());
            // The rehearsal's set takes the place of the file's text, so the sky is built from the
            // very elements written out for the client. On failure the text is empty, no sky is
            // made, and the check below reports the reason.
            if (!options.rehearsalPath.isEmpty())
                text = MomentElements::rehearsal(text, options.satellite, options.observer,
                                                 julianDate(), options.rehearsalPath, &why);
            if (!text.isEmpty())
                sky = SatelliteSky::create(text, options.satellite, options.observer,
                                           options.transponder.isEmpty()
                                                   ? SatelliteSky::shippedTransponder(options.satellite)
                                                   : options.transponder,
                                           &why);
        }
        if (!sky) {
            std::fprintf(stderr, "satellite mode: %s\n", why.toLocal8Bit().constData());
            return false;
        }
        // From here on `judge` exists wherever `sky` does; logHearing() and logOver() use it
        // without a test and rely on their callers checking `sky`.
        judge = std::make_unique<SkyJudge>(radio, *sky, options.judgeReceiving);
        // With the knob still, the operator starts where --rx puts him, or in a rehearsal on
        // the published frequency: on an FM satellite, its channel.
        if (options.pass)
            radio.tune(sky->dialFor(julianDate(), options.stepHz));
        else if (!options.rehearsalPath.isEmpty())
            radio.tune(int(sky->station()));
    }
    if (options.pass || sky) {
        // Elsewhere a null `passTimer` means that there is no pass to run. Without a satellite it
        // stays stopped until the client's first frame or the panel's "pass on".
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

QString RadioSimulator::networkName() const
{
    return line.listeningPort() ? QStringLiteral("tcp://127.0.0.1:%1").arg(line.listeningPort())
                                : QString();
}

// The order within a frame matters: the echo is queued ahead of the answer, a key press meant to
// come before the frame changes the radio before it is handled, and the state is compared with
// what it was only after both.
void RadioSimulator::takeFrames()
{
    for (const QByteArray &frame : RadioFrame::takeFrames(input)) {
        log("in", frame);
        // Just the first frame arms the pass. The clock starts together with the timer, after the
        // delay, so the pass begins at its first second however long the client took to speak.
        if (!clientSpoke && passTimer && !sky) {
            clientSpoke = true;
            QTimer::singleShot(options.passDelayMs, this, [this] {
                passClock.start();
                passTimer->start();
            });
        }
        if (options.echo)
            line.queue(frame, 0);
        // Both are taken before the frame can change anything, for the comparisons after the
        // reply.
        bool wasTransmitting = radio.isTransmitting();
        const int receiveBefore = radio.receiveFrequency();
        const std::optional<KeyTrigger::Press> press = keyTrigger.take(frame);
        if (press && press->when == KeyTrigger::When::Before) {
            announce(radio.setTransmitting(press->down));
            log("ptt", press->down ? "on" : "off", false);
            // This press is logged already; without the update the comparison below would log it a
            // second time.
            wasTransmitting = press->down;
        }
        reply(frame);
        if (press && press->when == KeyTrigger::When::After)
            announce(radio.setTransmitting(press->down));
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

// Commands parted by semicolons run in order, as in "tune 435300000; ptt on". One that is not
// understood does not stop those after it, but makes the whole answer false.
bool RadioSimulator::command(const QString &line)
{
    bool understood = true;
    const QStringList parts = line.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Skips blank parts, as after a trailing semicolon; runOne() reads the first word without
        // checking for one.
        if (words.isEmpty())
            continue;
        const QByteArray text = words.join(QLatin1Char(' ')).toLocal8Bit();
        // The command runs before its "ev" line is written, so the "settings" report stands above
        // the "ev settings" that asked for it.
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
    // A missing argument is an empty string, which is neither a number nor on or off, so the verbs
    // that need one fall through to the refusal at the end.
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
        // A rate of zero would never reach the count, and the spin would never end.
        if (!countOk || !rateOk || spinRate <= 0)
            return false;
        // Steps are reckoned from the dial as it stands now, so tuning done by other means during
        // the spin is overridden by the next step.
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
    else if ((verb == QLatin1String("ptt") || verb == QLatin1String("unkey"))
             && (argument == QLatin1String("after") || argument == QLatin1String("before")))
        return keyTrigger.set(words);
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
        // "pass on" always starts from the beginning, even after "pass off"; there is no resuming.
        // With a satellite the command is refused, as that pass follows the simulated date.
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
    // The wall time since the pairing, stretched by the rate: at a rate of 10, 8,640 seconds are
    // 0.1 day and move the date by one whole day.
    return options.clockJd
            + options.clockRate * double(QDateTime::currentMSecsSinceEpoch() - options.clockWallMs)
            / kMsPerDay;
}

void RadioSimulator::logHearing(bool keyed)
{
    if (const std::optional<QByteArray> text = judge->hearing(keyed, julianDate()))
        log("sky", *text, false);
}

void RadioSimulator::logOver()
{
    if (const std::optional<QByteArray> text = judge->over(julianDate()))
        log("sky", *text, false);
}

void RadioSimulator::logSettings()
{
    using Vfo = RadioState::Vfo;
    QByteArray text = "settings";
    // The selected VFO comes first and is labelled rx, the other tx, whether split is on or not.
    for (const Vfo vfo : {radio.selectedVfo(), radio.selectedVfo() == Vfo::A ? Vfo::B : Vfo::A}) {
        const RadioState::Settings &settings = radio.settings(vfo);
        text += (vfo == radio.selectedVfo() ? " rx " : " tx ") + QByteArray::number(radio.frequency(vfo))
                + " mode " + QByteArray::number(settings.mode, 16) + " tone "
                + (settings.toneOn ? QByteArray::number(settings.toneDecihertz) : "off")
                + " tsql " + (settings.toneSquelch ? "on" : "off");
    }
    log("sky", text, false);
}

// Three ways to run: a satellite with the knob still logs how far off the receiver is, a satellite
// with a pass turns the dial after the sky, and a pass alone follows its own curve against
// `passClock`.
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
        // With the dial wanted at 435.3 MHz and the radio on 145.9 MHz, the gap is far over 1 MHz
        // and the knob is left alone.
        if (!radio.isTransmitting() && dial != operating
            && std::abs(dial - operating) < kHearingHz) {
            // Told before the radio is tuned, so the judge gets the frequency the knob is leaving,
            // not the new one.
            judge->knobStepped(radio.operatingFrequency());
            keyTrigger.knobStepped();
            announce(radio.tune(dial));
        }
        return;
    }
    const double seconds = passClock.nsecsElapsed() / 1e9;
    // The IC-705 cannot receive while it transmits: the operator follows the downlink again
    // once the key is up, where the pass has got to by then.
    if (!radio.isTransmitting())
        announce(radio.tune(pass.frequencyAt(seconds)));
    // Tested after tuning, so the tick that first finds the pass over still sets the dial, if the
    // key is up, before the timer stops.
    if (seconds > pass.duration())
        passTimer->stop();
}

// The knob spun at a steady rate: every step it has reached by now is taken, one at a time.
void RadioSimulator::onSpinTick()
{
    // Counted from the clock rather than the ticks, so a late tick catches up: 0.13 s at 50 steps
    // a second makes 6 steps due. The count caps it, and a count of zero ends at the first tick.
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
    // The flag lets the line replace a knob report still waiting at the end of its queue with this
    // newer one; other frames keep their place.
    for (const QByteArray &frame : frames)
        line.queue(frame, 0, isKnobReport(frame));
}

void RadioSimulator::reply(const QByteArray &frame)
{
    // Strips the four leading bytes and the end byte, leaving command and data: a seven-byte frame
    // leaves two bytes to compare.
    const bool idRequest = frame.mid(4, frame.size() - 5) == kIdRequestBody;
    // Silence covers the identity request alone, and the radio's state does not even see it; other
    // frames are answered as usual.
    if (options.silent && idRequest)
        return;
    QByteArray answers = radio.handle(frame).join();
    if (answers.isEmpty())
        return;
    if (options.knobDuringId && idRequest) {
        // One knob step arrives together with the identity reply, in the same read.
        const QByteArrayList knob = radio.tune(radio.operatingFrequency() + options.stepHz);
        // Joined into one write and without the knob flag, so that a later knob report cannot
        // replace the step or the identity reply behind it.
        answers.prepend(knob.join());
    }
    if (!options.splitReplies) {
        line.queue(answers, options.replyDelayMs);
        return;
    }
    // An odd length puts the extra byte in the second part: 17 bytes go as 8 and 9. The second is
    // due 20 ms after the first, so a reader has to join a frame from two reads.
    const int half = answers.size() / 2;
    line.queue(answers.left(half), options.replyDelayMs);
    line.queue(answers.mid(half), options.replyDelayMs + kSplitGapMs);
}

void RadioSimulator::log(const char *direction, const QByteArray &text, bool asHex)
{
    if (!logFile)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // A steady clock's count since its own start, good for intervals but not a time of day. The
    // six-digit padding keeps the fraction right: 12,000,345 µs is written 12.000345.
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::fprintf(logFile, "%lld.%06lld %s %s\n", us / 1000000, us % 1000000, direction,
                 asHex ? text.toHex().constData() : text.constData());
    // Flushed line by line, so that a test reading along sees each event at once and a killed
    // process loses none already logged.
    std::fflush(logFile);
}

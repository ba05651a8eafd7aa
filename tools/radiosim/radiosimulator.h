#pragma once

#include "framesplitter.h"
#include "radiostate.h"
#include "satellitepass.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>

class QSocketNotifier;
class QTimer;

// A simulated IC-705 on a pseudo-terminal: answers CI-V as the radio does, follows a satellite
// pass with its tuning knob, and can misbehave the ways real ports and radios do. Every frame in
// and out is logged with a monotonic timestamp.
class RadioSimulator : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int rxHz = 435'300'000;
        int txHz = 145'900'000;
        bool split = true;
        bool pass = true;
        int peakShiftHz = 10'000; // about 7 km/s at 435 MHz
        double passSeconds = 600;
        int stepHz = 10;
        int passDelayMs = 0; // after the first frame a client sends
        bool echo = false; // the radio's CI-V echo-back setting
        bool splitReplies = false; // each reply in two writes
        int replyDelayMs = 0;
        bool silent = false; // never answers the identity request
        QString logPath; // empty: no log; "-": standard error
    };

    explicit RadioSimulator(const Options &options, QObject *parent = nullptr);
    ~RadioSimulator() override;

    // Opens the pseudo-terminal; false with a reason on standard error when it cannot.
    bool open();
    QString portName() const { return name; }

private:
    void onReadable();
    void onPassTick();
    void reply(const QByteArray &frame);
    // Writes go out in the order they were queued, each not before its time, so a reply split
    // or delayed never interleaves with the next one.
    void queue(const QByteArray &bytes, int delayMs);
    void flush();
    void send(const QByteArray &bytes);
    void log(const char *direction, const QByteArray &frame);

    Options options;
    RadioState radio;
    SatellitePass pass;
    FrameSplitter splitter;
    int master = -1;
    int slave = -1; // kept open so clients coming and going never hang the line up
    QString name;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer *passTimer = nullptr;
    QElapsedTimer passClock;
    struct Pending
    {
        qint64 dueMs;
        QByteArray bytes;
    };
    QList<Pending> outbox;
    QElapsedTimer clock;
    QTimer *flushTimer = nullptr;
    bool clientSpoke = false;
    std::FILE *logFile = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontpanelinput.h"
#include "keytrigger.h"
#include "pacedline.h"
#include "radiostate.h"
#include "satellitepass.h"
#include "satellitesky.h"
#include "skyjudge.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>

class QTimer;

// A simulated IC-705 on a pseudo-terminal: answers CI-V as the radio does, follows a satellite
// pass with its tuning knob, and can misbehave the ways real ports and radios do. Its front
// panel (knob, A/B, band, split, PTT) is worked through a control channel, one command a line:
// see main.cpp. Every frame in and out, and every front-panel action, is logged with a monotonic
// timestamp.
class RadioSimulator : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int rxHz = 435'300'000;
        int txHz = 145'900'000;
        bool split = true;
        bool pass = true; // satellite mode: the operator's knob follows the station
        int peakShiftHz = 10'000; // about 7 km/s at 435 MHz
        double passSeconds = 600;
        int stepHz = 10;
        int passDelayMs = 0; // after the first frame a client sends
        bool echo = false; // the radio's CI-V echo-back setting
        bool splitReplies = false; // each reply in two writes
        int replyDelayMs = 0;
        bool silent = false; // never answers the identity request
        bool announcePtt = false; // keying and unkeying send the operating frequency
        // Keyed in split, the transmit VFO becomes the one 25 00 addresses (as Hamlib found on
        // the IC-7300), or keying changes nothing: which the IC-705 does is not documented.
        bool swapsWhenKeyed = true;
        bool knobDuringId = false; // the knob turns while the identity request is answered
        int baud = 0; // 0: the pty's own memory speed; else paced like a serial line
        int listenPort = -1; // also a TCP port on 127.0.0.1 (0: a free one); -1: none
        // Every report of the knob goes out, queued behind the others, instead of a newer one
        // replacing those not yet on the line: which of the two an IC-705 does is not known.
        bool queueReports = false;
        bool transceive = true; // the radio's CI-V Transceive setting
        int civAddress = 0xA4;
        // Satellite mode: the knob follows a station through a real satellite's Doppler shift,
        // and the transponder says where the uplink is heard (SatelliteSky). All four set, or
        // none.
        QString satelliteTlePath;
        QString satellite; // name or catalogue number in the element sets
        QString observer; // "LAT,LON"
        QString transponder; // "DL,DH,UL,UH,inv|noninv"; empty: the shipped catalogue's
        // Rehearsal: the satellite's set is made for now (a pass a minute away) and written
        // here for Corvane; empty: the sets are taken as they are.
        QString rehearsalPath;
        // The satellite's clock: the Julian date `clockJd` at the UNIX time `clockWallMs` (0:
        // the simulator's start), running `clockRate` times as fast as the wall clock.
        double clockJd = 0;
        double clockRate = 1;
        qint64 clockWallMs = 0;
        // Satellite mode: "unkeyed" lines every 20 ms while receiving too, not only for half a
        // second after an over: the uplink in force between overs.
        bool judgeReceiving = false;
        QString gps; // "LAT,LON[,ALT]": the radio's GPS has a fix there; empty: no fix
        double gpsClockAheadS = 0; // its clock against this computer's
        QString controlPath; // a named pipe to read commands from, besides standard input
        QString logPath; // empty: no log; "-": standard error
    };

    explicit RadioSimulator(const Options &options, QObject *parent = nullptr);
    ~RadioSimulator() override;

    // Opens the pseudo-terminal; false with a reason on standard error when it cannot.
    bool open();
    QString portName() const { return line.portName(); }
    // tcp://127.0.0.1:PORT when listening, else empty.
    QString networkName() const;

    // One front-panel command line (several may be joined by ';', done together): false with a
    // reason on standard error when it is not understood.
    bool command(const QString &line);

private:
    bool runOne(const QStringList &words);
    void takeFrames();
    void onPassTick();
    double julianDate() const;
    // Logs where the operator hears himself when the uplink moved: "hear ERROR up AT before
    // ERROR", the error in Hz from where he listens, where the uplink reaches the satellite, and
    // the error from where he listened before the knob's last step (a retune under way when
    // the knob steps again answers that step).
    void logHearing(bool keyed);
    void logSettings();
    void logOver();
    // Whether `frame` starts with the "ptt after" prefix, its wildcards matching any byte.
    void onSpinTick();
    void reply(const QByteArray &frame);
    void announce(const QByteArrayList &frames);
    // Writes go out in the order they were queued, each not before its time and, on a paced
    // line, not before the line has carried the one before, so a reply split or delayed never
    // interleaves with the next one.
    void log(const char *direction, const QByteArray &text, bool asHex = true);

    Options options;
    RadioState radio;
    SatellitePass pass;
    std::unique_ptr<SatelliteSky> sky;
    std::unique_ptr<SkyJudge> judge; // with the sky
    int listenTicks = 0; // satellite mode with the knob still: the pass ticks counted
    PacedLine line;
    QByteArray input; // what the line has carried, frames not yet taken
    QTimer *passTimer = nullptr;
    QElapsedTimer passClock;
    QTimer *spinTimer = nullptr;
    QElapsedTimer spinClock;
    int spinFromHz = 0;
    KeyTrigger keyTrigger;
    int spinStepHz = 0;
    int spinSteps = 0;
    int spinDone = 0;
    double spinRate = 0;
    FrontPanelInput panel;
    bool clientSpoke = false;
    std::FILE *logFile = nullptr;
};

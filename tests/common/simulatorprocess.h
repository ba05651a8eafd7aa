// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The radio simulator, run as its own process on a pseudo-terminal, with its frame log.
class SimulatorProcess
{
public:
    struct LogEntry
    {
        double seconds; // monotonic
        enum Kind { In, Out, Event, Sky, Ptt };
        // a frame received or sent by the radio, a front-panel action, what the satellite mode
        // observed (where the operator hears himself, the VFOs' settings), or the transmitter
        // keyed or let up over CI-V ("on", "off")
        Kind kind;
        QByteArray frame; // the frame's bytes, or the action's words
        bool in() const { return kind == In; }
    };

    explicit SimulatorProcess(const QStringList &arguments);
    ~SimulatorProcess();

    bool isRunning() const { return !name.isEmpty(); }
    QString portName() const { return name; }
    // tcp://127.0.0.1:PORT, when started with --listen.
    QString networkName() const { return network; }
    QList<LogEntry> log() const;
    int events() const; // front-panel actions done so far
    QByteArrayList received() const; // frames in, in order
    QByteArrayList sent() const; // whole frames out, in order
    QByteArrayList skyLines() const; // the satellite mode's observations, in order
    // Whether the radio's transmitter is keyed now, by CI-V or its front panel, and how many
    // times CI-V keyed it.
    bool transmitting() const;
    int keyDowns() const;

    // The frames received that `isWrite` picks, against the key on the radio's front panel
    // (ptt on|off). A write may land keyed only when the key went down after the radio's last
    // "receiving" (1C 00 00): the gap between a check and its write, which no controller can
    // close. One that lands keyed with "receiving" said since key-down, the check should have
    // stopped: `foreseeable`.
    struct KeyedWrites
    {
        int written = 0;
        int whileKeyed = 0;
        QByteArrayList foreseeable;
    };
    KeyedWrites keyedWrites(const std::function<bool(const QByteArray &)> &isWrite) const;
    // Works the radio's front panel (see the simulator's main.cpp) and waits until it is
    // done; false when the simulator did not understand it.
    bool command(const QString &line);
    // Ends the simulator at once, as a radio goes when its cable is pulled.
    void kill();

private:
    QTemporaryDir dir;
    QProcess process;
    QString name;
    QString network;
    mutable QList<LogEntry> logEntries; // read so far
    mutable qint64 logRead = 0; // bytes of the log read so far
};

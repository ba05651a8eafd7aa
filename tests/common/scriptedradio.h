// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framesplitter.h"

#include <QByteArrayList>
#include <QMutex>

#include <atomic>
#include <functional>
#include <thread>

class PseudoTerminal;

// Plays the radio on the master side of a pseudo-terminal, on a thread of its own, because the
// code under test blocks while it waits for answers. Every whole frame received is recorded
// and handed to the script, whose answer chunks are written one by one with a pause between,
// so that the reader sees them in separate reads.
class ScriptedRadio
{
public:
    using Script = std::function<QByteArrayList(const QByteArray &frame)>;

    ScriptedRadio(PseudoTerminal &pty, Script script, int chunkGapMs = 30);
    ~ScriptedRadio();

    QByteArrayList received() const;
    // Every byte received, frame or not.
    QByteArray receivedBytes() const;

    // An IC-705 at A4 answering a controller at E0, receiving with split on: identity, both
    // frequency reads, split and the transmit state, and setting the unselected VFO, which is
    // what the transmit read then reports.
    static Script ic705(int rxHz, int txHz);

private:
    void run();

    PseudoTerminal &pty;
    Script script;
    int chunkGapMs;
    FrameSplitter splitter;
    mutable QMutex mutex;
    QByteArrayList frames;
    QByteArray bytes;
    std::atomic<bool> stopping {false};
    std::thread thread;
};

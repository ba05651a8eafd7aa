// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The controller's turns, as far as Sync (SyncTracking, OverCorrections) needs them: what is
// due after this turn.
class SyncTurns
{
public:
    virtual ~SyncTurns() = default;
    // Outside a turn: asks what is due, if the radio is free.
    virtual void wake() = 0;
    // Due: a read of the downlink (taken as the knob's report), of the uplink, a check.
    virtual void readDownlink() = 0;
    virtual void readUplink() = 0;
    virtual void check() = 0;
    // Due: while keyed, the transmitter and the transmitting VFO, before a correction.
    virtual void checkOver() = 0;
    // Due: whether the key went down, asked while nothing else is (1C 00 alone).
    virtual void watchKeyDown() = 0;
    // `hz` is the knob's latest report, to be checked; or what the radio reported is no
    // turn of the knob.
    virtual void takeReport(int hz) = 0;
    virtual void dropReport() = 0;
    // The knob's move found by a read stands: the radio receives.
    virtual void knobMoveConfirmed() = 0;
    // A read of the downlink is due first: the retune waits for its check.
    virtual bool downlinkReadDue() const = 0;
    // Nothing under way or due, no report waiting, and the radio receiving.
    virtual bool quiet() const = 0;
    // Nothing under way or due but the key-up watch, no report waiting, the radio keyed.
    virtual bool quietWhileKeyed() const = 0;
    virtual bool splitOn() const = 0;
    // Tracking stopped: what watched for it can stop.
    virtual void trackingStopped() = 0;
};

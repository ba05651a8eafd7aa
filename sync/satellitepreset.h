// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civexchange.h"
#include "transponder.h"

#include <QList>

// How the radio is set for a satellite when tracking through it starts: the transponder's
// modes on both VFOs, and for an FM repeater its CTCSS tone on the uplink VFO only, tone
// squelch off on both.
//
// The modes address each VFO by itself (26 00, 26 01), whatever the radio does. The tone
// commands work on the VFO the radio operates on, and the IC-705 has no command that sets
// them on the other one (Hamlib's IC-705 backend targets only frequency and mode, 25 and 26):
// the VFOs are exchanged for them, and while they are, a key-down would send the whole over on
// the satellite's downlink. So the exchange, the tone and the exchange back go out as one
// group in one write, right after the radio said it receives: exchanged only while the radio
// works through those frames, no question asked in between. A check follows. A key-down seen
// there, or a refusal, means the tone may have landed on the wrong VFO: what is left is
// putting things back (the VFOs, if an odd number of exchanges was taken; the downlink's tone
// off), at key-up, and tracking does not start.
//
//   Modes      26 00 <downlink mode>, 26 01 <uplink mode> [FM: 16 42 00, 16 43 00]
//   ToneBurst  07 B0, [1B 00 <tone>], 16 42 <on>, 16 43 00, 07 B0
//   Verify     (a check)
// and, when put back after a key-down or a refusal:
//   Back       07 B0                    if the VFOs are left exchanged
//   ToneOff    16 42 00, 16 43 00       on the downlink's VFO
//   Verify     (a check: if it finds the key down, put back again)
class SatellitePreset
{
public:
    explicit SatellitePreset(const Transponder &transponder);

    // The next group to send, now that the radio has just said it receives; empty when there
    // is none (done, or a check is all that is left: advance() then).
    QList<CivExchange::Question> step() const;
    // The radio took the group, or received at the check that was all that was left.
    // `exchangesTaken`: how many of the group's 07 B0 the radio said OK to.
    void advance(int exchangesTaken = 0);
    // The radio answered the group, refusing some: `exchangesTaken` of its 07 B0 were taken.
    void took(int exchangesTaken);
    // The radio was found transmitting after a group went out (the key may have come down
    // under it), or refused one: only putting back is left.
    void interrupt();
    // The radio refused a group: put back, or, refused while putting back, give up (a radio
    // that refuses everything is locked or busy with a menu).
    void refuse();
    // Whether anything was sent yet: before that, a key-down only delays the start.
    bool started() const { return at != Step::Modes; }
    bool done() const { return at == Step::Done; }
    bool interrupted() const { return wasInterrupted; }

private:
    enum class Step { Modes, ToneBurst, Back, ToneOff, Verify, Done };

    Transponder transponder;
    Step at = Step::Modes;
    bool wasInterrupted = false;
    bool exchanged = false; // the VFOs are left exchanged, as far as the radio's OKs tell
};

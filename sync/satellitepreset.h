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
// commands work on the VFO the radio operates on, which is the uplink's while it transmits in
// split: they go out in steps, each sent right after the radio said it receives, and each
// followed by a check before the next. A key-down seen at such a check means the last step may
// have landed on the wrong VFO: what is left is then only putting things back (the VFOs
// exchanged back, the downlink's tone off), at key-up, and tracking does not start.
//
//   Modes      26 00 <downlink mode>, 26 01 <uplink mode> [FM: 16 42 00, 16 43 00]
//   Exchange   07 B0                    the uplink's VFO is now the one operated on
//   Tone       [1B 00 <tone>], 16 42 <on>, 16 43 00
//   Back       07 B0
// and, when put back after a key-down or a refusal:
//   ToneOff    16 42 00, 16 43 00       on the downlink's VFO
//   Verify     (a check: if it finds the key down, ToneOff again)
class SatellitePreset
{
public:
    explicit SatellitePreset(const Transponder &transponder);

    // The next group to send, now that the radio has just said it receives; empty when there
    // is none (done, or a check is all that is left: advance() then).
    QList<CivExchange::Question> step() const;
    // The radio took the group, or received at the check that was all that was left.
    void advance();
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
    enum class Step { Modes, Exchange, Tone, Back, ToneOff, Verify, Done };

    Transponder transponder;
    Step at = Step::Modes;
    bool wasInterrupted = false;
};

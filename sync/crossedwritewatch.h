// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keyeduplink.h"

#include <optional>
#include <utility>

// Watches each write to a VFO for a key-down that may have crossed it: the radio said it
// receives, then its key went down before the write arrived. Keyed in split, the IC-705 may
// operate on the uplink's VFO, so a write to the other VFO can reach the one it receives on,
// and one to the operating VFO the uplink's. The write is remembered until the check after it;
// if that check finds the radio transmitting, the VFOs are read back at key-up and this says
// what to put back. A write made while keyed, to the VFO the radio transmits on, is watched
// the same way for a key-up that crossed it: on a radio that makes the transmit VFO the
// selected one while keyed, a 25 00 that arrives after key-up lands on the receive VFO.
// Owned by the controller; it talks to nobody.
class CrossedWriteWatch
{
public:
    // What to do with the VFOs read back at key-up.
    struct Repair
    {
        enum class Action {
            ReadDownlink, // nothing to repair, or nothing known: as after any over
            PutDownlinkBack, // the uplink landed on the downlink's VFO: write `hz` back there
            TakeDownlink, // the downlink's VFO holds `hz`: the uplink follows it as usual
        };
        Action action = Action::ReadDownlink;
        int hz = -1;
    };

    // The uplink (25 01) or the downlink (05) was just written.
    void wrote(bool uplink, int hz) { last = Write {uplink, hz}; }
    // The uplink was just written while the radio transmits, to the VFO it transmits on.
    void wroteKeyed(int hz) { lastKeyed = Write {true, hz}; }
    // The check after the write said whether the radio transmits (or could not tell).
    void checked(std::optional<bool> transmitting);
    // A write crossed a key-down (or a key-up) and waits for key-up to be repaired.
    bool crossed() const { return m_crossed.has_value() || m_crossedKeyUp.has_value(); }
    // That write, for the key-down's reading of the VFOs.
    std::optional<KeyedUplink::Crossed> crossedWrite() const
    {
        if (!m_crossed)
            return std::nullopt;
        return KeyedUplink::Crossed {m_crossed->uplink, m_crossed->hz};
    }
    // What to put back, from the selected VFO's frequency read at key-up (-1: not read, or not
    // tracking any more) and the downlink the operator was on. Forgets the crossed write.
    Repair repairFor(int selectedHz, int downlinkHz);
    // The downlink written back by a repair: whether the write just answered was it.
    bool takeRepairing() { return std::exchange(repairing, false); }
    void clear();

private:
    struct Write
    {
        bool uplink;
        int hz;
    };
    std::optional<Write> last;
    std::optional<Write> lastKeyed;
    std::optional<Write> m_crossed; // a write the key-down crossed
    std::optional<Write> m_crossedKeyUp; // a write while keyed that the key-up crossed
    bool repairing = false;
};

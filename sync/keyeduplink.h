// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civcodec.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The uplink during one over: which VFO the radio transmits on, learned from its own answers
// at key-down, and what that VFO holds. Keyed in split, an ICOM may make the transmit VFO the
// "selected" one (25 00) or leave the VFOs as they were, so that 25 01 stays the uplink's; the
// IC-705's manual does not say which, and a write to the wrong one would retune the receiver.
// So the uplink is corrected during an over only when the answers leave no doubt. Pure: values
// in, values out. Owned by SyncTracking.
class KeyedUplink
{
public:
    enum class Vfo { None, Selected, Unselected };

    // A write of Corvane's that the key-down may have crossed: the uplink (25 01) or the
    // downlink (05), and its value.
    struct Crossed
    {
        bool uplink = false;
        int hz = -1;
    };

    // The answers at key-down: 25 00, 25 01 and 1C 03 (-1 where one did not come), and the
    // uplink and the downlink as the controller holds them. The VFO whose frequency is the
    // uplink and the transmit frequency is the one to correct in this over, if the other holds
    // a downlink the rule takes (`takesDownlink`): the operator's, though he may have turned the
    // knob just before keying.
    //
    // A write that crossed the key-down (`crossed`) explains answers that would otherwise leave
    // it in doubt, on a radio that makes the transmit VFO the selected one while keyed:
    // - the uplink, sent to 25 01, is exactly what the unselected VFO holds, and the selected
    //   one transmits on its old value: the write landed on the receive VFO, 25 00 transmits,
    //   and the operator's downlink is the controller's; the receiver goes back to it at once,
    //   through 25 01 (receiverMisplacedHz());
    // - the downlink, sent to 05, is exactly what the selected VFO holds and transmits on: the
    //   transmitter sits on a downlink frequency, and the uplink goes back there at once
    //   (repairing()).
    // Anything else leaves it unknown. Empty when certain, else why not.
    QString learn(int selectedHz, int unselectedHz, int transmitHz, int uplinkHz, int downlinkHz,
                  const std::optional<Crossed> &crossed,
                  const std::function<bool(int)> &takesDownlink);
    // The transmit VFO holds what a crossed write put there, not an uplink: the first
    // correction of the over puts it right.
    bool repairing() const { return over.repairing; }
    // The receive VFO holds the uplink a crossed write put there, not the downlink: -1 if not.
    int receiverMisplacedHz() const { return over.receiverMisplacedHz; }
    // The receive VFO has its downlink back.
    void receiverRestored() { over.receiverMisplacedHz = -1; }
    // The over ended, or nothing more is corrected in it.
    void end() { over = {}; }

    bool known() const { return over.vfo != Vfo::None; }
    Vfo vfo() const { return over.vfo; }
    // The transmitting VFO's frequency as last read or written.
    int heldHz() const { return over.heldHz; }
    // The downlink the operator was on at key-down: the receiving VFO's.
    int downlinkHz() const { return over.downlinkHz; }
    // Where the station he was listening to at key-down is sent, in the satellite's frame (Hz):
    // his partner stays there while he talks, whatever the shift does to the dial. -1: none.
    void holdStation(double hz) { over.stationHz = hz; }
    double stationHz() const { return over.stationHz; }
    // Reading and setting the transmitting VFO.
    CivCodec::Command readCommand() const;
    CivCodec::Command setCommand() const;
    CivCodec::Kind answerKind() const;
    // The transmitting VFO now holds `hz`: the radio said OK to the write.
    void corrected(int hz)
    {
        over.heldHz = hz;
        over.repairing = false;
        lastWritten = hz;
    }
    // The radio telling of the transmit VFO Corvane just wrote (a swapping radio operates on
    // it): no turn of the knob. True once for the last write.
    bool isOwnWrite(int hz) { return hz != -1 && hz == std::exchange(lastWritten, -1); }

private:
    struct Over
    {
        Vfo vfo = Vfo::None;
        int heldHz = -1;
        int downlinkHz = -1;
        double stationHz = -1;
        bool repairing = false;
        int receiverMisplacedHz = -1;
    };
    Over over;
    int lastWritten = -1;
};

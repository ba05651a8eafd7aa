// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyeduplink.h"

namespace {
using Command = CivCodec::Command;
using Kind = CivCodec::Kind;

QString hz(int value)
{
    return value < 0 ? QStringLiteral("no answer") : QString::number(value);
}
} // namespace

QString KeyedUplink::learn(int selectedHz, int unselectedHz, int transmitHz, int uplinkHz,
                           int downlinkHz, const std::optional<Crossed> &crossed,
                           const std::function<bool(int)> &takesDownlink)
{
    // Cleared first, so every return that gives a doubt leaves known() false; lastWritten is
    // outside Over and survives.
    over = {};
    const QString answers
            = QStringLiteral("25 00 %1, 25 01 %2, 1C 03 %3; uplink %4")
                      .arg(hz(selectedHz), hz(unselectedHz), hz(transmitHz), hz(uplinkHz));
    if (selectedHz < 0 || unselectedHz < 0 || transmitHz < 0)
        return QStringLiteral("a VFO went unanswered (%1)").arg(answers);
    // With equal VFOs the transmit frequency would match both and could not tell them apart.
    if (selectedHz == unselectedHz)
        return QStringLiteral("both VFOs hold the same frequency (%1)").arg(answers);
    // What Corvane just wrote, found where a swapping radio puts it.
    if (crossed && crossed->hz > 0 && selectedHz == transmitHz) {
        // Say the uplink went from 145900000 to 145901000 as the key fell: 25 00 and 1C 03 still
        // give 145900000, 25 01 gives 145901000. The downlink then comes from the controller, as
        // neither VFO holds it.
        if (crossed->uplink && unselectedHz == crossed->hz && takesDownlink(downlinkHz)) {
            over = {Vfo::Selected, transmitHz, downlinkHz};
            over.receiverMisplacedHz = unselectedHz;
            return {};
        }
        if (!crossed->uplink && selectedHz == crossed->hz && takesDownlink(unselectedHz)) {
            // heldHz starts as the misplaced downlink, so the repair's log and signal can tell
            // where the transmitter was.
            over = {Vfo::Selected, transmitHz, unselectedHz};
            over.repairing = true;
            return {};
        }
    }
    if (transmitHz != uplinkHz || (selectedHz != uplinkHz && unselectedHz != uplinkHz))
        return QStringLiteral("the radio transmits elsewhere than the uplink (%1)").arg(answers);
    // The VFOs differ here, so exactly one holds the uplink: 25 00 at 435100000 and 25 01 at
    // 145900000, the uplink, give Unselected, receiving on 435100000.
    const bool selected = selectedHz == uplinkHz;
    const int receiving = selected ? unselectedHz : selectedHz;
    if (!takesDownlink(receiving))
        return QStringLiteral("the other VFO holds no downlink (%1)").arg(answers);
    over = {selected ? Vfo::Selected : Vfo::Unselected, uplinkHz, receiving};
    return {};
}

Command KeyedUplink::readCommand() const
{
    // Vfo::None also falls through to the unselected VFO, so known() must hold before this is
    // used.
    return over.vfo == Vfo::Selected ? Command::ReadSelectedFrequency
                                     : Command::ReadUnselectedFrequency;
}

Command KeyedUplink::setCommand() const
{
    return over.vfo == Vfo::Selected ? Command::SetSelectedFrequency
                                     : Command::SetUnselectedFrequency;
}

Kind KeyedUplink::answerKind() const
{
    return over.vfo == Vfo::Selected ? Kind::SelectedFrequency : Kind::UnselectedFrequency;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "crossedwritewatch.h"

#include "corvanelogging.h"

#include <utility>

void CrossedWriteWatch::checked(std::optional<bool> transmitting)
{
    if (last && transmitting == true) {
        qCWarning(lcCiv) << "A write may have crossed a key-down:"
                         << (last->uplink ? "uplink" : "downlink") << last->hz
                         << "; the VFOs are read back at key-up";
        m_crossed = last;
    }
    if (lastKeyed && transmitting == false) {
        qCWarning(lcCiv) << "A write while keyed may have crossed the key-up: uplink"
                         << lastKeyed->hz << "; the VFOs are read back";
        // Kept beside a write the key-down crossed: either may have landed on the receiver.
        m_crossedKeyUp = lastKeyed;
    }
    if (transmitting) {
        last.reset();
        lastKeyed.reset();
    }
}

// The selected VFO is the downlink's again at key-up. An uplink found there is put back to
// where the operator was; a downlink written into the uplink's VFO is overwritten by the retune
// that follows anyway.
CrossedWriteWatch::Repair CrossedWriteWatch::repairFor(int selectedHz, int downlinkHz)
{
    using Action = Repair::Action;
    const std::optional<Write> crossedKeyUp = std::exchange(m_crossedKeyUp, std::nullopt);
    std::optional<Write> crossed = std::exchange(m_crossed, std::nullopt);
    if (selectedHz < 0 || (!crossed && !crossedKeyUp))
        return {Action::ReadDownlink, -1};
    for (const std::optional<Write> &write : {crossed, crossedKeyUp}) {
        if (write && write->uplink && selectedHz == write->hz && selectedHz != downlinkHz) {
            qCWarning(lcCiv) << "The uplink" << write->hz
                             << "crossed a key-down or key-up and landed on the downlink's VFO; "
                                "putting the downlink back on"
                             << downlinkHz;
            repairing = true;
            return {Action::PutDownlinkBack, downlinkHz};
        }
    }
    if (!crossed)
        crossed = crossedKeyUp;
    if (!crossed->uplink && selectedHz != crossed->hz)
        qCWarning(lcCiv) << "The downlink" << crossed->hz << "crossed a key-down; the downlink is"
                         << selectedHz << ", the uplink follows it";
    return {Action::TakeDownlink, selectedHz};
}

void CrossedWriteWatch::clear()
{
    last.reset();
    lastKeyed.reset();
    m_crossed.reset();
    m_crossedKeyUp.reset();
    repairing = false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radiomode.h"

#include <QByteArray>

// The IC-705 as Hamlib's clients of the network rig protocol see it: what \dump_state says
// (its ranges, modes, steps and filters, with Hamlib's own masks by name), and Hamlib's mode
// names (PKTUSB: USB with the data mode on) for the radio's modes.
class HamlibRigState
{
public:
    // Laid out line by line as rigctld lays it out, with CAT PTT or without.
    static QByteArray dumpState(bool ptt = true);

    // Hamlib's name for `mode`, and the passband it has: the width of the filter in use, or
    // for FM and D-STAR (which do not say) the width their filter number means. "None" and 0
    // for a mode Hamlib has no name for.
    struct Named
    {
        QByteArray name;
        int passbandHz;
    };
    static Named nameOf(const RadioMode &mode);
    // The mode (and data mode) Hamlib's `name` means, or an invalid one.
    static RadioMode modeNamed(const QByteArray &name);
};

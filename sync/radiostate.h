// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// What the radio last said of itself in a state check (0F, 1C 00): whether split is on and
// whether it transmits, each not known until it has said so.
struct RadioState
{
    std::optional<bool> split;
    std::optional<bool> transmitting;

    // An answer's value as the codec gives it: 1 on, 0 off, anything else not known.
    static std::optional<bool> fromAnswer(int value);

    bool keyed() const { return transmitting == true; }
    bool receiving() const { return transmitting == false; }
    bool splitOn() const { return split == true; }
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "radiostate.h"

std::optional<bool> RadioState::fromAnswer(int value)
{
    if (value == 0 || value == 1)
        return value == 1;
    // Any other value must not pass for receiving: keyed() and receiving() both stay false.
    return std::nullopt;
}

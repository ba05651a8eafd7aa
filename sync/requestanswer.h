// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "radiomode.h"
#include "radiostate.h"

#include <optional>

// What a client's request was answered with, when it was Done: a frequency read (Hz), a mode
// read, or the radio's state. Each is there only for the request that reads it.
struct RequestAnswer
{
    std::optional<int> hz;
    std::optional<RadioMode> mode;
    std::optional<RadioState> state;
};

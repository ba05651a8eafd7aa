// SPDX-License-Identifier: GPL-3.0-or-later
#include "radiomode.h"

// Packs a mode into one non-negative int and back: mode 1, data 1, filter 2, width 2400 becomes
// 0x01120960. A negative value unpacks to the invalid default.
bool RadioMode::isValid() const
{
    return mode >= 0 && mode <= kLastMode && data >= 0 && data <= 3 && filter >= 0 && filter <= 3
            && widthHz >= 0 && widthHz <= kWidestHz;
}

int RadioMode::toValue() const
{
    return isValid() ? mode << 24 | data << 20 | filter << 16 | widthHz : -1;
}

RadioMode RadioMode::fromValue(int value)
{
    if (value < 0)
        return {};
    return {value >> 24, value >> 20 & 0xF, value >> 16 & 0xF, value & 0xFFFF};
}

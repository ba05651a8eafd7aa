// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transponder.h"

// Transponders written out for the tests, as their operators publish them (not read from the
// catalogue under test).
namespace TestTransponders {
// RS-44: linear and inverting, 70 cm down (USB), 2 m up (LSB), its beacon below the passband.
inline Transponder rs44()
{
    Transponder t;
    t.downlinkLowHz = 435'610'000;
    t.downlinkHighHz = 435'670'000;
    t.uplinkLowHz = 145'935'000;
    t.uplinkHighHz = 145'995'000;
    t.inverting = true;
    t.downlinkMode = Transponder::Mode::Usb;
    t.uplinkMode = Transponder::Mode::Lsb;
    t.beaconHz = 435'605'000;
    return t;
}
} // namespace TestTransponders

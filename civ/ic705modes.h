// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The IC-705's operating modes, once: the mode byte of CI-V 01, 04, 06 and 26, what its filters
// are like, and the names Hamlib gives them, which the rig server speaks. The codec, the
// client requests and the rig server all read this table.
struct Ic705Mode
{
    std::uint8_t civ; // the mode byte
    const char *hamlibName; // rigctld's name with the data mode off
    const char *hamlibDataName; // with the data mode on (USB-D is PKTUSB); nullptr: no data mode
    const char *hamlibDataAlias; // Hamlib 4.5's other name for it ("FM-D"); nullptr: none
    // Hz of filters 1 to 3 where the radio's filters are fixed and it does not say their width
    // (FM, WFM, DV); all 0 where the width of the filter in use is read (1A 03).
    int fixedWidthsHz[3];
    bool transmits; // WFM is receive-only

    bool widthIsRead() const { return fixedWidthsHz[0] == 0 && civ != 0x06; }
};

namespace Ic705Modes {
inline constexpr Ic705Mode kAll[] = {
        {0x00, "LSB", "PKTLSB", nullptr, {0, 0, 0}, true},
        {0x01, "USB", "PKTUSB", nullptr, {0, 0, 0}, true},
        {0x02, "AM", "PKTAM", "AM-D", {0, 0, 0}, true},
        {0x03, "CW", nullptr, nullptr, {0, 0, 0}, true},
        {0x04, "RTTY", nullptr, nullptr, {0, 0, 0}, true},
        {0x05, "FM", "PKTFM", "FM-D", {15000, 10000, 7000}, true},
        // One width; rigctld gives it as 0.
        {0x06, "WFM", nullptr, nullptr, {0, 0, 0}, false},
        {0x07, "CWR", nullptr, nullptr, {0, 0, 0}, true},
        {0x08, "RTTYR", nullptr, nullptr, {0, 0, 0}, true},
        {0x17, "D-STAR", nullptr, nullptr, {6000, 6000, 6000}, true},
};

// The mode with this byte, or nullptr for a byte the IC-705 has no mode for.
const Ic705Mode *find(int civ);
} // namespace Ic705Modes

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ic705bands.h"

namespace {
// Looks a frequency in Hz up in the receive or transmit table. Both edges of a range count:
// 450'000'000 transmits, 450'000'001 does not.
template<std::size_t N> bool inAny(const Ic705Bands::Range (&ranges)[N], std::int64_t hz)
{
    for (const Ic705Bands::Range &range : ranges) {
        if (hz >= range.lowHz && hz <= range.highHz)
            return true;
    }
    return false;
}
} // namespace

bool Ic705Bands::receives(std::int64_t hz)
{
    return inAny(kReceive, hz);
}

bool Ic705Bands::transmits(std::int64_t hz)
{
    return inAny(kTransmit, hz);
}

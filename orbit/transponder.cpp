// SPDX-License-Identifier: GPL-3.0-or-later
#include "transponder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

namespace {
// Published passband edges are rounded to the kilohertz and some differ in width by that
// much; a difference beyond it is a wrong entry (an edge of another transponder, a typo).
constexpr std::int64_t kWidthTolerance = 2'000;
constexpr std::int64_t kBeaconReach = 1'000'000;

constexpr int kCtcssTones[] = {670,  693,  719,  744,  770,  797,  825,  854,  885,  915,
                               948,  974,  1000, 1035, 1072, 1109, 1148, 1188, 1230, 1273,
                               1318, 1365, 1413, 1462, 1500, 1567, 1598, 1622, 1655, 1679,
                               1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928, 1966, 1995,
                               2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541};

double centre(std::int64_t low, std::int64_t high)
{
    return (double(low) + double(high)) / 2;
}
} // namespace

double Transponder::downlinkFor(double uplinkHz) const
{
    if (isChannel())
        return double(downlinkLowHz);
    const double offset = uplinkHz - centre(uplinkLowHz, uplinkHighHz);
    return centre(downlinkLowHz, downlinkHighHz) + (inverting ? -offset : offset);
}

double Transponder::uplinkFor(double downlinkHz) const
{
    if (isChannel())
        return double(uplinkLowHz);
    const double offset = downlinkHz - centre(downlinkLowHz, downlinkHighHz);
    return centre(uplinkLowHz, uplinkHighHz) + (inverting ? -offset : offset);
}

double Transponder::position(double downlinkHz) const
{
    if (isChannel())
        return 0.5;
    return (downlinkHz - double(downlinkLowHz)) / double(downlinkHighHz - downlinkLowHz);
}

std::string Transponder::fault() const
{
    if (downlinkLowHz <= 0 || uplinkLowHz <= 0)
        return "a frequency is missing or not positive";
    if (downlinkHighHz < downlinkLowHz || uplinkHighHz < uplinkLowHz)
        return "a passband's high edge is below its low edge";
    const std::int64_t downWidth = downlinkHighHz - downlinkLowHz;
    const std::int64_t upWidth = uplinkHighHz - uplinkLowHz;
    // The beacon is heard on the downlink's VFO: a frequency far from it is another band's.
    if (beaconHz != 0
        && std::llabs(beaconHz - (downlinkLowHz + downlinkHighHz) / 2) > kBeaconReach)
        return "the beacon is more than 1 MHz from the downlink";
    if ((downWidth == 0) != (upWidth == 0))
        return "one side is a channel and the other a passband";
    if (std::llabs(downWidth - upWidth) > kWidthTolerance)
        return "the uplink and downlink passbands differ in width by "
                + std::to_string(std::llabs(downWidth - upWidth)) + " Hz";
    if (toneDecihertz != 0 && !isCtcssTone(toneDecihertz))
        return "the tone " + std::to_string(toneDecihertz / 10) + "."
                + std::to_string(toneDecihertz % 10) + " Hz is no CTCSS tone";
    return {};
}

const char *Transponder::modeName(Mode mode)
{
    switch (mode) {
    case Mode::Usb:
        return "USB";
    case Mode::Lsb:
        return "LSB";
    case Mode::Cw:
        return "CW";
    case Mode::Fm:
        return "FM";
    }
    return "?";
}

bool Transponder::modeFromName(const std::string &name, Mode *mode)
{
    std::string upper;
    std::transform(name.begin(), name.end(), std::back_inserter(upper),
                   [](unsigned char c) { return char(std::toupper(c)); });
    for (const Mode candidate : {Mode::Usb, Mode::Lsb, Mode::Cw, Mode::Fm}) {
        if (upper == modeName(candidate)) {
            *mode = candidate;
            return true;
        }
    }
    return false;
}

bool Transponder::isCtcssTone(int decihertz)
{
    return std::find(std::begin(kCtcssTones), std::end(kCtcssTones), decihertz)
            != std::end(kCtcssTones);
}

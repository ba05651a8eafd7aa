// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What the IC-705 tunes and where it transmits: the one place these edges are written. The
// rule, the satellite catalogue and what the rig server tells Hamlib's clients all read them
// here. (The radio simulator keeps its own copy: it is the independent model of the radio.)
class Ic705Bands
{
public:
    struct Range
    {
        std::int64_t lowHz;
        std::int64_t highHz;
    };
    // Its receiver and its VFOs: 30 kHz to 199.999999 MHz and 400 to 470 MHz.
    static constexpr Range kReceive[] = {{30'000, 199'999'999}, {400'000'000, 470'000'000}};
    // Its transmitter: the amateur bands from 160 m to 70 cm (regions 1 and 2, as Hamlib's
    // IC-705 backend lists them).
    static constexpr Range kTransmit[]
            = {{1'800'000, 1'999'999},    {3'500'000, 3'999'999},   {5'255'000, 5'405'000},
               {7'000'000, 7'300'000},    {10'100'000, 10'150'000}, {14'000'000, 14'350'000},
               {18'068'000, 18'168'000},  {21'000'000, 21'450'000}, {24'890'000, 24'990'000},
               {28'000'000, 29'700'000},  {50'000'000, 54'000'000}, {144'000'000, 148'000'000},
               {430'000'000, 450'000'000}};

    static bool receives(std::int64_t hz);
    static bool transmits(std::int64_t hz);
};

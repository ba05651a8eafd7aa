// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The decision at the heart of tracking, as a function of values: given the nominal pair the
// operator set, where does the uplink go for a downlink the radio reports, or why nowhere. No
// Qt object and no I/O: the controller sequences the radio, this decides, the window words it.
//
// The inverting-transponder rule: Tx = nTx - trunc(nTx * (Rx - nRx) / nRx), in double
// precision with the multiplication first.
class TrackingRule
{
public:
    enum class Refusal {
        None,
        NominalsUnusable, // a nominal that is not positive, one the radio cannot tune, or a
                          // pair in one band (the uplink within the downlink's window)
        DownlinkNotReceivable, // outside what the IC-705 receives (0 Hz, 250 MHz, ...)
        DownlinkIsUplink, // the report is where the uplink is: VFOs swapped, or keyed
        DownlinkOutsideWindow, // too far from the nominal downlink for a pass to explain
        UplinkNotTunable, // the rule gives an uplink the radio cannot tune
        UplinkOutsidePassband, // through a satellite: the uplink would miss its transponder
    };

    struct Verdict
    {
        Refusal refusal = Refusal::None;
        std::int64_t uplinkHz = -1; // when refused for the uplink (not tunable, outside), the uplink it gave
    };

    TrackingRule(std::int64_t nominalRxHz, std::int64_t nominalTxHz)
        : nominalRx(nominalRxHz), nominalTx(nominalTxHz)
    { }

    // What the IC-705 receives, and its VFOs hold (Ic705Bands).
    static bool inCoverage(std::int64_t hz);

    // How far from the nominal downlink a report may lie and still be the satellite's.
    static std::int64_t windowHz(std::int64_t nominalRxHz);
    bool fitsWindow(std::int64_t rxHz) const;

    // Whether tracking can start on this pair at all.
    Refusal checkNominals() const;

    // The uplink for the downlink `rxHz`. `uplinkHz` is where the radio's uplink is now (or
    // -1): a report there is the radio receiving on its uplink, not a move of the downlink.
    Verdict uplinkFor(std::int64_t rxHz, std::int64_t uplinkHz) const;

private:
    std::int64_t nominalRx;
    std::int64_t nominalTx;
};

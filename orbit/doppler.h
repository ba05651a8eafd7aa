// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Doppler shift of a radio link to a satellite whose distance changes at `rangeRateKmS`
// (positive while it moves away), classical and one-way each.
struct Doppler
{
    static constexpr double kSpeedOfLightKmS = 299792.458;

    // What the observer hears when the satellite sends `hz`: a source moving away sounds lower.
    static double downlink(double hz, double rangeRateKmS);
    // What the observer must send for the satellite to hear `hz`: a receiver moving away hears
    // lower, so the observer sends higher.
    static double uplink(double hz, double rangeRateKmS);
};

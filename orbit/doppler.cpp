// SPDX-License-Identifier: GPL-3.0-or-later
#include "doppler.h"

// Scales hz by c over c plus or minus the rate: 145 MHz receding at 7 km/s arrives 3386 Hz low.
double Doppler::downlink(double hz, double rangeRateKmS)
{
    return hz * kSpeedOfLightKmS / (kSpeedOfLightKmS + rangeRateKmS);
}

double Doppler::uplink(double hz, double rangeRateKmS)
{
    return hz * kSpeedOfLightKmS / (kSpeedOfLightKmS - rangeRateKmS);
}

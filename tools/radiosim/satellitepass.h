// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The downlink of a low-orbit pass as the operator follows it with the tuning knob: the Doppler
// shift runs from +peak at acquisition through zero at closest approach to -peak at loss of
// signal, in the S shape of a satellite passing overhead, and the knob moves in whole steps.
class SatellitePass
{
public:
    SatellitePass(int nominalHz, int peakShiftHz, double durationSeconds, int stepHz);

    // Where the knob stands `seconds` after the pass began; it stays at the end value after.
    int frequencyAt(double seconds) const;
    double duration() const { return durationSeconds; }

private:
    int nominalHz;
    int peakShiftHz;
    double durationSeconds;
    int stepHz;
};

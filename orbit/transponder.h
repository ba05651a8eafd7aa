// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// What a satellite does with what it hears: a linear transponder takes a passband on the
// uplink and sends it again on the downlink, shifted and, if it inverts, mirrored (a signal at
// the top of the uplink passband leaves at the bottom of the downlink's); an FM repeater takes
// one channel and sends it on another. Frequencies in the satellite's own frame, in Hz.
struct Transponder
{
    enum class Mode { Usb, Lsb, Cw, Fm };

    std::string name; // "Linear", "Mode A", "FM"
    std::int64_t downlinkLowHz = 0;
    std::int64_t downlinkHighHz = 0; // as low for a channel
    std::int64_t uplinkLowHz = 0;
    std::int64_t uplinkHighHz = 0;
    bool inverting = false;
    Mode downlinkMode = Mode::Usb;
    Mode uplinkMode = Mode::Usb;
    int toneDecihertz = 0; // the CTCSS tone the uplink must carry, in tenths of Hz; 0: none
    std::int64_t beaconHz = 0; // a beacon heard near the downlink, for calibrating by; 0: none
    bool dataMode = false; // both VFOs in data mode (USB-D): a digital mode from a computer

    bool isChannel() const { return downlinkLowHz == downlinkHighHz; }
    // Where a signal heard at `uplinkHz` leaves the satellite, and where one leaving at
    // `downlinkHz` was sent to it. A passband is translated about its centre, so that a
    // published edge a few hertz off shifts nothing by more than half of it. A repeater's
    // channel is its channel, wherever in it the signal is.
    double downlinkFor(double uplinkHz) const;
    double uplinkFor(double downlinkHz) const;
    // Where `downlinkHz` lies in the downlink passband: 0 at the low edge, 1 at the high one,
    // below 0 or above 1 outside it (0.5 for a channel, exactly on it or not).
    double position(double downlinkHz) const;
    // Why these values are no transponder (edges reversed, passbands of different widths, a
    // tone no CTCSS encoder sends), or empty.
    std::string fault() const;

    static const char *modeName(Mode mode);
    // "USB", "LSB", "CW", "FM" (any case); false for anything else.
    static bool modeFromName(const std::string &name, Mode *mode);
    // The 50 CTCSS tones of EIA/TIA-603, 67.0 to 254.1 Hz, in tenths of Hz.
    static bool isCtcssTone(int decihertz);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Packed BCD as CI-V carries numbers: two decimal digits a byte, one in each nibble. A nibble
// above 9 is no digit, and a number that has one is no number.
namespace Bcd {

constexpr int kFrequencyBytes = 5;
constexpr int kMaxFrequency = 999'999'999;

// Five bytes, least significant digit pair first: 145,800,000 Hz is 00 00 80 45 01 (byte 0
// holds tens of hertz and hertz, byte 4 gigahertz and hundreds of megahertz). A frequency the
// radio cannot have (below 0, above nine digits) encodes as five zero bytes.
QByteArray encodeFrequency(int hz);
// The inverse, from the five bytes at `bytes`: -1 for a nibble above 9, and for ten digits
// beyond what a frequency in Hz may be here (a signed 32-bit value), rather than a made-up one
// the controller would retune the transmitter to.
int decodeFrequency(const char *bytes);
// The digits of `bytes`, most significant pair first: 01 23 is 123. -1 for a nibble above 9.
qint64 digits(const QByteArray &bytes);
// One byte of the two digits of `pair` (0 to 99): 42 is 0x42.
constexpr char byteOf(int pair)
{
    return char((pair / 10) << 4 | pair % 10);
}

} // namespace Bcd

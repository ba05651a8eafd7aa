// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An operating mode as the radio reads and sets it: the IC-705's mode byte (CI-V 04 and 06:
// 00 LSB, 01 USB, 05 FM, 17 D-STAR ...), its data mode (0 off, 1 to 3 for D1 to D3), the
// filter (1 to 3; 0 not known) and the filter's width in Hz (0 where the radio does not say, as
// for FM and D-STAR, and for a set: keep the width in use). One value, so that it can travel
// as a request's number and back.
struct RadioMode
{
    static constexpr int kLastMode = 0x17;
    static constexpr int kWidestHz = 0xFFFF;

    int mode = -1;
    int data = 0;
    int filter = 0;
    int widthHz = 0;

    bool isValid() const;
    // mode << 24 | data << 20 | filter << 16 | width; -1 for a mode that is not valid.
    int toValue() const;
    static RadioMode fromValue(int value);
};

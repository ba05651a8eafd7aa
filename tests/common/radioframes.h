// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Frames as the radio sends them, spelled out independently of the codec under test, for any
// ten-digit value: also those no frequency may have, which the codec would refuse to build.
namespace RadioFrames {

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Five packed BCD bytes, least significant digit pair first.
inline QByteArray bcd(qint64 value)
{
    QByteArray bytes;
    for (int i = 0; i < 5; ++i, value /= 100)
        bytes.append(char((value % 100 / 10) << 4 | (value % 10)));
    return bytes;
}

// The inverse of bcd(); -1 when a nibble is no decimal digit.
inline qint64 bcdValue(const QByteArray &bytes)
{
    qint64 value = 0;
    for (int i = bytes.size() - 1; i >= 0; --i) {
        const int high = quint8(bytes.at(i)) >> 4;
        const int low = quint8(bytes.at(i)) & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        value = value * 100 + high * 10 + low;
    }
    return value;
}

// FE FE 00 A4 00 <frequency> FD: the radio's knob moved.
inline QByteArray transceive(qint64 hz)
{
    return hex("fefe00a400") + bcd(hz) + hex("fd");
}

// The radio's answers to reading the operating and the transmit frequency.
inline QByteArray rxReply(qint64 hz)
{
    return hex("fefee0a403") + bcd(hz) + hex("fd");
}

inline QByteArray txReply(qint64 hz)
{
    return hex("fefee0a41c03") + bcd(hz) + hex("fd");
}

} // namespace RadioFrames

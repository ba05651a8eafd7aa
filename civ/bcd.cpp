// SPDX-License-Identifier: GPL-3.0-or-later
#include "bcd.h"

#include <limits>

namespace Bcd {

QByteArray encodeFrequency(int hz)
{
    QByteArray bcd(kFrequencyBytes, '\0');
    if (hz < 0 || hz > kMaxFrequency)
        return bcd;
    for (int i = 0; i < kFrequencyBytes; ++i) {
        bcd[i] = byteOf(hz % 100);
        hz /= 100;
    }
    return bcd;
}

int decodeFrequency(const char *bytes)
{
    qint64 hz = 0;
    for (int i = kFrequencyBytes - 1; i >= 0; --i) {
        const auto byte = quint8(bytes[i]);
        const int high = byte >> 4;
        const int low = byte & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        hz = hz * 100 + high * 10 + low;
    }
    return hz > std::numeric_limits<qint32>::max() ? -1 : int(hz);
}

qint64 digits(const QByteArray &bytes)
{
    qint64 value = 0;
    for (const char byte : bytes) {
        const int high = quint8(byte) >> 4;
        const int low = byte & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        value = value * 100 + high * 10 + low;
    }
    return value;
}

} // namespace Bcd

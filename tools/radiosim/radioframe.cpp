// SPDX-License-Identifier: GPL-3.0-or-later
#include "radioframe.h"

namespace RadioFrame {

namespace {
constexpr int kFrequencyBytes = 5;
// Counts the whole frame, both preamble bytes and the end byte included.
constexpr int kLongestFrame = 64;
} // namespace

QByteArray make(char to, char from, const QByteArray &body)
{
    QByteArray frame;
    // The body goes in unchecked: it must hold no FD, since takeFrames() ends a frame at the first
    // one.
    frame.append(kPreamble).append(kPreamble).append(to).append(from).append(body).append(kEnd);
    return frame;
}

QByteArray answer(const QByteArray &body)
{
    return make(kController, kRadio, body);
}

QByteArray broadcast(const QByteArray &body)
{
    return make(kBroadcast, kRadio, body);
}

QByteArray ok()
{
    return answer(QByteArray(1, kOk));
}

QByteArray nak()
{
    return answer(QByteArray(1, kNak));
}

QByteArray bcd(qint64 hz)
{
    QByteArray bytes;
    // Five pairs hold ten digits; higher ones would be lost.
    for (int i = 0; i < kFrequencyBytes; ++i, hz /= 100) {
        const int pair = int(hz % 100);
        // Tens go in the high nibble: 35 becomes 0x35.
        bytes.append(char((pair / 10) << 4 | pair % 10));
    }
    return bytes;
}

qint64 fromBcd(const QByteArray &bytes)
{
    if (bytes.size() != kFrequencyBytes)
        return -1;
    qint64 hz = 0;
    // Most significant pair first, so 04 then 35 gives 4, then 435.
    for (int i = kFrequencyBytes - 1; i >= 0; --i) {
        // Through quint8, because a signed char of 0x80 or more would shift to a negative number.
        const int high = quint8(bytes.at(i)) >> 4;
        const int low = quint8(bytes.at(i)) & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        hz = hz * 100 + high * 10 + low;
    }
    return hz;
}

QByteArrayList takeFrames(QByteArray &buffer)
{
    QByteArrayList frames;
    int consumed = 0;
    while (true) {
        const int start = buffer.indexOf(QByteArray(2, kPreamble), consumed);
        if (start < 0) {
            // Keep a trailing FE: it may be the first half of the next preamble.
            consumed = buffer.endsWith(kPreamble) ? buffer.size() - 1 : buffer.size();
            break;
        }
        int from = start;
        while (from + 2 < buffer.size() && buffer.at(from + 2) == kPreamble)
            ++from; // a run of FE: the frame starts at its last pair
        const int end = buffer.indexOf(kEnd, from + 2);
        if (end < 0) {
            // An unfinished frame waits for the next read, without surplus leading FEs, until it
            // exceeds 64 bytes.
            consumed = buffer.size() - from > kLongestFrame ? buffer.size() : from;
            break;
        }
        // The difference is one less than the length, so 64 bytes still pass; a longer frame is
        // skipped whole.
        if (end - from < kLongestFrame)
            frames.append(buffer.mid(from, end - from + 1));
        consumed = end + 1;
    }
    // Removed only once, here, so the indexes above stay valid throughout the loop.
    buffer.remove(0, consumed);
    return frames;
}

} // namespace RadioFrame

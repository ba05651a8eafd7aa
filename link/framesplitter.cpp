// SPDX-License-Identifier: GPL-3.0-or-later
#include "framesplitter.h"

namespace {
constexpr char kPreambleByte = char(0xFE);
constexpr char kEndMarker = char(0xFD);
} // namespace

// A frame starts at a pair FE FE (in a longer run of FE, at the last pair) and ends at the first
// FD. Bytes outside a frame, and an FD with no frame open, are dropped. The state carried from
// one chunk to the next is the open frame and whether the chunk ended on an FE, so the result
// does not depend on where the driver happened to cut the stream.
QByteArrayList FrameSplitter::feed(const QByteArray &chunk)
{
    QByteArrayList frames;
    for (const char byte : chunk) {
        const bool pairStarts = byte == kPreambleByte && m_lastWasPreamble;
        m_lastWasPreamble = byte == kPreambleByte;
        if (pairStarts) {
            // A longer run of FE is still one preamble; anything else held is cut short.
            if (m_length > 2)
                m_dropped += m_length - 1;
            m_frame[0] = m_frame[1] = kPreambleByte;
            m_length = 2;
            continue;
        }
        if (m_length == 0) {
            if (byte != kPreambleByte)
                m_dropped += 1;
            continue;
        }
        m_frame[m_length++] = byte;
        if (byte == kEndMarker) {
            frames.append(QByteArray(m_frame, m_length));
            m_length = 0;
        } else if (m_length == kMaxFrameSize) {
            m_dropped += m_length;
            m_length = 0; // no room left for its end marker
        }
    }
    return frames;
}

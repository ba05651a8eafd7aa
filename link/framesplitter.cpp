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
            m_frame = QByteArray(2, kPreambleByte);
            continue;
        }
        if (m_frame.isEmpty())
            continue;
        m_frame.append(byte);
        if (byte == kEndMarker) {
            frames.append(m_frame);
            m_frame.clear();
        } else if (m_frame.size() >= kMaxFrameSize) {
            m_frame.clear(); // no room left for its end marker
        }
    }
    return frames;
}

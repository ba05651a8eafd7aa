// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <utility>

// Cuts the byte stream from the radio into whole CI-V frames (FE FE ... FD). A frame may arrive
// over several reads, so an unfinished one is kept for the next chunk; one that grows to
// kMaxFrameSize bytes without its end marker is garbage and is dropped, so nothing the line
// delivers can grow memory. Owned by the serial link.
class FrameSplitter
{
public:
    static constexpr int kMaxFrameSize = 64;

    // The frames completed by `chunk`, in arrival order; possibly none.
    QByteArrayList feed(const QByteArray &chunk);

    // Bytes of an unfinished frame held for the next chunk.
    int pendingSize() const { return m_length; }
    // Bytes dropped since the last call: outside any frame, or a frame cut short by the next
    // one's start. A radio alone sends none: some of its bytes went elsewhere.
    int takeDropped() { return std::exchange(m_dropped, 0); }

private:
    // The open frame, from its FE FE; m_length 0 while none is open. A fixed buffer, so that
    // the receive path allocates once per frame found and never per byte.
    char m_frame[kMaxFrameSize] = {};
    int m_length = 0;
    bool m_lastWasPreamble = false; // the last byte seen was FE
    int m_dropped = 0;
};

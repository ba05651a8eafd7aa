// SPDX-License-Identifier: GPL-3.0-or-later
#include "scriptedradio.h"

#include "radioframes.h"
#include "pseudoterminal.h"

#include <QMutexLocker>

#include <memory>
#include <poll.h>
#include <unistd.h>

// Answers the code under test from a background thread: run() polls the pseudo-terminal's master
// side, cuts what arrives into frames, records them and writes back the chunks the script returns.
// Recorded bytes and frames are shared with the test's thread under the mutex, and `stopping` ends
// the loop. The pseudo-terminal is held by reference and must outlive this object.
ScriptedRadio::ScriptedRadio(PseudoTerminal &pty, Script script, int chunkGapMs)
    : pty(pty)
    , script(std::move(script))
    , chunkGapMs(chunkGapMs)
    , thread([this] { run(); })
{ }

ScriptedRadio::~ScriptedRadio()
{
    // Set before the join, or the loop would not end. An idle loop sees it after one 10 ms poll;
    // answers already under way are written out first.
    stopping = true;
    thread.join();
}

QByteArrayList ScriptedRadio::received() const
{
    QMutexLocker lock(&mutex);
    return frames;
}

QByteArray ScriptedRadio::receivedBytes() const
{
    QMutexLocker lock(&mutex);
    return bytes;
}

void ScriptedRadio::run()
{
    while (!stopping) {
        pollfd fd {pty.masterFd(), POLLIN, 0};
        if (fd.fd < 0 || ::poll(&fd, 1, 10) != 1)
            continue;
        if (!(fd.revents & POLLIN)) {
            ::usleep(5000); // hung up: nobody has the port open right now
            continue;
        }
        char buffer[256];
        const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        {
            QMutexLocker lock(&mutex);
            bytes.append(buffer, int(n));
        }
        for (const QByteArray &frame : splitter.feed(QByteArray(buffer, int(n)))) {
            {
                QMutexLocker lock(&mutex);
                frames.append(frame);
            }
            // The lock is released by now, so received() does not wait through the gaps between
            // chunks.
            const QByteArrayList chunks = script(frame);
            for (int i = 0; i < chunks.size(); ++i) {
                if (i > 0)
                    ::usleep(useconds_t(chunkGapMs) * 1000);
                pty.write(chunks.at(i));
            }
        }
    }
}

// Spelled out here, not built by the codec under test.
ScriptedRadio::Script ScriptedRadio::ic705(int rxHz, int txHz)
{
    using namespace RadioFrames;
    // Shared, so that copies of the returned function agree on the uplink last set.
    auto tx = std::make_shared<int>(txHz);
    return [rxHz, tx](const QByteArray &frame) -> QByteArrayList {
        if (frame == hex("fefea4e01900fd"))
            return {hex("fefee0a41900a4fd")};
        if (frame == hex("fefea4e003fd"))
            return {rxReply(rxHz)};
        if (frame == hex("fefea4e01c03fd"))
            return {txReply(*tx)};
        // Receiving, split on.
        if (frame == hex("fefea4e00ffd"))
            return {hex("fefee0a40f01fd")};
        if (frame == hex("fefea4e01c00fd"))
            return {hex("fefee0a41c0000fd")};
        // Six header bytes, five of BCD and the closing FD make 12; 00 00 90 45 01 at offset 6
        // becomes 145900000.
        if (frame.size() == 12 && frame.startsWith(hex("fefea4e02501"))) {
            *tx = int(bcdValue(frame.mid(6, 5)));
            return {hex("fefee0a4fbfd")};
        }
        return {hex("fefee0a4fafd")};
    };
}

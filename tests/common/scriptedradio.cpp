// SPDX-License-Identifier: GPL-3.0-or-later
#include "scriptedradio.h"

#include "civcodec.h"
#include "pseudoterminal.h"

#include <QMutexLocker>

#include <memory>
#include <poll.h>
#include <unistd.h>

ScriptedRadio::ScriptedRadio(PseudoTerminal &pty, Script script, int chunkGapMs)
    : pty(pty)
    , script(std::move(script))
    , chunkGapMs(chunkGapMs)
    , thread([this] { run(); })
{ }

ScriptedRadio::~ScriptedRadio()
{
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
            const QByteArrayList chunks = script(frame);
            for (int i = 0; i < chunks.size(); ++i) {
                if (i > 0)
                    ::usleep(useconds_t(chunkGapMs) * 1000);
                pty.write(chunks.at(i));
            }
        }
    }
}

ScriptedRadio::Script ScriptedRadio::ic705(int rxHz, int txHz)
{
    auto tx = std::make_shared<int>(txHz);
    return [rxHz, tx](const QByteArray &frame) -> QByteArrayList {
        const CivCodec codec(0xA4, 0xE0);
        if (frame == codec.readIdRequest())
            return {codec.idReply()};
        if (frame == codec.readFrequencyRequest())
            return {codec.reply("\x03", CivCodec::encodeFrequency(rxHz))};
        if (frame == codec.readTxFrequencyRequest())
            return {codec.reply("\x1c\x03", CivCodec::encodeFrequency(*tx))};
        // Receiving, split on.
        if (frame == QByteArray::fromHex("fefea4e00ffd"))
            return {QByteArray::fromHex("fefee0a40f01fd")};
        if (frame == QByteArray::fromHex("fefea4e01c00fd"))
            return {QByteArray::fromHex("fefee0a41c0000fd")};
        if (frame.size() == 12 && frame.startsWith(codec.request("\x25\x01", {}).left(6))) {
            *tx = CivCodec::decodeFrequency(frame.mid(6, 5));
            return {codec.okReply()};
        }
        return {codec.reply("\xfa", {})};
    };
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// A second handle on a client's connection, taken when it connects, so that the answers to
// what it asked still reach it after it shut down its sending side (`printf 'f\n' | nc`, as
// rigctld answers it). Qt's socket takes the end of the client's input for the end of the
// connection and closes it; this handle keeps the connection open until the last answer is
// written. POSIX only: elsewhere it holds nothing, and such a client goes unanswered.
class SpareReplyChannel
{
public:
    explicit SpareReplyChannel(qintptr socketDescriptor);
    ~SpareReplyChannel();
    SpareReplyChannel(const SpareReplyChannel &) = delete;
    SpareReplyChannel &operator=(const SpareReplyChannel &) = delete;

    bool valid() const { return fd >= 0; }
    // Written whole, without waiting on a client that does not read: false when it could not.
    bool write(const QByteArray &bytes);

private:
    int fd = -1;
};

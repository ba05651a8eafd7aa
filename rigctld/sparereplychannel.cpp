// SPDX-License-Identifier: GPL-3.0-or-later
#include "sparereplychannel.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0 // where SIGPIPE is not raised by send (or is ignored by Qt)
#endif
#endif

#ifdef Q_OS_UNIX
SpareReplyChannel::SpareReplyChannel(qintptr socketDescriptor)
    : fd(socketDescriptor >= 0 ? ::fcntl(int(socketDescriptor), F_DUPFD_CLOEXEC, 0) : -1)
{ }

SpareReplyChannel::~SpareReplyChannel()
{
    if (fd >= 0)
        ::close(fd);
}

bool SpareReplyChannel::write(const QByteArray &bytes)
{
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: a client gone altogether must not end Corvane with SIGPIPE.
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
#else
SpareReplyChannel::SpareReplyChannel(qintptr) { }
SpareReplyChannel::~SpareReplyChannel() = default;
bool SpareReplyChannel::write(const QByteArray &)
{
    return false;
}
#endif

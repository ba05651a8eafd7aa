// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontpanelinput.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Turns bytes from standard input and an optional named pipe into line signals, driven by the
// event loop. open gives each descriptor its own notifier, whose activation leads to onReadable,
// which gathers bytes until a newline completes a line. Teardown drops the notifiers before
// closing the pipe, so none is left watching a closed descriptor; standard input stays open.
FrontPanelInput::~FrontPanelInput()
{
    channels.clear();
    if (pipe >= 0)
        ::close(pipe);
}

bool FrontPanelInput::open(const QString &pipePath, QString *why)
{
    QList<int> fds {STDIN_FILENO};
    if (!pipePath.isEmpty()) {
        const QByteArray fifo = pipePath.toLocal8Bit();
        if (::mkfifo(fifo.constData(), 0600) != 0 && errno != EEXIST) {
            *why = QStringLiteral("cannot make the control pipe %1: %2")
                           .arg(pipePath, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        pipe = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
        if (pipe < 0) {
            *why = QStringLiteral("cannot open the control pipe %1: %2")
                           .arg(pipePath, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        fds.append(pipe);
    }
    for (const int fd : fds) {
        auto channel = std::make_shared<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(channel.get(), &QSocketNotifier::activated, this, [this, fd] { onReadable(fd); });
        channels.append(channel);
    }
    return true;
}

void FrontPanelInput::onReadable(int fd)
{
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        // End of input (or an error): nothing more will come on this channel.
        for (const auto &channel : qAsConst(channels)) {
            // A descriptor at its end keeps reporting readable, so an enabled notifier would fire
            // endlessly.
            if (channel->socket() == fd)
                channel->setEnabled(false);
        }
        return;
    }
    QByteArray &text = unfinished[fd];
    text.append(buffer, int(n));
    int end;
    // One read may hold several lines or part of one: "tune 1" then "45\nswap\nst" emits "tune
    // 145" and "swap", and keeps "st".
    while ((end = text.indexOf('\n')) >= 0) {
        emit line(QString::fromLocal8Bit(text.left(end)));
        text.remove(0, end + 1);
    }
}

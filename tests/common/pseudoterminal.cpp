// SPDX-License-Identifier: GPL-3.0-or-later
#include "pseudoterminal.h"

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// Stands in for a serial port: the test reads and writes the master end while the slave is opened
// by name as the port. Either end can be closed early, with -1 marking it closed.
PseudoTerminal::PseudoTerminal()
{
    char path[128] = {};
    if (openpty(&master, &slave, path, nullptr, nullptr) != 0) {
        master = slave = -1;
        return;
    }
    // Raw from the start: a line discipline that echoes or cooks would be a radio of its own.
    termios settings {};
    tcgetattr(slave, &settings);
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);
    // With a non-blocking master, a full buffer gives EAGAIN in write() instead of blocking there.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    name = QString::fromLocal8Bit(path);
}

PseudoTerminal::~PseudoTerminal()
{
    closeSlave();
    closeMaster();
}

void PseudoTerminal::closeSlave()
{
    if (slave >= 0)
        ::close(slave);
    slave = -1;
}

void PseudoTerminal::closeMaster()
{
    if (master >= 0)
        ::close(master);
    master = -1;
}

bool PseudoTerminal::slaveClosed() const
{
    // POLLHUP is reported even with no events requested. It appears once no slave descriptor is
    // open, so closeSlave() must come first.
    pollfd fd {master, 0, 0};
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & POLLHUP);
}

bool PseudoTerminal::write(const QByteArray &bytes)
{
    // Keeps the bytes of concurrent writers from interleaving when a message needs several passes.
    const std::lock_guard<std::mutex> lock(writing);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EAGAIN) {
            pollfd fd {master, POLLOUT, 0};
            ::poll(&fd, 1, 100);
            continue;
        }
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray PseudoTerminal::read(int size, int timeoutMs)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    // Short 10 ms polls let the deadline be checked often. The result may be shorter than size on
    // timeout, or longer, since one read takes up to 256 bytes.
    while (bytes.size() < size && clock.elapsed() < timeoutMs) {
        pollfd fd {master, POLLIN, 0};
        if (::poll(&fd, 1, 10) == 1 && (fd.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            // A hung-up master makes poll return at once, so the sleep below prevents a busy loop.
            if (n > 0)
                bytes.append(buffer, int(n));
        } else if (fd.revents & POLLHUP) {
            ::usleep(5000); // nobody has the port open yet
        }
    }
    return bytes;
}

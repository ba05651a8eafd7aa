// SPDX-License-Identifier: GPL-3.0-or-later
#include "linestate.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

// Works beneath QSerialPort, on the descriptor and the file system. On Unix a line counts as hung
// up when its device node is missing, or when a poll that does not wait fails or flags it.
bool LineState::hungUp(QSerialPort &port)
{
#ifdef Q_OS_UNIX
    if (!QFileInfo::exists(port.portName().startsWith(QLatin1Char('/'))
                                   ? port.portName()
                                   : QStringLiteral("/dev/") + port.portName()))
        return true;
    pollfd line {int(port.handle()), POLLIN, 0};
    if (::poll(&line, 1, 0) < 0)
        return true;
    // poll reports these flags though only POLLIN was asked for; waiting data alone is no hang-up.
    return line.revents & (POLLHUP | POLLERR | POLLNVAL);
#else
    Q_UNUSED(port)
    return true;
#endif
}

qint64 LineState::writeNow(QSerialPort &port, const QByteArray &data)
{
#ifdef Q_OS_UNIX
    if (!port.isOpen() || port.bytesToWrite() > 0)
        return 0;
    // The port's descriptor is non-blocking: a full line takes part or nothing.
    ssize_t written;
    do {
        written = ::write(int(port.handle()), data.constData(), size_t(data.size()));
    } while (written < 0 && errno == EINTR);
    // Of 8 bytes perhaps 5 go out; the count tells the caller that 3 remain.
    return written > 0 ? qint64(written) : 0;
#else
    Q_UNUSED(port)
    Q_UNUSED(data)
    return 0;
#endif
}

QString LineState::deviceOf(const QString &portName)
{
    const QFileInfo file(portName);
    if (!file.isSymLink())
        return portName;
    // Resolves the whole chain: a link to a link to /dev/ttyACM0 still gives /dev/ttyACM0.
    const QString device = file.canonicalFilePath();
    return device.isEmpty() ? portName : device; // a dangling link opens as it is, and fails
}

#include "linestate.h"

#include <QFileInfo>
#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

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
    return line.revents & (POLLHUP | POLLERR | POLLNVAL);
#else
    Q_UNUSED(port)
    return true;
#endif
}

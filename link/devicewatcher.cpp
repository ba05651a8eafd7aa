// SPDX-License-Identifier: GPL-3.0-or-later
#include "devicewatcher.h"

#include <QDir>
#include <QSerialPortInfo>

DeviceWatcher::DeviceWatcher(Snapshot snapshot, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , snapshot(std::move(snapshot))
{
    timer.setInterval(interval);
    connect(&timer, &QTimer::timeout, this, &DeviceWatcher::check);
}

void DeviceWatcher::start()
{
    last = snapshot();
    timer.start();
}

void DeviceWatcher::stop()
{
    timer.stop();
}

void DeviceWatcher::check()
{
    QStringList now = snapshot();
    if (now == last)
        return;
    last = std::move(now);
    emit changed();
}

QStringList DeviceWatcher::systemSerialDevices()
{
#ifdef Q_OS_LINUX
    // A USB serial device, or one switched on, gets its node in /dev when it appears; the
    // pseudo-terminals under /dev/pts come and go without touching /dev itself.
    return QDir(QStringLiteral("/dev")).entryList(QDir::System | QDir::NoDotAndDotDot, QDir::Name);
#else
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names.append(port.portName());
    names.sort();
    return names;
#endif
}

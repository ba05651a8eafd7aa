// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

// Tells when the serial devices of the system may have changed (a radio plugged in or switched
// on, a port created), cheaply enough to run the whole time Corvane waits for its radio. It
// compares a snapshot of names every `interval` and says so when it differs. The snapshot of
// the system's serial devices is the part that depends on the platform: on Linux the names in
// /dev (a directory read, some tens of microseconds) rather than the serial port library's
// list, which walks every tty device through udev (milliseconds); elsewhere that list.
// Owned by the transceiver discovery.
class DeviceWatcher : public QObject
{
    Q_OBJECT

public:
    using Snapshot = std::function<QStringList()>;

    explicit DeviceWatcher(Snapshot snapshot = systemSerialDevices,
                           std::chrono::milliseconds interval = kDefaultInterval,
                           QObject *parent = nullptr);

    void start();
    void stop();
    bool isWatching() const { return timer.isActive(); }

    static QStringList systemSerialDevices();
    static constexpr std::chrono::milliseconds kDefaultInterval {500};

signals:
    void changed();

private:
    void check();

    Snapshot snapshot;
    QStringList last;
    QTimer timer;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

// Hamlib's own rotctld with its dummy rotator (-m 1), which turns some 6° a second, on
// 127.0.0.1 `port`, its limits set by `conf` (rotctld's -C, such as "min_az=0,max_az=450"):
// listening once constructed, until destroyed.
class RotctldProcess
{
public:
    RotctldProcess(quint16 port, const QString &conf = {});
    ~RotctldProcess();

    // A port nothing listens on now.
    static quint16 freePort();

private:
    QProcess process;
};

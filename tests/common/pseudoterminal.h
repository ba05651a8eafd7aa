// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>

// A pseudo-terminal standing in for the radio's serial port: the code under test opens
// portName(), the test plays the radio on the master side.
class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isValid() const { return master >= 0; }
    QString portName() const { return name; }
    int masterFd() const { return master; }

    // Drops the test's own hold on the port's side, so that the master sees when the code
    // under test closes it.
    void closeSlave();
    // Hangs up, as a radio does when its cable is pulled.
    void closeMaster();
    // Whether nobody has the port's side open.
    bool slaveClosed() const;

    // Thread-safe: one whole write never interleaves with another.
    bool write(const QByteArray &bytes);
    // Reads until `size` bytes have come or `timeoutMs` has passed.
    QByteArray read(int size, int timeoutMs);

private:
    int master = -1;
    int slave = -1;
    QString name;
    std::mutex writing;
};

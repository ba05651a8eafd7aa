// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals that end a program (SIGTERM from kill and shutdown, SIGINT from Ctrl+C,
// SIGHUP from a logout or a closed terminal) into a normal quit of the event loop, so that
// every destructor runs: the one that lets the transmitter's key up among them. Qt's pattern:
// the handler only writes the signal's number into a socket pair; a QSocketNotifier reads it
// in the event loop. On Windows the console's events do the same (Ctrl+C, Ctrl+Break; a closed
// console, a logoff and a shutdown with the transmitter's last word first, for the process ends
// when the handler returns); the desktop's end of session reaches the program as Qt's
// commitDataRequest and a quit. Elsewhere it does nothing.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

signals:
    // Emitted in the event loop, before it is asked to quit.
    void received(int signal);

private:
    void onReadable();

    QSocketNotifier *notifier = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QByteArray;
class QString;
class QSerialPort;

// Whether an open serial port's line has hung up for good (the device unplugged, the radio
// switched off, the far end of a pseudo-terminal closed), as opposed to a read that failed
// once because another program took the bytes first. Unix asks the port's descriptor; where
// that cannot be asked, every failed read counts as a hang-up.
//
// Also hands bytes to the line at once where the system allows it.
class LineState
{
public:
    static bool hungUp(QSerialPort &port);

    // The device a port name stands for, links followed (/dev/serial/by-id/..., a name of the
    // operator's own): the serial library's lock is taken by the name it opens, so two names
    // of one radio must open as one, or two programs both take it and each other's answers.
    // A name that is no file (a bare "ttyACM0", "COM3") is left as it is.
    static QString deviceOf(const QString &portName);

    // Writes what the line takes now, without waiting, and returns how many bytes that was
    // (0 where the system cannot be asked, or on an error the port itself will then report).
    // The port's own write queue must be empty, or the bytes would overtake it. Through the
    // port, every write costs a round of the event loop and two wake-ups of it before the bytes
    // leave, several times per knob step.
    static qint64 writeNow(QSerialPort &port, const QByteArray &data);
};

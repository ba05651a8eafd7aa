// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The transmitter's last word: a key-up written straight to the radio's port on the ways out
// that never reach Qt's event loop again. A signal that ends or stops the program (SIGQUIT,
// SIGUSR1, SIGPIPE, SIGTSTP, a crash's SIGSEGV or SIGABRT, ...), an exit Qt makes by itself (the
// X server gone: exit(1) from the display's connection), or an uncaught exception. Each of
// those would leave a key Corvane put down keyed with nobody there.
//
// It speaks only while Corvane's own key-down holds the transmitter (armed), never over an
// operator's own transmission from the front panel. The write is one write(2) of a frame built
// beforehand to a descriptor published beforehand: async-signal-safe, no allocation, no lock.
// Then the signal goes on to do what it did before: stop, or end the program.
//
// The port's owner publishes its descriptor while it is open; the controller arms and disarms.
// On Windows the write is one send() to a network link's socket or one WriteFile() to the
// serial port's handle, on a crash (the unhandled-exception filter), the exits and the uncaught
// exception; a console's close and the session's end reach speak() through QuitOnSignal.
// Elsewhere only the exits and the uncaught exception are covered, with nothing to write to.
class LastWordUnkey
{
public:
    // The handlers, once per program; later calls do nothing. A signal the starter chose to
    // ignore stays ignored, and a handler installed before (a sanitizer's) runs after ours.
    static void install();

    // The open port's native handle; forgotten again (before it closes) by the same handle.
    static void setPort(qintptr handle);
    static void forgetPort(qintptr handle);

    // `frame` is the key-up to send if the program ends now: Corvane's key-down holds the
    // transmitter. At most 32 bytes.
    static void arm(const QByteArray &frame);
    static void disarm();
    static bool armed();

    // Writes the key-up to the port, if armed and a port is open. Safe in a signal handler.
    static void speak();
};

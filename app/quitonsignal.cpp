// SPDX-License-Identifier: GPL-3.0-or-later
#include "quitonsignal.h"

#include "lastwordunkey.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int socketPair[2] = {-1, -1}; // the handler writes into [0], the notifier reads [1]

extern "C" void onSignal(int signal)
{
    // Only what is safe in a signal handler: one write, errno kept.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(socketPair[0], &byte, 1);
    errno = saved;
}
} // namespace

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{
    if (socketPair[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, socketPair) != 0)
        return; // one per program; without a pair the signals keep their default
    notifier = new QSocketNotifier(socketPair[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitOnSignal::onReadable);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        // A signal the starter chose to ignore (nohup's SIGHUP) stays ignored.
        struct sigaction before = {};
        ::sigaction(signal, nullptr, &before);
        if (before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

QuitOnSignal::~QuitOnSignal()
{
    if (!notifier)
        return;
    // From now on a signal ends the program at once, as it would without us.
    for (const int signal : kSignals) {
        struct sigaction now = {};
        ::sigaction(signal, nullptr, &now);
        if (now.sa_handler == onSignal)
            std::signal(signal, SIG_DFL);
    }
    delete notifier;
    ::close(socketPair[0]);
    ::close(socketPair[1]);
    socketPair[0] = socketPair[1] = -1;
}

void QuitOnSignal::onReadable()
{
    char byte = 0;
    if (::read(socketPair[1], &byte, 1) != 1)
        return;
    emit received(int(byte));
    QCoreApplication::quit();
}
#elif defined(Q_OS_WIN)
namespace {
QuitOnSignal *instance = nullptr;

// Runs on a thread of its own. Ctrl+C and Ctrl+Break quit the event loop as SIGINT does. A
// console closed, a logoff or a shutdown end the process as soon as this returns (after a few
// seconds at most): the transmitter's last word goes out first, then the loop is asked to quit
// and given a moment to let go of what it holds.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (!instance)
        return FALSE;
    const bool ending = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT
            || event == CTRL_SHUTDOWN_EVENT;
    if (ending)
        LastWordUnkey::speak();
    QMetaObject::invokeMethod(instance, [event] {
        if (instance) {
            emit instance->received(int(event));
            QCoreApplication::quit();
        }
    }, Qt::QueuedConnection);
    if (ending)
        ::Sleep(1000);
    return TRUE;
}
} // namespace

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{
    if (instance)
        return; // one per program
    instance = this;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

QuitOnSignal::~QuitOnSignal()
{
    if (instance != this)
        return;
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    instance = nullptr;
}

void QuitOnSignal::onReadable()
{ }
#else
QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{ }

QuitOnSignal::~QuitOnSignal() = default;

void QuitOnSignal::onReadable()
{ }
#endif

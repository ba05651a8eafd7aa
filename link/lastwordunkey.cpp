// SPDX-License-Identifier: GPL-3.0-or-later
#include "lastwordunkey.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <winsock2.h>
#include <windows.h>
#endif

namespace {
// Read by a signal handler: lock-free atomics, and a frame that is never resized.
constexpr int kMaxFrame = 32;
char frame[kMaxFrame];
std::atomic<int> frameLength {0};
std::atomic<bool> isArmed {false};
std::atomic<qintptr> portHandle {-1};
std::atomic<bool> installed {false};
std::terminate_handler previousTerminate = nullptr;

void writeFrame(qintptr handle, int length)
{
#ifdef Q_OS_UNIX
    const int saved = errno;
    const char *at = frame;
    while (length > 0) {
        // A socket (a network link) that the far end closed must not raise SIGPIPE here.
        ssize_t sent = ::send(int(handle), at, size_t(length), MSG_NOSIGNAL);
        if (sent < 0 && errno == ENOTSOCK)
            sent = ::write(int(handle), at, size_t(length));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            break; // nothing more can be done from here
        at += sent;
        length -= int(sent);
    }
    errno = saved;
#elif defined(Q_OS_WIN)
    // A network link's socket, or else a serial port's file handle.
    const DWORD saved = GetLastError();
    const int sent = ::send(SOCKET(handle), frame, length, 0);
    if (sent == SOCKET_ERROR && WSAGetLastError() == WSAENOTSOCK) {
        DWORD written = 0;
        ::WriteFile(HANDLE(handle), frame, DWORD(length), &written, nullptr);
    }
    SetLastError(saved);
#else
    Q_UNUSED(handle);
    Q_UNUSED(length);
#endif
}

void onExit()
{
    LastWordUnkey::speak();
}

[[noreturn]] void onTerminate()
{
    LastWordUnkey::speak();
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

#ifdef Q_OS_WIN
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

// A crash: un-key, then whatever handled crashes before (Windows' own report).
LONG WINAPI onCrash(EXCEPTION_POINTERS *exception)
{
    LastWordUnkey::speak();
    return previousFilter ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}
#endif

#ifdef Q_OS_UNIX
// The signals whose default ends the program (or, SIGTSTP, stops it) and that Qt's own quit
// does not take (SIGTERM, SIGINT and SIGHUP end the event loop, whose destructors un-key).
constexpr int kEnding[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ,
                           SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGSYS};
constexpr int kHighestSignal = 64;
struct sigaction previous[kHighestSignal + 1];

void install(int signal, void (*handler)(int, siginfo_t *, void *))
{
    struct sigaction before = {};
    if (signal > kHighestSignal || ::sigaction(signal, nullptr, &before) != 0
        || before.sa_handler == SIG_IGN)
        return;
    previous[signal] = before;
    struct sigaction action = {};
    action.sa_sigaction = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

// Un-key, then let the signal do what it did before us: the handler installed earlier, or the
// default. A fault the kernel raised comes back by itself when the instruction runs again; a
// signal sent by kill or raise is sent again, to be taken once this handler returns.
extern "C" void onEndingSignal(int signal, siginfo_t *info, void *)
{
    LastWordUnkey::speak();
    ::sigaction(signal, &previous[signal], nullptr);
    if (!info || info->si_code <= 0)
        ::raise(signal);
}

// Un-key, stop as the default does, and be ready for the next stop once continued: the keyed
// limit cannot run while the program is stopped, so the key must not stay down through it.
extern "C" void onStopSignal(int signal, siginfo_t *, void *)
{
    const int saved = errno;
    LastWordUnkey::speak();
    struct sigaction ours = {};
    ::sigaction(signal, &previous[signal], &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    ::raise(signal);
    ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr); // stopped here until SIGCONT
    ::sigaction(signal, &ours, nullptr);
    errno = saved;
}
#endif
} // namespace

void LastWordUnkey::install()
{
    if (installed.exchange(true))
        return;
    std::atexit(onExit);
    previousTerminate = std::set_terminate(onTerminate);
#ifdef Q_OS_UNIX
    for (const int signal : kEnding)
        ::install(signal, onEndingSignal);
    ::install(SIGTSTP, onStopSignal);
#elif defined(Q_OS_WIN)
    previousFilter = SetUnhandledExceptionFilter(onCrash);
#endif
}

void LastWordUnkey::setPort(qintptr handle)
{
    portHandle.store(handle);
}

void LastWordUnkey::forgetPort(qintptr handle)
{
    qintptr expected = handle;
    portHandle.compare_exchange_strong(expected, -1);
}

void LastWordUnkey::arm(const QByteArray &keyUp)
{
    if (keyUp.isEmpty() || keyUp.size() > kMaxFrame)
        return;
    isArmed.store(false);
    std::memcpy(frame, keyUp.constData(), size_t(keyUp.size()));
    frameLength.store(int(keyUp.size()));
    isArmed.store(true);
}

void LastWordUnkey::disarm()
{
    isArmed.store(false);
}

bool LastWordUnkey::armed()
{
    return isArmed.load();
}

void LastWordUnkey::speak()
{
    const qintptr handle = portHandle.load();
    if (!isArmed.load() || handle == -1)
        return;
    writeFrame(handle, frameLength.load());
}

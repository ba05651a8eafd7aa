// SPDX-License-Identifier: GPL-3.0-or-later
#include "pacedline.h"

#include "radioframe.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr int kBitsPerByte = 10; // start bit, eight data bits, stop bit

// A timer for the bulk of a wait, and for its last millisecond the event loop's next turn, so
// that a frame is not taken (or sent) a timer's granularity late.
int timerMs(qint64 waitUs)
{
    return waitUs > 1500 ? int(waitUs / 1000) - 1 : 0;
}
} // namespace

PacedLine::PacedLine(int baud, bool queueReports, QObject *parent)
    : QObject(parent)
    , baud(baud)
    , queueReports(queueReports)
    , inputTimer(new QTimer(this))
    , flushTimer(new QTimer(this))
{
    for (QTimer *timer : {inputTimer, flushTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(inputTimer, &QTimer::timeout, this, &PacedLine::takeArrived);
    connect(flushTimer, &QTimer::timeout, this, &PacedLine::flush);
}

PacedLine::~PacedLine()
{
    notifier.reset();
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
}

bool PacedLine::open(QString *error)
{
    char path[128] = {};
    if (::openpty(&master, &slave, path, nullptr, nullptr) != 0) {
        *error = QStringLiteral("cannot open a pseudo-terminal: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    termios settings {};
    ::tcgetattr(slave, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B115200);
    ::tcsetattr(slave, TCSANOW, &settings);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    name = QString::fromLocal8Bit(path);
    clock.start();
    notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &PacedLine::onReadable);
    return true;
}

qint64 PacedLine::lineTimeUs(int bytes) const
{
    return baud > 0 ? qint64(bytes) * kBitsPerByte * 1'000'000 / baud : 0;
}

// On a paced line a byte reaches the radio one byte time after the one before it, so a frame
// is whole only when its last byte has been carried: 1.04 ms for twelve bytes at 115200 baud.
void PacedLine::onReadable()
{
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0)
        take(QByteArray(buffer, int(n)));
}

void PacedLine::take(const QByteArray &bytes)
{
    if (baud <= 0) {
        emit arrived(bytes);
        return;
    }
    if (onTheLine.isEmpty())
        onTheLineStartUs = nowUs();
    onTheLine.append(bytes);
    takeArrived();
}

bool PacedLine::listen(quint16 port, QString *error)
{
    server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("cannot listen on port %1: %2").arg(port).arg(server->errorString());
        return false;
    }
    connect(server, &QTcpServer::newConnection, this, &PacedLine::onClient);
    return true;
}

quint16 PacedLine::listeningPort() const
{
    return server ? server->serverPort() : 0;
}

// One client at a time, as a bridge to one radio takes: a newer one replaces the one before.
void PacedLine::onClient()
{
    while (QTcpSocket *next = server->nextPendingConnection()) {
        if (client)
            client->deleteLater();
        client = next;
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(client, &QTcpSocket::readyRead, this, [this, next] {
            if (next == client)
                take(client->readAll());
        });
        connect(client, &QTcpSocket::disconnected, this, [this, next] {
            if (next != client)
                return;
            client->deleteLater();
            client = nullptr;
        });
    }
}

void PacedLine::write(const QByteArray &bytes)
{
    if (client) {
        client->write(bytes);
        return;
    }
    // Nobody may be reading: a full line drops what does not fit rather than stall the radio.
    if (::write(master, bytes.constData(), size_t(bytes.size())) < 0)
        emit dropped(QString::fromLocal8Bit(std::strerror(errno)));
}

void PacedLine::takeArrived()
{
    const qint64 now = nowUs();
    const qint64 byteUs = lineTimeUs(1);
    const int carried = int(std::min<qint64>(onTheLine.size(), (now - onTheLineStartUs) / byteUs));
    if (carried > 0) {
        const QByteArray bytes = onTheLine.left(carried);
        onTheLine.remove(0, carried);
        onTheLineStartUs += carried * byteUs;
        emit arrived(bytes);
    }
    if (onTheLine.isEmpty())
        return;
    // Due at the next frame's end, or the next byte's.
    const int end = onTheLine.indexOf(RadioFrame::kEnd);
    const qint64 dueUs = onTheLineStartUs + (end >= 0 ? end + 1 : 1) * byteUs;
    inputTimer->start(timerMs(dueUs - now));
}

void PacedLine::queue(const QByteArray &bytes, int delayMs, bool knobReport)
{
    if (knobReport && !queueReports && !outbox.isEmpty() && outbox.last().knobReport) {
        outbox.last().bytes = bytes;
        flush();
        return;
    }
    const qint64 due = std::max(nowUs() + delayMs * 1000LL, outbox.isEmpty() ? 0 : outbox.last().dueUs);
    outbox.append({due, bytes, knobReport});
    flush();
}

void PacedLine::flush()
{
    const qint64 now = nowUs();
    while (!outbox.isEmpty()) {
        // On a paced line the last byte arrives one line time after the first could start.
        const Pending &next = outbox.first();
        const qint64 arrives = std::max(next.dueUs, lineFreeUs) + lineTimeUs(next.bytes.size());
        if (arrives > now) {
            flushTimer->start(timerMs(arrives - now));
            return;
        }
        lineFreeUs = arrives;
        const QByteArray bytes = outbox.takeFirst().bytes;
        emit sent(bytes);
        write(bytes);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotctldclient.h"

namespace {
// The pause between a drop and the next connection attempt.
constexpr int kRetryMs = 2000;
// Counted from the moment a request is written. Bytes that arrive do not extend it, so a whole
// \dump_state must be in within these two seconds.
constexpr int kAnswerWaitMs = 2000;
using Request = RotctldReader::Request;
} // namespace

RotctldClient::RotctldClient(QObject *parent)
    : QObject(parent)
{
    reconnect.setSingleShot(true);
    reconnect.setInterval(kRetryMs);
    // Reads host and port when it fires, so a retry goes to the place start() was last given.
    connect(&reconnect, &QTimer::timeout, this, [this] { socket.connectToHost(host, port); });
    silence.setSingleShot(true);
    silence.setInterval(kAnswerWaitMs);
    connect(&silence, &QTimer::timeout, this, &RotctldClient::onSilence);
    connect(&socket, &QTcpSocket::connected, this, &RotctldClient::onConnected);
    connect(&socket, &QTcpSocket::readyRead, this, &RotctldClient::onReadable);
    connect(&socket, &QTcpSocket::errorOccurred, this, &RotctldClient::onSocketError);
    // An abort of a connected socket emits disconnected too, so this can run from inside drop(),
    // which then ignores it.
    connect(&socket, &QTcpSocket::disconnected, this,
            [this] { drop(tr("rotctld closed the connection")); });
}

RotctldClient::~RotctldClient()
{
    running = false;
    // Must come before abort(), whose signal would otherwise run drop() and emit lost() from an
    // object being destroyed.
    socket.disconnect(this);
    socket.abort();
}

void RotctldClient::start(const QString &hostName, quint16 portNumber)
{
    host = hostName;
    port = portNumber;
    m_limits = kDefaultLimits; // another rotctld, perhaps another rotator
    running = true;
    m_lostSaid = false;
    socket.connectToHost(host, port);
}

void RotctldClient::stop()
{
    // Cleared before drop(), which would otherwise start the retry timer again. The empty reason
    // keeps lost() from being emitted.
    running = false;
    reconnect.stop();
    drop(QString());
}

void RotctldClient::point(double azimuthDeg, double elevationDeg)
{
    // Two decimals with a point whatever the locale: 123.456 and 7 become "P 123.46 7.00".
    const QByteArray line = "P " + QByteArray::number(azimuthDeg, 'f', 2) + ' '
            + QByteArray::number(elevationDeg, 'f', 2) + '\n';
    // The newest wins: a position not yet on its way is replaced, not queued behind.
    for (auto it = queue.begin() + (onLine ? 1 : 0); it != queue.end(); ++it) {
        // The search skips the front entry while it is on the line, because its bytes are already
        // written. With one P sent and another waiting, a third rewrites the waiting one in place,
        // so at most one P waits.
        if (it->request == Request::Point) {
            it->line = line;
            return;
        }
    }
    send(Request::Point, line);
}

void RotctldClient::readPosition()
{
    // A read already sent or waiting will answer this call too, so polling faster than rotctld
    // answers does not lengthen the queue.
    for (const Pending &pending : queue) {
        if (pending.request == Request::Position)
            return;
    }
    send(Request::Position, "p\n");
}

void RotctldClient::park()
{
    send(Request::Park, "K\n");
}

void RotctldClient::onConnected()
{
    // What a former connection left is cleared before the first request. `up` stays false until
    // the limits arrive, and until then send() lets only this State request through.
    queue.clear();
    onLine = false;
    reader.clear();
    send(Request::State, "\\dump_state\n");
}

void RotctldClient::send(Request request, const QByteArray &line)
{
    if (!up && request != Request::State)
        return; // nothing for a rotator not there; the follower asks again
    queue.push_back({request, line});
    sendNext();
}

void RotctldClient::sendNext()
{
    // Called after each addition to the queue and after each finished answer; whichever call finds
    // the line free sends the front. The entry stays in the queue until finish(), since take()
    // matches the answer to it.
    if (onLine || queue.empty() || socket.state() != QAbstractSocket::ConnectedState)
        return;
    // Nothing was owed: what waits unread came before this request, and is not its answer.
    socket.readAll();
    socket.write(queue.front().line);
    onLine = true;
    // The present limits go along as a start, so a key that \dump_state leaves out keeps its
    // value.
    reader.expect(queue.front().request, m_limits);
    silence.start();
}

void RotctldClient::onReadable()
{
    reader.append(socket.readAll());
    while (const std::optional<RotctldReader::Answer> answer = reader.next()) {
        take(*answer);
        // take() may have dropped the connection, or a slot it called may have stopped the client.
        // Either way the socket is closed and nothing more is to be read.
        if (!socket.isOpen())
            return;
    }
}

void RotctldClient::take(const RotctldReader::Answer &answer)
{
    using Kind = RotctldReader::Answer::Kind;
    // Handled before the queue is looked at, because unreadable input ends the connection whatever
    // was asked.
    if (answer.kind == Kind::Broken) {
        drop(answer.why);
        return;
    }
    if (!onLine || queue.empty())
        return;
    // Copied now, since finish() removes the entry and refused() still needs its text.
    const QByteArray command = queue.front().line.trimmed();
    switch (answer.kind) {
    case Kind::Limits:
        m_limits = answer.limits;
        // Set before ready() is emitted, so that a slot calling point() or readPosition() from it
        // gets past send(). Here as in the other cases finish() runs before the signal, so slots
        // find the queue already moved on.
        up = true;
        m_lostSaid = false;
        finish();
        emit ready(m_limits);
        return;
    case Kind::Done:
        finish();
        return;
    case Kind::Position:
        finish();
        emit position(answer.azimuthDeg, answer.elevationDeg);
        return;
    case Kind::Refused:
        finish();
        emit refused(QString::fromLatin1(command), answer.code);
        return;
    case Kind::Broken:
        return;
    }
}

void RotctldClient::finish()
{
    silence.stop();
    if (!queue.empty())
        queue.pop_front();
    onLine = false;
    // Has to precede sendNext(), which arms the reader for the next request; clearing afterwards
    // would forget that request and its answer would be ignored.
    reader.clear();
    sendNext();
}

void RotctldClient::onSocketError()
{
    drop(socket.errorString());
}

void RotctldClient::onSilence()
{
    drop(tr("rotctld stopped answering"));
}

void RotctldClient::drop(const QString &why)
{
    // abort() below can emit disconnected and lead back here. The guard keeps the first reason as
    // the one told and does the work once.
    if (dropping)
        return;
    dropping = true;
    const bool wasUp = up;
    up = false;
    queue.clear();
    onLine = false;
    silence.stop();
    reader.clear();
    socket.abort();
    dropping = false;
    // A connection that was ready always has its loss told. Failed tries after that are quiet:
    // five refused connections in a row give one lost(), until the limits are read again or
    // start() is called.
    if (!why.isEmpty() && (wasUp || !m_lostSaid)) {
        m_lostSaid = true;
        emit lost(why);
    }
    // Looked at after lost() was emitted, so a slot that calls stop() prevents the retry. A timer
    // already running is left to finish its wait.
    if (running && !reconnect.isActive())
        reconnect.start();
}

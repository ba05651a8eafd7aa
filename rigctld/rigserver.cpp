// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigserver.h"

#include "hamlibrigstate.h"
#include "rigsession.h"

#include <QLoggingCategory>

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcRigServer, "corvane.rigserver")

namespace {
constexpr int kLastWordWait = 2000; // ms a dropped client has to take its last answer

} // namespace

RigServer::RigServer(RigControl *controller, QObject *parent)
    : RigServer(controller, Options {}, parent)
{ }

RigServer::RigServer(RigControl *controller, const Options &options, QObject *parent)
    : QObject(parent)
    , controller(controller)
    , options(options)
    , keys({options.keyedLimit, options.keyDownFloor})
{
    // A key-up nobody asked for: its client is gone, or kept the key down too long. Only a key
    // Corvane put down comes up; the operator's own over from the front panel stays.
    connect(&keys, &KeyOwnership::unkeyWanted, this,
            [this] { released = this->controller->letKeyUp(&releaseId); });
    // Said once it is true: when the radio took the key-up, or that it waits for the radio.
    connect(&keys, &KeyOwnership::limitReached, this, [this] {
        switch (released) {
        case RigControl::KeyRelease::Requested:
            limitReleaseId = releaseId;
            break;
        case RigControl::KeyRelease::Owed:
            emit message(tr("rigctld: a client kept the transmitter keyed for %1. The IC705 is "
                            "away: Corvane un-keys it the moment it is back.")
                                 .arg(limitText()));
            break;
        case RigControl::KeyRelease::NotOurs:
            break;
        }
    });
    connect(controller, &RigControl::unheldKeyLetUp, this, [this] {
        emit message(tr("rigctld: the IC705 came back transmitting, its key held by nobody: "
                        "Corvane un-keyed it."));
    });
    connect(&server, &QTcpServer::newConnection, this, &RigServer::onNewConnection);
    connect(controller, &RigControl::requestFinished, this, &RigServer::onRequestFinished);
}

// Quitting with a client's key down, or its key-down on the way: the transmitter must not stay
// on. The clients are gone first, so that none is served while the key comes up.
RigServer::~RigServer()
{
    disconnect(controller, nullptr, this, nullptr);
    disconnect(&keys, nullptr, nullptr, nullptr);
    server.close();
    for (QTcpSocket *socket : clients.keys()) {
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        delete socket;
    }
    clients.clear();
    if (controller->keyedByCorvane())
        controller->unkeyNow();
}

// The desktop session ends: the key comes up now, in turn, and Corvane works on if the session
// goes on after all.
void RigServer::releaseKeyNow()
{
    if (!keys.held())
        return;
    keys.release(keys.keyHolder());
    controller->letKeyUp(); // answered to nobody
}

bool RigServer::listen(const QHostAddress &address, quint16 port)
{
    server.setMaxPendingConnections(kMaxClients);
    if (!server.listen(address, port))
        return false;
    qCInfo(lcRigServer).noquote() << "Listening on" << server.serverAddress().toString()
                                  << server.serverPort();
    return true;
}

void RigServer::onNewConnection()
{
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        if (clients.size() >= kMaxClients) {
            qCWarning(lcRigServer).noquote() << "Refused" << socket->peerAddress().toString()
                                             << ": already" << kMaxClients << "clients";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Client client;
        client.spare = std::make_shared<SpareReplyChannel>(socket->socketDescriptor());
        clients.insert(socket, client);
        socket->setReadBufferSize(kMaxUnread);
        qCInfo(lcRigServer).noquote() << "Client" << socket->peerAddress().toString()
                                      << socket->peerPort() << "connected";
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this,
                [this, socket] { onDisconnected(socket); });
        emit clientCountChanged(clients.size());
    }
}

// A client gone lets its key up at once. One that only stopped sending (Qt cannot tell the
// two apart) still gets the answers to the lines it sent, as rigctld gives them.
void RigServer::onDisconnected(QTcpSocket *socket)
{
    keys.forget(socket);
    const auto it = clients.find(socket);
    if (it == clients.end())
        return;
    if (socket->error() == QAbstractSocket::RemoteHostClosedError && it->owesAnswers() && it->spare
        && it->spare->valid() && !it->halfClosed) {
        it->halfClosed = true;
        qCInfo(lcRigServer).noquote() << "Client" << socket->peerAddress().toString()
                                      << socket->peerPort() << "stopped sending; answering it";
        serveLines(socket);
        closeIfAnswered(socket);
        return;
    }
    forgetClient(socket);
}

void RigServer::forgetClient(QTcpSocket *socket)
{
    if (!clients.remove(socket))
        return;
    qCInfo(lcRigServer).noquote() << "Client" << socket->peerAddress().toString()
                                  << socket->peerPort() << "left";
    socket->deleteLater();
    emit clientCountChanged(clients.size());
}

void RigServer::closeIfAnswered(QTcpSocket *socket)
{
    const auto it = clients.find(socket);
    if (it == clients.end() || !it->halfClosed)
        return;
    if (!it->owesAnswers())
        forgetClient(socket); // the spare handle closes with it
}

void RigServer::drop(QTcpSocket *socket, const char *why, const QByteArray &lastWord)
{
    qCWarning(lcRigServer).noquote()
            << "Dropped" << socket->peerAddress().toString() << socket->peerPort() << ":" << why;
    // Forgotten now: nothing more it sends is read. The last word still goes out before the
    // connection closes, unless the client reads nothing anyway.
    disconnect(socket, nullptr, this, nullptr);
    clients.remove(socket);
    keys.forget(socket);
    emit clientCountChanged(clients.size());
    if (lastWord.isEmpty()) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kLastWordWait, socket, &QTcpSocket::abort);
    socket->write(lastWord);
    socket->disconnectFromHost();
}

void RigServer::send(QTcpSocket *socket, const QByteArray &bytes)
{
    const auto it = clients.find(socket);
    if (it != clients.end() && it->halfClosed) {
        if (!it->spare->write(bytes)) {
            it->input.clear();
            it->pending.clear();
        }
        return;
    }
    socket->write(bytes);
    // Out now, not at the next turn of the event loop: a client that stops sending right
    // after its line would otherwise lose it when Qt closes the socket.
    socket->flush();
    if (socket->bytesToWrite() > kMaxUnsent)
        drop(socket, "does not read its answers", {});
}

void RigServer::onReadyRead(QTcpSocket *socket)
{
    auto it = clients.find(socket);
    if (it == clients.end())
        return;
    it->input += socket->readAll();
    const int end = it->input.indexOf('\n');
    // A line too long is said to be so below; this is a client asking faster than it reads.
    if (it->input.size() > kMaxUnread && end >= 0 && end <= kMaxLine) {
        drop(socket, "sent too much at once", {});
        return;
    }
    serveLines(socket);
}

// One command at a time per client, the commands of a line in order: while one waits for the
// radio, the next stays in the client's input, and clients that ask faster than the radio
// answers fill it up and are dropped.
void RigServer::serveLines(QTcpSocket *socket)
{
    while (clients.contains(socket)) {
        Client &client = clients[socket];
        if (client.requestId != 0)
            return;
        if (!client.pending.isEmpty()) {
            RigSession(*this, socket).serve(client.pending.takeFirst());
            continue;
        }
        const int end = client.input.indexOf('\n');
        if ((end < 0 && client.input.size() > kMaxLine) || end > kMaxLine) {
            drop(socket, "line too long", RigCommand().report(RigCommand::kInvalid));
            return;
        }
        if (end < 0)
            return;
        const QByteArray line = client.input.left(end);
        client.input.remove(0, end + 1);
        client.pending = RigCommand::parseLine(line);
    }
}

QString RigServer::limitText() const
{
    const auto limit = keys.keyedLimit();
    return limit >= std::chrono::minutes(1)
            ? tr("%n minute(s)", nullptr,
                 int(std::chrono::duration_cast<std::chrono::minutes>(limit).count()))
            : tr("%n second(s)", nullptr,
                 int(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
}

void RigServer::onRequestFinished(int id, RigControl::RequestResult result,
                                  const RequestAnswer &answer)
{
    if (id == limitReleaseId && limitReleaseId != 0) {
        limitReleaseId = 0;
        if (result == RigControl::RequestResult::Done)
            emit message(tr("rigctld: a client kept the transmitter keyed for %1: Corvane "
                            "un-keyed it.")
                                 .arg(limitText()));
        else
            emit message(tr("rigctld: a client kept the transmitter keyed for %1. The IC705 "
                            "did not take the key-up yet: Corvane sends it again as soon as it "
                            "can.")
                                 .arg(limitText()));
    }
    const QPointer<QTcpSocket> socket = waitingFor.take(id);
    if (!socket || !clients.contains(socket))
        return;
    Client &client = clients[socket];
    const RigCommand command = client.waiting;
    client.requestId = 0;
    using Name = RigCommand::Name;
    // A key-down the radio refused, or that found no radio, keyed nothing. One unanswered may
    // have: its client still holds the key.
    if (command.name() == Name::SetPtt && command.arguments().value(0).toInt() != 0
        && result != RigControl::RequestResult::Done && result != RigControl::RequestResult::NoAnswer)
        keys.keyDownFailed(socket);
    RigSession(*this, socket).answer(command, result, answer);
    if (socket && clients.contains(socket)) {
        serveLines(socket);
        closeIfAnswered(socket);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigserver.h"

#include "hamlibrigstate.h"

#include <QLoggingCategory>

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcRigServer, "corvane.rigserver")

namespace {
constexpr int kLastWordWait = 2000; // ms a dropped client has to take its last answer

int replyCode(Corvane::RequestResult result)
{
    switch (result) {
    case Corvane::RequestResult::Done:
        return RigCommand::kOk;
    case Corvane::RequestResult::Refused:
    case Corvane::RequestResult::Rejected:
        return RigCommand::kRejected;
    case Corvane::RequestResult::OutOfRange:
        return RigCommand::kInvalid;
    case Corvane::RequestResult::NoRadio:
        return RigCommand::kIoError;
    case Corvane::RequestResult::NoAnswer:
        return RigCommand::kTimeout;
    }
    return RigCommand::kIoError;
}
} // namespace

RigServer::RigServer(Corvane *controller, QObject *parent)
    : RigServer(controller, Options {}, parent)
{ }

RigServer::RigServer(Corvane *controller, const Options &options, QObject *parent)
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
        case Corvane::KeyRelease::Requested:
            limitReleaseId = releaseId;
            break;
        case Corvane::KeyRelease::Owed:
            emit message(tr("rigctld: a client kept the transmitter keyed for %1. The IC705 is "
                            "away: Corvane un-keys it the moment it is back.")
                                 .arg(limitText()));
            break;
        case Corvane::KeyRelease::NotOurs:
            break;
        }
    });
    connect(controller, &Corvane::unheldKeyLetUp, this, [this] {
        emit message(tr("rigctld: the IC705 came back transmitting, its key held by nobody: "
                        "Corvane un-keyed it."));
    });
    connect(&server, &QTcpServer::newConnection, this, &RigServer::onNewConnection);
    connect(controller, &Corvane::requestFinished, this, &RigServer::onRequestFinished);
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
    const bool asked = it->requestId != 0 || !it->pending.isEmpty() || it->input.contains('\n');
    if (socket->error() == QAbstractSocket::RemoteHostClosedError && asked && it->spare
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
    if (it->requestId == 0 && it->pending.isEmpty() && !it->input.contains('\n'))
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
            serve(socket, client.pending.takeFirst());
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

void RigServer::serve(QTcpSocket *socket, const RigCommand &command)
{
    using Name = RigCommand::Name;
    const bool up = controller->radioUp();
    auto waitFor = [this, socket, &command](int id) {
        clients[socket].requestId = id;
        clients[socket].waiting = command;
        waitingFor.insert(id, socket);
    };

    switch (command.name()) {
    case Name::Empty:
        return;
    case Name::Unknown:
        send(socket, command.report(RigCommand::kNotAvailable));
        return;
    case Name::Quit:
        clients[socket].input.clear(); // nothing after it is served
        clients[socket].pending.clear();
        send(socket, command.report(RigCommand::kOk));
        socket->disconnectFromHost();
        return;
    case Name::CheckVfo:
        // Commands carry no VFO argument here: the downlink is the operating VFO.
        send(socket, command.answer({{"ChkVFO", "0"}}));
        return;
    case Name::DumpState:
        send(socket,
             command.extended()
                     ? command.answer({{"State", HamlibRigState::dumpState(options.ptt).trimmed()}})
                     : HamlibRigState::dumpState(options.ptt));
        return;
    case Name::SetSplitVfo: {
        // Split means the uplink on the other VFO: Hamlib 4.6's clients say VFOB, TX or Sub.
        bool ok = false;
        const int on = command.arguments().value(0).toInt(&ok);
        const QByteArray vfo = command.arguments().value(1).toLower();
        const bool otherVfo = vfo == "vfob" || vfo == "tx" || vfo == "sub" || vfo == "currvfo";
        if (!ok || on < 0 || on > 1 || (on == 1 && !otherVfo))
            send(socket, command.report(RigCommand::kInvalid));
        else if (on == 0 && controller->tracking())
            send(socket, command.report(RigCommand::kNotAvailable)); // Sync needs split
        else
            waitFor(controller->requestSplit(on == 1));
        return;
    }
    case Name::SetMode: {
        // Hamlib's name (PKTUSB is USB with the data mode on) and a passband: above 0 the
        // width of the filter in use, 0 and -1 (normal, no change) keep it.
        const QByteArray name = command.arguments().value(0).toUpper();
        bool ok = false;
        const int passband = command.arguments().value(1).toInt(&ok);
        RadioMode mode = HamlibRigState::modeNamed(name);
        mode.widthHz = std::max(0, passband);
        if (!mode.isValid() || !ok || passband < -1 || passband > 50000)
            send(socket, command.report(RigCommand::kInvalid));
        else
            waitFor(controller->requestSetMode(mode));
        return;
    }
    case Name::SetPtt:
        serveKey(socket, command);
        return;
    case Name::GetLockMode:
        // Hamlib's library asks before every mode set, and takes an error for a lock.
        send(socket, command.answer({{"Locked", "0"}}));
        return;
    case Name::GetPowerStat:
        send(socket, command.answer({{"Power Status", up ? "1" : "0"}}));
        return;
    case Name::GetVfo:
        send(socket, command.answer({{"VFO", clients[socket].onUplink ? "VFOB" : "VFOA"}}));
        return;
    case Name::SetVfo: {
        const QByteArray vfo = command.arguments().value(0).toLower();
        // Hamlib's library selects VFO B around one read or set of it, and selects "currVFO"
        // after it, for it never learnt which VFO was current (no get_vfo): back to the main
        // VFO, as rigctld leaves it, or its next set_freq would land on the uplink.
        if (vfo == "vfob" || vfo == "sub" || vfo == "tx")
            clients[socket].onUplink = true;
        else if (vfo == "vfoa" || vfo == "main" || vfo == "rx" || vfo == "currvfo")
            clients[socket].onUplink = false;
        else {
            send(socket, command.report(RigCommand::kInvalid));
            return;
        }
        send(socket, command.report(RigCommand::kOk));
        return;
    }
    case Name::GetFreq: {
        // VFO B is the other VFO, read as `i` reads it.
        if (clients[socket].onUplink) {
            waitFor(controller->requestUplinkRead());
            return;
        }
        const int hz = controller->rxFrequency();
        if (!up || hz <= 0)
            send(socket, command.report(RigCommand::kIoError));
        else
            send(socket, command.answer({{"Frequency", QByteArray::number(hz)}}));
        return;
    }
    case Name::GetSplitFreq:
        // The other VFO, asked of the radio, split on or off: where rigctld reads it.
        waitFor(controller->requestUplinkRead());
        return;
    case Name::GetSplitVfo:
    case Name::GetPtt:
        // Asked of the radio now: it may have been keyed, or split switched, since last asked.
        waitFor(controller->requestState());
        return;
    case Name::GetMode:
        waitFor(controller->requestMode());
        return;
    case Name::SetFreq:
    case Name::SetSplitFreq: {
        if (command.frequency() < 0) {
            send(socket, command.report(RigCommand::kInvalid));
            return;
        }
        const bool downlink = command.name() == Name::SetFreq && !clients[socket].onUplink;
        if (!downlink && controller->tracking()) {
            refuseUplink(socket, command);
            return;
        }
        waitFor(downlink ? controller->requestDownlink(int(command.frequency()))
                         : controller->requestUplink(int(command.frequency())));
        return;
    }
    }
}

// While tracking the uplink is Sync's, so that two programs never fight over it. WSJT-X's Split
// "Rig" sets it before each transmission and stops at the refusal with its "Rig Control Error":
// the operator is told here why, once for each client.
void RigServer::refuseUplink(QTcpSocket *socket, const RigCommand &command)
{
    send(socket, command.report(RigCommand::kRejected));
    if (std::exchange(clients[socket].toldUplinkIsSyncs, true))
        return;
    emit message(tr("rigctld: the uplink is Sync's. In WSJT-X: Split None."));
}

// Hamlib's 1, 2 and 3 (mic, data) all key; 0 un-keys. Whoever keys last holds the key from
// this moment, and whoever un-keys ends it; an un-key is never refused.
void RigServer::serveKey(QTcpSocket *socket, const RigCommand &command)
{
    bool ok = false;
    const int value = command.arguments().value(0).toInt(&ok);
    if (!options.ptt) {
        send(socket, command.report(RigCommand::kNotAvailable));
        return;
    }
    if (!ok || value < 0 || value > 3) {
        send(socket, command.report(RigCommand::kInvalid));
        return;
    }
    if (value == 0) {
        keys.release(socket);
    } else if (clients[socket].halfClosed) {
        // Gone as far as the key goes: nobody would be there to let it up.
        send(socket, command.report(RigCommand::kRejected));
        return;
    } else if (const KeyOwnership::Claim claim = keys.claim(socket);
               claim != KeyOwnership::Claim::Accepted) {
        qCInfo(lcRigServer) << "Key-down refused:" << claim;
        send(socket, command.report(RigCommand::kRejected));
        // What WSJT-X calls "Command rejected by the rig", said here too.
        emit message(claim == KeyOwnership::Claim::TooSoon
                             ? tr("rigctld: a client keyed again too soon after its last "
                                  "key-down, and Corvane refused it.")
                             : tr("rigctld: a client's key was let up at the limit of %1; "
                                  "Corvane refuses its key-down until it un-keys.")
                                       .arg(limitText()));
        return;
    }
    const int id = controller->requestPtt(value != 0);
    clients[socket].requestId = id;
    clients[socket].waiting = command;
    waitingFor.insert(id, socket);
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

void RigServer::onRequestFinished(int id, Corvane::RequestResult result,
                                  const RequestAnswer &answer)
{
    if (id == limitReleaseId && limitReleaseId != 0) {
        limitReleaseId = 0;
        if (result == Corvane::RequestResult::Done)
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
        && result != Corvane::RequestResult::Done && result != Corvane::RequestResult::NoAnswer)
        keys.keyDownFailed(socket);
    if (result != Corvane::RequestResult::Done) {
        send(socket, command.report(replyCode(result)));
    } else if (command.name() == Name::GetPtt) {
        send(socket, command.answer({{"PTT", answer.state && answer.state->keyed() ? "1" : "0"}}));
    } else if (command.name() == Name::GetSplitVfo) {
        const bool split = answer.state && answer.state->splitOn();
        send(socket,
             command.answer({{"Split", split ? "1" : "0"}, {"TX VFO", split ? "VFOB" : "VFOA"}}));
    } else if (command.name() == Name::GetSplitFreq) {
        send(socket, command.answer({{"TX Frequency", QByteArray::number(answer.hz.value_or(0))}}));
    } else if (command.name() == Name::GetFreq) {
        send(socket, command.answer({{"Frequency", QByteArray::number(answer.hz.value_or(0))}}));
    } else if (command.name() == Name::GetMode) {
        const HamlibRigState::Named named
                = HamlibRigState::nameOf(answer.mode.value_or(RadioMode {}));
        const QList<RigCommand::Value> values {{"Mode", named.name},
                                               {"Passband", QByteArray::number(named.passbandHz)}};
        send(socket, command.answer(values));
    } else {
        send(socket, command.report(RigCommand::kOk));
    }
    if (socket && clients.contains(socket)) {
        serveLines(socket);
        closeIfAnswered(socket);
    }
}

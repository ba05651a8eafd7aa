// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rigcontrol.h"
#include "keyownership.h"
#include "rigcommand.h"
#include "sparereplychannel.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <memory>

class QTcpSocket;

// What the operator allows the rig server's clients.
struct RigServerOptions
{
    // Whether clients may key the transmitter (T). Off, T is refused and \dump_state says there
    // is no CAT PTT, so that Hamlib's clients do not send it for VOX or a foot switch.
    bool ptt = true;
    // How long a client may hold the key down before Corvane lets it up, and how soon after
    // one key-down the next may come.
    std::chrono::milliseconds keyedLimit = std::chrono::minutes(10);
    std::chrono::milliseconds keyDownFloor = KeyOwnership::Limits().keyDownFloor;
};

// Serves Hamlib's network rig protocol (rigctld's) on a TCP port, so that a logger, Gpredict or
// WSJT-X can read and set the radio while Corvane owns its only CI-V port. Reads come from what
// the controller knows or asks the radio; sets go through the controller, one at a time and
// under the same checks as the knob. Several clients at once; none can stall the others, the
// window or a retune: every socket is read from the event loop, and a client that sends too
// much, too long a line, or does not read its answers is disconnected.
class RigServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxClients = 16;
    static constexpr int kMaxLine = 256; // bytes; the longest real command is some 40
    static constexpr int kMaxUnread = 4096; // bytes a client may send ahead of its answers
    static constexpr qint64 kMaxUnsent = 256 * 1024; // bytes of answers a client leaves unread

    using Options = RigServerOptions;

    explicit RigServer(RigControl *controller, QObject *parent = nullptr);
    RigServer(RigControl *controller, const Options &options, QObject *parent = nullptr);
    ~RigServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return server.errorString(); }
    QHostAddress address() const { return server.serverAddress(); }
    quint16 port() const { return server.serverPort(); }
    int clientCount() const { return clients.size(); }

    // Lets a client's key up now, in turn: the desktop session is ending.
    void releaseKeyNow();

signals:
    void clientCountChanged(int count);
    // Something the operator must know, for the status bar.
    void message(QString text);

private:
    friend class RigSession; // one client's protocol, over this server's connection and key

    struct Client
    {
        QByteArray input;
        QList<RigCommand> pending; // the rest of the line being served
        int requestId = 0; // the controller's request this client waits for, or 0
        RigCommand waiting; // the command that request answers
        // The VFO this client's f and F address (V): VFO A is the downlink, the radio's
        // operating VFO; VFO B the uplink. Hamlib's client selects B around a split read.
        bool onUplink = false;
        bool toldUplinkIsSyncs = false; // the operator was told why its uplink was refused
        // Its sending side shut down: what it asked is still answered, through `spare`, and
        // then the connection closes. Nothing it asked keys the transmitter any more.
        bool halfClosed = false;
        std::shared_ptr<SpareReplyChannel> spare;

        // Something it sent still waits for its answer: a request, a line's commands, a line.
        bool owesAnswers() const
        {
            return requestId != 0 || !pending.isEmpty() || input.contains('\n');
        }
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void onDisconnected(QTcpSocket *socket);
    void forgetClient(QTcpSocket *socket);
    // A half-closed client with nothing left to answer is closed.
    void closeIfAnswered(QTcpSocket *socket);
    void serveLines(QTcpSocket *socket);
    void onRequestFinished(int id, RigControl::RequestResult result, const RequestAnswer &answer);
    void drop(QTcpSocket *socket, const char *why, const QByteArray &lastWord);
    void send(QTcpSocket *socket, const QByteArray &bytes);
    // The keyed limit as the operator reads it: "10 minutes".
    QString limitText() const;

    RigControl *controller;
    QTcpServer server;
    QHash<QTcpSocket *, Client> clients;
    QHash<int, QPointer<QTcpSocket>> waitingFor; // request id -> its client
    Options options;
    KeyOwnership keys;
    RigControl::KeyRelease released = RigControl::KeyRelease::NotOurs; // the last key-up nobody asked
    int releaseId = 0; // its request, when it was sent
    int limitReleaseId = 0; // the key-up at the limit, said once the radio took it
};

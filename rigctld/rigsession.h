// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rigcommand.h"
#include "rigcontrol.h"
#include "rigserver.h"

class QTcpSocket;

// One client's side of Hamlib's rig protocol: what each of its commands does (answered from
// what the controller knows, or asked of it in turn), and the radio's answer to what it asked,
// in rigctld's words. The server owns the connection, its lines and the key's ownership; this
// is the protocol for one client, made for each command it serves.
class RigSession
{
public:
    RigSession(RigServer &server, QTcpSocket *socket);

    void serve(const RigCommand &command);
    void answer(const RigCommand &command, RigControl::RequestResult result,
                const RequestAnswer &answer);

private:
    RigServer::Client &client();
    void send(const QByteArray &bytes);
    // While tracking the uplink is Sync's: refused, and the operator told why, once.
    void refuseUplink(const RigCommand &command);
    void serveKey(const RigCommand &command);

    RigServer &server;
    QTcpSocket *socket;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigsession.h"

#include "hamlibrigstate.h"
#include "rigserver.h"

#include <QLoggingCategory>
#include <QTcpSocket>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcRigServer)

namespace {
int replyCode(RigControl::RequestResult result)
{
    switch (result) {
    case RigControl::RequestResult::Done:
        return RigCommand::kOk;
    case RigControl::RequestResult::Refused:
    case RigControl::RequestResult::Rejected:
        return RigCommand::kRejected;
    case RigControl::RequestResult::OutOfRange:
        return RigCommand::kInvalid;
    case RigControl::RequestResult::NoRadio:
        return RigCommand::kIoError;
    case RigControl::RequestResult::NoAnswer:
        return RigCommand::kTimeout;
    }
    return RigCommand::kIoError;
}
} // namespace

RigSession::RigSession(RigServer &server, QTcpSocket *socket)
    : server(server)
    , socket(socket)
{ }

RigServer::Client &RigSession::client()
{
    return server.clients[socket];
}

void RigSession::send(const QByteArray &bytes)
{
    server.send(socket, bytes);
}

void RigSession::serve(const RigCommand &command)
{
    using Name = RigCommand::Name;
    const bool up = server.controller->radioUp();
    auto waitFor = [this, &command](int id) {
        client().requestId = id;
        client().waiting = command;
        server.waitingFor.insert(id, socket);
    };

    switch (command.name()) {
    case Name::Empty:
        return;
    case Name::Unknown:
        send(command.report(RigCommand::kNotAvailable));
        return;
    case Name::Quit:
        client().input.clear(); // nothing after it is served
        client().pending.clear();
        send(command.report(RigCommand::kOk));
        socket->disconnectFromHost();
        return;
    case Name::CheckVfo:
        // Commands carry no VFO argument here: the downlink is the operating VFO.
        send(command.answer({{"ChkVFO", "0"}}));
        return;
    case Name::DumpState:
        send(command.extended() ? command.answer(
                     {{"State", HamlibRigState::dumpState(server.options.ptt).trimmed()}})
                                : HamlibRigState::dumpState(server.options.ptt));
        return;
    case Name::SetSplitVfo: {
        // Split means the uplink on the other VFO: Hamlib 4.6's clients say VFOB, TX or Sub.
        bool ok = false;
        const int on = command.arguments().value(0).toInt(&ok);
        const QByteArray vfo = command.arguments().value(1).toLower();
        const bool otherVfo = vfo == "vfob" || vfo == "tx" || vfo == "sub" || vfo == "currvfo";
        if (!ok || on < 0 || on > 1 || (on == 1 && !otherVfo))
            send(command.report(RigCommand::kInvalid));
        else if (on == 0 && server.controller->tracking())
            send(command.report(RigCommand::kNotAvailable)); // Sync needs split
        else
            waitFor(server.controller->requestSplit(on == 1));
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
            send(command.report(RigCommand::kInvalid));
        else
            waitFor(server.controller->requestSetMode(mode));
        return;
    }
    case Name::SetPtt:
        serveKey(command);
        return;
    case Name::GetLockMode:
        // Hamlib's library asks before every mode set, and takes an error for a lock.
        send(command.answer({{"Locked", "0"}}));
        return;
    case Name::GetPowerStat:
        send(command.answer({{"Power Status", up ? "1" : "0"}}));
        return;
    case Name::GetVfo:
        send(command.answer({{"VFO", client().onUplink ? "VFOB" : "VFOA"}}));
        return;
    case Name::SetVfo: {
        const QByteArray vfo = command.arguments().value(0).toLower();
        // Hamlib's library selects VFO B around one read or set of it, and selects "currVFO"
        // after it, for it never learnt which VFO was current (no get_vfo): back to the main
        // VFO, as rigctld leaves it, or its next set_freq would land on the uplink.
        if (vfo == "vfob" || vfo == "sub" || vfo == "tx")
            client().onUplink = true;
        else if (vfo == "vfoa" || vfo == "main" || vfo == "rx" || vfo == "currvfo")
            client().onUplink = false;
        else {
            send(command.report(RigCommand::kInvalid));
            return;
        }
        send(command.report(RigCommand::kOk));
        return;
    }
    case Name::GetFreq: {
        // VFO B is the other VFO, read as `i` reads it.
        if (client().onUplink) {
            waitFor(server.controller->requestUplinkRead());
            return;
        }
        const int hz = server.controller->rxFrequency();
        if (!up || hz <= 0)
            send(command.report(RigCommand::kIoError));
        else
            send(command.answer({{"Frequency", QByteArray::number(hz)}}));
        return;
    }
    case Name::GetSplitFreq:
        // The other VFO, asked of the radio, split on or off: where rigctld reads it.
        waitFor(server.controller->requestUplinkRead());
        return;
    case Name::GetSplitVfo:
    case Name::GetPtt:
        // Asked of the radio now: it may have been keyed, or split switched, since last asked.
        waitFor(server.controller->requestState());
        return;
    case Name::GetMode:
        waitFor(server.controller->requestMode());
        return;
    case Name::SetFreq:
    case Name::SetSplitFreq: {
        if (command.frequency() < 0) {
            send(command.report(RigCommand::kInvalid));
            return;
        }
        const bool downlink = command.name() == Name::SetFreq && !client().onUplink;
        if (!downlink && server.controller->tracking()) {
            refuseUplink(command);
            return;
        }
        waitFor(downlink ? server.controller->requestDownlink(int(command.frequency()))
                         : server.controller->requestUplink(int(command.frequency())));
        return;
    }
    }
}

// While tracking the uplink is Sync's, so that two programs never fight over it. WSJT-X's Split
// "Rig" sets it before each transmission and stops at the refusal with its "Rig Control Error":
// the operator is told here why, once for each client.
void RigSession::refuseUplink(const RigCommand &command)
{
    send(command.report(RigCommand::kRejected));
    if (std::exchange(client().toldUplinkIsSyncs, true))
        return;
    // What each client that sets the uplink can change so that it does not: WSJT-X's Split,
    // Gpredict's radio type (its Duplex sets the uplink on every turn).
    emit server.message(RigServer::tr("rigctld: the uplink is Sync's while it tracks. In WSJT-X: "
                                      "Split None; in Gpredict: radio type RX only."));
}

// Hamlib's 1, 2 and 3 (mic, data) all key; 0 un-keys. Whoever keys last holds the key from
// this moment, and whoever un-keys ends it; an un-key is never refused.
void RigSession::serveKey(const RigCommand &command)
{
    bool ok = false;
    const int value = command.arguments().value(0).toInt(&ok);
    if (!server.options.ptt) {
        send(command.report(RigCommand::kNotAvailable));
        return;
    }
    if (!ok || value < 0 || value > 3) {
        send(command.report(RigCommand::kInvalid));
        return;
    }
    if (value == 0) {
        server.keys.release(socket);
    } else if (client().halfClosed) {
        // Gone as far as the key goes: nobody would be there to let it up.
        send(command.report(RigCommand::kRejected));
        return;
    } else if (const KeyOwnership::Claim claim = server.keys.claim(socket);
               claim != KeyOwnership::Claim::Accepted) {
        qCInfo(lcRigServer) << "Key-down refused:" << claim;
        send(command.report(RigCommand::kRejected));
        // What WSJT-X calls "Command rejected by the rig", said here too.
        emit server.message(
                claim == KeyOwnership::Claim::TooSoon
                        ? RigServer::tr("rigctld: a client keyed again too soon after its last "
                                        "key-down, and Corvane refused it.")
                        : RigServer::tr("rigctld: a client's key was let up at the limit of %1; "
                                        "Corvane refuses its key-down until it un-keys.")
                                  .arg(server.limitText()));
        return;
    }
    const int id = server.controller->requestPtt(value != 0);
    client().requestId = id;
    client().waiting = command;
    server.waitingFor.insert(id, socket);
}

// The radio's answer to what this client asked, in rigctld's words.
void RigSession::answer(const RigCommand &command, RigControl::RequestResult result,
                        const RequestAnswer &answer)
{
    using Name = RigCommand::Name;
    if (result != RigControl::RequestResult::Done) {
        send(command.report(replyCode(result)));
    } else if (command.name() == Name::GetPtt) {
        send(command.answer({{"PTT", answer.state && answer.state->keyed() ? "1" : "0"}}));
    } else if (command.name() == Name::GetSplitVfo) {
        const bool split = answer.state && answer.state->splitOn();
        send(command.answer({{"Split", split ? "1" : "0"}, {"TX VFO", split ? "VFOB" : "VFOA"}}));
    } else if (command.name() == Name::GetSplitFreq) {
        send(command.answer({{"TX Frequency", QByteArray::number(answer.hz.value_or(0))}}));
    } else if (command.name() == Name::GetFreq) {
        send(command.answer({{"Frequency", QByteArray::number(answer.hz.value_or(0))}}));
    } else if (command.name() == Name::GetMode) {
        const HamlibRigState::Named named
                = HamlibRigState::nameOf(answer.mode.value_or(RadioMode {}));
        const QList<RigCommand::Value> values {{"Mode", named.name},
                                               {"Passband", QByteArray::number(named.passbandHz)}};
        send(command.answer(values));
    } else {
        send(command.report(RigCommand::kOk));
    }
}

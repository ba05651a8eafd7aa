// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civexchange.h"
#include "corvane.h"

#include <QList>

// What other programs ask of the radio through Corvane (the rig server's clients): queued in
// order, refused at once where they cannot be served, and served in the controller's turns
// through its exchange, each answered exactly once by Corvane::requestFinished, never from
// inside the call that asked. A read of the state is answered by the check under way, if
// there is one: nothing is fresher. Part of the controller, which owns it.
class ClientRequests
{
public:
    enum class Kind { Downlink, Uplink, Mode, State, Ptt, Split, SetMode };

    explicit ClientRequests(Corvane &controller)
        : controller(controller)
    { }

    int add(Kind kind, int hz);
    // Whether a request waits; with `keyingOnly`, one that keys or reads the state, which
    // writes to neither VFO.
    bool waiting(bool keyingOnly = false) const;
    bool downlinkDeferred() const { return deferredDownlink != -1; }
    // Serves the first waiting request (of those `keyingOnly` picks); the controller is Idle
    // and gives it the turn.
    void serveFirst(bool keyingOnly = false);
    // The radio's answers to a check asked for anything: the state reads waiting on it are
    // answered with `value` (bit 0 transmitting, bit 1 split on), or failed without a value.
    void answerStateReads(int value);
    void failStateReads(Corvane::RequestResult result);
    // The radio is gone: everything waiting fails.
    void failAll();
    // The key is up again: a downlink a client set while the radio transmitted goes to it now,
    // the latest one.
    void keyUp();

private:
    struct Request
    {
        int id;
        Kind kind;
        int hz;
    };
    using Outcome = CivExchange::Outcome;

    void onChecked(const Outcome &outcome);
    void onModeRead(const Outcome &outcome);
    // Sets the mode asked for, keeping the filter in use (read first), with its data mode and,
    // where asked, the filter's width.
    void setMode(const Outcome &current);
    void onServed(const Outcome &outcome);
    void finish(Corvane::RequestResult result, int value = -1);
    void finishLater(int id, Corvane::RequestResult result, int value = -1);
    void deferDownlink(int id, int hz);

    Corvane &controller;
    QList<Request> requests; // the first is under way while the controller is Serving
    QList<int> stateReads; // state reads the check under way answers
    int lastId = 0;
    int deferredDownlink = -1; // set by a client while the radio transmitted, or -1
};

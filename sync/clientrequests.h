// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civexchange.h"
#include "radiostate.h"
#include "requestanswer.h"

#include <QList>
#include <QObject>

// How a client's request ended.
enum class RequestResult {
    Done,
    Refused, // the radio said no (NAK)
    Rejected, // not now: the radio transmits, or the uplink is Sync's while tracking
    OutOfRange, // a frequency the radio cannot tune, or outside the tracked window
    NoRadio,
    NoAnswer,
};

// What other programs ask of the radio through Corvane (the rig server's clients): queued in
// order, refused at once where they cannot be served, and served in the controller's turns
// through its exchange, each answered exactly once by `finished`, never from inside the call
// that asked. A read of the state is answered by the check under way, if there is one: nothing
// is fresher. Owned by the controller, which it sees only through Controller.
class ClientRequests : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Downlink, Uplink, Mode, State, Ptt, Split, SetMode, UplinkRead };

    // The controller, as far as the clients' requests need it.
    class Controller
    {
    public:
        virtual ~Controller() = default;
        // The one door a request asks the radio through, inside the turn the controller gave it
        // (between `serving` and `served`): the controller's scheduler decides *when* a request
        // goes, and nothing else is on the line then; the request itself decides *what*, its
        // check and its set or read, because what a client asks has its own frames (02, 04,
        // 1A 06 and the like) that Sync never sends. Every set still goes out right after its
        // own state check, in the same turn.
        virtual CivExchange &radio() = 0;
        virtual bool radioUp() const = 0;
        // Whether a state check is on the line now: a state read waits for its answer.
        virtual bool checking() const = 0;
        virtual bool tracking() const = 0;
        // Whether it transmits and whether split is on, as the last check said.
        virtual RadioState lastState() const = 0;
        // The uplink as last read or written, Hz.
        virtual int heldUplink() const = 0;
        // Whether a downlink may be set while tracking.
        virtual bool acceptsDownlink(int hz) const = 0;
        // The radio's answer to a check a request asked, taken as the controller's own.
        virtual void takeState(const CivExchange::Outcome &outcome) = 0;
        // What a served request changed on the radio.
        virtual void downlinkSet(int hz) = 0;
        virtual void uplinkSet(int hz) = 0;
        virtual void keySet(bool keyed) = 0;
        // A key-down of the client's goes to the radio now; or the radio refused it.
        virtual void keyDownGoing() = 0;
        virtual void keyDownRefused() = 0;
        virtual void splitSet(bool on) = 0;
        virtual void watchForKeyUp() = 0;
        // The radio is the request's from this call to the next `served`.
        virtual void serving() = 0;
        virtual void served() = 0;
        // A request waits: the controller gives it a turn when it has one.
        virtual void requestWaiting() = 0;
    };

    explicit ClientRequests(Controller &controller, QObject *parent = nullptr)
        : QObject(parent)
        , controller(controller)
    { }

    int add(Kind kind, int value);
    // Whether a request waits; with `keyingOnly`, one that keys or reads the state, which
    // writes to neither VFO.
    bool waiting(bool keyingOnly = false) const;
    bool downlinkDeferred() const { return deferredDownlink != -1; }
    // Whether a key-down waits its turn, or is under way.
    bool keyDownWaiting() const;
    // Serves the first waiting request (of those `keyingOnly` picks); the controller is Idle
    // and gives it the turn.
    void serveFirst(bool keyingOnly = false);
    // The radio's answers to a check asked for anything: the state reads waiting on it are
    // answered with `state`, or failed without one.
    void answerStateReads(const RadioState &state);
    void failStateReads(RequestResult result);
    // The radio is gone: everything waiting fails.
    void failAll();
    // The key is up again: a downlink a client set while the radio transmitted goes to it now,
    // the latest one.
    void keyUp();

signals:
    void finished(int id, RequestResult result, const RequestAnswer &answer);

private:
    struct Request
    {
        int id;
        Kind kind;
        int value;
    };
    using Outcome = CivExchange::Outcome;

    void onChecked(const Outcome &outcome);
    void onModeRead(const Outcome &outcome);
    void onUplinkRead(const Outcome &outcome);
    // Sets the mode asked for, keeping the filter in use (read first), with its data mode and,
    // where asked, the filter's width.
    void setMode(const Outcome &current);
    void onServed(const Outcome &outcome);
    void finish(RequestResult result, const RequestAnswer &answer = {});
    void finishLater(int id, RequestResult result, const RequestAnswer &answer = {});
    void deferDownlink(int id, int hz);

    Controller &controller;
    QList<Request> requests; // the first is under way while the controller serves it
    QList<int> stateReads; // state reads the check under way answers
    int lastId = 0;
    int deferredDownlink = -1; // set by a client while the radio transmitted, or -1
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clientrequests.h"

#include "ic705modes.h"
#include "radiomode.h"
#include "trackingrule.h"

#include <algorithm>
#include <utility>

namespace {
using Command = CivCodec::Command;
using Status = CivExchange::Outcome::Status;
using Result = RequestResult;

Result resultOf(Status status)
{
    return status == Status::Refused ? Result::Refused : Result::NoAnswer;
}
} // namespace

// What can be refused at once is, but still from the event loop: the caller gets its id first.
int ClientRequests::add(Kind kind, int hz)
{
    const int id = ++lastId;
    const bool sets = kind == Kind::Downlink || kind == Kind::Uplink;
    Controller &c = controller;
    if (!c.radioUp())
        finishLater(id, Result::NoRadio);
    else if (sets && !TrackingRule::inCoverage(hz))
        finishLater(id, Result::OutOfRange);
    else if (kind == Kind::SetMode && hz < 0)
        finishLater(id, Result::OutOfRange);
    else if (kind == Kind::Uplink && c.tracking())
        finishLater(id, Result::Rejected);
    else if (kind == Kind::Downlink && c.tracking() && !c.acceptsDownlink(hz))
        finishLater(id, Result::OutOfRange);
    else if (kind == Kind::Downlink && c.lastState().keyed())
        deferDownlink(id, hz);
    else if (kind == Kind::State && c.checking())
        stateReads.append(id);
    else {
        requests.append({id, kind, hz});
        QMetaObject::invokeMethod(
                this, [this] { controller.requestWaiting(); }, Qt::QueuedConnection);
    }
    return id;
}

// A read of the mode goes straight to the radio; everything else starts with the state check,
// for nothing is written while the radio transmits.
namespace {
bool writesNoVfo(ClientRequests::Kind kind)
{
    return kind == ClientRequests::Kind::Ptt || kind == ClientRequests::Kind::State;
}
} // namespace

bool ClientRequests::waiting(bool keyingOnly) const
{
    return std::any_of(requests.cbegin(), requests.cend(), [keyingOnly](const Request &r) {
        return !keyingOnly || writesNoVfo(r.kind);
    });
}

void ClientRequests::serveFirst(bool keyingOnly)
{
    // The first that may go now comes to the front: the one under way is always the first.
    if (keyingOnly) {
        const auto it = std::find_if(requests.begin(), requests.end(),
                                     [](const Request &r) { return writesNoVfo(r.kind); });
        if (it == requests.end())
            return;
        const Request request = *it;
        requests.erase(it);
        requests.prepend(request);
    }
    controller.serving();
    if (requests.first().kind == Kind::Mode) {
        controller.radio().ask({{Command::ReadMode}, {Command::ReadDataMode}},
                               [this](const Outcome &outcome) { onModeRead(outcome); });
    } else {
        controller.radio().ask(CivExchange::stateCheck(),
                               [this](const Outcome &outcome) { onChecked(outcome); });
    }
}

// The mode with its data mode, then, where the radio has a width command for it, the width of
// the filter in use: what the passband really is, not what the filter's number usually means.
void ClientRequests::onModeRead(const Outcome &outcome)
{
    if (outcome.status != Status::Answered) {
        finish(resultOf(outcome.status));
        return;
    }
    const int modeAndFilter = outcome.value(CivCodec::Kind::Mode);
    RadioMode read;
    read.mode = modeAndFilter >> 8;
    read.filter = modeAndFilter & 0xFF;
    read.data = std::max(0, outcome.value(CivCodec::Kind::DataMode) >> 8);
    // FM's, WFM's and D-STAR's filters have fixed widths the radio does not say.
    const Ic705Mode *known = Ic705Modes::find(read.mode);
    if (!known || !known->widthIsRead()) {
        finish(Result::Done, {std::nullopt, read, std::nullopt});
        return;
    }
    controller.radio().ask({{Command::ReadFilterWidth}}, [=](const Outcome &width) {
        RadioMode withWidth = read;
        if (width.status == Status::Answered)
            withWidth.widthHz = std::clamp(
                    CivCodec::filterWidthHz(CivCodec::Mode(read.mode),
                                            width.value(CivCodec::Kind::FilterWidth)),
                    0, RadioMode::kWidestHz);
        finish(Result::Done, {std::nullopt, withWidth, std::nullopt});
    });
}

void ClientRequests::setMode(const Outcome &current)
{
    if (current.status != Status::Answered) {
        finish(resultOf(current.status));
        return;
    }
    const RadioMode asked = RadioMode::fromValue(requests.first().value);
    const int mode = asked.mode;
    const int data = asked.data;
    const int widthHz = asked.widthHz;
    const int filter = current.value(CivCodec::Kind::Mode) & 0xFF;
    QList<CivExchange::Question> sets {{Command::SetMode, mode * 256 + filter},
                                       {Command::SetDataMode, data != 0 ? data * 256 + filter : 0}};
    if (widthHz > 0 && mode != int(CivCodec::Mode::Fm))
        sets.append({Command::SetFilterWidth,
                     CivCodec::filterWidthIndex(CivCodec::Mode(mode), widthHz)});
    controller.radio().ask(sets, [this](const Outcome &outcome) { onServed(outcome); });
}

// The checks made when the request came are made again: Sync may have been pressed meanwhile.
void ClientRequests::onChecked(const Outcome &outcome)
{
    if (outcome.status != Status::Answered) {
        finish(resultOf(outcome.status));
        return;
    }
    Controller &c = controller;
    c.takeState(outcome);
    const RadioState radio = c.lastState();
    const Request request = requests.first();
    const auto ask = [this](const QList<CivExchange::Question> &questions, auto then) {
        controller.radio().ask(questions, [this, then](const Outcome &o) { (this->*then)(o); });
    };
    if (request.kind == Kind::State) {
        finish(Result::Done, {std::nullopt, std::nullopt, radio});
    } else if (request.kind == Kind::UplinkRead) {
        // Keyed, a radio that swaps its VFOs' roles answers 25 01 with the receive VFO: the
        // uplink is what Corvane last had of it.
        if (!radio.receiving())
            finish(Result::Done, {c.heldUplink(), std::nullopt, std::nullopt});
        else
            ask({{Command::ReadUnselectedFrequency}}, &ClientRequests::onUplinkRead);
    } else if (request.kind == Kind::Ptt) {
        // Keying waits for its turn, after the retune under way; un-keying is never refused.
        // Keyed already, by the operator himself perhaps: nothing is Corvane's to let up.
        if (request.value == 1 && radio.keyed()) {
            finish(Result::Done);
            return;
        }
        if (request.value == 1)
            c.keyDownGoing();
        ask({{Command::SetTransmitState, request.value}}, &ClientRequests::onServed);
    } else if (request.kind == Kind::SetMode) {
        if (!radio.receiving())
            finish(Result::Rejected);
        else
            ask({{Command::ReadMode}}, &ClientRequests::setMode);
    } else if (request.kind == Kind::Split) {
        // Split as asked already: nothing to write. Tracking needs it on; the radio is not
        // switched while it transmits.
        if (radio.split == (request.value == 1))
            finish(Result::Done);
        else if (c.tracking() || !radio.receiving())
            finish(Result::Rejected);
        else
            ask({{Command::SetSplit, request.value}}, &ClientRequests::onServed);
    } else if (request.kind == Kind::Downlink && radio.keyed()
               && !(c.tracking() && !c.acceptsDownlink(request.value))) {
        requests.removeFirst();
        deferDownlink(request.id, request.value);
        c.served();
    } else if (!radio.receiving() || (request.kind == Kind::Uplink && c.tracking())) {
        finish(Result::Rejected);
    } else if (request.kind == Kind::Downlink && c.tracking()
               && !c.acceptsDownlink(request.value)) {
        finish(Result::OutOfRange);
    } else {
        const Command set = request.kind == Kind::Downlink ? Command::SetOperatingFrequency
                                                           : Command::SetUnselectedFrequency;
        ask({{set, request.value}}, &ClientRequests::onServed);
    }
}

void ClientRequests::onUplinkRead(const Outcome &outcome)
{
    const int hz = outcome.value(CivCodec::Kind::UnselectedFrequency);
    if (outcome.status != Status::Answered || hz <= 0) {
        finish(resultOf(outcome.status == Status::Answered ? Status::Refused : outcome.status));
        return;
    }
    finish(Result::Done, {hz, std::nullopt, std::nullopt});
}

void ClientRequests::onServed(const Outcome &outcome)
{
    if (outcome.status == Status::Refused && requests.first().kind == Kind::Ptt
        && requests.first().value == 1)
        controller.keyDownRefused();
    if (outcome.status != Status::Answered) {
        finish(resultOf(outcome.status));
        return;
    }
    const Request request = requests.first();
    switch (request.kind) {
    case Kind::Downlink:
        controller.downlinkSet(request.value);
        break;
    case Kind::Uplink:
        controller.uplinkSet(request.value);
        break;
    case Kind::Ptt:
        controller.keySet(request.value == 1);
        break;
    case Kind::Split:
        controller.splitSet(request.value == 1);
        break;
    case Kind::Mode: // read in onModeRead
    case Kind::UplinkRead:
    case Kind::State:
    case Kind::SetMode:
        break;
    }
    finish(Result::Done);
}

// A downlink set while the radio transmits is taken, and goes to the radio at key-up: a
// client that follows Doppler (Gpredict) must not count every set during an over as an error.
void ClientRequests::deferDownlink(int id, int hz)
{
    deferredDownlink = hz;
    controller.watchForKeyUp();
    finishLater(id, Result::Done);
}

bool ClientRequests::keyDownWaiting() const
{
    return std::any_of(requests.begin(), requests.end(), [](const Request &request) {
        return request.kind == Kind::Ptt && request.value == 1;
    });
}

void ClientRequests::keyUp()
{
    const int hz = std::exchange(deferredDownlink, -1);
    if (hz != -1)
        add(Kind::Downlink, hz); // answered to nobody: its client was answered when it asked
}

void ClientRequests::answerStateReads(const RadioState &state)
{
    for (const int id : std::exchange(stateReads, {}))
        finishLater(id, Result::Done, {std::nullopt, std::nullopt, state});
}

void ClientRequests::failStateReads(Result result)
{
    for (const int id : std::exchange(stateReads, {}))
        finishLater(id, result);
}

void ClientRequests::failAll()
{
    failStateReads(Result::NoRadio);
    for (const Request &request : std::exchange(requests, {}))
        finishLater(request.id, Result::NoRadio);
}

void ClientRequests::finish(Result result, const RequestAnswer &answer)
{
    const Request request = requests.takeFirst();
    emit finished(request.id, result, answer);
    controller.served();
}

void ClientRequests::finishLater(int id, Result result, const RequestAnswer &answer)
{
    QMetaObject::invokeMethod(
            this, [this, id, result, answer] { emit finished(id, result, answer); },
            Qt::QueuedConnection);
}

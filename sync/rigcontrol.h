// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clientrequests.h"
#include "radiokey.h"
#include "radiomode.h"
#include "requestanswer.h"

#include <QObject>

// The radio as a rig client may work it: every question and set goes in as a request and is
// answered by `requestFinished`, in the controller's turn; reads of the frequencies come from
// what the controller already holds. The controller implements it; the rig server knows only
// this, so that the protocol can be served (and tested) against any controller.
class RigControl : public QObject
{
    Q_OBJECT

public:
    using RequestResult = ::RequestResult;
    using KeyRelease = RadioKey::Release;

    using QObject::QObject;

    // What another program may ask of the radio. Every request waits its turn (the next after
    // the knob's exchange under way), goes through the same checks of the radio's state as a
    // knob step, and is answered exactly once by requestFinished, never from inside the call.
    // Each returns the request's id, which requestFinished carries.
    //
    // Sets the operating frequency: the downlink. While tracking, the uplink follows as after
    // a knob step; a downlink outside the tracked window is not sent at all.
    virtual int requestDownlink(int hz) = 0;
    // Sets the uplink on the unselected VFO, only while not tracking.
    virtual int requestUplink(int hz) = 0;
    // Reads the unselected VFO (25 01), as Hamlib's IC-705 backend reads the split frequency:
    // split on or off. Answered with `hz`.
    virtual int requestUplinkRead() = 0;
    // Reads the operating mode, with the width of the filter in use: answered with `mode`.
    virtual int requestMode() = 0;
    // Whether it transmits and whether split is on: answered with `state`, by the check under
    // way if there is one.
    virtual int requestState() = 0;
    // Keys (or un-keys) the transmitter, in turn: after the retune under way. While keyed
    // nothing is written to either VFO; at un-keying tracking goes on as after any over. A
    // downlink requested while the radio transmits is taken (Done) and set at key-up.
    virtual int requestPtt(bool on) = 0;
    // Switches split, with Sync released and the radio receiving; Done at once when it is
    // already as asked (tracking needs it on: switching it off then is Rejected).
    virtual int requestSplit(bool on) = 0;
    // Sets the operating VFO's mode and data mode and, when its width is above 0, the width of
    // the filter in use; the filter stays the one in use. Not while the radio transmits.
    virtual int requestSetMode(const RadioMode &mode) = 0;

    // A key-down of Corvane's has nobody holding it any more (its client left, or kept it down
    // past the limit): the key comes up now, or the moment the radio is back if it is away.
    // Never an over Corvane did not key, such as the operator's from the front panel.
    // Requested: the key-up is on its way, `*id` its request.
    virtual KeyRelease letKeyUp(int *id = nullptr) = 0;
    // Un-keys at once, ahead of anything queued, and waits a moment for the radio to say it
    // receives: Corvane is quitting with a client's key down. Nothing else reaches the radio
    // afterwards.
    virtual void unkeyNow() = 0;
    // Whether a key-down of Corvane's holds the transmitter, as far as the radio last said.
    virtual bool keyedByCorvane() const = 0;

    virtual int rxFrequency() const = 0;
    virtual bool tracking() const = 0;
    virtual bool radioUp() const = 0;

signals:
    void requestFinished(int id, RigControl::RequestResult result, const RequestAnswer &answer);
    // The radio came back transmitting on a key-down of Corvane's that nobody holds any more,
    // and was let up.
    void unheldKeyLetUp();
};

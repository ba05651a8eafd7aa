// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Corvane's own key-down, on the radio's side: whether one holds the transmitter, whether its
// key-up is on its way, and whether one is owed for the moment the radio is back (its holder
// left, or the limit passed, while the radio was away). Only a key Corvane put down is ever
// let up: never the operator's own over from the front panel. Told by the controller what the
// radio says; tells by signal, and calls nobody. Owned by the controller.
class RadioKey : public QObject
{
    Q_OBJECT

public:
    // What became of a key-up nobody asked through the radio's turns.
    enum class Release {
        NotOurs, // nothing sent: the transmitter is not Corvane's to let up
        Requested, // the key-up is to go out now
        Owed, // the radio is away: the key-up goes out when it is back and transmitting
    };

    using QObject::QObject;

    bool own() const { return m_own; }
    // A key-down of Corvane's goes to the radio now; or it was refused, or the key is up.
    void setOwn(bool keyed);
    // The radio says it receives: nothing is owed, nothing for a last word to say.
    void receiving();
    // The key comes up because its holder is gone. `keyDownWaiting`: one of Corvane's own is
    // still on its way (its key-up goes out after it); `away`: the radio is not there.
    Release release(bool keyDownWaiting, bool away);
    // The radio went away: a key-up asked for and lost with it is owed when it is back.
    void radioLost();
    // Whether a key-up is owed on a radio that comes back transmitting.
    bool owed() const { return m_owed; }

signals:
    void ownChanged(bool keyed);

private:
    bool m_own = false;
    bool m_owed = false; // ... and nobody holds it any more: it comes up when the radio is back
    bool m_asked = false; // ... and its key-up is on its way
};

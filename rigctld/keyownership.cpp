// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyownership.h"

#include <QLoggingCategory>

// Keeps one holder of the transmitter's key at a time and bounds how long the key stays down and
// how soon it may go down again. An accepted claim starts a one-shot timer; when it runs out the
// holder is latched and a key-up is asked for by signal, and the latched client is refused until
// release or forget clears it. Clients are only compared by address, so forget has to come before
// that address can stand for another client.
Q_LOGGING_CATEGORY(lcKey, "corvane.key")

KeyOwnership::KeyOwnership(const Limits &limits, QObject *parent)
    : QObject(parent)
    , limits(limits)
{
    keyedTimer.setSingleShot(true);
    keyedTimer.setInterval(limits.keyed);
    connect(&keyedTimer, &QTimer::timeout, this, [this] {
        qCWarning(lcKey) << "A client kept the transmitter keyed for" << this->limits.keyed.count()
                         << "ms: un-keying";
        // Latched before letUp, which clears holder: the other way round a null would be latched
        // and the client could key again without un-keying.
        latched.insert(holder);
        letUp();
        emit limitReached();
    });
}

KeyOwnership::Claim KeyOwnership::claim(const QObject *client)
{
    if (latched.contains(client))
        return Claim::LimitPassed;
    // Keyed already (by this client or another): no new key-down, and the limit runs on from
    // the first one.
    if (holder) {
        holder = client;
        return Claim::Accepted;
    }
    if (sinceKeyDown.isValid() && sinceKeyDown.elapsed() < limits.keyDownFloor.count())
        return Claim::TooSoon;
    holder = client;
    sinceKeyDown.start();
    keyedTimer.start();
    return Claim::Accepted;
}

void KeyOwnership::release(const QObject *client)
{
    latched.remove(client);
    holder = nullptr;
    keyedTimer.stop();
}

void KeyOwnership::keyDownFailed(const QObject *client)
{
    if (holder != client)
        return;
    holder = nullptr;
    keyedTimer.stop();
    sinceKeyDown.invalidate(); // nothing keyed: no chatter to keep apart
}

void KeyOwnership::forget(const QObject *client)
{
    latched.remove(client);
    if (holder != client)
        return;
    qCWarning(lcKey) << "The client that keyed the transmitter left: un-keying";
    letUp();
}

void KeyOwnership::letUp()
{
    holder = nullptr;
    keyedTimer.stop();
    emit unkeyWanted();
}

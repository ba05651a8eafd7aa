// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <chrono>

// Who among the rig server's clients holds the transmitter's key, and for how long. A client
// owns the key from the moment its key-down is accepted, not from the radio's answer: the
// answer may never come, or come after the client left, and a key nobody owns is a key nobody
// lets up. Knows no sockets and no radio: it is told of clients (any object standing for one)
// and says by signal when the key must come up.
class KeyOwnership : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        // How long the radio may stay keyed from a client's first key-down; a repeated key-down
        // does not extend it.
        std::chrono::milliseconds keyed = std::chrono::minutes(10);
        // The least time from one key-down to the next. WSJT-X keys once a period (7.5 s at
        // the shortest), a logger's voice keyer once an over: a burst faster than this is
        // chatter, which no relay or amplifier should see.
        std::chrono::milliseconds keyDownFloor {1000};
    };

    enum class Claim {
        Accepted, // the client holds the key now: send the key-down
        TooSoon, // within the floor after the last key-down
        LimitPassed, // its key was let up at the limit: it must un-key before it keys again
    };
    Q_ENUM(Claim)

    explicit KeyOwnership(const Limits &limits, QObject *parent = nullptr);

    Claim claim(const QObject *client);
    // The client un-keys (its own key-up goes to the radio): nobody holds the key now.
    void release(const QObject *client);
    // Its key-down never reached the transmitter (the radio refused it, or is gone).
    void keyDownFailed(const QObject *client);
    // The client is gone: the key comes up if it held it.
    void forget(const QObject *client);

    bool held() const { return holder != nullptr; }
    const QObject *keyHolder() const { return holder; }
    std::chrono::milliseconds keyedLimit() const { return limits.keyed; }

signals:
    // Send the radio a key-up now, answered to nobody.
    void unkeyWanted();
    // The key was let up because it stayed down for the whole limit.
    void limitReached();

private:
    void letUp();

    Limits limits;
    const QObject *holder = nullptr;
    QSet<const QObject *> latched; // let up at the limit, and not un-keyed by themselves since
    QElapsedTimer sinceKeyDown; // invalid until the first key-down
    QTimer keyedTimer;
};

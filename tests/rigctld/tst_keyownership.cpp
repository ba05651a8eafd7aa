// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyownership.h"

#include <QtTest>

// Who holds the key among the rig server's clients: a key-down accepted makes its client the
// holder; the holder gone, or the limit passed, lets the key up; chatter is refused.
class TestKeyOwnership : public QObject
{
    Q_OBJECT

private slots:
    void keyHasOneHolder_data();
    void keyHasOneHolder();
};

void TestKeyOwnership::keyHasOneHolder_data()
{
    // Steps: "claim A|B" (the answer is appended to `claims`), "release A|B", "forget A|B",
    // "failed A|B" (its key-down never keyed), "wait MS".
    QTest::addColumn<int>("limitMs");
    // The shortest pause between a key-up and the next key-down; a claim inside it is answered
    // TooSoon.
    QTest::addColumn<int>("floorMs");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("claims");
    QTest::addColumn<QString>("holder"); // "" for nobody
    QTest::addColumn<int>("unkeys"); // unkeyWanted
    QTest::addColumn<int>("limits"); // limitReached

    QTest::newRow("a client keys and un-keys")
            << 60000 << 1000 << QStringList {"claim A", "release A"} << QStringList {"Accepted"}
            << "" << 0 << 0;
    // Here unkeyWanted is expected once, unlike after a release, where the client has let the key
    // up itself.
    QTest::newRow("the holder leaves: the key comes up")
            << 60000 << 1000 << QStringList {"claim A", "forget A"} << QStringList {"Accepted"}
            << "" << 1 << 0;
    QTest::newRow("another client leaves: the key stays with its holder")
            << 60000 << 1000 << QStringList {"claim A", "forget B"} << QStringList {"Accepted"}
            << "A" << 0 << 0;
    // The second claim takes the key over without a signal, so A is no longer the holder when it
    // is forgotten.
    QTest::newRow("whoever keys last holds it")
            << 60000 << 1000 << QStringList {"claim A", "claim B", "forget A"}
            << QStringList {"Accepted", "Accepted"} << "B" << 0 << 0;
    QTest::newRow("keyed again at once is chatter")
            << 60000 << 1000 << QStringList {"claim A", "release A", "claim A"}
            << QStringList {"Accepted", "TooSoon"} << "" << 0 << 0;
    QTest::newRow("keyed again after the floor")
            << 60000 << 100 << QStringList {"claim A", "release A", "wait 300", "claim A"}
            << QStringList {"Accepted", "Accepted"} << "A" << 0 << 0;
    // A failed key-down gives the key back without starting the floor, so the next claim is
    // accepted at once, well inside the 1000 ms.
    QTest::newRow("a key-down that keyed nothing is no chatter")
            << 60000 << 1000 << QStringList {"claim A", "failed A", "claim A"}
            << QStringList {"Accepted", "Accepted"} << "A" << 0 << 0;
    // The 200 ms limit passes during the wait and both signals come once. A is then refused until
    // its release; the claim right after that is accepted, so the floor of 100 ms does not count
    // from this release.
    QTest::newRow("the limit lets the key up, and holds the client until it un-keys")
            << 200 << 100
            << QStringList {"claim A", "wait 600", "claim A", "release A", "claim A"}
            << QStringList {"Accepted", "LimitPassed", "Accepted"} << "A" << 1 << 1;
    // The limit counts from the first claim, so it falls at 400 ms, 150 ms into the second wait.
    // The repeated claim is accepted, yet moves nothing.
    QTest::newRow("a repeated key-down does not extend the limit")
            << 400 << 100 << QStringList {"claim A", "wait 250", "claim A", "wait 400"}
            << QStringList {"Accepted", "Accepted"} << "" << 1 << 1;
}

void TestKeyOwnership::keyHasOneHolder()
{
    QFETCH(int, limitMs);
    QFETCH(int, floorMs);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, claims);
    QFETCH(QString, holder);
    QFETCH(int, unkeys);
    QFETCH(int, limits);
    // The limit comes first, then the floor. Both are milliseconds, so the compiler would not
    // notice them swapped.
    KeyOwnership keys({std::chrono::milliseconds(limitMs), std::chrono::milliseconds(floorMs)});
    // The spies have to be in place before the first step, or signals sent during the steps would
    // be missed.
    QSignalSpy unkeyed(&keys, &KeyOwnership::unkeyWanted);
    QSignalSpy limited(&keys, &KeyOwnership::limitReached);
    QObject a;
    QObject b;
    // Names in the steps and in the holder column go through the same lookup, so the final
    // comparison is between the addresses of the same two objects.
    const auto client = [&](const QString &name) -> const QObject * {
        return name == "A" ? &a : &b;
    };
    // Answers are compared by enumerator name, so a failure prints words; the claims column has to
    // spell them as the enum does.
    const QMetaEnum claimNames = QMetaEnum::fromType<KeyOwnership::Claim>();
    QStringList said;
    for (const QString &step : steps) {
        const QString verb = step.section(' ', 0, 0);
        const QString who = step.section(' ', 1, 1);
        // The last branch takes the second word as milliseconds. It waits with qWait, which keeps
        // the event loop running so that timers can fire meanwhile; a plain sleep would not.
        if (verb == "claim")
            said << claimNames.valueToKey(int(keys.claim(client(who))));
        else if (verb == "release")
            keys.release(client(who));
        else if (verb == "forget")
            keys.forget(client(who));
        else if (verb == "failed")
            keys.keyDownFailed(client(who));
        else
            QTest::qWait(who.toInt());
    }
    QCOMPARE(said, claims);
    QCOMPARE(keys.keyHolder(), holder.isEmpty() ? nullptr : client(holder));
    // held() and keyHolder() have to agree: held exactly when there is a holder.
    QCOMPARE(keys.held(), !holder.isEmpty());
    QCOMPARE(int(unkeyed.count()), unkeys);
    QCOMPARE(int(limited.count()), limits);
}

// The guiless main creates a QCoreApplication, which the event loop behind the waits needs.
QTEST_GUILESS_MAIN(TestKeyOwnership)
#include "tst_keyownership.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "radiokey.h"

#include <QtTest>

using Release = RadioKey::Release;
Q_DECLARE_METATYPE(RadioKey::Release)

// Corvane's own key-down: only it is ever let up, now or the moment the radio is back.
class TestRadioKey : public QObject
{
    Q_OBJECT

private slots:
    void onlyOurKeyComesUp_data();
    void onlyOurKeyComesUp();
};

void TestRadioKey::onlyOurKeyComesUp_data()
{
    // Steps: "own" (a key-down of Corvane's goes out), "receiving", "lost" (the radio went
    // away); then the release asked, with a key-down of Corvane's waiting or not, the radio
    // away or not.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("keyDownWaiting");
    QTest::addColumn<bool>("away");
    QTest::addColumn<Release>("release");
    QTest::addColumn<bool>("owed");

    QTest::newRow("the operator's own over")
            << QStringList {} << false << false << Release::NotOurs << false;
    QTest::newRow("ours, the radio there: the key-up goes now")
            << QStringList {"own"} << false << false << Release::Requested << false;
    QTest::newRow("ours, the radio away: owed")
            << QStringList {"own"} << false << true << Release::Owed << true;
    QTest::newRow("a key-down of ours still on its way")
            << QStringList {} << true << false << Release::Requested << false;
    QTest::newRow("on its way, the radio away: it never went out")
            << QStringList {} << true << true << Release::NotOurs << false;
    QTest::newRow("ours, but the radio said it receives since")
            << QStringList {"own", "receiving"} << false << false << Release::NotOurs << false;
}

void TestRadioKey::onlyOurKeyComesUp()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, keyDownWaiting);
    QFETCH(bool, away);
    QFETCH(Release, release);
    QFETCH(bool, owed);
    RadioKey key;
    QSignalSpy changed(&key, &RadioKey::ownChanged);
    for (const QString &step : steps) {
        if (step == "own")
            key.setOwn(true);
        else if (step == "receiving")
            key.receiving();
        else
            key.radioLost();
    }
    QCOMPARE(key.release(keyDownWaiting, away), release);
    QCOMPARE(key.owed(), owed);
    QCOMPARE(int(changed.count()), int(steps.count("own") + steps.count("receiving")));
}

QTEST_GUILESS_MAIN(TestRadioKey)
#include "tst_radiokey.moc"

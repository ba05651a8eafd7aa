// SPDX-License-Identifier: GPL-3.0-or-later
#include "statusbarfit.h"

#include <QtTest>
#include <QtWidgets>

// What of a message the status bar shows in the room it has: whole, else the first sentence
// whole, else whole words and an ellipsis; never a word cut in the middle.
class TestStatusBarFit : public QObject
{
    Q_OBJECT

private slots:
    void showsWholeSentencesAndWords_data();
    void showsWholeSentencesAndWords();
    void aWordLongerThanTheRoomIsCut();
    void theBarStillHoldsTheWholeMessage();
};

void TestStatusBarFit::showsWholeSentencesAndWords_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("room"); // the room is this text's width
    QTest::addColumn<QString>("shown");

    const QString denied = QStringLiteral("Error: the IC705 is on COM5, but you may not open it. "
                                          "Close the program that holds the port.");
    const QString hint = QStringLiteral("rigctld: the uplink is Sync's while it tracks. In "
                                        "WSJT-X: Split None; in Gpredict: radio type RX only.");
    QTest::newRow("it fits") << "Sync on." << "Sync on." << "Sync on.";
    QTest::newRow("the first sentence fits")
            << denied << "Error: the IC705 is on COM5, but you may not open it. Close"
            << "Error: the IC705 is on COM5, but you may not open it.";
    QTest::newRow("only words of the first sentence fit")
            << hint << "rigctld: the uplink is Sync's while\u2026"
            << "rigctld: the uplink is Sync's while\u2026";
    QTest::newRow("a frequency's point ends no sentence")
            << "Tune 435.640 MHz. Then press Sync." << "Tune 435.640 MHz. The"
            << "Tune 435.640 MHz.";
    QTest::newRow("a point inside a word ends no sentence")
            << "Download from example.org failed badly" << "Download from example.org\u2026"
            << "Download from example.org\u2026";
}

void TestStatusBarFit::showsWholeSentencesAndWords()
{
    QFETCH(QString, message);
    QFETCH(QString, room);
    QFETCH(QString, shown);
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    QCOMPARE(StatusBarFit::fit(message, metrics, metrics.horizontalAdvance(room)), shown);
}

void TestStatusBarFit::aWordLongerThanTheRoomIsCut()
{
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    const int room = metrics.horizontalAdvance(QStringLiteral("/dev/serial/by-id"));
    const QString shown = StatusBarFit::fit(
            QStringLiteral("/dev/serial/by-id/usb-Icom_Inc._IC-705_12345678-if00 is gone"), metrics,
            room);
    QVERIFY(shown.endsWith(QStringLiteral("\u2026")));
    QVERIFY(shown.size() > 1);
    QVERIFY(metrics.horizontalAdvance(shown) <= room);
}

// What the bar paints is fitted; what it holds, and says when asked, is the whole message.
void TestStatusBarFit::theBarStillHoldsTheWholeMessage()
{
    QMainWindow window;
    window.resize(300, 100);
    new StatusBarFit(window.statusBar());
    const QString message = QStringLiteral("Error: the IC705 is on COM5, but you may not open "
                                           "it. Close the program that holds the port.");
    window.statusBar()->showMessage(message);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.statusBar()->currentMessage(), message);
    QVERIFY(!window.statusBar()->grab().isNull()); // painted through the filter without trouble
}

QTEST_MAIN(TestStatusBarFit)
#include "tst_statusbarfit.moc"

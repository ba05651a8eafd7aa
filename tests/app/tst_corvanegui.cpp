// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "corvanegui.h"
#include "fakelink.h"
#include "lcdreading.h"
#include "messagecapture.h"

#include <QtTest>
#include <QtWidgets>

namespace {
QByteArray frame(const char *head, int hz)
{
    return QByteArray::fromHex(head) + CivCodec::encodeFrequency(hz) + QByteArray::fromHex("fd");
}

// Marks every text it is asked for in the window's own translation context.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "CorvaneGui") != 0)
            return {};
        return QStringLiteral("[%1]").arg(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
};
} // namespace

class TestCorvaneGui : public QObject
{
    Q_OBJECT

private slots:
    void formMatchesItsTable_data();
    void formMatchesItsTable();
    void windowAndWidgetSettings();
    void textsAreTranslatableInOneContext();
    void buttonsWaitForSuccessfulStart();
    void failureMessageStays();
    void showsActualAndNominalFrequencies();
    void knobBurstRepaintsAtHumanRate();
    void getTakesActualValues();
    void syncToggleLocksAndTracks();
    void releasedSyncIsShownAndLogged();
    void lostConnectionIsShownUntilBack();
    void formatsFrequency_data();
    void formatsFrequency();

private:
    template<typename T> T *child(QWidget &window, const char *name);
};

template<typename T> T *TestCorvaneGui::child(QWidget &window, const char *name)
{
    auto *widget = window.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return widget;
}

void TestCorvaneGui::formMatchesItsTable_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    const QString rx = QStringLiteral("rxGroupBox");
    const QString tx = QStringLiteral("txGroupBox");
    const QString central = QStringLiteral("centralwidget");
    QTest::newRow("rxGroupBox") << "QGroupBox" << central << QRect(10, 10, 191, 111)
                                << "Rx Frequency";
    QTest::newRow("nominalRxFrequency") << "QDoubleSpinBox" << rx << QRect(60, 18, 91, 22) << "";
    QTest::newRow("label_1") << "QLabel" << rx << QRect(10, 20, 51, 16) << "Nominal:";
    QTest::newRow("label_2") << "QLabel" << rx << QRect(10, 40, 41, 16) << "Actual:";
    QTest::newRow("actualRxFrequency") << "QLCDNumber" << rx << QRect(10, 60, 171, 41) << "";
    QTest::newRow("label_5") << "QLabel" << rx << QRect(160, 20, 21, 16) << "kHz";
    QTest::newRow("syncButton") << "QPushButton" << central << QRect(210, 79, 75, 31)
                                << "<-  Sync  ->";
    QTest::newRow("txGroupBox") << "QGroupBox" << central << QRect(290, 10, 191, 111)
                                << "Tx Frequency";
    QTest::newRow("nominalTxFrequency") << "QDoubleSpinBox" << tx << QRect(60, 18, 91, 22) << "";
    QTest::newRow("label_3") << "QLabel" << tx << QRect(10, 20, 51, 16) << "Nominal:";
    QTest::newRow("label_4") << "QLabel" << tx << QRect(10, 40, 41, 16) << "Actual:";
    QTest::newRow("actualTxFrequency") << "QLCDNumber" << tx << QRect(10, 60, 171, 41) << "";
    QTest::newRow("label_6") << "QLabel" << tx << QRect(160, 20, 21, 16) << "kHz";
    QTest::newRow("readNominalButton")
            << "QPushButton" << central << QRect(210, 30, 75, 23) << "Get";
}

void TestCorvaneGui::formMatchesItsTable()
{
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    CorvaneGui window(nullptr, new FakeLink(false));
    window.show();
    auto *widget = window.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    QString shown;
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        shown = box->title();
    else if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        shown = button->text();
    QCOMPARE(shown, text);
}

void TestCorvaneGui::windowAndWidgetSettings()
{
    CorvaneGui window(nullptr, new FakeLink(false));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QStringLiteral("CorvaneGui"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Satellite Rx/Tx sync for ICOM IC-705"));
    QCOMPARE(window.size(), QSize(490, 145));
    QCOMPARE(window.maximumSize(), QSize(490, 145));
    QCOMPARE(window.contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("centralwidget"));
    QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusbar"));
    QVERIFY(!window.statusBar()->isSizeGripEnabled());
    QVERIFY(child<QPushButton>(window, "syncButton")->isCheckable());

    for (const char *name : {"nominalRxFrequency", "nominalTxFrequency"}) {
        auto *spin = child<QDoubleSpinBox>(window, name);
        QCOMPARE(spin->minimum(), 0.0);
        QCOMPARE(spin->maximum(), 999999.99);
        QCOMPARE(spin->decimals(), 2);
        QCOMPARE(spin->value(), 0.0);
        QVERIFY(spin->suffix().isEmpty());
    }
    for (const char *name : {"actualRxFrequency", "actualTxFrequency"}) {
        auto *lcd = child<QLCDNumber>(window, name);
        QCOMPARE(lcd->frameShape(), QFrame::Panel);
        QCOMPARE(lcd->frameShadow(), QFrame::Sunken);
        QVERIFY(!lcd->smallDecimalPoint());
        QCOMPARE(lcd->digitCount(), 10);
        QCOMPARE(lcd->segmentStyle(), QLCDNumber::Flat);
        QCOMPARE(lcd->value(), 0.0);
        QVERIFY(lcdShows(lcd, "0"));
    }
}

void TestCorvaneGui::textsAreTranslatableInOneContext()
{
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    CorvaneGui window(nullptr, new FakeLink(false));
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(window.windowTitle(), QStringLiteral("[Satellite Rx/Tx sync for ICOM IC-705]"));
    QCOMPARE(child<QPushButton>(window, "syncButton")->text(), QStringLiteral("[<-  Sync  ->]"));
    QCOMPARE(child<QLabel>(window, "label_6")->text(), QStringLiteral("[kHz]"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("[Error: IC705 not found!]"));
}

void TestCorvaneGui::buttonsWaitForSuccessfulStart()
{
    CorvaneGui window(nullptr, new FakeLink(true, QStringLiteral("ttyACM0")));
    QVERIFY(child<QPushButton>(window, "syncButton")->isEnabled());
    QVERIFY(child<QPushButton>(window, "readNominalButton")->isEnabled());
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Communication established on ttyACM0."));
    // Shown for three seconds only.
    QTRY_VERIFY_WITH_TIMEOUT(window.statusBar()->currentMessage().isEmpty(), 5000);
}

void TestCorvaneGui::failureMessageStays()
{
    CorvaneGui window(nullptr, new FakeLink(false));
    QVERIFY(!child<QPushButton>(window, "syncButton")->isEnabled());
    QVERIFY(!child<QPushButton>(window, "readNominalButton")->isEnabled());
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Error: IC705 not found!"));
    QTest::qWait(3500);
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Error: IC705 not found!"));
}

void TestCorvaneGui::showsActualAndNominalFrequencies()
{
    auto *link = new FakeLink;
    link->uplinkHz = 145900000;
    CorvaneGui window(nullptr, link);
    link->receive({frame("fefee0a403", 435345670)});
    QCOMPARE(child<QDoubleSpinBox>(window, "nominalRxFrequency")->value(), 435345.67);
    QCOMPARE(child<QDoubleSpinBox>(window, "nominalTxFrequency")->value(), 145900.0);
    QTRY_VERIFY(lcdShows(child<QLCDNumber>(window, "actualRxFrequency"), "435.345.67"));
    QVERIFY(lcdShows(child<QLCDNumber>(window, "actualTxFrequency"), "145.900.00"));
    QVERIFY(!lcdShows(child<QLCDNumber>(window, "actualTxFrequency"), "145.900.01"));

    // Later reports move the displays only.
    link->receive({frame("fefe00a400", 7074000)});
    QTRY_VERIFY(lcdShows(child<QLCDNumber>(window, "actualRxFrequency"), "007.074.00"));
    QCOMPARE(child<QDoubleSpinBox>(window, "nominalRxFrequency")->value(), 435345.67);
}

// The knob reports up to hundreds of steps a second; each painted was most of a step's cost.
// A burst repaints the displays a few times, and they end on the last value.
void TestCorvaneGui::knobBurstRepaintsAtHumanRate()
{
    auto *link = new FakeLink;
    link->uplinkHz = 145900000;
    CorvaneGui window(nullptr, link);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    link->receive({frame("fefee0a403", 435000000)});
    auto *rx = child<QLCDNumber>(window, "actualRxFrequency");
    QTRY_VERIFY(lcdShows(rx, "435.000.00"));

    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    rx->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= 80; ++i) {
        link->receive({frame("fefe00a400", 435000000 + 10 * i)});
        QTest::qWait(5); // the window's updates come round between the reads
    }
    const qint64 burstMs = clock.elapsed();
    const int paints = counter.paints;
    rx->removeEventFilter(&counter); // reading the display paints it too
    // Not a picture per step: at most ten a second, and the last value.
    QVERIFY2(paints >= 2 && paints <= 2 + burstMs / 100,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(paints).arg(burstMs)));
    QTRY_VERIFY(lcdShows(rx, "435.000.80"));
}

// "Get" must leave both spin boxes on the actual frequencies even when the controller's
// nominal values already equal them and it therefore announces nothing; and it must keep the
// radio's exact hertz, which the boxes show only to 10 Hz.
void TestCorvaneGui::getTakesActualValues()
{
    auto *link = new FakeLink;
    link->uplinkHz = 145900000;
    CorvaneGui window(nullptr, link);
    auto *rxSpin = child<QDoubleSpinBox>(window, "nominalRxFrequency");
    auto *txSpin = child<QDoubleSpinBox>(window, "nominalTxFrequency");
    link->receive({frame("fefee0a403", 435000000)});
    link->uplinkHz = 145895007;
    link->receive({frame("fefe00a400", 435012346)});

    rxSpin->setValue(1.0);
    QTest::mouseClick(child<QPushButton>(window, "readNominalButton"), Qt::LeftButton);
    QCOMPARE(rxSpin->value(), 435012.35);
    QCOMPARE(txSpin->value(), 145895.01);

    // Nominal and actual now agree; an edit must still be undone by Get.
    rxSpin->setValue(2.0);
    txSpin->setValue(3.0);
    QTest::mouseClick(child<QPushButton>(window, "readNominalButton"), Qt::LeftButton);
    QCOMPARE(rxSpin->value(), 435012.35);
    QCOMPARE(txSpin->value(), 145895.01);

    // 145,895,007 - trunc(145,895,007 * 10,000 / 435,012,346) = 145,895,007 - 3,353.
    link->written.clear();
    QTest::mouseClick(child<QPushButton>(window, "syncButton"), Qt::LeftButton);
    link->receive({frame("fefe00a400", 435022346)});
    QVERIFY2(link->written.contains(frame("fefea4e02501", 145891654)),
             qPrintable(link->writtenHex().join(QLatin1Char('|'))));
}

void TestCorvaneGui::syncToggleLocksAndTracks()
{
    auto *link = new FakeLink;
    link->uplinkHz = 145900000;
    CorvaneGui window(nullptr, link);
    link->receive({frame("fefee0a403", 435000000)});
    auto *sync = child<QPushButton>(window, "syncButton");
    auto *get = child<QPushButton>(window, "readNominalButton");
    auto *rxSpin = child<QDoubleSpinBox>(window, "nominalRxFrequency");
    auto *txSpin = child<QDoubleSpinBox>(window, "nominalTxFrequency");
    auto retunes = [link] {
        QByteArrayList frames;
        for (const QByteArray &frame : qAsConst(link->written)) {
            if (frame.startsWith(QByteArray::fromHex("fefea4e02501")))
                frames.append(frame);
        }
        return frames;
    };

    // 2.03 kHz is 2029.99... Hz in double precision: truncated, not rounded. As an uplink the
    // radio cannot tune it, and the window says so with the value it would have sent.
    txSpin->setValue(2.03);
    link->written.clear();
    QTest::mouseClick(sync, Qt::LeftButton);
    QVERIFY(sync->isChecked());
    QVERIFY(!get->isEnabled());
    QVERIFY(!rxSpin->isEnabled());
    QVERIFY(!txSpin->isEnabled());
    QVERIFY(retunes().isEmpty());
    link->receive({frame("fefe00a400", 435010000)});
    QVERIFY(retunes().isEmpty());
    QVERIFY(!sync->isChecked());
    QVERIFY(get->isEnabled());
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Sync released: the uplink would be 0.002029 MHz, which the IC705 "
                            "cannot tune. Check the nominal frequencies."));

    txSpin->setValue(145800.0);
    QTest::mouseClick(sync, Qt::LeftButton);
    QVERIFY(sync->isChecked());
    link->receive({frame("fefe00a400", 435020000)});
    const int expected = 145800000 - int(145800000.0 * 20000 / 435000000);
    QCOMPARE(retunes().value(0).toHex(' '), frame("fefea4e02501", expected).toHex(' '));

    QTest::mouseClick(sync, Qt::LeftButton);
    QVERIFY(get->isEnabled());
    QVERIFY(rxSpin->isEnabled());
    QVERIFY(txSpin->isEnabled());
    link->written.clear();
    link->receive({frame("fefe00a400", 435030000)});
    QVERIFY(retunes().isEmpty());
    QVERIFY(link->written.contains(QByteArray::fromHex("fefea4e01c03fd")));
}

// A release by the controller brings the button up and tells why, in the window and the log.
void TestCorvaneGui::releasedSyncIsShownAndLogged()
{
    auto *link = new FakeLink;
    link->uplinkHz = 145900000;
    link->split = false;
    MessageCapture log;
    CorvaneGui window(nullptr, link);
    link->receive({frame("fefee0a403", 435000000)});
    auto *sync = child<QPushButton>(window, "syncButton");
    QTest::mouseClick(sync, Qt::LeftButton);
    QVERIFY(!sync->isChecked());
    QVERIFY(child<QPushButton>(window, "readNominalButton")->isEnabled());
    const QString message = QStringLiteral(
            "Sync not started: split is off on the IC705. Switch split on, then press Sync.");
    QCOMPARE(window.statusBar()->currentMessage(), message);
    QCOMPARE(log.inCategory("corvane.status"),
             (QStringList {QStringLiteral("Communication established on /dev/ttyFAKE."), message}));
    QTest::qWait(3500);
    QCOMPARE(window.statusBar()->currentMessage(), message);
}

void TestCorvaneGui::lostConnectionIsShownUntilBack()
{
    auto *link = new FakeLink;
    link->uplinkHz = 145900000;
    CorvaneGui window(nullptr, link);
    link->receive({frame("fefee0a403", 435000000)});
    auto *sync = child<QPushButton>(window, "syncButton");
    QTest::mouseClick(sync, Qt::LeftButton);
    QVERIFY(sync->isChecked());

    link->loseConnection();
    QVERIFY(!sync->isChecked());
    QVERIFY(!sync->isEnabled());
    QVERIFY(!child<QPushButton>(window, "readNominalButton")->isEnabled());
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Error: connection to IC705 lost!"));
    link->written.clear();
    link->receive({frame("fefe00a400", 435010000)});
    for (const QByteArray &written : qAsConst(link->written))
        QVERIFY(!written.startsWith(QByteArray::fromHex("fefea4e02501")));
    QTest::qWait(3500);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Error: connection to IC705 lost!"));

    // Back: the buttons return, Sync stays up until pressed.
    link->restoreConnection();
    QVERIFY(sync->isEnabled());
    QVERIFY(!sync->isChecked());
    QVERIFY(child<QPushButton>(window, "readNominalButton")->isEnabled());
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Communication established on /dev/ttyFAKE."));
}

void TestCorvaneGui::formatsFrequency_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<QString>("text");

    QTest::newRow("2 m") << 145800000 << "145.800.00";
    QTest::newRow("40 m") << 7074000 << "007.074.00";
    QTest::newRow("tens of hertz kept") << 435123456 << "435.123.45";
    QTest::newRow("zero") << 0 << "000.000.00";
    QTest::newRow("highest") << 999999999 << "999.999.99";
}

void TestCorvaneGui::formatsFrequency()
{
    QFETCH(int, hz);
    QFETCH(QString, text);
    QCOMPARE(CorvaneGui::formatFrequency(hz), text);
}

QTEST_MAIN(TestCorvaneGui)
#include "tst_corvanegui.moc"

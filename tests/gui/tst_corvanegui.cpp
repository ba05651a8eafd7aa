// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "corvanegui.h"
#include "messagelog.h"
#include "rotatorfollower.h"
#include "rotatorsetup.h"
#include "rotatorstatus.h"
#include "rotctldclient.h"
#include "satellitepanel.h"
#include "satellitesession.h"
#include "syncreleasetext.h"
#include "fakelink.h"
#include "lcdreading.h"
#include "messagecapture.h"
#include "testelements.h"

#include <QtTest>
#include <QtWidgets>

// Builds the real window and controller on a fake radio, works them as a user would and checks
// what is shown, what is logged and which frames go out. Most tests start from a Station, which
// joins the three and has already read the radio's frequencies when its constructor returns. From
// there a test turns the knob, clicks or drops the link; the controller answers through the fake,
// and the checks read the widgets or the list of written frames. That list grows until a test
// clears it. Display checks are retried, since the displays repaint later than the value arrives.
// The release reasons are registered as a metatype so that they can be a column of test data.
Q_DECLARE_METATYPE(Corvane::Release)

namespace {
// Joins a head given in hex, the frequency as CivCodec encodes it and the closing fd byte. The
// same helper makes both the reports fed in as if from the radio and the frames expected to be
// written to it, so the head alone decides the direction.
QByteArray frame(const char *head, int hz)
{
    return QByteArray::fromHex(head) + CivCodec::encodeFrequency(hz) + QByteArray::fromHex("fd");
}

// Marks every text it is asked for in the window's own translation context.
class MarkingTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no answer, and the source text is then used.
    // A text asked for in another context therefore stays without brackets and fails the
    // comparison.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Contexts are compared by content, as the pointer Qt hands over need not be the same
        // literal.
        if (qstrcmp(context, "CorvaneGui") != 0)
            return {};
        return QStringLiteral("[%1]").arg(QString::fromUtf8(sourceText));
    }
    // A QTranslator without a loaded file counts as empty. This one makes its texts in code, so it
    // has to say that it is not.
    bool isEmpty() const override { return false; }
};

// How long the window keeps a passing status message in these tests. A test that expects a message
// to stay waits twice this, 600 ms, by which time a passing one would be gone.
constexpr int kStatusTimeoutMs = 300;

// What main() builds: a link (here a fake radio), the controller on it and the window on that,
// started, and the radio's frequencies read.
struct Station
{
    // With up false the start fails and the window reports that no radio was found, which suits
    // tests of the form alone. The port name matters only where a test reads it back from the
    // status bar.
    explicit Station(bool up = true, const QString &port = QStringLiteral("/dev/ttyFAKE"),
                     int rxHz = 435000000, int txHz = 145900000)
        : link(up, port)
        , controller(&link)
        , window(&controller)
    {
        // The fake's frequencies must stand before init(), because the start reads them and takes
        // them as the first nominal pair.
        link.downlinkHz = rxHz;
        link.uplinkHz = txHz;
        controller.setTiming({std::chrono::milliseconds(100), std::chrono::milliseconds(20),
                              std::chrono::milliseconds(10)});
        // Also set before init(), so that the message about the start itself already goes away
        // after the short time.
        window.setStatusMessageTimeout(kStatusTimeoutMs);
        controller.init();
        // Lets the exchange begun by init() run to its end, so a test may check the nominal boxes
        // as its first step.
        FakeLink::settle();
    }

    // Turns the radio's knob: the fake's own frequency changes and a report nobody asked for
    // arrives. Both are needed, or a later read of the downlink would contradict the report. On
    // return the controller has had time to react.
    void knob(int hz)
    {
        link.downlinkHz = hz;
        link.receive({frame("fefe00a400", hz)});
        FakeLink::settle();
    }

    // Picks the frames that set the uplink out of all that was written, oldest first. Reads and
    // other commands are left out. The list may be empty, so a caller taking last() must know that
    // a retune was sent.
    QByteArrayList retunes() const
    {
        QByteArrayList frames;
        for (const QByteArray &frame : link.written) {
            if (frame.startsWith(QByteArray::fromHex("fefea4e02501")))
                frames.append(frame);
        }
        return frames;
    }

    // The order of these members matters: the controller holds a pointer to the link and the
    // window one to the controller. They are built in this order and destroyed in reverse, so
    // neither pointer outlives its target.
    FakeLink link;
    Corvane controller;
    CorvaneGui window;
};
} // namespace

// Qt Test runs the private slots in the order declared here and pairs each one with the slot of
// the same name ending in _data, if there is one. Tests share no window; what one changes for the
// whole process, such as the default locale or a translator, has to be put back.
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
    void controlsSpeakToAssistiveTechnology();
    void messagesAreKeptWithTheirTimes();
    void pluralsReadInEnglish();
    void rotatorRowSetsUpTheRotator();
    void saysWhatItTracks();
    void satelliteWindowRefusalsAreKept();
    void syncToggleLocksAndTracks();
    void releasedSyncIsShownAndLogged();
    void releaseReasonsAreWorded_data();
    void releaseReasonsAreWorded();
    void unreportedKnobIsSaid();
    void lostConnectionIsShownUntilBack();
    void formatsFrequency_data();
    void formatsFrequency();

private:
    template<typename T> T *child(QWidget &window, const char *name);
};

// Searches all descendants by object name and type. A missing widget ends the whole run with
// qFatal instead of failing one test, so the result is never null and callers use it without a
// check.
template<typename T> T *TestCorvaneGui::child(QWidget &window, const char *name)
{
    auto *widget = window.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return widget;
}

// Each row's name is also the object name the test looks up, so a renamed widget needs its row
// renamed. Positions are relative to the parent: label_5 at x 160 inside rxGroupBox, itself at x
// 10, stands at x 170 in the central widget.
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

    Station station(false);
    CorvaneGui &window = station.window;
    window.show();
    // Looked up as a plain QWidget, so that a widget of the wrong class is found and reported by
    // the class comparison below, not as missing.
    auto *widget = window.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    // Spin boxes and displays match none of the casts and leave this null, which compares equal to
    // the empty text in their rows.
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
    // Without a radio nothing overwrites the starting values, so the boxes and displays can be
    // checked at zero.
    Station station(false);
    CorvaneGui &window = station.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QStringLiteral("CorvaneGui"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Satellite Rx/Tx sync for ICOM IC-705"));
    // Size and maximum size are the same, so the window cannot be made larger than its form.
    QCOMPARE(window.size(), QSize(490, 145));
    QCOMPARE(window.maximumSize(), QSize(490, 145));
    QCOMPARE(window.contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(window.windowIcon().availableSizes(),
             QList<QSize>({{32, 32}, {64, 64}, {128, 128}, {256, 256}}));
    QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("centralwidget"));
    QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusbar"));
    QVERIFY(!window.statusBar()->isSizeGripEnabled());
    QVERIFY(child<QPushButton>(window, "syncButton")->isCheckable());

    for (const char *name : {"nominalRxFrequency", "nominalTxFrequency"}) {
        auto *spin = child<QDoubleSpinBox>(window, name);
        QCOMPARE(spin->minimum(), 0.0);
        QCOMPARE(spin->maximum(), 999999.99);
        // Two decimals of a kilohertz are steps of 10 Hz. Anything finer that the radio reports is
        // rounded in the box, which is why Get must keep the exact hertz elsewhere.
        QCOMPARE(spin->decimals(), 2);
        QCOMPARE(spin->value(), 0.0);
        QVERIFY(spin->suffix().isEmpty());
    }
    for (const char *name : {"actualRxFrequency", "actualTxFrequency"}) {
        auto *lcd = child<QLCDNumber>(window, name);
        QCOMPARE(lcd->frameShape(), QFrame::Panel);
        QCOMPARE(lcd->frameShadow(), QFrame::Sunken);
        // With the small decimal point off, each point takes a digit's place. A reading such as
        // 435.345.67 has eight figures and two points and so fills exactly the ten places checked
        // below.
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
    // Installed only while the station is built, since the texts are fetched then, the error in
    // the status bar included. Once it is removed, the brackets still present show that each text
    // went through translation.
    QCoreApplication::installTranslator(&translator);
    Station station(false);
    QCoreApplication::removeTranslator(&translator);
    CorvaneGui &window = station.window;

    QCOMPARE(window.windowTitle(), QStringLiteral("[Satellite Rx/Tx sync for ICOM IC-705]"));
    QCOMPARE(child<QPushButton>(window, "syncButton")->text(), QStringLiteral("[<-  Sync  ->]"));
    QCOMPARE(child<QLabel>(window, "label_6")->text(), QStringLiteral("[kHz]"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("[Error: IC705 not found!]"));
}

void TestCorvaneGui::buttonsWaitForSuccessfulStart()
{
    // A port name unlike the default shows that the message takes it from the link and does not
    // carry a fixed one.
    Station station(true, QStringLiteral("ttyACM0"));
    CorvaneGui &window = station.window;
    QVERIFY(child<QPushButton>(window, "syncButton")->isEnabled());
    QVERIFY(child<QPushButton>(window, "readNominalButton")->isEnabled());
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Communication established on ttyACM0."));
    // Shown for a while only.
    QTRY_VERIFY_WITH_TIMEOUT(window.statusBar()->currentMessage().isEmpty(), 5000);
}

void TestCorvaneGui::failureMessageStays()
{
    Station station(false);
    CorvaneGui &window = station.window;
    QVERIFY(!child<QPushButton>(window, "syncButton")->isEnabled());
    QVERIFY(!child<QPushButton>(window, "readNominalButton")->isEnabled());
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Error: IC705 not found!"));
    // Outlasts the time a passing message is given, so the error still standing afterwards is one
    // without a time limit.
    QTest::qWait(2 * kStatusTimeoutMs);
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Error: IC705 not found!"));
}

void TestCorvaneGui::showsActualAndNominalFrequencies()
{
    // 435,345,670 Hz must appear as 435345.67 in the box and as 435.345.67 on the display: the
    // same value, once in kilohertz and once in groups of digits.
    Station station(true, QStringLiteral("/dev/ttyFAKE"), 435345670, 145900000);
    CorvaneGui &window = station.window;
    QCOMPARE(child<QDoubleSpinBox>(window, "nominalRxFrequency")->value(), 435345.67);
    QCOMPARE(child<QDoubleSpinBox>(window, "nominalTxFrequency")->value(), 145900.0);
    QTRY_VERIFY(lcdShows(child<QLCDNumber>(window, "actualRxFrequency"), "435.345.67"));
    QTRY_VERIFY(lcdShows(child<QLCDNumber>(window, "actualTxFrequency"), "145.900.00"));
    // Guards the helper itself: it must tell readings apart that differ in the last digit, or the
    // checks above would prove nothing.
    QVERIFY(!lcdShows(child<QLCDNumber>(window, "actualTxFrequency"), "145.900.01"));

    // Later reports move the displays only.
    station.knob(7074000);
    QTRY_VERIFY(lcdShows(child<QLCDNumber>(window, "actualRxFrequency"), "007.074.00"));
    // The nominal value is the point the tracking is reckoned from, so a turn of the knob must not
    // carry it along.
    QCOMPARE(child<QDoubleSpinBox>(window, "nominalRxFrequency")->value(), 435345.67);
}

// The knob reports up to hundreds of steps a second; each painted was most of a step's cost.
// A burst repaints the displays a few times, and they end on the last value.
void TestCorvaneGui::knobBurstRepaintsAtHumanRate()
{
    Station station;
    CorvaneGui &window = station.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *rx = child<QLCDNumber>(window, "actualRxFrequency");
    QTRY_VERIFY(lcdShows(rx, "435.000.00"));

    // Counts the paint events on their way to the display. It overrides a virtual function and
    // adds no signals, so it needs no Q_OBJECT.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison adds one for a paint and nothing for other events; returning false
            // then lets the event through, so the display still paints as usual.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    rx->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    // Long enough for two repaints whatever the phase of the window's repaint clock.
    for (int i = 1; i <= 160; ++i) {
        // Steps of 10 Hz, the smallest the display shows, so each one changes the picture. 160 of
        // them end on 435,001,600 Hz, the 435.001.60 expected last.
        station.link.receive({frame("fefe00a400", 435000000 + 10 * i)});
        QTest::qWait(5); // the window's updates come round between the reads
    }
    // The time is measured because a busy machine stretches the waits. The 160 waits of 5 ms last
    // at least 800 ms, and for 800 ms the limit is 2 + 8 = 10 paints; a longer burst is allowed
    // more.
    const qint64 burstMs = clock.elapsed();
    const int paints = counter.paints;
    rx->removeEventFilter(&counter); // reading the display paints it too
    // Not a picture per step: at most ten a second, and the last value.
    QVERIFY2(paints >= 2 && paints <= 2 + burstMs / 100,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(paints).arg(burstMs)));
    QTRY_VERIFY(lcdShows(rx, "435.001.60"));
}

// "Get" must leave both spin boxes on the actual frequencies even when the controller's
// nominal values already equal them and it therefore announces nothing; and it must keep the
// radio's exact hertz, which the boxes show only to 10 Hz.
// A screen reader hears what each control is and what the displays show; the keyboard reaches
// the controls in the order they stand on the form, and Sync, Get and the satellite window
// have shortcuts.
void TestCorvaneGui::controlsSpeakToAssistiveTechnology()
{
    // The spoken frequency is written in the default locale, so it is fixed here to get a comma
    // between thousands whatever the machine's settings. It is set before the window is built and
    // put back to C at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Station station;
    CorvaneGui &window = station.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<QWidget *> controls = window.findChildren<QWidget *>();
    // Counts the controls really checked. Without the minimum demanded below, a loop that skipped
    // everything would pass.
    int named = 0;
    for (QWidget *control : controls) {
        if (!qobject_cast<QAbstractButton *>(control) && !qobject_cast<QAbstractSpinBox *>(control)
            && !qobject_cast<QLCDNumber *>(control))
            continue;
        // Leaves out hidden controls and Qt's own inner parts, whose object names begin with qt_,
        // such as the line edit within a spin box.
        if (!control->isVisibleTo(&window) || control->objectName().startsWith("qt_"))
            continue;
        ++named;
        QVERIFY2(!control->accessibleName().isEmpty() && !control->accessibleDescription().isEmpty(),
                 qPrintable(control->objectName()));
    }
    QVERIFY2(named >= 8, qPrintable(QString::number(named)));
    QCOMPARE(child<QPushButton>(window, "syncButton")->accessibleName(), QStringLiteral("Sync"));

    station.knob(435'640'120);
    QTest::qWait(400); // the displays repaint at human rate
    QAccessibleInterface *rx
            = QAccessible::queryAccessibleInterface(child<QLCDNumber>(window, "actualRxFrequency"));
    QVERIFY(rx);
    QCOMPARE(rx->text(QAccessible::Name), QStringLiteral("Actual receive frequency"));
    QCOMPARE(rx->text(QAccessible::Description), QStringLiteral("435,640.12 kHz"));

    QStringList order;
    // The focus chain is a ring that also holds widgets Tab passes over, so each round first moves
    // on to a real stop and then records it. The loop's own step leaves the recorded one, or it
    // would be found again.
    QWidget *at = child<QDoubleSpinBox>(window, "nominalRxFrequency");
    for (int i = 0; i < 4; ++i, at = at->nextInFocusChain()) {
        // A spin box's own line edit takes its focus: not a stop of its own.
        while (!(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled() || !at->isVisible()
               || at->objectName().startsWith("qt_"))
            at = at->nextInFocusChain();
        order.append(at->objectName());
    }
    QCOMPARE(order, QStringList({"nominalRxFrequency", "readNominalButton", "nominalTxFrequency",
                                 "syncButton"}));

    // Shortcuts work only in the active window, so the keys must wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Listening to clicked shows that the shortcut goes through the button itself, and so does
    // whatever a mouse click does.
    QSignalSpy sync(child<QPushButton>(window, "syncButton"), &QAbstractButton::clicked);
    QSignalSpy get(child<QPushButton>(window, "readNominalButton"), &QAbstractButton::clicked);
    // A shortcut clicks its button as the mouse would, a moment later.
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    QTRY_COMPARE(get.count(), 1);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(sync.count(), 1);
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY(window.satellitePanel()->isVisible());
    window.satellitePanel()->close();
    QLocale::setDefault(QLocale::c());
}

// The status bar cuts long messages and replaces each with the next: the Messages window keeps
// them all, with their times and the times' zone (UTC unless local time was chosen).
void TestCorvaneGui::messagesAreKeptWithTheirTimes()
{
    // Starting without a radio is the quickest way to have a message: the log must hold it
    // although its window has not been opened yet.
    Station station(false);
    CorvaneGui &window = station.window;
    QVERIFY(window.messageLog()->isHidden());
    const QStringList lines = window.messageLog()->lines();
    // The emptiness test comes first and cuts the condition short, so last() is not called on an
    // empty list. The pattern is anchored at both ends: time, zone, two spaces and the whole
    // message.
    QVERIFY2(!lines.isEmpty()
                     && QRegularExpression("^\\d\\d:\\d\\d:\\d\\d UTC  Error: IC705 not found!$")
                                .match(lines.last())
                                .hasMatch(),
             qPrintable(lines.join('\n')));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY(window.messageLog()->isVisible());
    window.messageLog()->close();
}

// The rotator's row in the satellite window, whether it was built before or after: without a
// rotctld nothing shows in the status bar and Follow waits for one; a rotctld typed in is
// taken and kept for the next start, a place that is none is refused with the old one kept,
// and the settings dialog's values reach the setup and are kept too.
// With a satellite chosen the window says so in its title, and the nominal pair, which the
// satellite's transponder replaces, as not in use; with none, the form is as it was.
void TestCorvaneGui::saysWhatItTracks()
{
    Station station;
    // A clock standing at the epoch of the test elements makes the outcome independent of the day
    // the test is run.
    station.controller.setClock([] { return TestElements::kEpochJd; });
    CorvaneGui &window = station.window;
    const QString title = window.windowTitle();
    QTemporaryFile sets;
    QVERIFY(sets.open());
    sets.write(TestElements::kSets);
    // The session opens the file by name, so the sets must have left this object's buffer, or it
    // would read an incomplete file.
    sets.flush();
    SatelliteSession *session = window.satelliteSession();
    QString why;
    QVERIFY(session->useTleFile(sets.fileName(), &why));
    QVERIFY(session->setObserver(QStringLiteral("JO62qm"), &why));
    // The elements and the observer's place are given before the satellite is chosen. A step that
    // refuses says so in why, printed here if the choice fails.
    QVERIFY2(session->choose(QStringLiteral("RS-44"), &why), qPrintable(why));
    QCOMPARE(window.windowTitle(), QStringLiteral("RS-44 — %1").arg(title));
    const QString unused = QStringLiteral(
            "Not in use while a satellite is chosen: RS-44's transponder gives the uplink.");
    QCOMPARE(child<QDoubleSpinBox>(window, "nominalRxFrequency")->toolTip(), unused);
    QCOMPARE(child<QDoubleSpinBox>(window, "nominalTxFrequency")->toolTip(), unused);
    // An empty name means no satellite. Title and tool tips must then return to what they were,
    // not merely lose the satellite's name.
    QVERIFY(session->choose(QString(), &why));
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(child<QDoubleSpinBox>(window, "nominalRxFrequency")->toolTip().isEmpty());
}

// What the satellite window refuses is kept in the Messages window too, as every message is.
void TestCorvaneGui::satelliteWindowRefusalsAreKept()
{
    Station station;
    CorvaneGui &window = station.window;
    auto *place = window.satellitePanel()->findChild<QLineEdit *>("observerEdit");
    QVERIFY(place);
    // A Maidenhead locator begins with two letters from A to R, so ZZ99 names no place.
    place->setText(QStringLiteral("ZZ99"));
    // Setting the text in code does not send this signal; the test sends it, as leaving the field
    // would.
    emit place->editingFinished();
    const QStringList lines = window.messageLog()->lines();
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.last().contains(QStringLiteral("ZZ99")), qPrintable(lines.join('\n')));
}

void TestCorvaneGui::rotatorRowSetsUpTheRotator()
{
    QStandardPaths::setTestModeEnabled(true);
    // Empties the stored settings, so that the first restore() finds no rotctld left by an earlier
    // run. Everything the second restore() finds later was then stored by this test.
    QSettings().clear();
    Station station(false);
    CorvaneGui &window = station.window;
    window.show();
    RotctldClient rotator;
    RotatorFollower follower(*window.satelliteSession(), rotator);
    RotatorSetup setup(rotator, follower);
    setup.restore();
    window.showRotator(new RotatorStatus(rotator, setup, &window), &setup, &follower, &rotator);
    auto *label = window.findChild<QLabel *>("rotatorLabel");
    QVERIFY(label && label->isHidden());
    SatellitePanel *panel = window.satellitePanel();
    auto *follow = panel->findChild<QCheckBox *>("followBox");
    auto *where = panel->findChild<QLineEdit *>("rotctldEdit");
    QVERIFY(follow && where);
    QVERIFY(!follow->isEnabled());
    // In the tab order where the row stands: after the satellite's choice, then its own, then
    // down the rows.
    auto *choice = panel->findChild<QComboBox *>("satelliteBox");
    // Finds where Tab goes next, passing over widgets that do not take it and the combo box's own
    // children. Unlike the walk over the main window it does not ask whether a stop is enabled:
    // Follow is still disabled here and yet has its place in the order.
    const auto nextStop = [choice](QWidget *from) {
        QWidget *at = from->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus) || at->parentWidget() == choice)
            at = at->nextInFocusChain();
        return at;
    };
    QCOMPARE(nextStop(choice), where);
    QCOMPARE(nextStop(where), follow);
    auto *settingsButton = panel->findChild<QPushButton *>("rotatorSettingsButton");
    QCOMPARE(nextStop(follow), settingsButton);
    // Down the rows a pass needs (the calibration's), then the setup's, on its own tab.
    QCOMPARE(nextStop(settingsButton), panel->findChild<QPushButton *>("beaconHereButton"));
    QCOMPARE(nextStop(panel->findChild<QCheckBox *>("gpsPlaceBox")),
             panel->findChild<QPushButton *>("updateTlesButton"));
    QCOMPARE(nextStop(panel->findChild<QPushButton *>("updateTlesButton")),
             panel->findChild<QPushButton *>("updateSatellitesButton"));

    where->setText("localhost:4599");
    // Typed text counts only when editing ends, so the signal is sent by hand. From here the setup
    // holds an address, the label appears and Follow can be used.
    emit where->editingFinished();
    QCOMPARE(setup.where(), QStringLiteral("localhost:4599"));
    QVERIFY(label->isVisible());
    QVERIFY(follow->isEnabled());
    follow->click();
    QVERIFY(follower.following());

    where->setText("localhost:70000");
    emit where->editingFinished();
    QCOMPARE(setup.where(), QStringLiteral("localhost:4599"));
    QCOMPARE(where->text(), QStringLiteral("localhost:4599"));
    QVERIFY(panel->findChild<QLabel *>("satelliteMessage")->text().contains("localhost:70000"));

    // Must be queued before the click below, which returns only once the dialog is closed. The
    // timer then fires inside the dialog's own event loop, fills in the values and accepts.
    QTimer::singleShot(0, panel, [panel] {
        auto *dialog = panel->findChild<QDialog *>("rotatorDialog");
        QVERIFY(dialog);
        dialog->findChild<QDoubleSpinBox *>("rotatorToleranceSpin")->setValue(5);
        dialog->findChild<QDoubleSpinBox *>("rotatorCycleSpin")->setValue(3);
        dialog->findChild<QCheckBox *>("rotatorParkBox")->setChecked(true);
        dialog->findChild<QDoubleSpinBox *>("rotatorParkAzimuthSpin")->setValue(180);
        dialog->findChild<QDoubleSpinBox *>("rotatorParkElevationSpin")->setValue(90);
        dialog->accept();
    });
    panel->findChild<QPushButton *>("rotatorSettingsButton")->click();
    QCOMPARE(setup.settings().toleranceDeg, 5.0);
    // The dialog takes the cycle in seconds and the setup keeps milliseconds: 3 becomes 3000.
    QCOMPARE(setup.settings().cycleMs, 3000);

    // The next start: as it was left.
    RotctldClient nextRotator;
    // The second client, follower and setup share only the session with the first ones, so the
    // values found in them can have come only from the stored settings.
    RotatorFollower nextFollower(*window.satelliteSession(), nextRotator);
    RotatorSetup next(nextRotator, nextFollower);
    next.restore();
    QCOMPARE(next.where(), QStringLiteral("localhost:4599"));
    QVERIFY(next.following());
    QCOMPARE(next.settings().toleranceDeg, 5.0);
    QCOMPARE(next.settings().cycleMs, 3000);
    // Park is an optional part of the settings. A failed QVERIFY leaves the test, so the two lines
    // below do not reach into an absent value.
    QVERIFY(next.settings().park);
    QCOMPARE(next.settings().park->azimuthDeg, 180.0);
    QCOMPARE(next.settings().park->elevationDeg, 90.0);

    where->clear();
    // An emptied address takes the rotator away again: the label goes and Follow is disabled, as
    // before one was typed in.
    emit where->editingFinished();
    QVERIFY(label->isHidden());
    QVERIFY(!follow->isEnabled());
}

// Qt's %n alone writes "1 client(s)": English has a translation of its own for the plurals.
void TestCorvaneGui::pluralsReadInEnglish()
{
    // A resource linked in from a static library is not registered by itself; without this line
    // the path beginning with :/ might not be found.
    Q_INIT_RESOURCE(translations);
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/corvane_en")));
    QCoreApplication::installTranslator(&english);
    // Context and source text must match the translation's entry exactly, or Qt falls back to the
    // source with its "(s)". The number picks the form and fills %n; the address and port are put
    // in afterwards.
    const auto clients = [](int n) {
        return QCoreApplication::translate("CorvaneGui", "rigctld %1:%2, %n client(s)", nullptr, n)
                .arg(QStringLiteral("127.0.0.1"))
                .arg(4532);
    };
    QCOMPARE(clients(1), QStringLiteral("rigctld 127.0.0.1:4532, 1 client"));
    QCOMPARE(clients(2), QStringLiteral("rigctld 127.0.0.1:4532, 2 clients"));
    // English uses the plural for zero, so only 1 takes the singular form.
    QCOMPARE(clients(0), QStringLiteral("rigctld 127.0.0.1:4532, 0 clients"));
    QCoreApplication::removeTranslator(&english);
}

void TestCorvaneGui::getTakesActualValues()
{
    Station station;
    CorvaneGui &window = station.window;
    auto *rxSpin = child<QDoubleSpinBox>(window, "nominalRxFrequency");
    auto *txSpin = child<QDoubleSpinBox>(window, "nominalTxFrequency");
    // Changed before the knob is turned, because knob() reports the downlink alone and then
    // settles. The check after Get expects the new uplink to be known by then.
    station.link.uplinkHz = 145895007;
    station.knob(435012346);

    rxSpin->setValue(1.0);
    QTest::mouseClick(child<QPushButton>(window, "readNominalButton"), Qt::LeftButton);
    // The boxes round to 10 Hz: 435,012,346 Hz is shown as 435012.35 kHz, and 145,895,007 Hz as
    // 145895.01.
    QCOMPARE(rxSpin->value(), 435012.35);
    QCOMPARE(txSpin->value(), 145895.01);

    // Nominal and actual now agree; an edit must still be undone by Get.
    rxSpin->setValue(2.0);
    txSpin->setValue(3.0);
    QTest::mouseClick(child<QPushButton>(window, "readNominalButton"), Qt::LeftButton);
    QCOMPARE(rxSpin->value(), 435012.35);
    QCOMPARE(txSpin->value(), 145895.01);

    // 145,895,007 - trunc(145,895,007 * 10,000 / 435,012,346) = 145,895,007 - 3,353.
    QTest::mouseClick(child<QPushButton>(window, "syncButton"), Qt::LeftButton);
    // The downlink rises by 10,000 Hz. Reckoned from the rounded boxes, the shift would be 9,996
    // Hz from 435,012,350 and the uplink 145,895,010 - 3,352 = 145,891,658, not the 145,891,654
    // expected. The result thus tells whether the exact hertz were kept.
    station.knob(435022346);
    QVERIFY2(station.link.written.contains(frame("fefea4e02501", 145891654)),
             qPrintable(station.link.writtenHex().join(QLatin1Char('|'))));
}

void TestCorvaneGui::syncToggleLocksAndTracks()
{
    Station station;
    CorvaneGui &window = station.window;
    auto *sync = child<QPushButton>(window, "syncButton");
    auto *get = child<QPushButton>(window, "readNominalButton");
    auto *rxSpin = child<QDoubleSpinBox>(window, "nominalRxFrequency");
    auto *txSpin = child<QDoubleSpinBox>(window, "nominalTxFrequency");

    // 2.03 kHz is 2029.99... Hz in double precision: truncated, not rounded, and no uplink the
    // radio can tune. Sync does not start on it, and says so.
    txSpin->setValue(2.03);
    QTest::mouseClick(sync, Qt::LeftButton);
    QCOMPARE(station.controller.nominalTxFrequency(), 2029);
    // A click on a checkable button presses it in by itself, so the refusal has to bring it up
    // again.
    QVERIFY(!sync->isChecked());
    QVERIFY(get->isEnabled());
    QVERIFY(txSpin->isEnabled());
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Sync not started: the nominal frequencies cannot be tracked. Set "
                            "both to frequencies the IC705 can tune, or press Get."));
    FakeLink::settle();
    // Looked at only after settling, so that a retune sent late would be seen too.
    QVERIFY(station.retunes().isEmpty());

    txSpin->setValue(145800.0);
    QTest::mouseClick(sync, Qt::LeftButton);
    QVERIFY(sync->isChecked());
    // While Sync is on, Get and both boxes are locked, since either would change the nominal pair
    // under the running tracking.
    QVERIFY(!get->isEnabled());
    QVERIFY(!rxSpin->isEnabled());
    QVERIFY(!txSpin->isEnabled());
    station.knob(435020000);
    // The uplink moves against the downlink, in proportion: 145,800,000 * 20,000 / 435,000,000 is
    // 6,703.4, cut to 6,703, which gives 145,793,297 Hz. The product is taken in double because it
    // is far too large for an int.
    const int expected = 145800000 - int(145800000.0 * 20000 / 435000000);
    QCOMPARE(station.retunes().last().toHex(' '), frame("fefea4e02501", expected).toHex(' '));

    QTest::mouseClick(sync, Qt::LeftButton);
    QVERIFY(get->isEnabled());
    QVERIFY(rxSpin->isEnabled());
    QVERIFY(txSpin->isEnabled());
    // Drops the retunes of the synced phase, so the checks below see only what follows the
    // release.
    station.link.written.clear();
    station.knob(435030000);
    QVERIFY(station.retunes().isEmpty());
    // The controller still wrote this frame after the knob moved, so the absence of retunes comes
    // from Sync being off and not from a silent link.
    QVERIFY(station.link.written.contains(QByteArray::fromHex("fefea4e01c03fd")));
}

// A release by the controller brings the button up and tells why, in the window and the log.
void TestCorvaneGui::releasedSyncIsShownAndLogged()
{
    // Created before the station, so that it also catches the message of the start, the first of
    // the two expected below.
    MessageCapture log;
    Station station;
    CorvaneGui &window = station.window;
    // Switched off after the start, so it is the press of Sync that finds it. The radio's answer
    // takes a moment, hence the settling after the click.
    station.link.split = false;
    auto *sync = child<QPushButton>(window, "syncButton");
    QTest::mouseClick(sync, Qt::LeftButton);
    FakeLink::settle();
    QVERIFY(!sync->isChecked());
    QVERIFY(child<QPushButton>(window, "readNominalButton")->isEnabled());
    const QString message = QStringLiteral(
            "Sync not started: split is off on the IC705. Switch split on, then press Sync.");
    QCOMPARE(window.statusBar()->currentMessage(), message);
    QCOMPARE(window.statusBar()->toolTip(), message); // whole, though the bar cuts it
    // The whole list is compared: each message must be logged exactly once and in this order.
    QCOMPARE(log.inCategory("corvane.status"),
             (QStringList {QStringLiteral("Communication established on /dev/ttyFAKE."), message}));
    QTest::qWait(2 * kStatusTimeoutMs);
    QCOMPARE(window.statusBar()->currentMessage(), message);
}

void TestCorvaneGui::releaseReasonsAreWorded_data()
{
    // The column types must match the values streamed in exactly, which is why the frequencies are
    // written as long long. A frequency of -1 marks a reason that has none to tell.
    QTest::addColumn<Corvane::Release>("why");
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<QString>("text");
    using R = Corvane::Release;

    QTest::newRow("split off") << R::SplitOff << -1LL
                               << "Sync not started: split is off on the IC705. Switch split on, "
                                  "then press Sync.";
    QTest::newRow("split switched off") << R::SplitSwitchedOff << -1LL
                                        << "Sync released: split was switched off on the IC705.";
    QTest::newRow("not receivable") << R::DownlinkNotReceivable << 250000000LL
                                    << "Sync released: the IC705 reported 250.000000 MHz, which "
                                       "it cannot receive.";
    QTest::newRow("swapped") << R::DownlinkIsUplink << 145900000LL
                             << "Sync released: the IC705 now receives on 145.900000 MHz, the "
                                "uplink. VFOs swapped (A/B), or the transmitter keyed?";
    QTest::newRow("jumped") << R::DownlinkOutsideWindow << 29500000LL
                            << "Sync released: the downlink jumped to 29.500000 MHz, too far from "
                               "the nominal 435.000000 MHz. Band or VFO changed?";
    QTest::newRow("not tunable") << R::UplinkNotTunable << 399755003LL
                                 << "Sync released: the uplink would be 399.755003 MHz, which the "
                                    "IC705 cannot tune. Check the nominal frequencies.";
    QTest::newRow("outside the passband") << R::UplinkOutsidePassband << 146967628LL
                                          << "Sync released: the uplink would be 146.967628 MHz, "
                                             "outside the satellite's uplink passband. Nothing was "
                                             "sent there; tune into the passband, check the "
                                             "calibration, then press Sync.";
    QTest::newRow("refused") << R::UplinkRefused << 145896646LL
                             << "Sync released: the IC705 refused the uplink 145.896646 MHz.";
    QTest::newRow("no answer") << R::NoAnswer << -1LL
                               << "Sync released: the IC705 did not answer.";
}

void TestCorvaneGui::releaseReasonsAreWorded()
{
    QFETCH(Corvane::Release, why);
    QFETCH(qint64, hz);
    QFETCH(QString, text);
    // The last argument is the nominal downlink. Only the jumped row shows it, as 435.000000 MHz;
    // the other texts must come out without it. Six decimals of a megahertz keep the single hertz,
    // as in 399.755003.
    QCOMPARE(SyncReleaseText::of(why, hz, 435000000), text);
}

void TestCorvaneGui::unreportedKnobIsSaid()
{
    MessageCapture log;
    // Put together by hand because a Station has already called init() when it is built, and
    // transceive must be off before that.
    FakeLink link;
    link.transceive = false;
    link.downlinkHz = 435000000;
    link.uplinkHz = 145900000;
    Corvane controller(&link);
    CorvaneGui window(&controller);
    controller.init();
    FakeLink::settle();
    const QString message = QStringLiteral(
            "CI-V Transceive is off on the IC705: Corvane reads the knob instead. Switch it on: "
            "MENU, SET, Connectors, CI-V, CI-V Transceive.");
    QCOMPARE(window.statusBar()->currentMessage(), message);
    // Asks only that the message is among those logged, so other messages of the start do not
    // matter here.
    QVERIFY(log.inCategory("corvane.status").contains(message));
}

void TestCorvaneGui::lostConnectionIsShownUntilBack()
{
    Station station;
    CorvaneGui &window = station.window;
    auto *sync = child<QPushButton>(window, "syncButton");
    QTest::mouseClick(sync, Qt::LeftButton);
    FakeLink::settle();
    QVERIFY(sync->isChecked());

    // No settling follows: the button, its lock and the error must all change as soon as the loss
    // is announced.
    station.link.loseConnection();
    QVERIFY(!sync->isChecked());
    QVERIFY(!sync->isEnabled());
    QVERIFY(!child<QPushButton>(window, "readNominalButton")->isEnabled());
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Error: connection to IC705 lost!"));
    // With the link down even a knob report must cause no writing. The list is cleared first, so a
    // single frame would show.
    station.link.written.clear();
    station.knob(435010000);
    QVERIFY(station.link.written.isEmpty());
    QTest::qWait(2 * kStatusTimeoutMs);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Error: connection to IC705 lost!"));

    // Back: the buttons return, Sync stays up until pressed.
    station.link.restoreConnection();
    QVERIFY(sync->isEnabled());
    // Sync is not taken up again by itself: the radio may have been retuned while it was away, so
    // the user has to press it.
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
    // The last digit of the hertz is cut off and not rounded: 435,123,456 gives .45, where the
    // nominal box would show .46. The megahertz are filled up with zeros to three places, so
    // 7,074,000 begins with 007.
    QTest::newRow("tens of hertz kept") << 435123456 << "435.123.45";
    QTest::newRow("zero") << 0 << "000.000.00";
    QTest::newRow("highest") << 999999999 << "999.999.99";
}

void TestCorvaneGui::formatsFrequency()
{
    QFETCH(int, hz);
    QFETCH(QString, text);
    // Called on the class itself, so neither a window nor a radio is needed.
    QCOMPARE(CorvaneGui::formatFrequency(hz), text);
}

// Makes the application object the widgets need and runs the test class. As the class is declared
// in this source file, its moc output has to be included here, after the declaration.
QTEST_MAIN(TestCorvaneGui)
#include "tst_corvanegui.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "observerplace.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using Source = ObserverPlace::Source;
using GpsOutcome = ObserverPlace::GpsOutcome;
// Both enums are columns of the second table, and QVariant can carry them only once they are
// declared here, at global scope.
Q_DECLARE_METATYPE(ObserverPlace::Source)
Q_DECLARE_METATYPE(ObserverPlace::GpsOutcome)

// The operator's place: what he gives is his word and kept between runs; the radio's GPS takes
// over only when he chose it, or gave none, and only with a fix.
class TestObserverPlace : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(), so the names that QSettings goes by are set by the time
    // anything is cleared.
    void initTestCase();
    // Runs before each test function and each row of a table, so a place kept by one row is not
    // found by the next.
    void init() { QSettings().clear(); }
    void readsWhatTheOperatorGives_data();
    void readsWhatTheOperatorGives();
    void gpsTakesOverOnlyWhenChosen_data();
    void gpsTakesOverOnlyWhenChosen();
    void aPlaceThatCannotBeKeptIsSaid();
};

void TestObserverPlace::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // QSettings() without arguments finds its store by these two names. They give the tests a
    // store of their own, which init() can empty without touching the operator's.
    QCoreApplication::setOrganizationName("corvane-tests");
    QCoreApplication::setApplicationName("tst_observerplace");
}

void TestObserverPlace::readsWhatTheOperatorGives_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("says"); // how a refusal begins

    QTest::newRow("degrees") << "52.52,13.40" << true << 52.52 << 13.40 << QString();
    QTest::newRow("degrees with altitude, spaces around")
            << "  -33.87,151.21,58 " << true << -33.87 << 151.21 << QString();
    // JO62qm: the middle of its subsquare, worked by hand: 13.375 E, 52.5208 N.
    QTest::newRow("a Maidenhead locator") << "JO62qm" << true << 52.520833 << 13.375 << QString();
    // The expected text stops at the colon: the row fixes which input is named, not the wording of
    // the reason.
    QTest::newRow("latitude beyond the pole")
            << "91,13" << false << 0.0 << 0.0 << QStringLiteral("Observer 91,13: ");
    QTest::newRow("a comma and a space") << "52.52, 13.40" << true << 52.52 << 13.40 << QString();
    QTest::newRow("a space alone") << "52.52 13.40" << true << 52.52 << 13.40 << QString();
    QTest::newRow("spaces, with altitude")
            << "-33.87  151.21 58" << true << -33.87 << 151.21 << QString();
    // The place is the same as for JO62qm, but the text is kept as typed: the test expects
    // "jo62qm" back after loading.
    QTest::newRow("a locator in small letters")
            << "jo62qm" << true << 52.520833 << 13.375 << QString();
    // The empty field between the commas is an error and is not skipped, though a comma followed
    // by a space counts as one separator.
    QTest::newRow("two commas together") << "52.52,,13.40" << false << 0.0 << 0.0
                                         << QStringLiteral("Observer 52.52,,13.40: give a locator");
    // Two numbers or three are a place; a fourth has no meaning, so the whole text is refused.
    QTest::newRow("four numbers") << "52.52 13.40 40 1" << false << 0.0 << 0.0
                                  << QStringLiteral("Observer 52.52 13.40 40 1: give a locator");
    QTest::newRow("words") << "Berlin" << false << 0.0 << 0.0
                           << QStringLiteral("Observer Berlin: give a locator (such as JO62qm) or "
                                             "latitude, longitude[, altitude m]");
    // It has the shape of a locator, so the refusal speaks of the locator and does not ask for
    // one.
    QTest::newRow("a locator's field beyond R")
            << "JZ00" << false << 0.0 << 0.0 << QStringLiteral("Locator JZ00: ");
    QTest::newRow("nothing") << "" << false << 0.0 << 0.0
                             << QStringLiteral("Observer : give a locator");
}

void TestObserverPlace::readsWhatTheOperatorGives()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, says);
    ObserverPlace place;
    QString why;
    QCOMPARE(place.set(text, &why), ok);
    // The reason is filled exactly when set() refuses: an empty one goes with success.
    QCOMPARE(why.isEmpty(), ok);
    QVERIFY2(why.startsWith(says), qPrintable(why));
    // A refusal leaves the object without a place, so the row ends here, before the lines below
    // look into one.
    if (!ok) {
        QVERIFY(!place.place());
        QCOMPARE(place.source(), Source::None);
        return;
    }
    // The table's figures are rounded, so they are compared within 1e-5 degrees, about a metre.
    // For JO62qm the latitude is 50 + 2 degrees, 12 steps of 2.5 minutes and half a step: 52
    // degrees 31.25 minutes, or 52.520833.
    QVERIFY(std::fabs(place.place()->latitudeDeg() - latitude) < 1e-5);
    QVERIFY(std::fabs(place.place()->longitudeDeg() - longitude) < 1e-5);
    QCOMPARE(place.source(), Source::Operator);
    // Kept for the next run.
    ObserverPlace next;
    // A second object has only the settings to go by, so this shows that set() wrote them. The
    // text comes back without the spaces around it.
    QVERIFY(next.load(&why));
    QCOMPARE(next.text(), text.trimmed());
    QCOMPARE(next.source(), Source::Operator);
}

void TestObserverPlace::gpsTakesOverOnlyWhenChosen_data()
{
    QTest::addColumn<QString>("yours"); // empty: none given
    QTest::addColumn<bool>("preferGps");
    QTest::addColumn<double>("gpsLatitude");
    QTest::addColumn<double>("gpsLongitude");
    QTest::addColumn<GpsOutcome>("outcome");
    QTest::addColumn<Source>("inForce");

    QTest::newRow("no place given: the fix is used")
            << "" << false << 52.60 << 13.40 << GpsOutcome::Used << Source::Gps;
    // The fix is good here, so Kept tells of the operator's choice and NoFix, further down, of the
    // receiver.
    QTest::newRow("his place given, the GPS not chosen: his stays")
            << "52.52,13.40" << false << 52.60 << 13.40 << GpsOutcome::Kept << Source::Operator;
    // 0.08 degrees of latitude at 111 km each is about 9 km, still near enough that nothing is
    // said.
    QTest::newRow("the GPS chosen, 9 km away")
            << "52.52,13.40" << true << 52.60 << 13.40 << GpsOutcome::Used << Source::Gps;
    // Some 250 km apart: the fix is used all the same, and only the outcome tells the caller to
    // mention the distance.
    QTest::newRow("the GPS chosen, Hamburg against Berlin: used and said")
            << "52.52,13.40" << true << 53.55 << 10.00 << GpsOutcome::UsedFarFromYours
            << Source::Gps;
    // 0, 0 lies within the range of coordinates, so a range check alone would let it through as a
    // place.
    QTest::newRow("a receiver without a fix says 0 N 0 E")
            << "" << true << 0.0 << 0.0 << GpsOutcome::NoFix << Source::None;
    // The GPS is preferred, but without a usable fix the operator's own place stays in force.
    QTest::newRow("beyond the pole is no fix")
            << "52.52,13.40" << true << 95.0 << 13.40 << GpsOutcome::NoFix << Source::Operator;
}

void TestObserverPlace::gpsTakesOverOnlyWhenChosen()
{
    QFETCH(QString, yours);
    QFETCH(bool, preferGps);
    QFETCH(double, gpsLatitude);
    QFETCH(double, gpsLongitude);
    QFETCH(GpsOutcome, outcome);
    QFETCH(Source, inForce);
    ObserverPlace place;
    QString why;
    // With no text set() is not called at all, since it refuses an empty one; the object stays as
    // a first run finds it.
    if (!yours.isEmpty())
        QVERIFY(place.set(yours, &why));
    // Has to come before the fix, because takeGps() decides by this choice what becomes of it.
    place.setPreferGps(preferGps);
    QCOMPARE(place.takeGps(gpsLatitude, gpsLongitude, 40), outcome);
    QCOMPARE(place.source(), inForce);
    if (inForce == Source::Gps) {
        QVERIFY(std::fabs(place.place()->latitudeDeg() - gpsLatitude) < 1e-9);
        // Switched off again, his own place is back.
        place.setPreferGps(false);
        // With no place of his own to go back to, the fix stays in force even when the GPS is not
        // preferred, by the same rule as in the table's first row.
        QCOMPARE(place.source(), yours.isEmpty() ? Source::Gps : Source::Operator);
    }
}

// The settings file cannot be written (here: a folder stands where it would be, which stops
// root as well as a full disk does): the place is used, and the operator told it is not kept.
void TestObserverPlace::aPlaceThatCannotBeKeptIsSaid()
{
    const QString file = QSettings().fileName();
    // A folder cannot be made where a file stands, so a settings file left there has to go first.
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file));
    ObserverPlace place;
    QString why;
    QString notKept;
    // set() still returns true: a place that is used but not saved is no refusal. The two strings
    // keep the cases apart, why for a text that is refused and notKept for a failed write.
    QVERIFY2(place.set(QStringLiteral("JO62qm"), &why, &notKept), qPrintable(why));
    // Taken away before the checks below, as a failing check leaves the function at once and the
    // folder would then block the settings of later runs.
    QVERIFY(QDir().rmdir(file));
    QVERIFY(place.place());
    QCOMPARE(place.text(), QStringLiteral("JO62qm"));
    QCOMPARE(notKept,
             QStringLiteral("Your place is used, but could not be kept for the next run: "
                            "%1 cannot be written.")
                     .arg(file));
    // Kept when it can be.
    notKept.clear();
    // The same object and the same text again: the earlier failure must not stop a new attempt to
    // save.
    QVERIFY(place.set(QStringLiteral("JO62qm"), &why, &notKept));
    QVERIFY(notKept.isEmpty());
}

// The names set in initTestCase() belong to a core application object, which this main provides;
// no window system is needed.
QTEST_GUILESS_MAIN(TestObserverPlace)
#include "tst_observerplace.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibrationpanel.h"
#include "corvane.h"
#include "fakelink.h"
#include "localhttpserver.h"
#include "passfinder.h"
#include "satellitecatalogue.h"
#include "satellitepanel.h"
#include "satellitesession.h"
#include "testelements.h"
#include "tledownload.h"

#include <QtNetwork>
#include <QtTest>
#include <QtWidgets>

// The satellite window's choices and what it says when one cannot be made, and "Update TLEs"
// against a local server playing CelesTrak: a good download, a wrong one, none at all.
namespace {
QByteArray ok(const QByteArray &body)
{
    return LocalHttpServer::ok(body);
}

QString writeSets(const QByteArray &sets = TestElements::kSets)
{
    static QTemporaryDir dir;
    static int files = 0;
    const QString path = dir.filePath(QStringLiteral("sets%1.tle").arg(++files));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(sets);
    return path;
}

// A line of an element set with `field` put at `column` (1-based) and its checksum made anew:
// the digits' sum, a minus counting one, modulo ten.
QByteArray edited(QByteArray line, int column, const QByteArray &field)
{
    line.replace(column - 1, field.size(), field);
    int sum = 0;
    for (int i = 0; i < 68; ++i)
        sum += line[i] == '-' ? 1 : (line[i] >= '0' && line[i] <= '9' ? line[i] - '0' : 0);
    line[68] = char('0' + sum % 10);
    return line;
}

QList<QByteArray> setLines(int catalogNumber)
{
    const QList<QByteArray> lines = QByteArray(TestElements::kSets).split('\n');
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].startsWith("1 " + QByteArray::number(catalogNumber).rightJustified(5, '0')))
            return {lines[i - 1], lines[i], lines[i + 1]};
    return {};
}
} // namespace

class TestSatellitePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void choicesNeedElementsAndAPlace();
    void choosingSetsTheControllersSatellite();
    void tleUpdateReplacesOnlyWithGoodSets_data();
    void tleUpdateReplacesOnlyWithGoodSets();
    void tleUpdateNeedsHttps();
    void elementsFarFromNowAreRefused_data();
    void elementsFarFromNowAreRefused();
    void aSatelliteListedTwiceTakesItsNewestSet();
    void syncOffThePassSaysSo();
    void inactiveSatellitesOnlyWhenAsked();
    void enterTakesTheBestMatch_data();
    void enterTakesTheBestMatch();
    void aRefusedPlaceStaysToBeMended();
    void aosIsAnnouncedAtTheSetTime();
    void anOlderGoodSetStandsInForANewerBadOne();
    void reenteredSatellitesNeverOffered();
    void calibrationIsBoundedKeptAndReset();
    void keptCalibrationsOutOfBoundsAreRefused_data();
    void keptCalibrationsOutOfBoundsAreRefused();
    void aReportWhileTrackingMovesTheUplink();
    void fitsASmallLaptopScreen();
};

void TestSatellitePanel::init()
{
    QSettings().clear();
    QFile::remove(TleStore::defaultFile());
}

void TestSatellitePanel::choicesNeedElementsAndAPlace()
{
    FakeLink link;
    Corvane controller(&link);
    controller.setClock([] { return TestElements::kEpochJd; });
    SatelliteSession panel(&controller);
    QString why;
    QVERIFY(!panel.choose(QStringLiteral("RS-44"), &why));
    QCOMPARE(why, QStringLiteral("No orbital elements: press Update TLEs, or start Corvane with "
                                 "--tle FILE. Tracking by the nominal pair works without them."));
    QVERIFY(!panel.useTleFile(QStringLiteral("/nonexistent.tle"), &why));
    QVERIFY(why.startsWith(QStringLiteral("/nonexistent.tle: ")));
    QVERIFY(panel.useTleFile(writeSets(), &why));
    QVERIFY(!panel.choose(QStringLiteral("RS-44"), &why));
    QCOMPARE(why, QStringLiteral("Set your locator or latitude,longitude first: the Doppler shift "
                                 "depends on where you are."));
    QVERIFY(!panel.setObserver(QStringLiteral("JO6"), &why));
    QVERIFY(why.startsWith(QStringLiteral("Locator JO6: ")));
    QVERIFY(!panel.setObserver(QStringLiteral("95,13"), &why));
    QVERIFY(why.startsWith(QStringLiteral("Observer 95,13: ")));
    QVERIFY(panel.setObserver(QStringLiteral("JO62qm"), &why));
    QVERIFY(!panel.choose(QStringLiteral("NOSUCH"), &why));
    QCOMPARE(why, QStringLiteral("No satellite NOSUCH in the catalogue."));
    QVERIFY(!panel.choose(QStringLiteral("JO-97"), &why));
    QCOMPARE(why, QStringLiteral("No orbital elements for JO-97 (catalogue number 43803): press "
                                 "Update TLEs."));
    QVERIFY(!controller.satellite());
    // The place is remembered for the next start.
    SatelliteSession again(&controller);
    QVERIFY(again.useTleFile(writeSets(), &why));
    QVERIFY2(again.choose(QStringLiteral("RS-44"), &why), qPrintable(why));
}

void TestSatellitePanel::choosingSetsTheControllersSatellite()
{
    FakeLink link;
    link.downlinkHz = 435'640'000;
    link.uplinkHz = 145'965'000;
    Corvane controller(&link);
    controller.setClock([] { return TestElements::kEpochJd; });
    controller.init();
    FakeLink::settle();
    SatelliteSession session(&controller);
    SatellitePanel panel(&session);
    panel.show();
    QString why;
    QVERIFY(session.useTleFile(writeSets(), &why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    QVERIFY2(session.choose(QStringLiteral("ao-7 mode a"), &why), qPrintable(why));
    QCOMPARE(controller.satellite()->transponder().downlinkLowHz, 29'400'000);
    QCOMPARE(session.satelliteName(), QStringLiteral("AO-7 Mode A"));
    QVERIFY(session.choose(QStringLiteral("44909"), &why));
    QCOMPARE(controller.satellite()->elements().catalogNumber, 44909);
    // The box offers every transponder, the one chosen shown.
    auto *box = panel.findChild<QComboBox *>(QStringLiteral("satelliteBox"));
    QVERIFY(box->currentText().startsWith(QStringLiteral("RS-44 (")));
    QVERIFY(box->count() > 20);
    controller.startSync();
    QVERIFY(!session.choose(QStringLiteral("SO-50"), &why));
    QCOMPARE(why, QStringLiteral("Release Sync before choosing another satellite."));
    QCOMPARE(controller.satellite()->elements().catalogNumber, 44909);
    controller.stopSync();
    QVERIFY(session.choose(QString(), &why));
    QVERIFY(!controller.satellite());
    QCOMPARE(box->currentIndex(), 0);
}

void TestSatellitePanel::tleUpdateReplacesOnlyWithGoodSets_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("trickleMs");
    QTest::addColumn<QByteArray>("before"); // the file the download would replace
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("message");

    const QByteArray old("old elements\n");
    const QByteArray sets(TestElements::kSets);
    QTest::newRow("the amateur set") << ok(sets) << 0 << old << sets
                                     << "TLEs updated: 5 satellite(s).";
    // Compressed on the way, as servers do when asked: longer unpacked than the length they
    // announce, and no cut.
    const QByteArray deflated = qCompress(sets).mid(4); // a zlib stream, without Qt's length
    QTest::newRow("a compressed answer")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: deflate"
                          "\r\nContent-Length: " + QByteArray::number(deflated.size())
                          + "\r\nConnection: close\r\n\r\n" + deflated)
            << 0 << old << sets << "TLEs updated: 5 satellite(s).";
    QTest::newRow("an error page")
            << QByteArray("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbusy")
            << 0 << old << old << "TLE update failed: *";
    QTest::newRow("a page that is no element sets")
            << ok("<html><body>Rate limited</body></html>\n") << 0 << old << old
            << "TLE update failed: the download is no element sets (line 1*";
    QTest::newRow("no answer") << QByteArray() << 0 << old << old
                               << "TLE update failed: 127.0.0.1 did not answer within 1.5 s. The "
                                  "elements you had are kept.";
    QTest::newRow("a body that trickles")
            << ok(sets) << 100 << old << old
            << "TLE update failed: the download was still coming after 4 s (*";
    QTest::newRow("a redirect off HTTPS")
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://example.invalid/amateur.txt\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n")
            << 0 << old << old
            << "TLE update failed: it redirects to http://example.invalid/amateur.txt, which is "
               "not HTTPS. The elements you had are kept.";
    // This computer is no exception for a redirect: only the start may be a local test server.
    QTest::newRow("a redirect to this computer over HTTP")
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/amateur.txt\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n")
            << 0 << old << old
            << "TLE update failed: it redirects to http://127.0.0.1:1/amateur.txt, which is not "
               "HTTPS. The elements you had are kept.";
    // Element lines to 17 MB: each reads, but no set of elements is that large.
    QByteArray huge;
    while (huge.size() <= 17 * 1024 * 1024)
        huge += TestElements::kSets;
    QTest::newRow("past 16 MB") << ok(huge) << 0 << old << old
                                << "TLE update failed: the download is too large for element "
                                   "sets. The elements you had are kept.";
    // One satellite where the file had five: the other four keep their sets, and are named.
    const int rs44 = sets.indexOf("RS-44\n");
    const QByteArray rs44Only = sets.mid(rs44, sets.indexOf("FO-29\n") - rs44);
    QTest::newRow("fewer satellites than the file had")
            << ok(rs44Only) << 0 << sets << rs44Only + sets.left(rs44) + sets.mid(sets.indexOf("FO-29\n"))
            << "TLEs updated: 1 satellite(s). Not in the download, kept from before: ISS (ZARYA) "
               "(25544), FO-29 (24278), SO-50 (27607), AO-7 (7530).";
}

// Nothing is asked of an address that is not HTTPS: the orbits it gave could be anybody's.
void TestSatellitePanel::tleUpdateNeedsHttps()
{
    TleDownload download;
    QSignalSpy finished(&download, &TleDownload::finished);
    download.start(QUrl(QStringLiteral("http://celestrak.org/NORAD/elements/amateur.txt")),
                   QStringLiteral("/nonexistent/kept.txt"));
    QVERIFY(finished.wait(2000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(finished.at(0).at(1).toString(),
             QStringLiteral("TLE update failed: http://celestrak.org/NORAD/elements/amateur.txt "
                            "is not an HTTPS address. The elements you had are kept."));
}

void TestSatellitePanel::tleUpdateReplacesOnlyWithGoodSets()
{
    QFETCH(QByteArray, response);
    QFETCH(int, trickleMs);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, message);
    LocalHttpServer server(response, trickleMs);
    const QString target = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                   .filePath(QStringLiteral("kept.txt"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write(before);
    old.close();

    TleDownload download;
    download.setTimeouts(std::chrono::milliseconds(1500), std::chrono::seconds(4));
    download.setLocalHttpAllowed(true);
    QSignalSpy finished(&download, &TleDownload::finished);
    download.start(server.url(QStringLiteral("/amateur.txt")), target);
    QVERIFY(finished.wait(8000));
    QCOMPARE(finished.at(0).at(0).toBool(), after != before);
    const QString said = finished.at(0).at(1).toString();
    if (message.endsWith('*'))
        QVERIFY2(said.startsWith(message.chopped(1)) && said.endsWith("The elements you had are kept."),
                 qPrintable(said));
    else
        QCOMPARE(said, message);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), after);
}

void TestSatellitePanel::elementsFarFromNowAreRefused_data()
{
    QTest::addColumn<double>("daysAfterEpoch");
    QTest::addColumn<QByteArray>("meanMotion");
    QTest::addColumn<QString>("refusal");
    const QByteArray asIs = "12.79700000";
    QTest::newRow("29 days old") << 29.0 << asIs << QString();
    QTest::newRow("31 days old")
            << 31.0 << asIs
            << "RS-44's elements are 31 days old: press Update TLEs. Corvane tracks with "
               "elements up to 30 days old.";
    QTest::newRow("dated 12 hours ahead") << -0.5 << asIs << QString();
    QTest::newRow("dated two days ahead")
            << -2.0 << asIs
            << "RS-44's elements are dated 2.0 days ahead (2024-12-15 12:00 UTC): is the "
               "computer's clock right?";
    // Eighteen turns a day: an orbit that would lie beneath the ground.
    QTest::newRow("below the ground") << 0.0 << QByteArray("18.00000000") << "*";
    // Seventeen: its perigee, 125 km beneath the ground, though the satellite is above it now.
    QTest::newRow("perigee below the ground")
            << 0.0 << QByteArray("17.00000000")
            << "RS-44 cannot be followed: its orbit passes below the ground.";
}

void TestSatellitePanel::elementsFarFromNowAreRefused()
{
    QFETCH(double, daysAfterEpoch);
    QFETCH(QByteArray, meanMotion);
    QFETCH(QString, refusal);
    FakeLink link;
    Corvane controller(&link);
    controller.setClock([=] { return TestElements::kEpochJd + daysAfterEpoch; });
    SatelliteSession session(&controller);
    QList<QByteArray> rs44 = setLines(44909);
    rs44[2] = edited(rs44[2], 53, meanMotion);
    QString why;
    QVERIFY2(session.useTleFile(writeSets(rs44.join('\n') + '\n'), &why), qPrintable(why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    const bool chosen = session.choose(QStringLiteral("RS-44"), &why);
    QCOMPARE(chosen, refusal.isEmpty());
    QCOMPARE(controller.satellite() != nullptr, chosen);
    if (refusal == "*")
        QVERIFY2(why.startsWith(QStringLiteral("RS-44 cannot be followed: ")), qPrintable(why));
    else if (!chosen)
        QCOMPARE(why, refusal);
}

void TestSatellitePanel::aSatelliteListedTwiceTakesItsNewestSet()
{
    FakeLink link;
    Corvane controller(&link);
    controller.setClock([] { return TestElements::kEpochJd; });
    SatelliteSession session(&controller);
    QSignalSpy said(&session, &SatelliteSession::message);
    QList<QByteArray> newer = setLines(44909);
    QList<QByteArray> older = newer;
    newer[1] = edited(newer[1], 19, "24350.75000000");
    older[1] = edited(older[1], 19, "24349.50000000");
    QString why;
    QVERIFY(session.useTleFile(writeSets((older + newer + older).join('\n') + '\n'), &why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    QVERIFY2(session.choose(QStringLiteral("44909"), &why), qPrintable(why));
    QCOMPARE(controller.satellite()->elements().epochDay, 350.75);
    QCOMPARE(said.last().at(0).toString(),
             QStringLiteral("Tracking through RS-44: press Sync at AOS. The elements list RS-44 "
                            "3 times: the newest set, of 2024-12-15 18:00 UTC, is used."));
}

// Sync pressed before AOS says how long until it, and a pass ending while Sync tracks says so;
// tracking goes on through both.
void TestSatellitePanel::syncOffThePassSaysSo()
{
    FakeLink link;
    link.downlinkHz = 435'640'000;
    link.uplinkHz = 145'965'000;
    Corvane controller(&link);
    double now = TestElements::kEpochJd;
    controller.setClock([&now] { return now; });
    controller.init();
    FakeLink::settle();
    SatelliteSession session(&controller);
    QString why;
    QVERIFY(session.useTleFile(writeSets(), &why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    QVERIFY(session.choose(QStringLiteral("RS-44"), &why));
    const Sgp4 &orbit = controller.satellite()->propagator();
    const auto observer = Observer::fromCoordinates(52.52, 13.40, 0);
    const auto passes = PassFinder(orbit, *observer).find(now, 24, 0, 2);
    QVERIFY(passes.size() == 2);
    const PassFinder::Pass &pass = passes[0].aosJd > now ? passes[0] : passes[1];
    now = pass.aosJd - 754.0 / 86400; // 12:34 before AOS
    QSignalSpy said(&session, &SatelliteSession::message);
    controller.startSync();
    session.syncStarted();
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.at(0).at(0).toString(),
             QStringLiteral("RS-44 is below the horizon: AOS in 12:34. Sync tracks all the same."));
    // At AOS what was said of the horizon goes, within a second: the announcement replaces it.
    now = pass.aosJd + 0.5 / 86400;
    QTRY_COMPARE_WITH_TIMEOUT(said.count(), 2, 2500); // looked at every second
    QCOMPARE(said.at(1).at(0).toString(), QStringLiteral("RS-44 rises: AOS now."));
    now = pass.tcaJd;
    QTest::qWait(1100);
    QCOMPARE(said.count(), 2);
    now = pass.losJd + 1.0 / 86400;
    QTRY_COMPARE_WITH_TIMEOUT(said.count(), 3, 3000);
    QCOMPARE(said.at(2).at(0).toString(),
             QStringLiteral("RS-44: LOS has passed. Sync still tracks; release it when you are "
                            "done."));
    QVERIFY(controller.tracking());
}

// IO-117 is listed as inactive: not offered until asked for, which is kept; chosen by name it
// is tracked all the same, with a word.
void TestSatellitePanel::inactiveSatellitesOnlyWhenAsked()
{
    FakeLink link;
    Corvane controller(&link);
    controller.setClock([] { return TestElements::kEpochJd; });
    SatelliteSession session(&controller);
    const auto names = [&session] {
        QStringList list;
        for (const SatelliteChoice::Entry &entry :
             session.choice().entries(TestElements::kEpochJd, std::nullopt,
                                      session.showsInactive()))
            list.append(entry.text.section(QLatin1Char(' '), 0, 0));
        return list;
    };
    QVERIFY(!names().contains(QStringLiteral("IO-117")));
    QVERIFY(names().contains(QStringLiteral("PO-101")));
    session.setShowInactive(true);
    QVERIFY(names().contains(QStringLiteral("IO-117")));
    SatelliteSession again(&controller);
    QVERIFY(again.showsInactive());
}

void TestSatellitePanel::enterTakesTheBestMatch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen"); // empty: none, and said
    QTest::newRow("the name, in small letters") << "rs-44" << "RS-44";
    QTest::newRow("the start of a name") << "so-5" << "SO-50 FM";
    QTest::newRow("the start of several, the next to rise") << "AO-7" << "AO-7 Mode B";
    QTest::newRow("part of a name") << "44" << "RS-44";
    QTest::newRow("nothing like it") << "Sputnik" << "";
}

// Enter in the Satellite box with a name typed, not a whole entry of the list: the best match.
void TestSatellitePanel::enterTakesTheBestMatch()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    FakeLink link;
    Corvane controller(&link);
    controller.setClock([] { return TestElements::kEpochJd; });
    SatelliteSession session(&controller);
    QString why;
    QVERIFY(session.useTleFile(writeSets(), &why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    SatellitePanel panel(&session);
    panel.show();
    auto *box = panel.findChild<QComboBox *>(QStringLiteral("satelliteBox"));
    QVERIFY(box);
    box->lineEdit()->setText(typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(session.satelliteName(), chosen);
    if (chosen.isEmpty())
        QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("satelliteMessage"))->text(),
                 QStringLiteral("No satellite of the catalogue matches \"%1\".").arg(typed));
}

// A place the window refuses stays in the field, marked, with the reason; the one before stays in
// force; a good entry takes the mark and the reason away.
void TestSatellitePanel::aRefusedPlaceStaysToBeMended()
{
    FakeLink link;
    Corvane controller(&link);
    SatelliteSession session(&controller);
    QString why;
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    SatellitePanel panel(&session);
    auto *field = panel.findChild<QLineEdit *>(QStringLiteral("observerEdit"));
    auto *line = panel.findChild<QLabel *>(QStringLiteral("satelliteMessage"));
    QVERIFY(field && line);
    field->setText(QStringLiteral("Berlin"));
    emit field->editingFinished();
    const QString reason = QStringLiteral("Observer Berlin: give a locator (such as JO62qm) or "
                                          "latitude, longitude[, altitude m]");
    QCOMPARE(field->text(), QStringLiteral("Berlin"));
    QCOMPARE(field->toolTip(), reason);
    QVERIFY(!field->styleSheet().isEmpty());
    QCOMPARE(line->text(), reason);
    QCOMPARE(session.place().text(), QStringLiteral("52.52,13.40"));
    field->setText(QStringLiteral("52.52 13.40"));
    emit field->editingFinished();
    QCOMPARE(session.place().text(), QStringLiteral("52.52 13.40"));
    QVERIFY(field->toolTip().isEmpty());
    QVERIFY(field->styleSheet().isEmpty());
    QVERIFY2(line->text() != reason, qPrintable(line->text()));
}

// The chosen pass's AOS, two minutes before it and at AOS: the sound, the window's alert and the
// notification, each once, at the time the clock says; not before.
void TestSatellitePanel::aosIsAnnouncedAtTheSetTime()
{
    FakeLink link;
    Corvane controller(&link);
    double now = TestElements::kEpochJd;
    controller.setClock([&now] { return now; });
    SatelliteSession session(&controller);
    session.setAosAnnouncement(true, 120);
    QString why;
    QVERIFY(session.useTleFile(writeSets(), &why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    SatellitePanel panel(&session);
    int sounds = 0;
    QList<QWidget *> alerted;
    QStringList notified;
    panel.setAnnouncer({[&] { ++sounds; }, [&](QWidget *w) { alerted.append(w); },
                        [&](const QString &text) { notified.append(text); }});
    QVERIFY2(session.choose(QStringLiteral("RS-44"), &why), qPrintable(why));
    QVERIFY(session.pass());
    const double aos = session.pass()->aosJd;
    now = aos - 130 / 86400.0;
    QTest::qWait(1300);
    QCOMPARE(sounds, 0);
    now = aos - 110 / 86400.0;
    QTRY_COMPARE_WITH_TIMEOUT(sounds, 1, 2500);
    QCOMPARE(alerted, (QList<QWidget *> {panel.window()}));
    QCOMPARE(notified, QStringList {QStringLiteral("RS-44: AOS in 1:50.")});
    QTest::qWait(1300); // said once
    QCOMPARE(sounds, 1);
    now = aos + 1 / 86400.0;
    QTRY_COMPARE_WITH_TIMEOUT(sounds, 2, 2500);
    QCOMPARE(notified.last(), QStringLiteral("RS-44 rises: AOS now."));
    // Off: nothing more, and said so.
    QSignalSpy said(&session, &SatelliteSession::message);
    session.setAosAnnouncement(false, 120);
    QCOMPARE(said.last().at(0).toString(), QStringLiteral("AOS is not announced."));
}

// Two sets of RS-44, the newer on an orbit beneath the ground: the older one is used, and the
// message says which set was refused and why.
void TestSatellitePanel::anOlderGoodSetStandsInForANewerBadOne()
{
    FakeLink link;
    Corvane controller(&link);
    controller.setClock([] { return TestElements::kEpochJd + 0.5; });
    SatelliteSession session(&controller);
    const QList<QByteArray> good = setLines(44909);
    QList<QByteArray> bad = good;
    bad[1] = edited(bad[1], 19, "24351.00000000"); // twelve hours newer
    bad[2] = edited(bad[2], 53, "17.00000000");
    QString why;
    QVERIFY2(session.useTleFile(writeSets((good + bad).join('\n') + '\n'), &why), qPrintable(why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    QSignalSpy said(&session, &SatelliteSession::message);
    QVERIFY2(session.choose(QStringLiteral("RS-44"), &why), qPrintable(why));
    QCOMPARE(controller.satellite()->elements().epochJd + controller.satellite()->elements().epochJdFraction,
             TestElements::kEpochJd);
    QVERIFY(!said.isEmpty());
    QCOMPARE(said.last().at(0).toString(),
             QStringLiteral("Tracking through RS-44: press Sync at AOS. The newest set of RS-44, of "
                            "2024-12-16 00:00 UTC, is refused (RS-44 cannot be followed: its orbit "
                            "passes below the ground.); the one of 2024-12-15 12:00 UTC is used."));
}

// A satellite the operator's own file says has re-entered is offered never, not even with the
// inactive ones, and chosen by name it is refused with the reason.
void TestSatellitePanel::reenteredSatellitesNeverOffered()
{
    QFile mine(SatelliteCatalogue::userFile());
    QVERIFY(QDir().mkpath(QFileInfo(mine).absolutePath()));
    QVERIFY(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mine.write(R"({"satellites": [{"name": "AO-27", "catalogNumber": 22825, "status": "re-entered",
        "transponders": [{"name": "FM", "downlink": 436795000, "uplink": 145850000, "mode": "FM"}]}]})");
    mine.close();
    FakeLink link;
    Corvane controller(&link);
    controller.setClock([] { return TestElements::kEpochJd; });
    SatelliteSession session(&controller);
    QFile::remove(mine.fileName());
    session.setShowInactive(true);
    QStringList names;
    for (const SatelliteChoice::Entry &entry :
         session.choice().entries(TestElements::kEpochJd, std::nullopt, true))
        names.append(entry.text.section(QLatin1Char(' '), 0, 0));
    QVERIFY(names.contains(QStringLiteral("JO-97"))); // inactive, asked for
    QVERIFY(!names.contains(QStringLiteral("AO-27")));
    QString why;
    QVERIFY(!session.choose(QStringLiteral("AO-27"), &why));
    QCOMPARE(why, QStringLiteral("AO-27 has re-entered the atmosphere: it is in the sky no longer. "
                                 "(Your satellites.json still lists it.)"));
    QVERIFY(!controller.satellite());
}

namespace {
// The controller, its radio and the session at one moment of RS-44's first pass from Berlin,
// the downlink dial where `dial` puts it (given the beacon's heard frequency, from the orbit's
// range rate by the Doppler formula written here).
struct Rs44Moment
{
    enum class At { Tca, BeforeAos };
    Rs44Moment(At at, const std::function<double(double beaconHeardHz)> &dial,
               quint8 address = 0xA4)
        : controller(&link, address)
    {
        const TleFile sets = TleFile::parse(TestElements::kSets);
        const Sgp4 orbit(*sets.newest(44909));
        const auto pass = PassFinder(orbit, *Observer::fromCoordinates(52.52, 13.40, 0))
                                  .find(TestElements::kEpochJd, 24, 20, 1)
                                  .at(0);
        now = at == At::Tca ? pass.tcaJd : pass.aosJd - 600.0 / 86400;
        controller.setClock([this] { return now; });
        QString why;
        session = std::make_unique<SatelliteSession>(&controller);
        session->useTleFile(writeSets(), &why);
        session->setObserver(QStringLiteral("52.52,13.40"), &why);
        if (!session->choose(QStringLiteral("RS-44"), &why))
            qFatal("%s", qPrintable(why));
        constexpr double c = 299792.458;
        const double rangeRate = controller.rangeRateNow();
        link.downlinkHz = int(std::lround(dial(435'605'000.0 * c / (c + rangeRate))));
        link.uplinkHz = 145'965'000;
        controller.init();
        FakeLink::settle();
    }
    SatelliteTrack::Calibration calibration() const
    {
        return controller.satellite()->calibration();
    }

    double now = 0;
    FakeLink link;
    Corvane controller;
    std::unique_ptr<SatelliteSession> session;
};
} // namespace

// By the beacon, and by a partner's report: each only with the satellite up and the dial where
// the calibration can come from, each bounded; kept per satellite and radio until Reset.
void TestSatellitePanel::calibrationIsBoundedKeptAndReset()
{
    QString why;
    {
        Rs44Moment early(Rs44Moment::At::BeforeAos, [](double beacon) { return beacon; });
        QVERIFY(!early.session->calibrateByBeacon(&why));
        QCOMPARE(why, QStringLiteral("RS-44 is below the horizon: calibrate while you hear it."));
        QVERIFY(!early.session->calibrateByReport(300, &why));
        QCOMPARE(why, QStringLiteral("RS-44 is below the horizon: calibrate while you hear it."));
    }
    {
        Rs44Moment far(Rs44Moment::At::Tca, [](double beacon) { return beacon + 7'500; });
        QVERIFY(!far.session->calibrateByBeacon(&why));
        QCOMPARE(why, QStringLiteral("Your dial is 7.5 kHz from where RS-44's beacon is heard: "
                                     "tune to the beacon first (no radio is off by more than 5 "
                                     "kHz)."));
    }
    {
        // The beacon zero-beat 150 Hz above where the orbit says: that is the receiver's error.
        Rs44Moment onBeacon(Rs44Moment::At::Tca, [](double beacon) { return beacon + 150; });
        QVERIFY2(onBeacon.session->calibrateByBeacon(&why), qPrintable(why));
        QVERIFY(std::fabs(onBeacon.calibration().rxOffsetHz - 150) < 1);
        // The beacon lies below the passband: no contact is made there.
        QVERIFY(!onBeacon.session->calibrateByReport(300, &why));
        QCOMPARE(why, QStringLiteral("Your dial is outside RS-44's passband: the report must "
                                     "come from a contact through it."));
    }
    {
        Rs44Moment inside(Rs44Moment::At::Tca, [](double beacon) { return beacon + 35'000; });
        QVERIFY(std::fabs(inside.calibration().rxOffsetHz - 150) < 1); // kept from before
        QVERIFY(!inside.session->calibrateByReport(6000, &why));
        QCOMPARE(why, QStringLiteral("A transmit offset of 6000 Hz is more than any radio's "
                                     "error (5 kHz at most): check the report, or Reset."));
        // Heard high through an inverting transponder: the uplink reached it low.
        QVERIFY2(inside.session->calibrateByReport(300, &why), qPrintable(why));
        QCOMPARE(inside.calibration().txOffsetHz, 300.0);
        // "100 Hz low", chosen as the operator does it; 6000 typed is 6000, refused, not 600.
        CalibrationPanel panel(inside.session.get());
        auto *report = panel.findChild<QSpinBox *>(QStringLiteral("reportBox"));
        auto *direction = panel.findChild<QComboBox *>(QStringLiteral("reportDirectionBox"));
        auto *take = panel.findChild<QPushButton *>(QStringLiteral("takeReportButton"));
        QVERIFY(report && direction && take);
        QSignalSpy refused(&panel, &CalibrationPanel::refused);
        report->clear();
        QTest::keyClicks(report, QStringLiteral("6000"));
        QCOMPARE(report->value(), 6000);
        take->click();
        QCOMPARE(refused.count(), 1);
        QCOMPARE(inside.calibration().txOffsetHz, 300.0);
        report->setValue(100);
        direction->setCurrentText(QStringLiteral("low"));
        take->click();
        QCOMPARE(inside.calibration().txOffsetHz, 200.0);
        QCOMPARE(report->value(), 0);
    }
    {
        Rs44Moment again(Rs44Moment::At::Tca, [](double beacon) { return beacon; });
        QVERIFY(std::fabs(again.calibration().rxOffsetHz - 150) < 1);
        QCOMPARE(again.calibration().txOffsetHz, 200.0);
        // Another radio has its own.
        Rs44Moment other(Rs44Moment::At::Tca, [](double beacon) { return beacon; }, 0x94);
        QCOMPARE(other.calibration().rxOffsetHz, 0.0);
        // Reset pressed by mistake, and pressed again: the offsets are back.
        CalibrationPanel panel(again.session.get());
        auto *reset = panel.findChild<QPushButton *>(QStringLiteral("resetCalibrationButton"));
        QVERIFY(reset);
        reset->click();
        QCOMPARE(again.calibration().rxOffsetHz, 0.0);
        QCOMPARE(again.calibration().txOffsetHz, 0.0);
        QCOMPARE(reset->text(), QStringLiteral("Undo reset"));
        reset->click();
        QVERIFY(std::fabs(again.calibration().rxOffsetHz - 150) < 1);
        QCOMPARE(again.calibration().txOffsetHz, 200.0);
        QCOMPARE(reset->text(), QStringLiteral("Reset"));
        // Reset, then calibrated anew: nothing left to undo.
        reset->click();
        QVERIFY(again.session->calibrateByBeacon(&why));
        QVERIFY(!again.session->undoCalibrationReset());
        again.session->resetCalibration();
        QCOMPARE(again.calibration().rxOffsetHz, 0.0);
        QCOMPARE(again.calibration().txOffsetHz, 0.0);
    }
    Rs44Moment afterReset(Rs44Moment::At::Tca, [](double beacon) { return beacon; });
    QCOMPARE(afterReset.calibration().txOffsetHz, 0.0);
}

void TestSatellitePanel::keptCalibrationsOutOfBoundsAreRefused_data()
{
    QTest::addColumn<QString>("rx"); // as corvane.conf holds them
    QTest::addColumn<QString>("tx");
    QTest::addColumn<double>("rxUsed");
    QTest::addColumn<double>("txUsed");
    QTest::addColumn<QString>("said"); // the note after "RS-44 chosen..." , empty: none

    QTest::newRow("both within 5 kHz") << "150" << "-4999.5" << 150.0 << -4999.5 << "";
    QTest::newRow("transmit 1 MHz")
            << "150" << "1000000" << 150.0 << 0.0
            << "Kept in corvane.conf for RS-44 but not used: the transmit calibration 1000000 "
               "(a calibration is a number of hertz within 5 kHz either way). Calibrate again "
               "to replace it.";
    QTest::newRow("receive nan, transmit inf")
            << "nan" << "inf" << 0.0 << 0.0
            << "Kept in corvane.conf for RS-44 but not used: the receive calibration nan and "
               "the transmit calibration inf (a calibration is a number of hertz within 5 kHz "
               "either way). Calibrate again to replace it.";
    QTest::newRow("a word") << "lots" << "0" << 0.0 << 0.0
                            << "Kept in corvane.conf for RS-44 but not used: the receive "
                               "calibration lots (a calibration is a number of hertz within 5 "
                               "kHz either way). Calibrate again to replace it.";
}

// The settings file is the operator's to edit: a calibration the window's buttons would never
// have kept is refused with the reason, left in the file, and not used.
void TestSatellitePanel::keptCalibrationsOutOfBoundsAreRefused()
{
    QFETCH(QString, rx);
    QFETCH(QString, tx);
    QFETCH(double, rxUsed);
    QFETCH(double, txUsed);
    QFETCH(QString, said);
    {
        QSettings settings;
        settings.setValue("calibration/44909/a4/rx", rx);
        settings.setValue("calibration/44909/a4/tx", tx);
    }
    QStringList messages;
    FakeLink link;
    Corvane controller(&link);
    controller.setClock([] { return TestElements::kEpochJd; });
    SatelliteSession session(&controller);
    connect(&session, &SatelliteSession::message, this,
            [&messages](const QString &text) { messages.append(text); });
    QString why;
    QVERIFY(session.useTleFile(writeSets(), &why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    QVERIFY2(session.choose(QStringLiteral("RS-44"), &why), qPrintable(why));
    QCOMPARE(controller.satellite()->calibration().rxOffsetHz, rxUsed);
    QCOMPARE(controller.satellite()->calibration().txOffsetHz, txUsed);
    QCOMPARE(messages.join('\n').contains(said), true);
    QCOMPARE(messages.join('\n').contains("Kept in corvane.conf"), !said.isEmpty());
    QCOMPARE(QSettings().value("calibration/44909/a4/tx").toString(), tx); // still there
}

// Mid-contact, Sync tracking: the partner's report moves the uplink at once and tracking goes
// on; the beacon needs Sync released, since tuning to it would drag the uplink along.
void TestSatellitePanel::aReportWhileTrackingMovesTheUplink()
{
    Rs44Moment moment(Rs44Moment::At::Tca, [](double beacon) { return beacon + 35'000; });
    moment.controller.startSync();
    FakeLink::settle();
    QTRY_VERIFY(moment.link.uplinkHz != 145'965'000);
    const int before = moment.link.uplinkHz;
    QString why;
    QVERIFY(moment.session->calibrateByReport(300, &why));
    QTRY_COMPARE(moment.link.uplinkHz, before + 300);
    QVERIFY(moment.controller.tracking());
    QVERIFY(!moment.session->calibrateByBeacon(&why));
    QCOMPARE(why, QStringLiteral("Release Sync, tune the beacon to where it belongs, then press "
                                 "\"Beacon here\"."));
}

// A 1024 x 600 laptop with a 32-pixel panel leaves some 1024 x 538 to a window under its title
// bar. The window fits there, and what a pass needs is on screen at that size, not cut or
// pushed away: where to tune, the Doppler shift, the calibration and the message line. Long
// texts wrap rather than widen it.
void TestSatellitePanel::fitsASmallLaptopScreen()
{
    FakeLink link;
    link.downlinkHz = 435'640'000;
    link.uplinkHz = 145'965'000;
    Corvane controller(&link);
    controller.setClock([] { return TestElements::kEpochJd; });
    controller.init();
    FakeLink::settle();
    SatelliteSession session(&controller);
    QString why;
    QVERIFY(session.useTleFile(writeSets(), &why));
    QVERIFY(session.setObserver(QStringLiteral("52.52,13.40"), &why));
    QVERIFY(session.choose(QStringLiteral("RS-44"), &why));
    SatellitePanel panel(&session);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QSize room(1024, 538);
    const QSize least = panel.minimumSizeHint();
    QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
             qPrintable(QStringLiteral("at least %1 x %2").arg(least.width()).arg(least.height())));

    auto *message = panel.findChild<QLabel *>(QStringLiteral("satelliteMessage"));
    QVERIFY(message);
    message->setText(QStringLiteral("The computer's clock is 2.5 s behind the radio's GPS: set "
                                    "it right (Windows: Date & time » Sync now; Linux: "
                                    "timedatectl set-ntp true) before the pass, for the "
                                    "Doppler shift is taken from it."));
    panel.resize(room);
    QTRY_COMPARE(panel.size(), room);
    QCOMPARE(panel.minimumSizeHint().width(), least.width());
    const QRect inside = panel.rect();
    for (const char *name : {"satelliteBox", "passLabel", "lookLabel", "dopplerLabel",
                             "tuningDials", "tuningHeard", "calibrationLabel", "beaconHereButton",
                             "satelliteMessage", "satelliteViews"}) {
        auto *widget = panel.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(widget, name);
        QVERIFY2(widget->isVisible(), name);
        const QRect at(widget->mapTo(&panel, QPoint(0, 0)), widget->size());
        QVERIFY2(inside.contains(at), qPrintable(QStringLiteral("%1 at %2,%3 %4 x %5")
                                                         .arg(QLatin1String(name))
                                                         .arg(at.x())
                                                         .arg(at.y())
                                                         .arg(at.width())
                                                         .arg(at.height())));
        QVERIFY2(at.height() >= widget->minimumSizeHint().height(), name);
    }
    // The message's whole text has the height it needs, at the width it is given.
    QVERIFY(message->height() >= message->heightForWidth(message->width()));
}

QTEST_MAIN(TestSatellitePanel)
#include "tst_satellitepanel.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "fakelink.h"
#include "localhttpserver.h"
#include "satellitecatalogue.h"
#include "satellitesession.h"
#include "satelliteupdate.h"

#include <QtNetwork>
#include <QtTest>

// "Update satellites" against a local server playing SatNOGS DB's API: its transmitters and its
// satellite records, in the fields its API documents, merged into the operator's own file.
namespace {
// announced is the length the answer claims to have. Giving more than the body holds makes a
// download that ends too soon, as the "cut short" row does.
QByteArray ok(const QByteArray &body, qint64 announced = -1)
{
    return LocalHttpServer::ok(body, announced, "application/json");
}

// RS-44's transponder as shipped; a new FM satellite; AO-73 and FO-29 with no working
// transmitter.
const QByteArray kTransmitters = R"([
 {"uuid": "a1", "description": "Linear transponder", "alive": true, "status": "active",
  "type": "Transponder", "mode": "USB", "norad_cat_id": 44909, "invert": true,
  "downlink_low": 435610000, "downlink_high": 435670000,
  "uplink_low": 145935000, "uplink_high": 145995000},
 {"uuid": "b2", "description": "FM voice, CTCSS 67.0 Hz", "alive": true, "status": "active",
  "type": "Transceiver", "mode": "FM", "norad_cat_id": 99001,
  "downlink_low": 435950000, "uplink_low": 145900000}
])";

// AO-73 dead since after the shipped check; SO-50 dead, but on a record older than it; FO-29
// dead too (the operator's own entry says otherwise); JO-97 alive, though with no working
// transmitter (which says nothing of its inactive transponder); the new one alive.
const QByteArray kSatellites = R"([
 {"norad_cat_id": 44909, "name": "DOSAAF-85", "names": "RS-44", "status": "alive",
  "decayed": null, "updated": "2027-02-01T10:00:00Z", "citation": "a"},
 {"norad_cat_id": 39444, "name": "FUNCUBE-1", "names": "AO-73", "status": "dead",
  "decayed": null, "updated": "2027-02-01T10:00:00Z", "citation": "b"},
 {"norad_cat_id": 27607, "name": "SAUDISAT 1C", "names": "SO-50", "status": "dead",
  "decayed": null, "updated": "2020-01-01T00:00:00Z", "citation": "c"},
 {"norad_cat_id": 24278, "name": "JAS-2", "names": "FO-29", "status": "dead",
  "decayed": null, "updated": "2027-02-01T10:00:00Z", "citation": "d"},
 {"norad_cat_id": 43803, "name": "JY1SAT", "names": "JO-97", "status": "alive",
  "decayed": null, "updated": "2027-02-01T10:00:00Z", "citation": "f"},
 {"norad_cat_id": 99001, "name": "TESTSAT", "names": "XO-999", "status": "alive",
  "decayed": null, "updated": "2027-02-01T10:00:00Z", "citation": "e"}
])";

// The operator's own FO-29, written by hand.
const QByteArray kMine = R"({"satellites": [{"name": "FO-29", "catalogNumber": 24278,
  "source": "my own notes", "transponders": [{"name": "Linear", "downlink": [435800000, 435900000],
  "uplink": [145900000, 146000000], "inverting": true, "downlinkMode": "USB", "uplinkMode": "LSB"}]}]})";

// The server finds its answers by path and query together, so both strings have to match what
// SatelliteUpdate asks for below the /api/ address it is given.
const QByteArray kTransmittersPath = "/api/transmitters/?format=json";
const QByteArray kSatellitesPath = "/api/satellites/?format=json";
} // namespace

class TestSatelliteUpdate : public QObject
{
    Q_OBJECT

private slots:
    // Moves this process's data folder to one for tests, so that the last test does not delete the
    // operator's own file. It has no hold on a program started from here, which gets its folder
    // from the environment.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void mergesIntoTheOperatorsFile();
    void keepsTheFileOnABadAnswer_data();
    void keepsTheFileOnABadAnswer();
    void theToolUpdatesTheSameFile();
    void theWindowsSessionTakesTheUpdate();

private:
    QString writeMine(const QByteArray &text);
    // One folder for all tests and rows, deleted with the object; writeMine() puts the same file
    // into it afresh each time.
    QTemporaryDir dir;
};

QString TestSatelliteUpdate::writeMine(const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("satellites.json"));
    QFile file(path);
    // Truncate matters: an earlier test leaves a longer, merged file under this name, and its tail
    // would follow the new text.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    return path;
}

void TestSatelliteUpdate::mergesIntoTheOperatorsFile()
{
    LocalHttpServer server({{kTransmittersPath, ok(kTransmitters)}, {kSatellitesPath, ok(kSatellites)}});
    const QString mine = writeMine(kMine);
    SatelliteUpdate update;
    // The local server speaks plain HTTP, which is refused without this.
    update.setLocalHttpAllowed(true);
    // Made before start(), so that no signal can be missed. Its arguments are success, the summary
    // or the error, and the list of disagreements.
    QSignalSpy finished(&update, &SatelliteUpdate::finished);
    // The date is handed in and not taken from the clock; it turns up again as the day the new
    // entry was checked.
    update.start(server.url(QStringLiteral("/api/")), mine, QStringLiteral("2027-02-02"));
    QVERIFY(finished.wait(5000));
    QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(finished.at(0).at(1).toString()));
    // The new one is 99001 and the confirmed one RS-44, whose transponder is as shipped. FO-29,
    // AO-73 and SO-50 are the disagreements. JO-97 counts nowhere: it is alive, and its missing
    // transmitter is not held against it.
    QCOMPARE(finished.at(0).at(1).toString(),
             QStringLiteral("Satellites updated from SatNOGS DB. New: 1 (XO-999). Shipped entries "
                            "confirmed: 1. Disagreements: 3. Transmitters left out: 0."));
    // The three rules of precedence, one line each. The operator's own entry wins whatever the
    // dates. Otherwise the later date does: 2027-02-01 beats the shipped 2027-01-03 for AO-73, but
    // 2020-01-01 does not for SO-50. The order of the lines is part of the check.
    QCOMPARE(finished.at(0).at(2).toStringList(),
             (QStringList {"FO-29: SatNOGS DB (updated 2027-02-01) says inactive; the shipped "
                           "catalogue (checked 2027-01-03) says active. In force: your own entry.",
                           "AO-73: SatNOGS DB (updated 2027-02-01) says inactive; the shipped "
                           "catalogue (checked 2027-01-03) says active. In force: SatNOGS DB's, "
                           "the newer.",
                           "SO-50: SatNOGS DB (updated 2020-01-01) says inactive; the shipped "
                           "catalogue (checked 2027-01-03) says active. In force: the shipped "
                           "one, the newer."}));

    QFile file(mine);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList problems;
    // Read back with the catalogue's own parser: an empty list of problems shows that the update
    // writes a file the program can read.
    const SatelliteCatalogue written = SatelliteCatalogue::parse(file.readAll(), mine, &problems);
    QCOMPARE(problems, QStringList());
    // The hand-written entry as it was; AO-73's status; the new satellite; nothing else.
    QCOMPARE(written.satellites().size(), 3);
    // find() takes a catalogue number written as text as well as a name; both are used here.
    const CatalogueSatellite *fo29 = written.find(QStringLiteral("24278"));
    QVERIFY(fo29);
    QCOMPARE(fo29->source, QStringLiteral("my own notes"));
    // The hand-written entry gives no status and reads as active. The dead record for FO-29 must
    // not have changed that.
    QCOMPARE(fo29->status, CatalogueSatellite::Status::Active);
    const CatalogueSatellite *ao73 = written.find(QStringLiteral("AO-73"));
    QVERIFY(ao73);
    QCOMPARE(ao73->status, CatalogueSatellite::Status::Inactive);
    // The source carries the date of the record, not the day of the update, since the date of the
    // record is what gets compared with the shipped check.
    QCOMPARE(ao73->source, QStringLiteral("SatNOGS DB, updated 2027-02-01"));
    QCOMPARE(ao73->citation, QStringLiteral("b"));
    QCOMPARE(ao73->transponders.size(), 1); // the shipped passbands, kept
    const CatalogueSatellite *added = written.find(QStringLiteral("XO-999"));
    QVERIFY(added);
    QCOMPARE(added->catalogNumber, 99001);
    // The tone has no field of its own in the answer: it is read from the description, where
    // "CTCSS 67.0 Hz" gives 670 tenths of a hertz.
    QCOMPARE(added->transponders.at(0).toneDecihertz, 670);
    QCOMPARE(added->checked, QStringLiteral("2027-02-02"));
    // Neither is written: SO-50's record lost to the shipped entry, and RS-44's only confirmed it.
    // A copy in the operator's file would override the shipped entry from then on.
    QVERIFY(!written.find(QStringLiteral("SO-50")));
    QVERIFY(!written.find(QStringLiteral("RS-44")));

    // Once more: nothing new, the same disagreements, the file as it was.
    const QByteArray once = (file.seek(0), file.readAll());
    file.close(); // Windows will not replace a file that is open
    // The same object is started again once it has finished, and its second signal is at index 1
    // of the spy. The date stays the same, so that the files can be compared byte for byte.
    update.start(server.url(QStringLiteral("/api/")), mine, QStringLiteral("2027-02-02"));
    QVERIFY(finished.wait(5000));
    // XO-999 is now in the operator's file and no longer counts as new. The disagreements are
    // about the shipped entries, so they are told again each time.
    QVERIFY(finished.at(1).at(1).toString().startsWith(
            QStringLiteral("Satellites updated from SatNOGS DB. New: 0. Shipped entries confirmed: "
                           "1. Disagreements: 3.")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), once);
}

void TestSatelliteUpdate::keepsTheFileOnABadAnswer_data()
{
    QTest::addColumn<QByteArray>("transmitters");
    QTest::addColumn<QByteArray>("satellites");
    QTest::addColumn<int>("trickleMs");
    QTest::addColumn<QString>("message");

    // The answer claims 100 bytes more than it sends. The star ends the part of the message that
    // is compared; what follows it may vary.
    QTest::newRow("cut short") << ok(kTransmitters, kTransmitters.size() + 100) << ok(kSatellites)
                               << 0 << "the download was cut short: *";
    // This is sound JSON, but an object where a list is due, so parsing alone does not catch it.
    QTest::newRow("no list") << ok("{\"detail\": \"throttled\"}") << ok(kSatellites) << 0
                             << "SatNOGS DB's transmitters are no list of transmitters";
    // The first list is good and only the second fails: nothing may be merged until both have been
    // read.
    QTest::newRow("satellites no list") << ok(kTransmitters) << ok("<html></html>") << 0
                                        << "SatNOGS DB's satellites are no list of satellites";
    // Spaces between brackets are a valid, empty list, so nothing but the size, 33 MiB, can be the
    // ground for refusing it.
    QByteArray huge = "[" + QByteArray(33 * 1024 * 1024, ' ') + "]";
    QTest::newRow("past 32 MB") << ok(huge) << ok(kSatellites) << 0
                                << "the download is too large for a list of satellites";
    // Something arrives well within the 1.5 s allowed for an answer, so only the limit on the
    // whole download can end this one.
    QTest::newRow("a body that trickles") << ok(kTransmitters) << ok(kSatellites) << 100
                                          << "the download was still coming after 4 s (*";
    // The target is on this computer too, yet it is refused: the allowance for local HTTP covers
    // the address given to start(), not one the server sends on to.
    QTest::newRow("a redirect off HTTPS")
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/x\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n")
            << ok(kSatellites) << 0 << "it redirects to http://127.0.0.1:1/x, which is not HTTPS";
    QTest::newRow("no answer") << QByteArray() << QByteArray() << 0
                               << "127.0.0.1 did not answer within 1.5 s";
}

void TestSatelliteUpdate::keepsTheFileOnABadAnswer()
{
    QFETCH(QByteArray, transmitters);
    QFETCH(QByteArray, satellites);
    QFETCH(int, trickleMs);
    QFETCH(QString, message);
    LocalHttpServer server({{kTransmittersPath, transmitters}, {kSatellitesPath, satellites}}, trickleMs);
    const QString mine = writeMine(kMine);
    SatelliteUpdate update;
    update.setLocalHttpAllowed(true);
    // Two limits: 1.5 s for the server to answer, 4 s for the whole download. They are short to
    // keep the test quick, and both lie well below the 8 s the spy waits, so that the update's own
    // error comes first.
    update.setTimeouts(std::chrono::milliseconds(1500), std::chrono::seconds(4));
    QSignalSpy finished(&update, &SatelliteUpdate::finished);
    update.start(server.url(QStringLiteral("/api/")), mine, QStringLiteral("2027-02-02"));
    QVERIFY(finished.wait(8000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    const QString said = finished.at(0).at(1).toString();
    const QString expected = QStringLiteral("Satellite update failed: %1. The satellites you had are kept.").arg(message);
    // With a star, only the text before it has to match, so the closing sentence is not looked at
    // in those rows. The others are compared to the last word.
    if (message.endsWith('*'))
        QVERIFY2(said.startsWith(expected.left(expected.indexOf('*'))), qPrintable(said));
    else
        QCOMPARE(said, expected);
    QFile file(mine);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: a file that was read and written again with the same content would
    // fail here.
    QCOMPARE(file.readAll(), kMine);
}

// corvane-orbit update-satellites: the operator's file in Corvane's data folder, the summary
// and the disagreements on standard output; a failure on standard error with exit code 1.
void TestSatelliteUpdate::theToolUpdatesTheSameFile()
{
#ifdef Q_OS_WIN
    // Leaves the function here, so on Windows the tool is not started at all.
    QSKIP("On Windows the tool's data folder is the user's own: no environment moves it");
#endif
    LocalHttpServer server({{kTransmittersPath, ok(kTransmitters)}, {kSatellitesPath, ok(kSatellites)}});
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the tool alone; this process keeps its own environment. The folder is empty, so the
    // tool starts without an operator's file.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    QProcess tool;
    tool.setProcessEnvironment(environment);
    // The server answers from this process's event loop: it runs while the tool does.
    QSignalSpy ended(&tool, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
    // The path of the tool comes from the build as a macro. The address and the last argument make
    // it ask the local server over plain HTTP.
    tool.start(QStringLiteral(CORVANE_ORBIT_BINARY),
               {QStringLiteral("update-satellites"), server.url(QStringLiteral("/api/")).toString(),
                QStringLiteral("--test-local-http")});
    // Waiting on the spy runs the event loop; QProcess::waitForFinished() would block it, and the
    // server could not answer the tool.
    QVERIFY(ended.wait(20000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY2(out.startsWith(QStringLiteral("Satellites updated from SatNOGS DB. New: 1 (XO-999).")),
             qPrintable(out));
    // There is no hand-written FO-29 in this folder, but its record still differs from the shipped
    // entry, so the count is three as before.
    QCOMPARE(out.count(QStringLiteral("In force:")), 3); // FO-29, AO-73 and SO-50
    QFile written(home.filePath(QStringLiteral("corvane/satellites.json")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QStringList problems;
    const SatelliteCatalogue catalogue = SatelliteCatalogue::parse(written.readAll(), {}, &problems);
    QVERIFY(catalogue.find(QStringLiteral("XO-999")));

    // Without the test's allowance this computer's HTTP is refused, and the file is kept.
    const QByteArray before = (written.seek(0), written.readAll());
    // The same server and the same command, only without the last argument, so the refusal can
    // come from nothing else.
    tool.start(QStringLiteral(CORVANE_ORBIT_BINARY),
               {QStringLiteral("update-satellites"), server.url(QStringLiteral("/api/")).toString()});
    QVERIFY(ended.wait(20000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("is not an HTTPS address")));
    QVERIFY(written.seek(0));
    QCOMPARE(written.readAll(), before);
}

// Through the satellite session, as the window's button does it: the operator's file in the
// data folder, the catalogue read again (the new satellite can be chosen), each disagreement a
// message of its own.
void TestSatelliteUpdate::theWindowsSessionTakesTheUpdate()
{
    LocalHttpServer server({{kTransmittersPath, ok(kTransmitters)}, {kSatellitesPath, ok(kSatellites)}});
    // A file left by a run that broke off would make XO-999 known from the start and spoil the
    // check below.
    QFile::remove(SatelliteCatalogue::userFile());
    FakeLink link;
    Corvane controller(&link);
    SatelliteSession session(&controller);
    // Shows that the satellite is unknown before the update, so that finding it afterwards proves
    // the catalogue was read again.
    QVERIFY(!session.choice().catalogue().find(QStringLiteral("XO-999")));
    session.setSatelliteSource(server.url(QStringLiteral("/api/")), true);
    QSignalSpy said(&session, &SatelliteSession::message);
    QSignalSpy updated(&session, &SatelliteSession::satellitesUpdated);
    // Neither file nor date is given here: the session uses the operator's file in the data
    // folder, which is why that one is removed before and after.
    session.updateSatellites();
    QVERIFY(updated.wait(5000));
    QCOMPARE(updated.at(0).at(0).toBool(), true);
    QVERIFY(session.choice().catalogue().find(QStringLiteral("XO-999")));
    // The messages have all come by the time satellitesUpdated arrives. The summary is first and
    // the disagreements follow in the order of the list, which puts AO-73 at index 2.
    QCOMPARE(said.size(), 1 + 3); // the summary, then FO-29's, AO-73's and SO-50's disagreements
    QVERIFY(said.at(0).at(0).toString().startsWith(QStringLiteral("Satellites updated")));
    QVERIFY(said.at(2).at(0).toString().startsWith(QStringLiteral("AO-73: ")));
    // Removed again so that the merged file does not stay in the test data folder for other tests
    // to load.
    QFile::remove(SatelliteCatalogue::userFile());
}

// The server, the downloads and the tool's end all depend on an event loop, so a core application
// is needed, though no window system.
QTEST_GUILESS_MAIN(TestSatelliteUpdate)
#include "tst_satelliteupdate.moc"

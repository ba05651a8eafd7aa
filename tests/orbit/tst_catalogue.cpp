// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitecatalogue.h"
#include "satnogsimport.h"
#include "tlestore.h"

#include <QtTest>

// The satellite catalogue: the shipped one, the operator's over it, and SatNOGS imports with the
// kinds of errors that data is known to have.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void shippedCatalogueIsWhole();
    void faultsAreListedAndTheRestKept_data();
    void faultsAreListedAndTheRestKept();
    void operatorsFileOverridesAndExtends();
    void numberListedTwiceIsRefused();
    void oversizedFileIsNotRead();
    void channelModesSurviveWritingOut();
    void channelsNeverInvert_data();
    void channelsNeverInvert();
    void satnogsImportChecksEveryTransmitter();
    void elementFilesAreCheckedAsRead_data();
    void elementFilesAreCheckedAsRead();
};

void TestCatalogue::shippedCatalogueIsWhole()
{
    QFile file(QStringLiteral(":/corvane/satellites.json"));
    SatelliteCatalogue::shipped(); // registers the resource
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList problems;
    const SatelliteCatalogue catalogue
            = SatelliteCatalogue::parse(file.readAll(), QStringLiteral("shipped"), &problems);
    QCOMPARE(problems, QStringList());
    QVERIFY(catalogue.satellites().size() >= 20);
    const CatalogueSatellite *rs44 = catalogue.find(QStringLiteral("rs-44"));
    QVERIFY(rs44);
    QCOMPARE(rs44->catalogNumber, 44909);
    QVERIFY(rs44->transponders.at(0).inverting);
    QCOMPARE(rs44->transponders.at(0).uplinkMode, Transponder::Mode::Lsb);
    const CatalogueSatellite *so50 = catalogue.find(QStringLiteral("27607"));
    QVERIFY(so50);
    QCOMPARE(so50->transponders.at(0).toneDecihertz, 670);
    QVERIFY(so50->transponders.at(0).isChannel());
    QCOMPARE(catalogue.find(QStringLiteral("AO-7"))->transponders.size(), 2);
    QVERIFY(!catalogue.find(QStringLiteral("no such")));
}

void TestCatalogue::faultsAreListedAndTheRestKept_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<int>("kept");

    QTest::newRow("not JSON") << QByteArray("{\n\"satellites\": [\n{,\n") << QStringList {"f, line 3: *"} << 0;
    QTest::newRow("no list") << QByteArray("{\"sats\": []}") << QStringList {"f: no \"satellites\" list"} << 0;
    QTest::newRow("no number")
            << QByteArray(R"({"satellites": [{"name": "X", "transponders": []}]})")
            << QStringList {"f, X: needs a name and a catalogNumber"} << 0;
    QTest::newRow("one bad transponder of two")
            << QByteArray(R"({"satellites": [{"name": "X", "catalogNumber": 1, "transponders": [
                   {"name": "A", "downlink": [435700000, 435600000], "uplink": [145900000, 146000000], "downlinkMode": "USB", "uplinkMode": "LSB"},
                   {"name": "B", "downlink": 436795000, "uplink": 145850000, "mode": "FM", "tone": 67}]}]})")
            << QStringList {"f, X, A: a passband's high edge is below its low edge"} << 1;
    QTest::newRow("2.4 GHz downlink")
            << QByteArray(R"({"satellites": [{"name": "QO-100", "catalogNumber": 43700, "transponders": [
                   {"name": "NB", "downlink": [10489550000, 10489800000], "uplink": [2400050000, 2400300000], "downlinkMode": "USB", "uplinkMode": "USB"}]}]})")
            << QStringList {"f, QO-100, NB: the IC705 cannot receive the downlink",
                            "f, QO-100: no transponder an IC705 can work"}
            << 0;
    QTest::newRow("mode in words")
            << QByteArray(R"({"satellites": [{"name": "X", "catalogNumber": 1, "transponders": [
                   {"name": "A", "downlink": 436795000, "uplink": 145850000, "mode": "narrow FM"}]}]})")
            << QStringList {"f, X, A: mode must be USB, LSB, CW or FM", "f, X: no transponder an IC705 can work"}
            << 0;
    QTest::newRow("a status in words")
            << QByteArray(R"({"satellites": [{"name": "X", "catalogNumber": 1, "status": "retired", "transponders": [
                   {"name": "B", "downlink": 436795000, "uplink": 145850000, "mode": "FM"}]}]})")
            << QStringList {"f, X: status must be active, inactive, re-entered or unknown"} << 0;
    QTest::newRow("checked on no date")
            << QByteArray(R"({"satellites": [{"name": "X", "catalogNumber": 1, "checked": "2026-13-01", "transponders": [
                   {"name": "B", "downlink": 436795000, "uplink": 145850000, "mode": "FM"}]}]})")
            << QStringList {"f, X: checked must be a date, YYYY-MM-DD"} << 0;
    QTest::newRow("a beacon on another band")
            << QByteArray(R"({"satellites": [{"name": "X", "catalogNumber": 1, "transponders": [
                   {"name": "B", "downlink": 436795000, "uplink": 145850000, "mode": "FM", "beacon": 145800000}]}]})")
            << QStringList {"f, X, B: the beacon is more than 1 MHz from the downlink",
                            "f, X: no transponder an IC705 can work"}
            << 0;
    QTest::newRow("frequency in MHz with a fraction")
            << QByteArray(R"({"satellites": [{"name": "X", "catalogNumber": 1, "transponders": [
                   {"name": "A", "downlink": 436.795, "uplink": 145.85, "mode": "FM"}]}]})")
            << QStringList {"f, X, A: downlink and uplink need whole hertz: a number, or [low, high]",
                            "f, X: no transponder an IC705 can work"}
            << 0;
}

void TestCatalogue::faultsAreListedAndTheRestKept()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, problems);
    QFETCH(int, kept);
    QStringList found;
    const SatelliteCatalogue catalogue = SatelliteCatalogue::parse(json, QStringLiteral("f"), &found);
    // Qt words JSON syntax errors itself: "*" ends where its words begin.
    if (problems.size() == 1 && problems.at(0).endsWith('*')) {
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.at(0).startsWith(problems.at(0).chopped(1)), qPrintable(found.at(0)));
    } else {
        QCOMPARE(found, problems);
    }
    int transponders = 0;
    for (const CatalogueSatellite &s : catalogue.satellites())
        transponders += s.transponders.size();
    QCOMPARE(transponders, kept);
}

void TestCatalogue::operatorsFileOverridesAndExtends()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("satellites.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"satellites": [
        {"name": "SO-50", "catalogNumber": 27607, "transponders": [
            {"name": "FM", "downlink": 436795000, "uplink": 145850000, "mode": "FM", "tone": 74.4}]},
        {"name": "NEWSAT", "catalogNumber": 99999, "status": "inactive",
         "source": "https://example.org/newsat", "checked": "2026-12-01", "transponders": [
            {"name": "FM", "downlink": 435500000, "uplink": 145800000, "mode": "FM"},
            {"name": "Data", "downlink": 435600000, "uplink": 145900000, "mode": "USB",
             "data": true, "beacon": 435590000}]}]})");
    file.close();
    QStringList problems;
    const SatelliteCatalogue catalogue = SatelliteCatalogue::load(path, &problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(catalogue.find(QStringLiteral("SO-50"))->transponders.at(0).toneDecihertz, 744);
    const CatalogueSatellite *newsat = catalogue.find(QStringLiteral("NEWSAT"));
    QVERIFY(newsat);
    QCOMPARE(newsat->status, CatalogueSatellite::Status::Inactive);
    QCOMPARE(newsat->checked, QStringLiteral("2026-12-01"));
    QVERIFY(newsat->transponders.at(1).dataMode);
    QCOMPARE(newsat->transponders.at(1).beaconHz, 435'590'000);
    QVERIFY(catalogue.find(QStringLiteral("RS-44")));
    QCOMPARE(catalogue.satellites().size(), SatelliteCatalogue::shipped().satellites().size() + 1);
    // What it writes reads back the same.
    QStringList again;
    const SatelliteCatalogue copy = SatelliteCatalogue::parse(catalogue.toJson(), QStringLiteral("copy"), &again);
    QCOMPARE(again, QStringList());
    QCOMPARE(copy.toJson(), catalogue.toJson());
}

// One catalogue number twice in the operator's file: which entry is right cannot be told, so
// neither is used and both are named; the shipped entry stays in force.
void TestCatalogue::numberListedTwiceIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("satellites.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"satellites": [
        {"name": "RS-44", "catalogNumber": 44909, "transponders": [
            {"name": "Linear", "downlink": [435710000, 435770000], "uplink": [145835000, 145895000],
             "downlinkMode": "USB", "uplinkMode": "LSB", "inverting": true}]},
        {"name": "NEWSAT", "catalogNumber": 99999, "transponders": [
            {"name": "FM", "downlink": 435500000, "uplink": 145800000, "mode": "FM"}]},
        {"name": "RS-44 new", "catalogNumber": 44909, "transponders": [
            {"name": "Linear", "downlink": [435610000, 435670000], "uplink": [145935000, 145995000],
             "downlinkMode": "USB", "uplinkMode": "LSB", "inverting": true}]}]})");
    file.close();
    QStringList problems;
    const SatelliteCatalogue catalogue = SatelliteCatalogue::load(path, &problems);
    QCOMPARE(problems, QStringList({path + ": catalogue number 44909 is listed 2 times (RS-44, "
                                           "RS-44 new): none of them is used"}));
    const CatalogueSatellite *rs44 = catalogue.find(QStringLiteral("44909"));
    QVERIFY(rs44);
    QCOMPARE(rs44->name, QStringLiteral("RS-44"));
    QCOMPARE(rs44->transponders.at(0).uplinkLowHz, 145'935'000); // the shipped entry's
    QVERIFY(catalogue.find(QStringLiteral("NEWSAT"))); // the rest of the file is read
}

// As with element sets: a file past 16 MB is some other file, and is not read into memory.
void TestCatalogue::oversizedFileIsNotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("satellites.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(17 * 1024 * 1024));
    file.close();
    QStringList problems;
    const SatelliteCatalogue catalogue = SatelliteCatalogue::load(path, &problems);
    QCOMPARE(problems, QStringList {path + QStringLiteral(": too large for a satellite catalogue")});
    QCOMPARE(catalogue.satellites().size(), SatelliteCatalogue::shipped().satellites().size());
}

// Found by fuzzing: a channel said to invert kept that in memory but lost it when written out,
// so that a catalogue read back differed from the one written. A channel has no sense to turn.
void TestCatalogue::channelsNeverInvert_data()
{
    QTest::addColumn<bool>("satnogs");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("the operator's file") << false << QByteArray(R"({"satellites": [
        {"name": "SO-50", "catalogNumber": 27607, "transponders": [
            {"name": "FM", "downlink": 436795000, "uplink": 145850000, "mode": "FM",
             "inverting": true}]}]})");
    QTest::newRow("SatNOGS, a transponder of one frequency") << true << QByteArray(R"([
        {"uuid": "a", "description": "Digipeater", "alive": true, "status": "active",
         "type": "Transponder", "uplink_low": 145825000, "uplink_high": 145825000,
         "downlink_low": 435310000, "downlink_high": 435310000, "mode": "USB", "invert": true,
         "norad_cat_id": 27607}])");
}

// Found by fuzzing: a channel heard in one mode and worked in another was written with one mode,
// and read back with its uplink in the downlink's.
void TestCatalogue::channelModesSurviveWritingOut()
{
    QStringList problems;
    const SatelliteCatalogue read = SatelliteCatalogue::parse(R"({"satellites": [
        {"name": "IO-86", "catalogNumber": 40931, "transponders": [
            {"name": "FM", "downlink": 435880000, "uplink": 145880000, "downlinkMode": "USB",
             "uplinkMode": "FM"}]}]})",
                                                              QStringLiteral("file"), &problems);
    QCOMPARE(problems, QStringList());
    const SatelliteCatalogue again
            = SatelliteCatalogue::parse(read.toJson(), QStringLiteral("again"), &problems);
    QCOMPARE(problems, QStringList());
    const Transponder &t = again.satellites().at(0).transponders.at(0);
    QCOMPARE(t.downlinkMode, Transponder::Mode::Usb);
    QCOMPARE(t.uplinkMode, Transponder::Mode::Fm);
}

void TestCatalogue::channelsNeverInvert()
{
    QFETCH(bool, satnogs);
    QFETCH(QByteArray, json);
    QStringList problems;
    const SatelliteCatalogue read = satnogs
            ? SatnogsImport::transmitters(json, {}, &problems)
            : SatelliteCatalogue::parse(json, QStringLiteral("file"), &problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(read.satellites().size(), 1);
    QVERIFY(!read.satellites().at(0).transponders.at(0).inverting);
}

// Made from the shape of SatNOGS DB's /api/transmitters/ export, with its known kinds of fault.
void TestCatalogue::satnogsImportChecksEveryTransmitter()
{
    const QByteArray json = R"([
      {"uuid": "a", "description": "Mode U/V Linear Transponder", "alive": true, "status": "active", "type": "Transponder",
       "uplink_low": 145935000, "uplink_high": 145995000, "downlink_low": 435610000, "downlink_high": 435670000,
       "mode": "USB", "invert": true, "norad_cat_id": 44909},
      {"uuid": "b", "description": "FM Voice Repeater 67.0 Hz", "alive": true, "status": "active", "type": "Transceiver",
       "uplink_low": 145850000, "uplink_high": null, "downlink_low": 436795000, "downlink_high": null,
       "mode": "FM", "invert": false, "norad_cat_id": 27607},
      {"uuid": "c", "description": "Edges swapped", "alive": true, "status": "active", "type": "Transponder",
       "uplink_low": 145995000, "uplink_high": 145935000, "downlink_low": 435610000, "downlink_high": 435670000,
       "mode": "USB", "invert": true, "norad_cat_id": 1},
      {"uuid": "d", "description": "In MHz", "alive": true, "status": "active", "type": "Transceiver",
       "uplink_low": 145, "uplink_high": null, "downlink_low": 435, "downlink_high": null,
       "mode": "FM", "invert": false, "norad_cat_id": 2},
      {"uuid": "e", "description": "Widths differ", "alive": true, "status": "active", "type": "Transponder",
       "uplink_low": 145900000, "uplink_high": 146000000, "downlink_low": 435800000, "downlink_high": 435850000,
       "mode": "USB", "invert": true, "norad_cat_id": 3},
      {"uuid": "f", "description": "Telemetry", "alive": true, "status": "active", "type": "Transmitter",
       "uplink_low": null, "uplink_high": null, "downlink_low": 435250000, "downlink_high": null,
       "mode": "BPSK", "invert": false, "norad_cat_id": 4},
      {"uuid": "g", "description": "Old", "alive": false, "status": "inactive", "type": "Transceiver",
       "uplink_low": 145850000, "downlink_low": 436795000, "mode": "FM", "invert": false, "norad_cat_id": 5},
      {"uuid": "h", "description": "S band", "alive": true, "status": "active", "type": "Transponder",
       "uplink_low": 2400050000, "uplink_high": 2400300000, "downlink_low": 10489550000, "downlink_high": 10489800000,
       "mode": "USB", "invert": false, "norad_cat_id": 43700},
      {"uuid": "i", "description": "No invert given", "alive": true, "status": "active", "type": "Transponder",
       "uplink_low": 435100000, "uplink_high": 435120000, "downlink_low": 145855000, "downlink_high": 145875000,
       "mode": "USB", "norad_cat_id": 43803},
      {"uuid": "j", "description": "CW", "alive": true, "status": "active", "type": "Transponder",
       "uplink_low": 145935000, "uplink_high": 145995000, "downlink_low": 435610000, "downlink_high": 435670000,
       "mode": "CW", "invert": false, "norad_cat_id": 44909},
      {"uuid": "k", "description": "FM Voice Repeater", "alive": true, "status": "active", "type": "Transceiver",
       "uplink_low": 435250000, "uplink_high": null, "downlink_low": 145960000, "downlink_high": null,
       "mode": "FM", "invert": false, "norad_cat_id": 43017}
    ])";
    QStringList rejected;
    // Corvane's own catalogue knows AO-91's tone, which its entry here does not say.
    const SatelliteCatalogue shipped = SatelliteCatalogue::shipped();
    const SatelliteCatalogue catalogue = SatnogsImport::transmitters(
            json, {{44909, QStringLiteral("RS-44")}}, &rejected, &shipped);
    QCOMPARE(catalogue.satellites().size(), 3);
    QCOMPARE(catalogue.satellites().at(0).transponders.size(), 1); // the CW entry contradicted it
    QCOMPARE(catalogue.satellites().at(2).transponders.at(0).toneDecihertz, 670);
    QCOMPARE(catalogue.satellites().at(0).name, QStringLiteral("RS-44"));
    QVERIFY(catalogue.satellites().at(0).transponders.at(0).inverting);
    QCOMPARE(catalogue.satellites().at(1).name, QStringLiteral("NORAD 27607"));
    QCOMPARE(catalogue.satellites().at(1).transponders.at(0).toneDecihertz, 670);
    QCOMPARE(rejected,
             QStringList({"Edges swapped (NORAD 1, c): a passband's high edge is below its low edge",
                          "In MHz (NORAD 2, d): a frequency below 1 MHz: not in hertz?",
                          "Widths differ (NORAD 3, e): the uplink and downlink passbands differ in "
                          "width by 50000 Hz",
                          "Telemetry (NORAD 4, f): no uplink or no downlink: nothing to work",
                          "Old (NORAD 5, g): not active",
                          "S band (NORAD 43700, h): the IC705 cannot receive the downlink",
                          "No invert given (NORAD 43803, i): a transponder without both passbands' "
                          "edges, or without saying whether it inverts",
                          "CW (NORAD 44909, j): contradicts Mode U/V Linear Transponder on the same "
                          "passband: one inverts, the other not; the first is kept"}));
}

void TestCatalogue::elementFilesAreCheckedAsRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << QByteArray("\n") << "no element sets in it";
    QTest::newRow("bad checksum")
            << QByteArray("RS-44\n1 44909U 19096E   24350.50000000  .00000020  00000+0  10000-3 0  9990\n"
                          "2 44909  82.5200 105.1234 0216000 200.1234 159.5678 12.79700000250006\n")
            << "line 2";
    QTest::newRow("an HTML page") << QByteArray("<html><body>Moved</body></html>\n") << "line 1";
}

void TestCatalogue::elementFilesAreCheckedAsRead()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, why);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(text);
    file.flush();
    TleStore store;
    QString reason;
    QVERIFY(!store.load(file.fileName(), &reason));
    QVERIFY2(reason.contains(why), qPrintable(reason));
    QVERIFY(!store.loaded());
    QVERIFY(!store.load(QStringLiteral("/nonexistent/amateur.txt"), &reason));
    QVERIFY(reason.startsWith(QStringLiteral("/nonexistent/amateur.txt: ")));
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "comingpasses.h"
#include "orbitoracle.h"
#include "testelements.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cmath>

// The table of coming passes against the oracle: python3-sgp4's orbits searched every ten
// seconds and refined to a millisecond, and the Earth's shadow from Meeus's Sun and a cone
// measured along its axis, where Corvane takes the Almanac's Sun and compares discs.
namespace {
using TestElements::kEpochJd;
constexpr double kSecond = 1.0 / 86400;

QString writeSets(QTemporaryFile *file)
{
    file->open();
    file->write(TestElements::kSets);
    file->flush();
    return file->fileName();
}

std::vector<ComingPasses::SatelliteElements> testSatellites()
{
    const TleFile sets = TleFile::parse(TestElements::kSets);
    std::vector<ComingPasses::SatelliteElements> satellites;
    for (const Tle &tle : sets.sets)
        satellites.push_back({tle.catalogNumber, QString::fromStdString(tle.name), tle});
    return satellites;
}
} // namespace

class TestComingPasses : public QObject
{
    Q_OBJECT

private slots:
    void rowsMatchTheOracle_data();
    void rowsMatchTheOracle();
    void longPassesInAndOutOfTheShadow();
    void filteredAndKeptCurrent();
    void onlyTheLatestSearchIsShown();
    void savedRowsAreCorvaneOrbitsRows();
};

void TestComingPasses::rowsMatchTheOracle_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("alt");
    QTest::newRow("Berlin") << 52.52 << 13.40 << 40.0;
    QTest::newRow("Sydney") << -33.87 << 151.21 << 20.0;
    QTest::newRow("Tromsø, polar night") << 69.65 << 18.96 << 10.0;
}

// Every pass of the five satellites in 48 hours: none missed or made up, AOS, TCA and LOS
// within a second, and the Sun on it as the oracle's shadow says.
void TestComingPasses::rowsMatchTheOracle()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, alt);
    ComingPasses table;
    QSignalSpy computed(&table, &ComingPasses::computed);
    table.search(testSatellites(), Observer::fromCoordinates(lat, lon, alt), kEpochJd);
    QVERIFY(table.searching());
    QVERIFY(computed.wait(20000));
    QVERIFY(!table.searching());

    QTemporaryFile file;
    const QString path = writeSets(&file);
    int lit = 0;
    int dark = 0;
    int edges = 0;
    for (const ComingPasses::SatelliteElements &satellite : testSatellites()) {
        QString failure;
        const QStringList truth = orbitOracle(
                {"passes", path, QString::number(satellite.catalogNumber), QString::number(lat),
                 QString::number(lon), QString::number(alt), QString::number(kEpochJd, 'f', 6),
                 QString::number(ComingPasses::kHours)},
                &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QList<ComingPasses::Row> mine;
        for (const ComingPasses::Row &row : table.all())
            if (row.catalogNumber == satellite.catalogNumber)
                mine.append(row);
        QCOMPARE(mine.size(), truth.size());
        for (int i = 0; i < truth.size(); ++i) {
            const QStringList f = truth[i].split(' ');
            const PassFinder::Pass &pass = mine[i].pass;
            const Sunlight::Pass &sun = mine[i].sun;
            const QString where = QStringLiteral("%1, pass %2").arg(satellite.name).arg(i);
            QVERIFY2(std::fabs(pass.aosJd - f[0].toDouble()) < kSecond, qPrintable(where));
            QVERIFY2(std::fabs(pass.tcaJd - f[1].toDouble()) < kSecond, qPrintable(where));
            QVERIFY2(std::fabs(pass.losJd - f[2].toDouble()) < kSecond, qPrintable(where));
            QVERIFY2(std::fabs(pass.maxElevationDeg - f[3].toDouble()) < 0.01, qPrintable(where));
            // The two Suns differ by about 0.01°: a shadow's edge a second from AOS or LOS may
            // fall on either side of it.
            const QStringList changes = f.mid(6);
            const bool nearEnds = std::any_of(changes.cbegin(), changes.cend(), [&](const QString &c) {
                return std::min(c.toDouble() - pass.aosJd, pass.losJd - c.toDouble()) < 2 * kSecond;
            });
            if (nearEnds)
                continue;
            QCOMPARE(sun.atAos, f[4] == "1");
            QCOMPARE(sun.atLos, f[5] == "1");
            QCOMPARE(int(sun.changesJd.size()), int(changes.size()));
            for (int c = 0; c < changes.size(); ++c) {
                QVERIFY2(std::fabs(sun.changesJd[c] - changes[c].toDouble()) < kSecond,
                         qPrintable(where));
                ++edges;
            }
            (sun.atAos ? lit : dark) += 1;
        }
    }
    // The cases that matter were met: passes in the Sun, in the shadow, across its edge.
    QVERIFY(lit > 0);
    QVERIFY(edges > 0);
    if (lat > 60)
        QVERIFY(dark > 0);
}

// IO-117's orbit, some 5,800 km up, gives passes of over an hour: over Quito in mid-December
// several go into the Earth's shadow and out again, lit at both AOS and LOS. Every crossing is
// found, as the oracle's own shadow has it, and the table says when the pass is dark.
void TestComingPasses::longPassesInAndOutOfTheShadow()
{
    // Elements of IO-117's kind (70.15°, 6.44 turns a day), with the node where the Sun's
    // shadow crosses the passes in December.
    const char io117[] = "IO-117\n"
                         "1 53106U 22057AB  24350.50000000  .00000010  00000+0  10000-3 0  9994\n"
                         "2 53106  70.1500 250.0000 0010000  90.0000 270.0000  6.44000000123455\n";
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(io117);
    file.flush();
    const TleFile sets = TleFile::parse(io117);
    QVERIFY(sets.ok());
    const Sgp4 orbit(sets.sets.front());
    QString failure;
    const QStringList truth = orbitOracle({"passes", file.fileName(), "53106", "-0.18", "-78.47",
                                           "2850", QString::number(kEpochJd, 'f', 6), "48"},
                                          &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    int inAndOut = 0;
    for (const QString &line : truth) {
        const QStringList f = line.split(' ');
        const Sunlight::Pass sun = Sunlight::across(orbit, f[0].toDouble(), f[2].toDouble());
        QCOMPARE(sun.atAos, f[4] == "1");
        QCOMPARE(sun.atLos, f[5] == "1");
        QCOMPARE(int(sun.changesJd.size()), int(f.size() - 6));
        for (int c = 0; c < int(sun.changesJd.size()); ++c)
            QVERIFY2(std::fabs(sun.changesJd[c] - f[6 + c].toDouble()) < kSecond, qPrintable(line));
        if (sun.atAos && sun.atLos && sun.changesJd.size() == 2) {
            ++inAndOut;
            // Some half an hour in the shadow, said as such rather than "yes".
            QVERIFY((sun.changesJd[1] - sun.changesJd[0]) * 1440 > 25);
            QVERIFY2(QRegularExpression(QStringLiteral("^partly: dark \\d\\d:\\d\\d:\\d\\d–\\d\\d:\\d\\d:\\d\\d$"))
                             .match(ComingPasses::sunlitText(sun, true))
                             .hasMatch(),
                     qPrintable(ComingPasses::sunlitText(sun, true)));
        }
    }
    QCOMPARE(inAndOut, 3);
}

// Low passes leave at a minimum elevation and come back below it; a pass whose LOS has gone
// leaves the table as time passes.
void TestComingPasses::filteredAndKeptCurrent()
{
    ComingPasses table;
    QSignalSpy computed(&table, &ComingPasses::computed);
    table.search(testSatellites(), Observer::fromCoordinates(52.52, 13.40, 40), kEpochJd);
    QVERIFY(computed.wait(20000));
    const int all = table.rowCount();
    QVERIFY(all > 20);
    table.setMinimumElevation(30);
    QVERIFY(table.rowCount() > 0 && table.rowCount() < all);
    for (int i = 0; i < table.rowCount(); ++i)
        QVERIFY(table.row(i).pass.maxElevationDeg >= 30);
    table.setMinimumElevation(0);
    QCOMPARE(table.rowCount(), all);

    const ComingPasses::Row first = table.row(0);
    const double during = (first.pass.aosJd + first.pass.losJd) / 2;
    table.advance(during);
    QCOMPARE(table.row(0).pass.aosJd, first.pass.aosJd);
    QVERIFY(table.data(table.index(0, ComingPasses::Satellite), Qt::DisplayRole)
                    .toString()
                    .endsWith(QStringLiteral("(in view)")));
    table.advance(first.pass.losJd + kSecond);
    QCOMPARE(table.rowCount(), all - 1);
    QVERIFY(table.row(0).pass.aosJd > first.pass.aosJd);
}

// The operator moves faster than the orbits: what he asked for last is what he sees.
void TestComingPasses::onlyTheLatestSearchIsShown()
{
    ComingPasses table;
    QSignalSpy computed(&table, &ComingPasses::computed);
    table.search(testSatellites(), Observer::fromCoordinates(52.52, 13.40, 40), kEpochJd);
    table.search(testSatellites(), Observer::fromCoordinates(-33.87, 151.21, 20), kEpochJd + 1);
    QVERIFY(computed.wait(20000));
    QTest::qWait(200);
    QCOMPARE(computed.count(), 1);
    for (const ComingPasses::Row &row : table.all())
        QVERIFY(row.pass.losJd >= kEpochJd + 1);
    // No place, no passes: the table empties at once.
    table.search(testSatellites(), std::nullopt, kEpochJd);
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(!table.searching());
}

// The table saved as CSV: for each satellite, the rows corvane-orbit's passes writes for the
// same elements, place, time and minimum elevation, after its name and number.
void TestComingPasses::savedRowsAreCorvaneOrbitsRows()
{
    ComingPasses table;
    QSignalSpy computed(&table, &ComingPasses::computed);
    table.search(testSatellites(), Observer::fromCoordinates(52.52, 13.40, 40), kEpochJd);
    QVERIFY(computed.wait(20000));
    table.setMinimumElevation(10);
    const QStringList lines = table.csv().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("satellite,catalog_number,aos_utc,tca_utc,los_utc,"
                                           "max_elevation_deg,aos_azimuth_deg,los_azimuth_deg,"
                                           "sunlit"));
    QCOMPARE(lines.size(), table.rowCount() + 1);
    QTemporaryFile file;
    const QString path = writeSets(&file);
    const QString from = QDateTime::fromMSecsSinceEpoch(
                                 std::llround((kEpochJd - 2440587.5) * 86'400'000.0), Qt::UTC)
                                 .toString(Qt::ISODateWithMs);
    int compared = 0;
    for (const ComingPasses::SatelliteElements &satellite : testSatellites()) {
        QProcess tool;
        tool.start(QStringLiteral(CORVANE_ORBIT_BINARY),
                   {QStringLiteral("passes"), QStringLiteral("--tle"), path, QStringLiteral("--sat"),
                    QString::number(satellite.catalogNumber), QStringLiteral("--observer"),
                    QStringLiteral("52.52,13.40,40"), QStringLiteral("--from"), from,
                    QStringLiteral("--hours"), QString::number(ComingPasses::kHours),
                    QStringLiteral("--min-elevation"), QStringLiteral("10")});
        QVERIFY(tool.waitForFinished(20000));
        QCOMPARE(tool.exitCode(), 0);
        QStringList theirs = QString::fromUtf8(tool.readAllStandardOutput())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        theirs.removeFirst(); // its header
        QStringList ours;
        const QString prefix = QStringLiteral(",%1,").arg(satellite.catalogNumber);
        for (const QString &line : lines) {
            const int at = line.indexOf(prefix);
            if (at < 0)
                continue;
            // Its columns: those after the number, but for our last, the sunlight.
            ours.append(line.mid(at + prefix.size()).section(QLatin1Char(','), 0, 5));
        }
        QCOMPARE(ours, theirs);
        compared += ours.size();
    }
    QVERIFY(compared > 5);
}

QTEST_MAIN(TestComingPasses)
#include "tst_comingpasses.moc"

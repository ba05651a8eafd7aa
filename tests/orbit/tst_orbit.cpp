// SPDX-License-Identifier: GPL-3.0-or-later
#include "doppler.h"
#include "observer.h"
#include "passfinder.h"
#include "sgp4.h"
#include "tle.h"

#include <QtTest>

#include <clocale>
#include <cmath>

#include "orbitoracle.h"
#include "testelements.h"

// The orbit engine against an independent implementation: Debian's python3-sgp4 for the model,
// and the oracle script's own geometry (another formula for the Earth's rotation) for the view
// from the ground. The satellites below have element sets made for these tests, with the orbits
// of the real ones (epoch 2024-12-15 12:00 UTC): testelements.h.
namespace {
using TestElements::kSets;
using TestElements::kEpochJd;

// Runs the oracle script through orbitOracle and returns its output lines. The callers here look
// at the lines first and use failure as the text that explains missing ones.
QStringList oracle(const QStringList &arguments, QString *failure)
{
    return orbitOracle(arguments, failure);
}

// The set with this catalogue number. The name and number lookup is find's, which takes a null
// pointer where no reason is wanted. A missing set ends the whole run through qFatal, because
// QVERIFY cannot return from a function that gives back a reference. Callers hold the TleFile in a
// local variable for as long as they use the result.
const Tle &setOf(const TleFile &file, int catalogNumber)
{
    const Tle *tle = file.find(std::to_string(catalogNumber), nullptr);
    if (!tle)
        qFatal("no set %d", catalogNumber);
    return *tle;
}

// The shorter way round the circle, so azimuths on either side of north compare as near. For
// 359.99 and 0.01 the difference is 359.98, and the smaller of 359.98 and 0.02 is 0.02.
double angleBetween(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// A place on the ground: degrees north and east, and metres above sea level, in the order
// Observer::fromCoordinates and the oracle's "look" take them.
struct Site
{
    const char *name;
    double lat;
    double lon;
    double alt;
};
// One site in the northern hemisphere, one in the southern, and one high up beside the equator.
// Test rows carry an index into this array, and the loop that makes them has its bound, 3, written
// out: a site added here is tested once that bound grows too.
const Site kSites[] = {{"Berlin", 52.52, 13.40, 40},
                       {"Sydney", -33.87, 151.21, 20},
                       {"Quito", -0.18, -78.47, 2850}};
// Catalogue numbers of ISS, RS-44, FO-29, SO-50 and AO-7. Each must have its set in kSets, or
// setOf ends the run.
const int kSatellites[] = {25544, 44909, 24278, 27607, 7530};
} // namespace

// Qt Test runs the private slots in the order declared, each slot ending in _data just before its
// namesake and the namesake once for each row. The class holds no state, so a test can be run
// alone by name. Slots beginning with "tool" start the built corvane-orbit program and read its
// exit code and output; the others call the library directly.
class TestOrbit : public QObject
{
    Q_OBJECT

private slots:
    void elementSetErrorsNameLineAndColumn_data();
    void elementSetErrorsNameLineAndColumn();
    void satellitesAreFoundByNameOrNumber();
    void elementSetsReadTheSameInACommaLocale();
    void sgp4MatchesTheVerificationSet();
    void looksMatchAnIndependentGeometry_data();
    void looksMatchAnIndependentGeometry();
    void dopplerGoesBothWays();
    void locatorsAreSquareCentres_data();
    void locatorsAreSquareCentres();
    void passesMatchABruteForceSearch_data();
    void passesMatchABruteForceSearch();
    void toolRefusesBadInput_data();
    void toolRefusesBadInput();
    void toolAgreesWithTheOracle();
    void toolWarnsOfAnOldSet();
    void toolTakesCorvanesElementsByTheirNames();
    void toolWritesDecimalPointsInACommaLocale();
};

// Lines and columns count from 1, and a line of an element set is 69 characters with its checksum
// last. Where a row damages another field, the checksum is put right to match, so that the parser
// reaches the damage instead of stopping at the checksum.
void TestOrbit::elementSetErrorsNameLineAndColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");

    const QString name = "ISS (ZARYA)\n";
    const QString one = "1 25544U 98067A   24350.50000000  .00021567  00000+0  38104-3 0  9998\n";
    const QString two = "2 25544  51.6393 140.1862 0007203 321.2624 178.0187 15.50114155486371\n";
    QTest::newRow("checksum") << name + one + QString(two).replace("486371", "486372") << 3 << 69
                              << "wrong checksum";
    // Sixty characters are left, so the error points at column 61, the first one missing.
    QTest::newRow("short line") << name + one.left(60) + "\n" + two << 2 << 61 << "69 characters";
    // The X replaces a 1, so the sum falls by one and the checksum goes from 1 to 0. The column is
    // where the inclination field starts, 9, not where the X stands, 11.
    QTest::newRow("letter in the inclination") << name + one
                    + "2 25544  5X.6393 140.1862 0007203 321.2624 178.0187 15.50114155486370\n"
                                               << 3 << 9 << "inclination";
    QTest::newRow("line 2 missing") << name + one << 3 << 1 << "line 2";
    // Here the error stands on the name itself, the third line of the text, not on the line after
    // it.
    QTest::newRow("name without lines") << one + two + "AO-7\n" << 3 << 1 << "name line";
    QTest::newRow("catalogue numbers differ") << name + one
                    + "2 25545  51.6393 140.1862 0007203 321.2624 178.0187 15.50114155486372\n"
                                              << 3 << 3 << "catalogue number differs";
    // Found by fuzzing: a stray line 2 was taken for the name of the set after it.
    QTest::newRow("a line 2 where a name belongs") << one + two + two + one + two << 3 << 1
                                                   << "line 1 of the element set missing";
    QTest::newRow("malformed B*")
            << "1 25544U 98067A   24350.50000000  .00021567  00000+0  3810x-3 0  9994\n" + two << 1
            << 54 << "B*";
}

// The message is matched as a part of the whole, so a row names only the words that matter; line
// and column must be exact.
void TestOrbit::elementSetErrorsNameLineAndColumn()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, message);
    const TleFile file = TleFile::parse(text.toStdString());
    QVERIFY(!file.ok());
    QCOMPARE(file.error.line, line);
    QCOMPARE(file.error.column, column);
    QVERIFY2(QString::fromStdString(file.error.message).contains(message),
             file.error.text().c_str());
}

// find takes a name or a number as text. It gives a null pointer both when nothing matches and
// when a name fits more than one satellite, and the reason tells the two apart.
void TestOrbit::satellitesAreFoundByNameOrNumber()
{
    const TleFile file = TleFile::parse(kSets);
    QVERIFY2(file.ok(), file.error.text().c_str());
    QCOMPARE(int(file.sets.size()), 5);
    std::string why;
    QCOMPARE(file.find("rs-44", &why)->catalogNumber, 44909);
    QCOMPARE(file.find("7530", &why)->name, std::string("AO-7"));
    QVERIFY(!file.find("AO-91", &why));
    QVERIFY(QString::fromStdString(why).contains("no satellite AO-91"));

    // A second AO-7 under number 7531, beside the 7530 that kSets holds. The name alone must not
    // pick one of them: the reason lists both numbers, so that the user can ask by number.
    const std::string twice = std::string(kSets) + "AO-7\n"
            + "1 07531U 74089B   24350.50000000 -.00000040  00000+0 -30000-4 0  9995\n"
            + "2 07531 101.9800  40.0000 0012000 150.0000 210.0000 12.53600000300003\n";
    const TleFile doubled = TleFile::parse(twice);
    QVERIFY2(doubled.ok(), doubled.error.text().c_str());
    QVERIFY(!doubled.find("AO-7", &why));
    QVERIFY2(QString::fromStdString(why).contains("7530 7531"), why.c_str());

    // CelesTrak's names: the part before " & ", the name in parentheses, in any case; a whole
    // name first.
    const auto renamed = [](std::string sets, const char *from, const char *to) {
        // Replaces the first place where the text is found. The callers include the line's end in
        // it, so only a whole name line matches; a text that is not there would make
        // std::string::replace throw.
        return sets.replace(sets.find(from), std::string(from).size(), to);
    };
    std::string celestrak = renamed(kSets, "RS-44\n", "RS-44 & BREEZE-KM R/B\n");
    celestrak = renamed(celestrak, "SO-50\n", "SAUDISAT 1C (SO-50)\n");
    const TleFile styled = TleFile::parse(celestrak);
    QVERIFY2(styled.ok(), styled.error.text().c_str());
    QCOMPARE(styled.find("RS-44", &why)->catalogNumber, 44909);
    QCOMPARE(styled.find("so-50", &why)->catalogNumber, 27607);
    QCOMPARE(styled.find("Saudisat 1C", &why)->catalogNumber, 27607);
    QCOMPARE(styled.find("ISS", &why)->catalogNumber, 25544); // "ISS (ZARYA)"
    QCOMPARE(styled.find("zarya", &why)->catalogNumber, 25544);
    // What follows the " & " is no name of the satellite, and the beginning of a name, such as
    // "RS", is not enough.
    QVERIFY(!styled.find("BREEZE-KM R/B", &why));
    QVERIFY(!styled.find("RS", &why));

    // The epoch: day 350.5 of 2024 is 2024-12-15 12:00 UTC.
    const Tle &iss = setOf(file, 25544);
    QCOMPARE(iss.epochYear, 2024);
    // The Julian date is kept in two parts because a double near 2.46 million resolves only some
    // 40 microseconds, in which a satellite in low orbit moves about 30 cm. The sum is precise
    // enough for this comparison.
    QCOMPARE(iss.epochJd + iss.epochJdFraction, kEpochJd);
    // The field has a decimal point implied before its digits and a power of ten after them:
    // 38104-3 is 0.38104e-3. The next check is of a negative value.
    QCOMPARE(iss.bstar, 0.38104e-3);
    QCOMPARE(setOf(file, 24278).bstar, -0.1e-4);
}

// Every case of Vallado's verification set that the near-earth model covers, at every time it
// lists, within 1 m and 1 mm/s of the library; its deep-space cases are refused.
void TestOrbit::sgp4MatchesTheVerificationSet()
{
    // The oracle's first line is the path of the verification file. Each line after it is one
    // case: the index of its set in that file, minutes from the epoch, three position and three
    // velocity components, and a code.
    QString failure;
    const QStringList lines = oracle({"verification"}, &failure);
    QVERIFY2(!lines.isEmpty(), qPrintable(failure));
    QFile file(lines.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The verification file writes its times after column 69 of line 2, and some of its
    // deliberately odd sets carry checksums that do not add up: they are put right here, for
    // what is tested is the model.
    std::string text;
    // Rebuilds the file as plain element sets. The cases refer to sets by their index, so the
    // order must stay and no set may be lost on the way.
    while (!file.atEnd()) {
        // Cutting at 69 characters drops the line's end as well as the times, so the newline is
        // put back below.
        QByteArray line = file.readLine().left(69);
        if (line.startsWith('#') || line.trimmed().isEmpty())
            continue;
        // The checksum rule: a digit counts as its value, a minus as 1, anything else as 0, over
        // the first 68 characters; the last digit of the sum is the checksum. A sum of 191 gives
        // 1.
        int sum = 0;
        for (int i = 0; i < 68; ++i)
            sum += std::isdigit(uchar(line.at(i))) ? line.at(i) - '0' : line.at(i) == '-' ? 1 : 0;
        line[68] = char('0' + sum % 10);
        text += line.toStdString() + "\n";
    }
    const TleFile sets = TleFile::parse(text);
    QVERIFY2(sets.ok(), sets.error.text().c_str());

    int compared = 0;
    int refused = 0;
    double worstPosition = 0;
    double worstVelocity = 0;
    for (const QString &line : lines.mid(1)) {
        const QStringList f = line.split(' ');
        const Sgp4 orbit(sets.sets.at(size_t(f.at(0).toInt())));
        // Code -1 marks a deep-space case. Sgp4 must refuse it on construction, before any time is
        // asked for.
        if (f.at(8) == "-1") {
            QCOMPARE(orbit.error(), Sgp4::Error::DeepSpace);
            ++refused;
            continue;
        }
        const Sgp4::State state = orbit.propagate(f.at(1).toDouble());
        // Any other code but 0 means that the library itself failed at this time. Corvane must
        // fail there too, though not necessarily for the same reason.
        if (f.at(8) != "0") {
            QVERIFY2(state.error != Sgp4::Error::None, qPrintable(line));
            continue;
        }
        QVERIFY2(state.error == Sgp4::Error::None, qPrintable(line));
        // Only the worst differences are kept, and judged after the loop, so a failure reports how
        // far off the model gets rather than the first case past the limit.
        for (int i = 0; i < 3; ++i) {
            worstPosition = std::max(worstPosition,
                                     std::fabs(state.position[size_t(i)] - f.at(2 + i).toDouble()));
            worstVelocity = std::max(worstVelocity,
                                     std::fabs(state.velocity[size_t(i)] - f.at(5 + i).toDouble()));
        }
        ++compared;
    }
    // Without these counts an empty list of cases would pass, as both worst differences would
    // still be 0.
    QVERIFY2(compared > 100 && refused > 100,
             qPrintable(QString("%1 / %2").arg(compared).arg(refused)));
    QVERIFY2(worstPosition < 1e-3, qPrintable(QString("%1 km").arg(worstPosition)));
    QVERIFY2(worstVelocity < 1e-6, qPrintable(QString("%1 km/s").arg(worstVelocity)));
}

// Five satellites from three sites give fifteen rows. passesMatchABruteForceSearch_data uses them
// too, so a change here changes both tests.
void TestOrbit::looksMatchAnIndependentGeometry_data()
{
    QTest::addColumn<int>("satellite");
    QTest::addColumn<int>("site");
    for (const int satellite : kSatellites) {
        for (int site = 0; site < 3; ++site) {
            QTest::addRow("%d from %s", satellite, kSites[site].name) << satellite << site;
        }
    }
}

// A day in minutes: elevation within 0.01°, azimuth within 0.01° where it is defined, range
// within 10 m and range rate within 1 m/s.
void TestOrbit::looksMatchAnIndependentGeometry()
{
    QFETCH(int, satellite);
    QFETCH(int, site);
    const Site &where = kSites[site];
    QTemporaryFile setsFile;
    QVERIFY(setsFile.open());
    setsFile.write(kSets);
    // The oracle is another process that opens the file by name: what is still in this object's
    // buffer would be missing for it.
    setsFile.flush();
    QString failure;
    // The epoch is written with six decimals because QString::number would otherwise keep six
    // significant digits, fewer than the seven whole digits of a Julian date. The last two
    // arguments are the step in seconds and the number of steps: 60 × 1440 is one day.
    const QStringList lines
            = oracle({"look", setsFile.fileName(), QString::number(satellite),
                      QString::number(where.lat), QString::number(where.lon),
                      QString::number(where.alt), QString::number(kEpochJd, 'f', 6), "60", "1440"},
                     &failure);
    QVERIFY2(lines.size() == 1440, qPrintable(failure));

    const TleFile sets = TleFile::parse(kSets);
    const Sgp4 orbit(setOf(sets, satellite));
    const auto observer = Observer::fromCoordinates(where.lat, where.lon, where.alt);
    QVERIFY(observer);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(' ');
        const double jd = kEpochJd;
        // The day stays in jd and the time within it in fraction, to keep its precision. Minute 90
        // is 5400 / 86400 = 0.0625. Times with the satellite below the horizon are compared as
        // well.
        const double fraction = i * 60 / 86400.0;
        const Observer::Look look = observer->look(orbit.at(jd, fraction), jd, fraction);
        const QString at = QString("minute %1: %2").arg(i).arg(lines.at(i));
        QVERIFY2(std::fabs(look.elevationDeg - f.at(2).toDouble()) < 0.01, qPrintable(at));
        // Within about 0.6° of straight up or down, a tiny shift of the satellite swings the
        // azimuth widely, so there it is not compared.
        if (std::cos(look.elevationDeg * M_PI / 180) > 0.01)
            QVERIFY2(angleBetween(look.azimuthDeg, f.at(1).toDouble()) < 0.01, qPrintable(at));
        QVERIFY2(std::fabs(look.rangeKm - f.at(3).toDouble()) < 0.01, qPrintable(at));
        QVERIFY2(std::fabs(look.rangeRateKmS - f.at(4).toDouble()) < 0.001, qPrintable(at));
    }
}

// Worked out by hand: 435 MHz × c / (c + 7 km/s) and so on, with c = 299,792.458 km/s.
void TestOrbit::dopplerGoesBothWays()
{
    // A positive range rate is a satellite going away: it is heard low, by 435 MHz × 7 /
    // 299,799.458 = 10,157 Hz. The uplink corrects the other way: to arrive on 145.9 MHz it is
    // sent 145.9 MHz × 7 / 299,792.458 = 3,407 Hz high.
    QCOMPARE(std::round(Doppler::downlink(435e6, 7.0)), 434989843.0);
    QCOMPARE(std::round(Doppler::downlink(435e6, -7.0)), 435010157.0);
    QCOMPARE(std::round(Doppler::uplink(145.9e6, 7.0)), 145903407.0);
    QCOMPARE(Doppler::uplink(145.9e6, 0.0), 145.9e6);
}

// A refused locator has NaN for its latitude, and its longitude is then not looked at.
void TestOrbit::locatorsAreSquareCentres_data()
{
    QTest::addColumn<QString>("locator");
    QTest::addColumn<double>("lat"); // NaN: refused
    QTest::addColumn<double>("lon");

    // J is the tenth letter: 9 × 20 - 180 = 0°, plus 6 × 2 = 12°, plus half of the 2° square is
    // 13° east. O gives 14 × 10 - 90 = 50°, plus 2, plus half a degree is 52.5° north.
    QTest::newRow("JO62") << "JO62" << 52.5 << 13.0;
    // The subsquare adds to the square's corner, 12° east and 52° north: q is 16 × 5' and half of
    // 5', 1.375° in all; m is 12 × 2.5' and half of 2.5', 0.520833°.
    QTest::newRow("jo62qm, lower case") << "jo62qm" << 52.520833 << 13.375;
    QTest::newRow("JO62QM47") << "JO62QM47" << 52.53125 << 13.37083333;
    QTest::newRow("QF56 (Sydney)") << "QF56" << -33.5 << 151.0;
    QTest::newRow("AA00") << "AA00" << -89.5 << -179.0;
    QTest::newRow("RR99") << "RR99" << 89.5 << 179.0;
    QTest::newRow("field past R") << "SS00" << qQNaN() << 0.0;
    QTest::newRow("three characters") << "JO6" << qQNaN() << 0.0;
    QTest::newRow("subsquare past X") << "JO62qz" << qQNaN() << 0.0;
    QTest::newRow("letter where a digit goes") << "JO62qm4x" << qQNaN() << 0.0;
}

void TestOrbit::locatorsAreSquareCentres()
{
    QFETCH(QString, locator);
    QFETCH(double, lat);
    QFETCH(double, lon);
    std::string why;
    const auto observer = Observer::fromLocator(locator.toStdString(), &why);
    // A refusal must come with a reason, since that is what the user is shown.
    if (std::isnan(lat)) {
        QVERIFY(!observer);
        QVERIFY(!why.empty());
        return;
    }
    QVERIFY2(observer, why.c_str());
    // The smallest squares here are 0.25' high, about 0.004°, so a tolerance of 0.0001° cannot
    // take a neighbouring square for the right one.
    QVERIFY(std::fabs(observer->latitudeDeg() - lat) < 1e-4);
    QVERIFY(std::fabs(observer->longitudeDeg() - lon) < 1e-4);
}

void TestOrbit::passesMatchABruteForceSearch_data()
{
    looksMatchAnIndependentGeometry_data();
}

// A day of passes against a search of every second: AOS, LOS and TCA within 3 s, the highest
// elevation within 0.01°, and no pass missed or made up.
void TestOrbit::passesMatchABruteForceSearch()
{
    QFETCH(int, satellite);
    QFETCH(int, site);
    const Site &where = kSites[site];
    const TleFile sets = TleFile::parse(kSets);
    const Sgp4 orbit(setOf(sets, satellite));
    const auto observer = Observer::fromCoordinates(where.lat, where.lon, where.alt);
    QVERIFY(observer);
    // Twenty-four hours from the epoch, with the horizon itself, 0°, as the minimum elevation.
    const std::vector<PassFinder::Pass> found = PassFinder(orbit, *observer).find(kEpochJd, 24, 0);

    // A pass as the plain search sees it: three Julian dates and the highest elevation in degrees.
    struct Brute
    {
        double aos, tca, los, max;
    };
    QList<Brute> brute;
    bool up = false;
    // The search runs an hour past the day, so that a pass begun shortly before its end still
    // reaches its LOS; one still up at the last second would keep a LOS of 0.
    for (int s = 0; s <= 86400 + 3600; ++s) {
        const double fraction = s / 86400.0;
        const double el
                = observer->look(orbit.at(kEpochJd, fraction), kEpochJd, fraction).elevationDeg;
        // The first second at or above the horizon opens a pass; a satellite already up at the
        // start gets the start as its AOS. The maximum begins at -90, so this same second sets it
        // just below.
        if (el >= 0 && !up)
            brute.append({kEpochJd + fraction, 0, 0, -90});
        if (el >= 0 && el > brute.last().max) {
            brute.last().max = el;
            brute.last().tca = kEpochJd + fraction;
        }
        // LOS is the first second below the horizon, so both AOS and LOS here may be up to a
        // second late. That is within the three seconds allowed.
        if (el < 0 && up)
            brute.last().los = kEpochJd + fraction;
        up = el >= 0;
    }
    // Passes that rose in the extra hour are not the day's and are dropped. One that rose within
    // the day and set after it stays, with its full length.
    while (!brute.isEmpty() && brute.last().aos > kEpochJd + 1)
        brute.removeLast();
    // Checked before the loop, which takes the two lists pairwise by index.
    QCOMPARE(int(found.size()), brute.size());
    constexpr double kThreeSeconds = 3.0 / 86400;
    for (int i = 0; i < brute.size(); ++i) {
        const PassFinder::Pass &pass = found[size_t(i)];
        QVERIFY(std::fabs(pass.aosJd - brute[i].aos) < kThreeSeconds);
        QVERIFY(std::fabs(pass.losJd - brute[i].los) < kThreeSeconds);
        QVERIFY(std::fabs(pass.tcaJd - brute[i].tca) < kThreeSeconds);
        // PassFinder's maximum may be above the best whole second, as the true peak falls between
        // two of them, but not below it, save for rounding.
        QVERIFY(pass.maxElevationDeg >= brute[i].max - 1e-6);
        QVERIFY(pass.maxElevationDeg - brute[i].max < 0.01);
    }
}

// A German or French desktop gives the C library a decimal comma, and Qt hands the desktop's
// locale on to it: an element set is written with points all the same.
void TestOrbit::elementSetsReadTheSameInACommaLocale()
{
    // In this locale the C library's number reading stops at a point, so 82.5200 would come out as
    // 82.
    const char *const locale = "de_DE.UTF-8";
    if (!std::setlocale(LC_NUMERIC, locale))
        QSKIP("de_DE.UTF-8 is not installed (scripts/setup --test installs locales-all)");
    const TleFile file = TleFile::parse(kSets);
    // The locale belongs to the whole process. It is put back before the first check, because a
    // failing check leaves the function and the tests after it would run with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    QVERIFY2(file.ok(), file.error.text().c_str());
    const Tle *rs44 = file.find("44909", nullptr);
    QVERIFY(rs44);
    // As written in the set: 24350.50000000, 82.5200, 0216000, 12.79700000, 10000-3.
    QCOMPARE(rs44->epochDay, 350.5);
    QCOMPARE(rs44->inclination, 82.52);
    // The eccentricity is written without its leading "0.", so 0216000 is 0.0216.
    QCOMPARE(rs44->eccentricity, 0.0216);
    QCOMPARE(rs44->meanMotion, 12.797);
    QCOMPARE(rs44->bstar, 1e-4);
}

// SETS, BAD, GEO, LOW and DECAY stand for temporary files whose names are not known yet when the
// rows are made; toolRefusesBadInput puts the paths in. A new word of this kind needs its
// replacement there.
void TestOrbit::toolRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList iss {"--sat", "25544", "--locator", "JO62qm"};
    QTest::newRow("missing file") << (QStringList {"passes", "--tle", "/nonexistent.tle"} + iss)
                                  << "/nonexistent.tle";
    QTest::newRow("wrong checksum") << (QStringList {"passes", "--tle", "BAD"} + iss)
                                    << "line 3, column 69: wrong checksum";
    QTest::newRow("unknown satellite")
            << QStringList {"passes", "--tle", "SETS", "--sat", "AO-91", "--locator", "JO62"}
            << "no satellite AO-91";
    QTest::newRow("bad locator") << QStringList {"passes", "--tle",     "SETS", "--sat",
                                                 "RS-44",  "--locator", "ZZ99"}
                                 << "--locator ZZ99";
    QTest::newRow("latitude out of range")
            << QStringList {"passes", "--tle", "SETS", "--sat", "RS-44", "--observer=95,10"}
            << "latitude out of range";
    QTest::newRow("bad time") << (QStringList {"passes", "--tle", "SETS", "--from", "yesterday"}
                                  + iss)
                              << "not an ISO 8601 time";
    QTest::newRow("no observer") << QStringList {"passes", "--tle", "SETS", "--sat", "RS-44"}
                                 << "give the observer";
    QTest::newRow("doppler without count") << (QStringList {"doppler", "--tle", "SETS", "--start",
                                                            "2024-12-15T12:00:00Z", "--step", "1"}
                                               + iss)
                                           << "--count";
    QTest::newRow("deep-space set")
            << QStringList {"passes", "--tle", "GEO", "--sat", "99999", "--locator", "JO62"}
            << "deep-space element set";
    QTest::newRow("no command") << (QStringList {"--tle", "SETS"} + iss) << "passes, doppler";
    // Complete but for --step, which each of the two rows below adds, so that only the option
    // under test is wrong.
    const QStringList doppler {"doppler", "--tle", "SETS", "--start", "now", "--count", "2"};
    QTest::newRow("MHz for Hz") << (doppler + QStringList {"--step", "1", "--downlink", "435.64"} + iss)
                                << "--downlink 435.64: in Hz, not MHz? (435.64 MHz is 435640000)";
    QTest::newRow("step 0") << (doppler + QStringList {"--step", "0"} + iss)
                            << "--step: seconds above 0";
    // RS-44 at seventeen turns a day: a perigee 125 km beneath the ground, though the satellite
    // is above it at the epoch. No table: the orbit is none.
    QTest::newRow("perigee below the ground")
            << QStringList {"passes", "--tle", "LOW", "--sat", "RS-44", "--locator", "JO62",
                            "--from", "2024-12-15T12:00:00Z"}
            << "--sat RS-44: its orbit passes below the ground";
    // The time in the message is the end of the hours asked for: 13:00 on the 15th plus 48 hours
    // is 13:00 on the 17th.
    QTest::newRow("a set decayed within the hours asked for")
            << (QStringList {"passes", "--tle", "DECAY", "--from", "2024-12-15T13:00:00Z",
                             "--hours", "48"}
                + iss)
            << "--sat 25544 at 2024-12-17 13:00:00.000: the eccentricity left its range";
}

void TestOrbit::toolRefusesBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryFile sets;
    QTemporaryFile bad;
    QTemporaryFile geostationary;
    QTemporaryFile decaying;
    QTemporaryFile low;
    // The files are removed when these objects go, at the end of the function, so they are there
    // for as long as the tool runs.
    QVERIFY(sets.open() && bad.open() && geostationary.open() && decaying.open() && low.open());
    low.write("RS-44\n1 44909U 19096E   24350.50000000  .00000020  00000+0  10000-3 0  9995\n"
              "2 44909  82.5200 105.1234 0216000 200.1234 159.5678 17.00000000250008\n");
    low.flush();
    // Anchored at both ends, the expression replaces only an argument that is the word itself, not
    // one that contains it.
    arguments.replaceInStrings(QRegularExpression("^LOW$"), low.fileName());
    // The ISS with a drag term a thousand times its own: it falls within two days.
    decaying.write("ISS\n1 25544U 98067A   24350.50000000  .00021567  00000+0  50000-0 0  9994\n"
                   "2 25544  51.6393 140.1862 0007203 321.2624 178.0187 15.50114155486371\n");
    decaying.flush();
    arguments.replaceInStrings(QRegularExpression("^DECAY$"), decaying.fileName());
    // At 1.0027 turns a day an orbit takes 1,436 minutes. SGP4 treats periods of 225 minutes and
    // more as deep space.
    geostationary.write("1 99999U 24001A   24350.50000000  .00000000  00000+0  00000+0 0  9999\n"
                        "2 99999   0.0500 100.0000 0002000  90.0000 180.0000  1.00270000 10004\n");
    geostationary.flush();
    arguments.replaceInStrings(QRegularExpression("^GEO$"), geostationary.fileName());
    sets.write(kSets);
    sets.flush();
    bad.write(QByteArray(kSets).replace("486371", "486372"));
    bad.flush();
    arguments.replaceInStrings(QRegularExpression("^SETS$"), sets.fileName());
    arguments.replaceInStrings(QRegularExpression("^BAD$"), bad.fileName());
    QProcess tool;
    tool.start(QStringLiteral(CORVANE_ORBIT_BINARY), arguments);
    QVERIFY(tool.waitForFinished(20000));
    const QString error = QString::fromLocal8Bit(tool.readAllStandardError());
    // A refusal is exit code 2, the reason on standard error and nothing at all on standard
    // output, so that a script never takes part of a table for a result.
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(tool.readAllStandardOutput().isEmpty());
}

// The tool as an operator runs it, against the library and geometry of the oracle: azimuth
// and elevation within 0.05°, range rate within 5 m/s, so the Doppler at 435 MHz within 5 Hz.
void TestOrbit::toolAgreesWithTheOracle()
{
    QTemporaryFile sets;
    QVERIFY(sets.open());
    sets.write(kSets);
    sets.flush();
    QProcess tool;
    // 2,880 steps of 30 seconds make a day. The equals sign keeps an observer that starts with a
    // minus from being read as another option. No altitude is given here, which the oracle's call
    // below matches with 0.
    tool.start(QStringLiteral(CORVANE_ORBIT_BINARY),
               {"doppler", "--tle", sets.fileName(), "--sat", "FO-29", "--observer=-33.87,151.21",
                "--start", "2024-12-15T12:00:00Z", "--step", "30", "--count", "2880", "--downlink",
                "435850000"});
    QVERIFY(tool.waitForFinished(20000));
    QCOMPARE(tool.exitCode(), 0);
    const QStringList rows
            = QString::fromLocal8Bit(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.first(),
             QStringLiteral("time_utc,azimuth_deg,elevation_deg,range_km,"
                            "range_rate_km_s,downlink_hz"));
    // The header and one row for each step; the loop below therefore reads row i + 1 against the
    // oracle's line i.
    QCOMPARE(rows.size(), 2881);
    QString failure;
    const QStringList truth = oracle({"look", sets.fileName(), "24278", "-33.87", "151.21", "0",
                                      QString::number(kEpochJd, 'f', 6), "30", "2880"},
                                     &failure);
    QVERIFY2(truth.size() == 2880, qPrintable(failure));
    for (int i = 0; i < truth.size(); ++i) {
        // The expected time counts from 1734264000, which is 2024-12-15 12:00:00 UTC, the epoch of
        // the sets: row 1 is 12:00:30.
        const QStringList mine = rows.at(i + 1).split(',');
        const QStringList theirs = truth.at(i).split(' ');
        // As a spreadsheet reads a date: no "T", no "Z".
        QCOMPARE(mine.at(0),
                 QDateTime::fromSecsSinceEpoch(1734264000 + 30 * i, Qt::UTC)
                         .toString("yyyy-MM-dd HH:mm:ss.zzz"));
        QVERIFY(std::fabs(mine.at(2).toDouble() - theirs.at(2).toDouble()) < 0.05);
        // In the last degree before straight up or down the azimuth means too little to compare.
        if (std::fabs(mine.at(2).toDouble()) < 89)
            QVERIFY(angleBetween(mine.at(1).toDouble(), theirs.at(1).toDouble()) < 0.05);
        const double rate = theirs.at(4).toDouble();
        QVERIFY(std::fabs(mine.at(4).toDouble() - rate) < 0.005);
        // The oracle's Doppler, from its own range rate: 435.85 MHz × c / (c + rate).
        const double heard = 435850000.0 * 299792.458 / (299792.458 + rate);
        QVERIFY(std::fabs(mine.at(5).toDouble() - heard) < 5);
    }
}

// Element sets age within days: a pass computed 30 days from the epoch is computed, with a
// warning.
// Without --tle, the sets Corvane keeps in its data folder, under CelesTrak's names; "now" as a
// time. Without any kept, the reason and exit 2.
void TestOrbit::toolTakesCorvanesElementsByTheirNames()
{
    // XDG_DATA_HOME points the tool at an empty folder of its own, so the sets the user of this
    // machine may have do not decide the outcome. The variable is set for the child process only.
    QTemporaryDir data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", data.path());
    const QStringList arguments {"passes", "--sat", "RS-44", "--locator", "JO62", "--from", "now"};
    QProcess none;
    none.setProcessEnvironment(environment);
    none.start(QStringLiteral(CORVANE_ORBIT_BINARY), arguments);
    QVERIFY(none.waitForFinished(20000));
    QCOMPARE(none.exitCode(), 2);
    const QString kept = data.filePath("corvane/amateur.txt");
    QVERIFY2(QString::fromLocal8Bit(none.readAllStandardError())
                     .contains("no element sets in " + kept + ": give --tle FILE"),
             qPrintable(kept));

    QVERIFY(QDir().mkpath(data.filePath("corvane")));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The satellite is asked for as RS-44 but kept under the longer name, so the run also needs
    // the search by part of a name.
    file.write(QByteArray(kSets).replace("RS-44\n", "RS-44 & BREEZE-KM R/B\n"));
    file.close();
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(CORVANE_ORBIT_BINARY), arguments);
    QVERIFY(tool.waitForFinished(20000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QVERIFY(tool.readAllStandardOutput().startsWith("aos_utc,tca_utc,los_utc,"));
}

// The first start is 4.5 days from the epoch of 2024-12-15 12:00 and must bring no warning; the
// second is exactly 30 days from it and must. The warning goes to standard error and the exit code
// stays 0, so the table can still be read by a program.
void TestOrbit::toolWarnsOfAnOldSet()
{
    QTemporaryFile sets;
    QVERIFY(sets.open());
    sets.write(kSets);
    sets.flush();
    for (const char *from : {"2024-12-20T00:00:00Z", "2025-01-14T12:00:00Z"}) {
        QProcess tool;
        tool.start(QStringLiteral(CORVANE_ORBIT_BINARY),
                   {"passes", "--tle", sets.fileName(), "--sat", "SO-50", "--locator", "JO62",
                    "--from", from, "--hours", "12"});
        QVERIFY(tool.waitForFinished(20000));
        QCOMPARE(tool.exitCode(), 0);
        const QString error = QString::fromLocal8Bit(tool.readAllStandardError());
        QCOMPARE(error.contains("warning: the element set is 30 days from its epoch"),
                 QByteArray(from).startsWith("2025"));
        QVERIFY(tool.readAllStandardOutput().startsWith("aos_utc,"));
    }
}

void TestOrbit::toolWritesDecimalPointsInACommaLocale()
{
    QTemporaryFile sets;
    QVERIFY(sets.open());
    sets.write(kSets);
    sets.flush();
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, whatever the machine has set. It is given to
    // the tool alone, and this process keeps its own locale.
    environment.insert("LC_ALL", "de_DE.UTF-8");
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(CORVANE_ORBIT_BINARY),
               {"passes", "--tle", sets.fileName(), "--sat", "RS-44", "--locator", "JO62",
                "--from", "2024-12-15T12:00:00Z", "--hours", "12"});
    QVERIFY(tool.waitForFinished(20000));
    QCOMPARE(tool.exitCode(), 0);
    const QStringList rows
            = QString::fromLocal8Bit(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The header alone would prove nothing, as it holds no numbers: at least one pass is needed.
    QVERIFY(rows.size() > 1);
    // A decimal comma would cut a number in two, so a row would have more than its six columns.
    for (const QString &row : rows)
        QVERIFY2(row.split(',').size() == 6, qPrintable(row));
}

// Runs the tests under a QCoreApplication, which is enough for QProcess and needs no display.
QTEST_GUILESS_MAIN(TestOrbit)
#include "tst_orbit.moc"

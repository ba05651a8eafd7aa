// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-orbit: passes of a satellite over an observer, and its Doppler along a stretch of
// time, from a file of element sets, as CSV on standard output. For operators planning a pass,
// and for checking the orbit engine against others. Bad input exits with code 2 and says what
// was wrong on standard error.

#include "doppler.h"
#include "observer.h"
#include "passfinder.h"
#include "satellitecatalogue.h"
#include "satellitereadout.h"
#include "satelliteupdate.h"
#include "satnogsimport.h"
#include "sgp4.h"
#include "tle.h"
#include "tlestore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>

#include <clocale>
#include <cmath>
#include <cstdio>

namespace {
constexpr double kUnixEpochJd = 2440587.5;
constexpr double kMsPerDay = 86400000.0;
constexpr double kStaleDays = 14;

[[noreturn]] void badInput(const QString &message)
{
    std::fprintf(stderr, "corvane-orbit: %s\n", qPrintable(message));
    std::exit(2);
}

double julianDate(const QDateTime &time)
{
    return kUnixEpochJd + double(time.toMSecsSinceEpoch()) / kMsPerDay;
}

// UTC as a spreadsheet reads a date and time (LibreOffice and Excel take ISO 8601's "T" and
// "Z" for text): 2024-12-15 12:40:41.000.
QString utc(double jd)
{
    return SatelliteReadout::csvTime(jd);
}

// ISO 8601, or "now"; a time without a zone is UTC.
QDateTime parseTime(const QString &text, const char *option)
{
    if (text.compare(QLatin1String("now"), Qt::CaseInsensitive) == 0)
        return QDateTime::currentDateTimeUtc();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        badInput(QStringLiteral("--%1: not an ISO 8601 time: %2").arg(QLatin1String(option), text));
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toUTC();
}

double parseNumber(const QString &text, const char *option)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        badInput(QStringLiteral("--%1: not a number: %2").arg(QLatin1String(option), text));
    return value;
}

// A satellite's frequency in Hz. Below the IC-705's lowest (30 kHz) it is MHz typed for Hz.
double parseFrequency(const QString &text, const char *option)
{
    const double hz = parseNumber(text, option);
    constexpr double kLowestHz = 30'000;
    if (hz < kLowestHz)
        badInput(QStringLiteral("--%1 %2: in Hz, not MHz? (%3 MHz is %4)")
                         .arg(QLatin1String(option), text, text,
                              QString::number(hz * 1e6, 'f', 0)));
    return hz;
}

Observer parseObserver(const QCommandLineParser &parser, const QCommandLineOption &coordinates,
                       const QCommandLineOption &locator)
{
    std::string why;
    if (parser.isSet(coordinates) == parser.isSet(locator))
        badInput(QStringLiteral("give the observer: --observer LAT,LON[,ALT_M] or --locator LOC"));
    if (parser.isSet(locator)) {
        const auto observer = Observer::fromLocator(parser.value(locator).toStdString(), &why);
        if (!observer)
            badInput(QStringLiteral("--locator %1: %2")
                             .arg(parser.value(locator), QString::fromStdString(why)));
        return *observer;
    }
    const QStringList parts = parser.value(coordinates).split(QLatin1Char(','));
    if (parts.size() < 2 || parts.size() > 3)
        badInput(QStringLiteral("--observer needs LAT,LON or LAT,LON,ALT_M"));
    const auto observer = Observer::fromCoordinates(
            parseNumber(parts.at(0), "observer"), parseNumber(parts.at(1), "observer"),
            parts.size() == 3 ? parseNumber(parts.at(2), "observer") : 0, &why);
    if (!observer)
        badInput(QStringLiteral("--observer: %1").arg(QString::fromStdString(why)));
    return *observer;
}

Tle loadSatellite(const QString &path, const QString &satellite, bool given)
{
    QFile file(path);
    if (!given && !file.exists())
        badInput(QStringLiteral("no element sets in %1: give --tle FILE, or press Update TLEs in "
                                "Corvane's satellite window")
                         .arg(path));
    if (!file.open(QIODevice::ReadOnly))
        badInput(QStringLiteral("--tle %1: %2").arg(path, file.errorString()));
    const TleFile sets = TleFile::parse(file.readAll().toStdString());
    if (!sets.ok())
        badInput(QStringLiteral("%1: %2").arg(path, QString::fromStdString(sets.error.text())));
    std::string why;
    const Tle *tle = sets.find(satellite.toStdString(), &why);
    if (!tle)
        badInput(QStringLiteral("--sat: %1").arg(QString::fromStdString(why)));
    return *tle;
}

void warnIfStale(const Tle &tle, double jd)
{
    const double age = jd - (tle.epochJd + tle.epochJdFraction);
    if (std::fabs(age) > kStaleDays)
        std::fprintf(stderr,
                     "corvane-orbit: warning: the element set is %.0f days from its epoch; "
                     "its positions may be kilometres off. Fetch fresh elements.\n",
                     std::fabs(age));
}
} // namespace

// Exit 0 with the catalogue written, 2 for bad input; what was left out goes to standard error
// either way, since SatNOGS' data has errors an operator should see.
int importSatnogs(const QString &input, const QString &output, const QString &tlePath)
{
    if (input.isEmpty() || output.isEmpty())
        badInput(QStringLiteral("import-satnogs needs the transmitters' FILE and --output FILE"));
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        badInput(QStringLiteral("%1: %2").arg(input, file.errorString()));
    QHash<int, QString> names;
    if (!tlePath.isEmpty()) {
        QFile tles(tlePath);
        if (!tles.open(QIODevice::ReadOnly))
            badInput(QStringLiteral("%1: %2").arg(tlePath, tles.errorString()));
        const TleFile sets = TleFile::parse(tles.readAll().toStdString());
        if (!sets.ok())
            badInput(QStringLiteral("%1: %2").arg(tlePath, QString::fromStdString(sets.error.text())));
        for (const Tle &tle : sets.sets)
            names.insert(tle.catalogNumber, QString::fromStdString(tle.name));
    }
    QStringList rejected;
    const SatelliteCatalogue shipped = SatelliteCatalogue::shipped();
    const SatelliteCatalogue catalogue
            = SatnogsImport::transmitters(file.readAll(), names, &rejected, &shipped);
    for (const QString &line : rejected)
        std::fprintf(stderr, "left out: %s\n", qPrintable(line));
    if (catalogue.satellites().isEmpty())
        badInput(QStringLiteral("%1: nothing an IC705 can work").arg(input));
    // Whole or not at all: a full disk found at the end keeps the file that was there.
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(catalogue.toJson()) < 0 || !out.commit())
        badInput(QStringLiteral("%1: %2").arg(output, out.errorString()));
    int transponders = 0;
    for (const CatalogueSatellite &satellite : catalogue.satellites())
        transponders += satellite.transponders.size();
    std::printf("%d transponders of %d satellites written to %s; %d transmitters left out\n",
                transponders, int(catalogue.satellites().size()), qPrintable(output),
                int(rejected.size()));
    return 0;
}

// Exit 0 with the operator's file brought up to date, 1 when the update failed (the file kept),
// with the reason on standard error; the disagreements go to standard output.
int updateSatellites(const QUrl &api, bool localHttp)
{
    SatelliteUpdate update;
    update.setLocalHttpAllowed(localHttp);
    int code = 1;
    QObject::connect(&update, &SatelliteUpdate::finished,
                     [&code](bool ok, const QString &message, const QStringList &disagreements) {
                         std::fprintf(ok ? stdout : stderr, "%s\n", qPrintable(message));
                         for (const QString &line : disagreements)
                             std::printf("%s\n", qPrintable(line));
                         code = ok ? 0 : 1;
                         QCoreApplication::quit();
                     });
    update.start(api, SatelliteCatalogue::userFile(),
                 QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate));
    QCoreApplication::exec();
    return code;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Qt takes the C library's locale from the environment: the CSV keeps its decimal points.
    std::setlocale(LC_NUMERIC, "C");
    // Corvane's organisation: its data folder is the window's.
    QCoreApplication::setOrganizationName(QStringLiteral("corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("corvane-orbit"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Passes of a satellite, and its Doppler, from element sets (TLEs). Commands:\n"
            "  corvane-orbit passes [--tle FILE] --sat NAME|CATNR (--observer LAT,LON[,ALT_M] | "
            "--locator LOC) [--from TIME] [--hours N] [--min-elevation DEG]\n"
            "  corvane-orbit doppler [--tle FILE] --sat NAME|CATNR (--observer ... | --locator "
            "...) --start TIME --step SECONDS --count N [--downlink HZ] [--uplink HZ]\n"
            "  corvane-orbit import-satnogs FILE --output FILE [--tle FILE]: SatNOGS DB's "
            "transmitters (its JSON) as a Corvane satellite catalogue, every entry checked; what "
            "is left out is listed on standard error. --tle names the satellites.\n"
            "  corvane-orbit update-satellites [URL]: SatNOGS DB's transmitters and satellites "
            "(from its API, HTTPS; URL its root, https://db.satnogs.org/api/ unless given) merged "
            "into your own satellites.json: new satellites, statuses, and where SatNOGS DB and the "
            "shipped catalogue disagree, both and which is in force. Your own entries are kept.\n"
            "Without --tle, the element sets Corvane keeps (Update TLEs). Times are ISO 8601, UTC "
            "unless they say otherwise, or now; the CSV writes UTC as 2024-12-15 12:40:41.000. "
            "Negative numbers need '=': --observer=-33.9,151.2"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("passes, doppler, import-satnogs or "
                                                "update-satellites"));
    const QCommandLineOption tleOption(
            QStringLiteral("tle"),
            QStringLiteral("Element sets (default: Corvane's, %1).").arg(TleStore::defaultFile()),
            QStringLiteral("file"));
    const QCommandLineOption satOption(QStringLiteral("sat"),
                                       QStringLiteral("Satellite name or catalogue number."),
                                       QStringLiteral("name"));
    const QCommandLineOption observerOption(QStringLiteral("observer"),
                                            QStringLiteral("Latitude,longitude[,altitude m]."),
                                            QStringLiteral("lat,lon"));
    const QCommandLineOption locatorOption(QStringLiteral("locator"),
                                           QStringLiteral("Maidenhead locator."),
                                           QStringLiteral("loc"));
    const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("Start (passes)."),
                                        QStringLiteral("time"));
    const QCommandLineOption hoursOption(QStringLiteral("hours"),
                                         QStringLiteral("How far ahead (passes)."),
                                         QStringLiteral("n"), QStringLiteral("24"));
    const QCommandLineOption minElevationOption(QStringLiteral("min-elevation"),
                                                QStringLiteral("Lowest culmination (passes)."),
                                                QStringLiteral("deg"), QStringLiteral("0"));
    const QCommandLineOption startOption(QStringLiteral("start"),
                                         QStringLiteral("First time (doppler)."),
                                         QStringLiteral("time"));
    const QCommandLineOption stepOption(QStringLiteral("step"),
                                        QStringLiteral("Seconds between rows (doppler)."),
                                        QStringLiteral("s"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Rows (doppler)."),
                                         QStringLiteral("n"));
    const QCommandLineOption downlinkOption(QStringLiteral("downlink"),
                                            QStringLiteral("Satellite's downlink, Hz."),
                                            QStringLiteral("hz"));
    const QCommandLineOption uplinkOption(QStringLiteral("uplink"),
                                          QStringLiteral("Satellite's uplink, Hz."),
                                          QStringLiteral("hz"));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("Catalogue to write (import-satnogs)."),
                                          QStringLiteral("file"));
    parser.addOption(outputOption);
    // For the tests' own server: plain HTTP to this computer.
    QCommandLineOption localHttpOption(QStringLiteral("test-local-http"),
                                       QStringLiteral("(For tests) allow http://127.0.0.1."));
    localHttpOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(localHttpOption);
    parser.addOptions({tleOption, satOption, observerOption, locatorOption, fromOption, hoursOption,
                       minElevationOption, startOption, stepOption, countOption, downlinkOption,
                       uplinkOption});
    if (!parser.parse(QCoreApplication::arguments()))
        badInput(parser.errorText());
    // Written out here rather than by the parser, which on Windows shows a message box instead
    // when it finds no console window (a pipe, wine): the text belongs on standard output.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    if (command == QLatin1String("import-satnogs"))
        return importSatnogs(positional.value(1), parser.value(outputOption),
                             parser.value(tleOption));
    if (command == QLatin1String("update-satellites"))
        return updateSatellites(positional.size() > 1 ? QUrl(positional.at(1)) : SatelliteUpdate::satnogsApi(),
                                parser.isSet(localHttpOption));
    if (positional.size() != 1
        || (command != QLatin1String("passes") && command != QLatin1String("doppler")))
        badInput(QStringLiteral("say passes, doppler, import-satnogs or update-satellites (see "
                                "--help)"));
    if (!parser.isSet(satOption))
        badInput(QStringLiteral("give --sat NAME|CATNR"));
    const Observer observer = parseObserver(parser, observerOption, locatorOption);
    const bool tleGiven = parser.isSet(tleOption);
    const Tle tle = loadSatellite(tleGiven ? parser.value(tleOption) : TleStore::defaultFile(),
                                  parser.value(satOption), tleGiven);
    const Sgp4 orbit(tle);
    if (orbit.error() != Sgp4::Error::None)
        badInput(QStringLiteral("--sat %1: %2")
                         .arg(parser.value(satOption),
                              QLatin1String(Sgp4::describe(orbit.error()))));
    if (orbit.subOrbital())
        badInput(QStringLiteral("--sat %1: its orbit passes below the ground")
                         .arg(parser.value(satOption)));

    if (command == QLatin1String("passes")) {
        const double from
                = julianDate(parser.isSet(fromOption) ? parseTime(parser.value(fromOption), "from")
                                                      : QDateTime::currentDateTimeUtc());
        const double hours = parseNumber(parser.value(hoursOption), "hours");
        if (!(hours > 0 && hours <= 24 * 31))
            badInput(QStringLiteral("--hours: from more than 0 to 744"));
        const double minElevation = parseNumber(parser.value(minElevationOption), "min-elevation");
        if (!(minElevation >= 0 && minElevation <= 90))
            badInput(QStringLiteral("--min-elevation: from 0 to 90 degrees"));
        warnIfStale(tle, from);
        // A set that cannot be propagated over the stretch asked for (decayed, or far from its
        // epoch) has no passes to give: that is an error, not an empty table.
        for (const double jd : {from, from + hours / 24}) {
            if (const Sgp4::Error error = orbit.at(jd, 0).error; error != Sgp4::Error::None)
                badInput(QStringLiteral("--sat %1 at %2: %3")
                                 .arg(parser.value(satOption), utc(jd),
                                      QLatin1String(Sgp4::describe(error))));
        }
        std::printf("aos_utc,tca_utc,los_utc,max_elevation_deg,aos_azimuth_deg,los_azimuth_deg\n");
        for (const PassFinder::Pass &pass :
             PassFinder(orbit, observer).find(from, hours, minElevation)) {
            std::printf("%s,%s,%s,%.3f,%.3f,%.3f\n", qPrintable(utc(pass.aosJd)),
                        qPrintable(utc(pass.tcaJd)), qPrintable(utc(pass.losJd)),
                        pass.maxElevationDeg, pass.aosAzimuthDeg, pass.losAzimuthDeg);
        }
        return 0;
    }

    for (const auto *required : {&startOption, &stepOption, &countOption}) {
        if (!parser.isSet(*required))
            badInput(QStringLiteral("doppler needs --start, --step and --count"));
    }
    const double start = julianDate(parseTime(parser.value(startOption), "start"));
    const double step = parseNumber(parser.value(stepOption), "step");
    if (!(step > 0))
        badInput(QStringLiteral("--step: seconds above 0"));
    bool countOk = false;
    const int count = parser.value(countOption).toInt(&countOk);
    if (!countOk || count < 1 || count > 1000000)
        badInput(QStringLiteral("--count: a whole number from 1 to 1000000"));
    const bool withDownlink = parser.isSet(downlinkOption);
    const bool withUplink = parser.isSet(uplinkOption);
    const double downlink
            = withDownlink ? parseFrequency(parser.value(downlinkOption), "downlink") : 0;
    const double uplink = withUplink ? parseFrequency(parser.value(uplinkOption), "uplink") : 0;
    warnIfStale(tle, start);
    std::printf("time_utc,azimuth_deg,elevation_deg,range_km,range_rate_km_s%s%s\n",
                withDownlink ? ",downlink_hz" : "", withUplink ? ",uplink_hz" : "");
    for (int i = 0; i < count; ++i) {
        const double jd = start + i * step / 86400.0;
        const Sgp4::State state = orbit.at(jd, 0);
        if (state.error != Sgp4::Error::None)
            badInput(QStringLiteral("at %1: %2")
                             .arg(utc(jd), QLatin1String(Sgp4::describe(state.error))));
        const Observer::Look look = observer.look(state, jd, 0);
        std::printf("%s,%.4f,%.4f,%.4f,%.6f", qPrintable(utc(jd)), look.azimuthDeg,
                    look.elevationDeg, look.rangeKm, look.rangeRateKmS);
        if (withDownlink)
            std::printf(",%.1f", Doppler::downlink(downlink, look.rangeRateKmS));
        if (withUplink)
            std::printf(",%.1f", Doppler::uplink(uplink, look.rangeRateKmS));
        std::printf("\n");
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "civtcplink.h"

#include "rotatorfollower.h"
#include "rotatorsetup.h"

#include <QHostInfo>
#include <QNetworkInterface>

#include <algorithm>
#include <cmath>

namespace {
// The options QGuiApplication and QApplication take for themselves (Qt's documentation of
// both): an X11 display, a style, a platform plugin.
const char *const kQtOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                  "qwindowgeometry", "qwindowtitle", "qwindowicon", "reverse",
                                  "session", "style", "stylesheet", "widgetcount", "display",
                                  "geometry", "title", "name", "visual", "ncols", "cmap",
                                  "nograb", "dograb", "sync", "qmljsdebugger"};

// The match is exact and case-sensitive, on the name without its dashes: "style" is found, "Style"
// and "styles" are not. parse() asks this about names the parser did not know.
bool isQtOption(const QString &name)
{
    return std::any_of(std::begin(kQtOptions), std::end(kQtOptions),
                       [&name](const char *qt) { return name == QLatin1String(qt); });
}
} // namespace

// Members are built in the order the header declares them, not the order written here. `help` and
// `version` call into `parser`, so they must stay declared after it. A fourth argument is a
// default: value() then returns it, such as "10" minutes, even when isSet() is false, and
// options() relies on that difference.
CommandLine::CommandLine()
    : port(QStringLiteral("port"),
           QStringLiteral("Use the radio on serial port <name> only, whatever its USB ids; or "
                          "at tcp://HOST:PORT, behind a serial-to-network bridge (raw TCP)."),
           QStringLiteral("name"))
    , civAddress(QStringLiteral("civ-address"),
                 QStringLiteral("The radio's CI-V address in hex, when it is not the IC-705's A4."),
                 QStringLiteral("hex"))
    , rigctld(QStringLiteral("rigctld"),
              QStringLiteral("Serve Hamlib's network rig protocol (rigctld's) on TCP port <port>, "
                             "so that other programs can share the radio."),
              QStringLiteral("port"))
    , rigctldHost(QStringLiteral("rigctld-host"),
                  QStringLiteral("Listen on <address> instead of 127.0.0.1 (this computer only). "
                                 "Anyone who can reach it can tune the radio."),
                  QStringLiteral("address"))
    , rigctldNoPtt(QStringLiteral("rigctld-no-ptt"),
                   QStringLiteral("Clients may not key the transmitter (T is refused), for VOX "
                                  "or a foot switch."))
    , rigctldPttLimit(QStringLiteral("rigctld-ptt-limit"),
                      QStringLiteral("Un-key a client's transmission after <minutes> (default "
                                     "10)."),
                      QStringLiteral("minutes"), QStringLiteral("10"))
    , satellite(QStringLiteral("satellite"),
                QStringLiteral("Track through this satellite (name or catalogue number, such as "
                               "RS-44 or 44909; \"AO-7 Mode A\" for one of several "
                               "transponders)."),
                QStringLiteral("name"))
    , tle(QStringLiteral("tle"),
          QStringLiteral("Orbital elements from this file instead of those Corvane keeps."),
          QStringLiteral("file"))
    , observer(QStringLiteral("observer"),
               QStringLiteral("Your place: latitude,longitude[,altitude m]; remembered. Negative "
                              "numbers need '=': --observer=-33.9,151.2"),
               QStringLiteral("lat,lon"))
    , locator(QStringLiteral("locator"),
              QStringLiteral("Your place as a Maidenhead locator; remembered."),
              QStringLiteral("locator"))
    , rotctld(QStringLiteral("rotctld"),
              QStringLiteral("Point the rotator Hamlib's rotctld drives at <host[:port]> (port "
                             "4533 unless given) at the chosen satellite."),
              QStringLiteral("host[:port]"))
    , rotatorPark(QStringLiteral("rotator-park"),
                  QStringLiteral("Between passes, park the rotator at <az,el> degrees."),
                  QStringLiteral("az,el"))
    , rotatorTolerance(QStringLiteral("rotator-tolerance"),
                       QStringLiteral("Move the rotator only once the satellite is <degrees> away "
                                      "(default 2)."),
                       QStringLiteral("degrees"), QStringLiteral("2"))
    , rotatorLead(QStringLiteral("rotator-lead"),
                  QStringLiteral("Turn to the AOS azimuth <seconds> before AOS (default 120)."),
                  QStringLiteral("seconds"), QStringLiteral("120"))
    , rotatorCycle(QStringLiteral("rotator-cycle"),
                   QStringLiteral("Move the rotator at most once every <seconds> (default 1)."),
                   QStringLiteral("seconds"), QStringLiteral("1"))
    , help(parser.addHelpOption())
    , version(parser.addVersionOption())
{
    // Qt's own options are single-dash words (-style fusion): taken as such, not as letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
            QStringLiteral("Follows the downlink you tune on an ICOM IC-705 with the uplink."));
    // An option that is built above but left out of this list would be an unknown name to the
    // parser, and using it a mistake.
    parser.addOptions({port, civAddress, rigctld, rigctldHost, rigctldNoPtt, rigctldPttLimit,
                       satellite, tle, observer, locator, rotctld, rotatorPark,
                       rotatorTolerance, rotatorLead, rotatorCycle});
}

CommandLine::Outcome CommandLine::parse(const QStringList &arguments, bool beforeQt)
{
    // The parser fails both on an unknown name and on an option that lacks its value. Before Qt
    // has taken its own options, `-style fusion` fails here with "style" as the only unknown name
    // and is let through; with `--nosuch` beside it, it stays a mistake.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // The list must not be empty: std::all_of is true for an empty one, and a failure without
        // unknown names, such as `--port` with nothing after it, would then pass as Qt's doing.
        const bool onlyQts = beforeQt && !unknown.isEmpty()
                && std::all_of(unknown.cbegin(), unknown.cend(), isQtOption);
        if (!onlyQts)
            return Outcome::Mistake;
    }
    // Reached only when the arguments parsed or Qt's options alone stood in the way, so `--help
    // --nosuch` is a mistake, not a request for help. Help wins when the version is asked for too.
    if (parser.isSet(help))
        return Outcome::Help;
    if (parser.isSet(version))
        return Outcome::Version;
    return Outcome::Run;
}

namespace {
// An address, or a name of this computer (localhost): listening elsewhere is impossible, and a
// name that resolves abroad is a mistake worth saying. A null address if it is none of ours.
QHostAddress listeningAddress(const QString &host)
{
    QHostAddress address;
    if (address.setAddress(host))
        return address;
    const QList<QHostAddress> local = QNetworkInterface::allAddresses();
    // IPv4 first: clients given "localhost" mostly try 127.0.0.1.
    for (const QHostAddress &candidate : QHostInfo::fromName(host).addresses()) {
        const bool ours = candidate.isLoopback() || local.contains(candidate);
        if (ours && (address.isNull()
                     || (candidate.protocol() == QAbstractSocket::IPv4Protocol
                         && address.protocol() != QAbstractSocket::IPv4Protocol)))
            address = candidate;
    }
    return address;
}
} // namespace

// Checks run from top to bottom and the first failure ends them, so `*mistake` holds one sentence.
// The pointer must not be null, as a refusal writes through it; on success it is left untouched.
std::optional<CommandLine::Options> CommandLine::options(QString *mistake) const
{
    const auto refuse = [mistake](const QString &why) {
        *mistake = why;
        return std::nullopt;
    };
    Options options;
    // value() gives an empty string for an option that was not used; the optional keeps that apart
    // from one given with empty text.
    const auto given = [this](const QCommandLineOption &option) {
        return isSet(option) ? std::optional<QString>(value(option)) : std::nullopt;
    };
    options.port = given(port);
    if (options.port && options.port->startsWith(QLatin1String(CivTcpLink::kScheme))) {
        Options::NetworkRadio radio;
        QString why;
        if (!CivTcpLink::parse(*options.port, &radio.host, &radio.port, &why))
            return refuse(QStringLiteral("--port %1.").arg(why));
        options.network = radio;
    }
    if (isSet(civAddress)) {
        bool ok = false;
        // Read into a uint so that the range test sees the full number: "A4" is 164 and passes,
        // while "1A4" is 420 and is refused instead of being cut down to A4 by the cast to quint8.
        const uint address = value(civAddress).toUInt(&ok, 16);
        // 00 is everybody, E0 is Corvane's own; past DF are controllers' addresses.
        if (!ok || address == 0 || address >= CivCodec::kControllerAddress)
            return refuse(QStringLiteral("--civ-address needs a radio's CI-V address in hex, "
                                         "01 to DF, such as A4."));
        options.civAddress = quint8(address);
    }
    if (isSet(rigctld)) {
        bool ok = false;
        // The same care as for the CI-V address: 70000 cast straight to quint16 would become port
        // 4464. Zero is refused because in Options it means that no server is wanted.
        const uint tcpPort = value(rigctld).toUInt(&ok);
        if (!ok || tcpPort == 0 || tcpPort > 65535)
            return refuse(QStringLiteral("--rigctld needs a TCP port from 1 to 65535."));
        options.rigctldPort = quint16(tcpPort);
    }
    if (isSet(rigctldHost)) {
        // An address alone opens nothing, so it is refused rather than ignored.
        if (!isSet(rigctld))
            return refuse(QStringLiteral("--rigctld-host needs --rigctld PORT."));
        options.rigctldHost = listeningAddress(value(rigctldHost));
        if (options.rigctldHost.isNull())
            return refuse(QStringLiteral("--rigctld-host %1 is no address of this computer.")
                                  .arg(value(rigctldHost)));
    }
    options.rigctld.ptt = !isSet(rigctldNoPtt);
    {
        bool ok = false;
        // Parsed whether or not the option or `--rigctld` was given; the default "10" passes. Only
        // whole minutes are read, so "2.5" is refused.
        const int minutes = value(rigctldPttLimit).toInt(&ok);
        if (!ok || minutes < 1 || minutes > 60)
            return refuse(QStringLiteral("--rigctld-ptt-limit needs 1 to 60 minutes."));
        options.rigctld.keyedLimit = std::chrono::minutes(minutes);
    }

    // Both end up in the one field `place`, which does not record the option it came from.
    if (isSet(observer) && isSet(locator))
        return refuse(QStringLiteral("give --observer or --locator, not both."));
    // These texts are passed on unchecked; main hands them to the satellite session, which can
    // refuse them with a reason of its own.
    options.satellite = given(satellite);
    options.tle = given(tle);
    options.place = isSet(observer) ? given(observer) : given(locator);

    // The rotator as the command line sets it, for this run; the window's setup otherwise.
    if (isSet(rotctld)) {
        QString host;
        quint16 tcpPort = 0;
        // `host` and `tcpPort` serve the check alone. The text itself is stored, and main gives it
        // to the rotator setup.
        if (!RotatorSetup::parseWhere(value(rotctld), &host, &tcpPort))
            return refuse(QStringLiteral("--rotctld needs HOST or HOST:PORT, the port from 1 "
                                         "to 65535."));
        options.rotctld = given(rotctld);
    }
    // Each rotator setting is checked alone (the defaults too), so that the message names the
    // one at fault.
    using Settings = RotatorFollower::Settings;
    bool ok = false;
    const double toleranceDeg = value(rotatorTolerance).toDouble(&ok);
    if (!ok || !(toleranceDeg >= Settings::kMinToleranceDeg)
        || !(toleranceDeg <= Settings::kMaxToleranceDeg))
        return refuse(QStringLiteral("--rotator-tolerance needs 0.1 to 30 degrees."));
    const double leadSeconds = value(rotatorLead).toDouble(&ok);
    if (!ok || !(leadSeconds >= 0) || !(leadSeconds <= Settings::kMaxLeadSeconds))
        return refuse(QStringLiteral("--rotator-lead needs 0 to 3600 seconds."));
    // Converted to milliseconds before the test, because the limits are in milliseconds: "0.25" is
    // compared as 250.
    const double cycleMs = value(rotatorCycle).toDouble(&ok) * 1000;
    if (!ok || !(cycleMs >= Settings::kMinCycleMs) || !(cycleMs <= Settings::kMaxCycleMs))
        return refuse(QStringLiteral("--rotator-cycle needs 0.1 to 60 seconds."));
    // Defaults are checked above but not stored. An empty optional lets main keep the setting from
    // the last run; storing the default 2 here would override it on each start.
    if (isSet(rotatorTolerance))
        options.rotatorToleranceDeg = toleranceDeg;
    if (isSet(rotatorLead))
        options.rotatorLeadSeconds = leadSeconds;
    // Rounded, since the product can fall just short of a whole number: 2.03 s comes to 2029.99...
    // ms, which must give 2030 and not 2029.
    if (isSet(rotatorCycle))
        options.rotatorCycleMs = int(std::lround(cycleMs));
    if (isSet(rotatorPark)) {
        // A fresh Settings that carries only the park position, so that valid() cannot fail over
        // another value from the command line. Text that yields no position is caught by the first
        // test.
        Settings park;
        park.park = RotatorSetup::parsePark(value(rotatorPark));
        if (!park.park || !park.valid())
            return refuse(QStringLiteral("--rotator-park needs AZ,EL in degrees, azimuth -180 "
                                         "to 450, elevation 0 to 180."));
        options.rotatorPark = park.park;
    }
    return options;
}

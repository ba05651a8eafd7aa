// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include <algorithm>

namespace {
// The options QGuiApplication and QApplication take for themselves (Qt's documentation of
// both): an X11 display, a style, a platform plugin.
const char *const kQtOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                  "qwindowgeometry", "qwindowtitle", "qwindowicon", "reverse",
                                  "session", "style", "stylesheet", "widgetcount", "display",
                                  "geometry", "title", "name", "visual", "ncols", "cmap",
                                  "nograb", "dograb", "sync", "qmljsdebugger"};

bool isQtOption(const QString &name)
{
    return std::any_of(std::begin(kQtOptions), std::end(kQtOptions),
                       [&name](const char *qt) { return name == QLatin1String(qt); });
}
} // namespace

CommandLine::CommandLine()
    : port(QStringLiteral("port"),
           QStringLiteral("Use the radio on serial port <name> only, whatever its USB ids."),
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
    parser.addOptions({port, civAddress, rigctld, rigctldHost, rigctldNoPtt, rigctldPttLimit,
                       satellite, tle, observer, locator, rotctld, rotatorPark,
                       rotatorTolerance, rotatorLead, rotatorCycle});
}

CommandLine::Outcome CommandLine::parse(const QStringList &arguments, bool beforeQt)
{
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        const bool onlyQts = beforeQt && !unknown.isEmpty()
                && std::all_of(unknown.cbegin(), unknown.cend(), isQtOption);
        if (!onlyQts)
            return Outcome::Mistake;
    }
    if (parser.isSet(help))
        return Outcome::Help;
    if (parser.isSet(version))
        return Outcome::Version;
    return Outcome::Run;
}

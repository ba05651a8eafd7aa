// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "commandline.h"
#include "corvanegui.h"
#include "ic705serial.h"
#include "lastwordunkey.h"
#include "legacysettings.h"
#include "quitonsignal.h"
#include "rigserver.h"
#include "rotatorfollower.h"
#include "rotatorsetup.h"
#include "rotatorstatus.h"
#include "rotctldclient.h"
#include "satellitepanel.h"
#include "satellitesession.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QTranslator>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {
int commandLineMistake(const CommandLine &line)
{
    std::fprintf(stderr, "corvane: %s\nTry 'corvane --help'.\n", qPrintable(line.errorText()));
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    // Help, the version and a mistake need no window: answered before Qt looks for a display,
    // so that they work over SSH and in scripts.
    CommandLine line;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    switch (line.parse(arguments, true)) {
    case CommandLine::Outcome::Help: {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("corvane"));
        std::fputs(qPrintable(line.helpText()), stdout);
        return 0;
    }
    case CommandLine::Outcome::Version:
        std::printf("corvane %s\n", CORVANE_VERSION);
        return 0;
    case CommandLine::Outcome::Mistake:
        return commandLineMistake(line);
    case CommandLine::Outcome::Run:
        break;
    }

    // Checked before anything opens, and before a display is needed: a mistyped option must not
    // leave the server off unnoticed.
    quint8 civAddress = CivCodec::kIc705Address;
    if (line.isSet(line.civAddress)) {
        bool ok = false;
        const uint address = line.value(line.civAddress).toUInt(&ok, 16);
        // 00 is everybody, E0 is Corvane's own; past DF are controllers' addresses.
        if (!ok || address == 0 || address >= CivCodec::kControllerAddress) {
            std::fprintf(stderr, "corvane: --civ-address needs a radio's CI-V address in hex, "
                                 "01 to DF, such as A4.\n");
            return 2;
        }
        civAddress = quint8(address);
    }
    quint16 rigctldPort = 0;
    QHostAddress rigctldHost(QHostAddress::LocalHost);
    if (line.isSet(line.rigctld)) {
        bool ok = false;
        const uint port = line.value(line.rigctld).toUInt(&ok);
        if (!ok || port == 0 || port > 65535) {
            std::fprintf(stderr, "corvane: --rigctld needs a TCP port from 1 to 65535.\n");
            return 2;
        }
        rigctldPort = quint16(port);
    }
    if (line.isSet(line.rigctldHost)) {
        if (!line.isSet(line.rigctld)) {
            std::fprintf(stderr, "corvane: --rigctld-host needs --rigctld PORT.\n");
            return 2;
        }
        // An address, or a name of this computer (localhost): listening elsewhere is
        // impossible, and a name that resolves abroad is a mistake worth saying.
        const QString host = line.value(line.rigctldHost);
        if (!rigctldHost.setAddress(host)) {
            const QList<QHostAddress> local = QNetworkInterface::allAddresses();
            rigctldHost.clear();
            // IPv4 first: clients given "localhost" mostly try 127.0.0.1.
            for (const QHostAddress &address : QHostInfo::fromName(host).addresses()) {
                const bool ours = address.isLoopback() || local.contains(address);
                if (ours && (rigctldHost.isNull()
                             || (address.protocol() == QAbstractSocket::IPv4Protocol
                                 && rigctldHost.protocol() != QAbstractSocket::IPv4Protocol)))
                    rigctldHost = address;
            }
            if (rigctldHost.isNull()) {
                std::fprintf(stderr,
                             "corvane: --rigctld-host %s is no address of this computer.\n",
                             qPrintable(host));
                return 2;
            }
        }
    }
    // The rotator as the command line sets it, for this run; the window's setup otherwise.
    {
        QString host;
        quint16 port = 0;
        if (line.isSet(line.rotctld)
            && !RotatorSetup::parseWhere(line.value(line.rotctld), &host, &port)) {
            std::fprintf(stderr, "corvane: --rotctld needs HOST or HOST:PORT, the port from 1 "
                                 "to 65535.\n");
            return 2;
        }
    }
    // Each rotator setting given is checked alone, so that the message names the one at fault.
    using RotatorSettings = RotatorFollower::Settings;
    RotatorSettings rotatorGiven;
    {
        const auto mistake = [](const char *text) {
            std::fprintf(stderr, "corvane: %s\n", text);
            return 2;
        };
        bool ok = false;
        rotatorGiven.toleranceDeg = line.value(line.rotatorTolerance).toDouble(&ok);
        if (!ok || !(rotatorGiven.toleranceDeg >= RotatorSettings::kMinToleranceDeg)
            || !(rotatorGiven.toleranceDeg <= RotatorSettings::kMaxToleranceDeg))
            return mistake("--rotator-tolerance needs 0.1 to 30 degrees.");
        rotatorGiven.leadSeconds = line.value(line.rotatorLead).toDouble(&ok);
        if (!ok || !(rotatorGiven.leadSeconds >= 0)
            || !(rotatorGiven.leadSeconds <= RotatorSettings::kMaxLeadSeconds))
            return mistake("--rotator-lead needs 0 to 3600 seconds.");
        const double cycleMs = line.value(line.rotatorCycle).toDouble(&ok) * 1000;
        if (!ok || !(cycleMs >= RotatorSettings::kMinCycleMs)
            || !(cycleMs <= RotatorSettings::kMaxCycleMs))
            return mistake("--rotator-cycle needs 0.1 to 60 seconds.");
        rotatorGiven.cycleMs = int(std::lround(cycleMs));
        if (line.isSet(line.rotatorPark)) {
            rotatorGiven.park = RotatorSetup::parsePark(line.value(line.rotatorPark));
            if (!rotatorGiven.park || !rotatorGiven.valid())
                return mistake("--rotator-park needs AZ,EL in degrees, azimuth -180 to 450, "
                               "elevation 0 to 180.");
        }
    }
    RigServerOptions rigctldOptions;
    rigctldOptions.ptt = !line.isSet(line.rigctldNoPtt);
    {
        bool ok = false;
        const int minutes = line.value(line.rigctldPttLimit).toInt(&ok);
        if (!ok || minutes < 1 || minutes > 60) {
            std::fprintf(stderr, "corvane: --rigctld-ptt-limit needs 1 to 60 minutes.\n");
            return 2;
        }
        rigctldOptions.keyedLimit = std::chrono::minutes(minutes);
    }

    // Corvane draws no OpenGL, but on X11 Qt loads its GL integration anyway, and with it the
    // system's GL libraries (Mesa brings its LLVM): half the start-up time and some 50 MB of
    // resident memory, on a laptop running on battery. An operator's own setting still wins;
    // other platforms (Wayland, Windows, macOS) never read the variable.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    QApplication app(argc, argv);
    // Qt takes the C library's locale from the desktop; numbers read and written with the C
    // library (element sets, printf) keep their decimal point, whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    // Settings in ~/.config/corvane/corvane.conf, elements in ~/.local/share/corvane.
    QCoreApplication::setOrganizationName(QStringLiteral("corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    if (const QString moved = LegacySettings::migrate(); !moved.isEmpty())
        qInfo("%s", qPrintable(moved));
    // The desktop's language: Corvane's texts, and Qt's own (the standard buttons). English has
    // a translation too, for its plurals, and stands in for a language Corvane does not speak.
    Q_INIT_RESOURCE(translations);
    QTranslator qtTexts;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString qtTranslations = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslations))
        QCoreApplication::installTranslator(&qtTexts);
    QTranslator corvaneTexts;
    if (corvaneTexts.load(QLocale(), QStringLiteral("corvane"), QStringLiteral("_"),
                          QStringLiteral(":/translations"))
        || corvaneTexts.load(QStringLiteral(":/translations/corvane_en")))
        QCoreApplication::installTranslator(&corvaneTexts);
    // kill, Ctrl+C and a logout end the event loop as closing the window does, so that what
    // Corvane set on the radio (a client's key) is let go on the way out.
    QuitOnSignal quitOnSignal;
    // The ways out that never come back to the event loop (other signals, a crash, the X
    // server gone) still let Corvane's own key up, straight to the port.
    LastWordUnkey::install();
    QObject::connect(&quitOnSignal, &QuitOnSignal::received, [](int signal) {
        qInfo("Quitting on signal %d", signal);
    });

    // Taken again without Qt's own options, which the values above did not depend on.
    if (line.parse(QCoreApplication::arguments()) == CommandLine::Outcome::Mistake)
        return commandLineMistake(line);

    // The radio's link, the controller that drives it and the window that shows it, each
    // handed to the next; destroyed in the reverse order.
    IC705Serial link;
    if (line.isSet(line.port))
        link.useOnlyPort(line.value(line.port));
    link.useRadioAddress(civAddress);
    Corvane controller(&link, civAddress);
    QObject::connect(&controller, &Corvane::ownKeyChanged, [&controller](bool keyed) {
        if (keyed)
            LastWordUnkey::arm(controller.keyUpFrame());
        else
            LastWordUnkey::disarm();
    });
    CorvaneGui window(&controller);
    // A pass started from a script: each satellite option is checked as it is taken, and a
    // mistake ends the start with its reason rather than tracking something else.
    SatelliteSession *satellites = window.satelliteSession();
    const auto satelliteFailure = [](const QString &why) {
        std::fprintf(stderr, "corvane: %s\n", qPrintable(why));
        return 2;
    };
    QString why;
    if (line.isSet(line.observer) && line.isSet(line.locator))
        return satelliteFailure(QStringLiteral("give --observer or --locator, not both."));
    if (line.isSet(line.tle) && !satellites->useTleFile(line.value(line.tle), &why))
        return satelliteFailure(why);
    if (line.isSet(line.observer) && !satellites->setObserver(line.value(line.observer), &why))
        return satelliteFailure(why);
    if (line.isSet(line.locator) && !satellites->setObserver(line.value(line.locator), &why))
        return satelliteFailure(why);
    if (line.isSet(line.satellite)) {
        if (!satellites->choose(line.value(line.satellite), &why))
            return satelliteFailure(why);
        window.satellitePanel()->show();
    }
    // The rotator follows the satellite the session has chosen; it never touches the radio.
    // Set up as kept from the last run, or as the command line says for this one.
    RotctldClient rotator;
    RotatorFollower follower(*satellites, rotator);
    RotatorSetup rotatorSetup(rotator, follower);
    rotatorSetup.restore();
    if (line.isSet(line.rotctld)) {
        rotatorSetup.setWhere(line.value(line.rotctld), RotatorSetup::Keep::ThisRunOnly);
        rotatorSetup.setFollowing(true, RotatorSetup::Keep::ThisRunOnly);
    }
    {
        // Only what was given: the rest stays as kept.
        RotatorSettings settings = rotatorSetup.settings();
        if (line.isSet(line.rotatorTolerance))
            settings.toleranceDeg = rotatorGiven.toleranceDeg;
        if (line.isSet(line.rotatorLead))
            settings.leadSeconds = rotatorGiven.leadSeconds;
        if (line.isSet(line.rotatorCycle))
            settings.cycleMs = rotatorGiven.cycleMs;
        if (line.isSet(line.rotatorPark))
            settings.park = rotatorGiven.park;
        rotatorSetup.setSettings(settings, RotatorSetup::Keep::ThisRunOnly);
    }
    window.showRotator(new RotatorStatus(rotator, rotatorSetup, &window), &rotatorSetup,
                       &follower, &rotator);
    // Destroyed before the window and the controller: its last word may be a key-up.
    std::unique_ptr<RigServer> rigServer;
    if (rigctldPort != 0) {
        rigServer = std::make_unique<RigServer>(&controller, rigctldOptions);
        if (rigServer->listen(rigctldHost, rigctldPort)) {
            window.showRigServer(rigServer.get());
            // The desktop session ending: the key comes up now, whatever follows.
            QObject::connect(&app, &QGuiApplication::commitDataRequest, rigServer.get(),
                             &RigServer::releaseKeyNow);
        } else {
            window.showRigServerFailure(rigctldHost, rigctldPort, rigServer->errorString());
            rigServer.reset();
        }
    }
    controller.init();
    window.show();
    window.setFixedSize(window.width(), window.height());
    return app.exec();
}

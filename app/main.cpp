// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "commandline.h"
#include "corvanegui.h"
#include "ic705serial.h"
#include "legacysettings.h"
#include "quitonsignal.h"
#include "rigserver.h"
#include "rotatorfollower.h"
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
    // rotctld's place: a host, and its port unless Hamlib's 4533.
    QString rotctldHost;
    quint16 rotctldPort = 4533;
    if (line.isSet(line.rotctld)) {
        const QString where = line.value(line.rotctld);
        const int colon = where.lastIndexOf(QLatin1Char(':'));
        rotctldHost = colon >= 0 ? where.left(colon) : where;
        bool ok = true;
        const uint port = colon >= 0 ? where.mid(colon + 1).toUInt(&ok) : rotctldPort;
        if (rotctldHost.isEmpty() || !ok || port == 0 || port > 65535) {
            std::fprintf(stderr, "corvane: --rotctld needs HOST or HOST:PORT, the port from 1 "
                                 "to 65535.\n");
            return 2;
        }
        rotctldPort = quint16(port);
    }
    RotatorFollower::Settings rotatorSettings;
    {
        bool toleranceOk = false;
        bool leadOk = false;
        rotatorSettings.toleranceDeg = line.value(line.rotatorTolerance).toDouble(&toleranceOk);
        rotatorSettings.leadSeconds = line.value(line.rotatorLead).toDouble(&leadOk);
        if (!toleranceOk || !(rotatorSettings.toleranceDeg >= 0.1)
            || !(rotatorSettings.toleranceDeg <= 30) || !leadOk
            || !(rotatorSettings.leadSeconds >= 0) || !(rotatorSettings.leadSeconds <= 3600)) {
            std::fprintf(stderr, "corvane: --rotator-tolerance needs 0.1 to 30 degrees, "
                                 "--rotator-lead 0 to 3600 seconds.\n");
            return 2;
        }
        if (line.isSet(line.rotatorPark)) {
            const QStringList parts = line.value(line.rotatorPark).split(QLatin1Char(','));
            bool azOk = false;
            bool elOk = false;
            const double az = parts.value(0).toDouble(&azOk);
            const double el = parts.value(1).toDouble(&elOk);
            if (parts.size() != 2 || !azOk || !elOk || az < -180 || az > 450 || el < 0
                || el > 180) {
                std::fprintf(stderr, "corvane: --rotator-park needs AZ,EL in degrees.\n");
                return 2;
            }
            rotatorSettings.park = RotatorPlan::Pointing {az, el};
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
    std::unique_ptr<RotctldClient> rotator;
    std::unique_ptr<RotatorFollower> follower;
    if (!rotctldHost.isEmpty()) {
        rotator = std::make_unique<RotctldClient>();
        follower = std::make_unique<RotatorFollower>(*satellites, *rotator);
        follower->setSettings(rotatorSettings);
        follower->setFollowing(true);
        const QString where = QStringLiteral("%1:%2").arg(rotctldHost).arg(rotctldPort);
        window.showRotator(new RotatorStatus(*rotator, where, &window), follower.get());
        rotator->start(rotctldHost, rotctldPort);
    }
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "corvanegui.h"
#include "ic705serial.h"
#include "quitonsignal.h"
#include "rigserver.h"
#include "satellitepanel.h"
#include "satellitesession.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QNetworkInterface>

#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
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
    QCoreApplication::setApplicationName(QStringLiteral("corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    // kill, Ctrl+C and a logout end the event loop as closing the window does, so that what
    // Corvane set on the radio (a client's key) is let go on the way out.
    QuitOnSignal quitOnSignal;
    QObject::connect(&quitOnSignal, &QuitOnSignal::received, [](int signal) {
        qInfo("Quitting on signal %d", signal);
    });

    QCommandLineParser parser;
    parser.setApplicationDescription(
            QStringLiteral("Follows the downlink you tune on an ICOM IC-705 with the uplink."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(
            QStringLiteral("port"),
            QStringLiteral("Use the radio on serial port <name> only, whatever its USB ids."),
            QStringLiteral("name"));
    parser.addOption(portOption);
    const QCommandLineOption civAddressOption(
            QStringLiteral("civ-address"),
            QStringLiteral("The radio's CI-V address in hex, when it is not the IC-705's A4."),
            QStringLiteral("hex"));
    parser.addOption(civAddressOption);
    const QCommandLineOption rigctldOption(
            QStringLiteral("rigctld"),
            QStringLiteral("Serve Hamlib's network rig protocol (rigctld's) on TCP port <port>, "
                           "so that other programs can share the radio."),
            QStringLiteral("port"));
    parser.addOption(rigctldOption);
    const QCommandLineOption rigctldHostOption(
            QStringLiteral("rigctld-host"),
            QStringLiteral("Listen on <address> instead of 127.0.0.1 (this computer only). "
                           "Anyone who can reach it can tune the radio."),
            QStringLiteral("address"));
    parser.addOption(rigctldHostOption);
    const QCommandLineOption rigctldNoPttOption(
            QStringLiteral("rigctld-no-ptt"),
            QStringLiteral("Clients may not key the transmitter (T is refused), for VOX or a "
                           "foot switch."));
    const QCommandLineOption rigctldPttLimitOption(
            QStringLiteral("rigctld-ptt-limit"),
            QStringLiteral("Un-key a client's transmission after <minutes> (default 10)."),
            QStringLiteral("minutes"), QStringLiteral("10"));
    parser.addOptions({rigctldNoPttOption, rigctldPttLimitOption});
    const QCommandLineOption satelliteOption(
            QStringLiteral("satellite"),
            QStringLiteral("Track through this satellite (name or catalogue number, such as RS-44 "
                           "or 44909; \"AO-7 Mode A\" for one of several transponders)."),
            QStringLiteral("name"));
    const QCommandLineOption tleOption(
            QStringLiteral("tle"),
            QStringLiteral("Orbital elements from this file instead of those Corvane keeps."),
            QStringLiteral("file"));
    const QCommandLineOption observerOption(
            QStringLiteral("observer"),
            QStringLiteral("Your place: latitude,longitude[,altitude m]; remembered. Negative "
                           "numbers need '=': --observer=-33.9,151.2"),
            QStringLiteral("lat,lon"));
    const QCommandLineOption locatorOption(
            QStringLiteral("locator"), QStringLiteral("Your place as a Maidenhead locator; remembered."),
            QStringLiteral("locator"));
    parser.addOptions({satelliteOption, tleOption, observerOption, locatorOption});
    parser.process(app);

    // Checked before anything opens: a mistyped option must not leave the server off unnoticed.
    quint8 civAddress = CivCodec::kIc705Address;
    if (parser.isSet(civAddressOption)) {
        bool ok = false;
        const uint address = parser.value(civAddressOption).toUInt(&ok, 16);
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
    if (parser.isSet(rigctldOption)) {
        bool ok = false;
        const uint port = parser.value(rigctldOption).toUInt(&ok);
        if (!ok || port == 0 || port > 65535) {
            std::fprintf(stderr, "corvane: --rigctld needs a TCP port from 1 to 65535.\n");
            return 2;
        }
        rigctldPort = quint16(port);
    }
    if (parser.isSet(rigctldHostOption)) {
        if (!parser.isSet(rigctldOption)) {
            std::fprintf(stderr, "corvane: --rigctld-host needs --rigctld PORT.\n");
            return 2;
        }
        // An address, or a name of this computer (localhost): listening elsewhere is
        // impossible, and a name that resolves abroad is a mistake worth saying.
        const QString host = parser.value(rigctldHostOption);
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
    RigServerOptions rigctldOptions;
    rigctldOptions.ptt = !parser.isSet(rigctldNoPttOption);
    {
        bool ok = false;
        const int minutes = parser.value(rigctldPttLimitOption).toInt(&ok);
        if (!ok || minutes < 1 || minutes > 60) {
            std::fprintf(stderr, "corvane: --rigctld-ptt-limit needs 1 to 60 minutes.\n");
            return 2;
        }
        rigctldOptions.keyedLimit = std::chrono::minutes(minutes);
    }

    // The radio's link, the controller that drives it and the window that shows it, each
    // handed to the next; destroyed in the reverse order.
    IC705Serial link;
    if (parser.isSet(portOption))
        link.useOnlyPort(parser.value(portOption));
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
    if (parser.isSet(observerOption) && parser.isSet(locatorOption))
        return satelliteFailure(QStringLiteral("give --observer or --locator, not both."));
    if (parser.isSet(tleOption) && !satellites->useTleFile(parser.value(tleOption), &why))
        return satelliteFailure(why);
    if (parser.isSet(observerOption) && !satellites->setObserver(parser.value(observerOption), &why))
        return satelliteFailure(why);
    if (parser.isSet(locatorOption) && !satellites->setObserver(parser.value(locatorOption), &why))
        return satelliteFailure(why);
    if (parser.isSet(satelliteOption)) {
        if (!satellites->choose(parser.value(satelliteOption), &why))
            return satelliteFailure(why);
        window.satellitePanel()->show();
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

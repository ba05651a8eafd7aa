// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"
#include "commandline.h"
#include "corvanegui.h"
#include "civtcplink.h"
#include "ic705serial.h"
#include "lastwordunkey.h"
#include "legacysettings.h"
#include "parentconsole.h"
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
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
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
    const CommandLine::Outcome outcome = line.parse(arguments, true);
    if (outcome != CommandLine::Outcome::Run)
        ParentConsole::attach();
    switch (outcome) {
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

    QString mistake;
    const std::optional<CommandLine::Options> options = line.options(&mistake);
    if (!options) {
        ParentConsole::attach();
        std::fprintf(stderr, "corvane: %s\n", qPrintable(mistake));
        return 2;
    }

    // Corvane draws no OpenGL, but on X11 Qt loads its GL integration anyway, and with it the
    // system's GL libraries (Mesa brings its LLVM): half the start-up time and some 50 MB of
    // resident memory, on a laptop running on battery. An operator's own setting still wins;
    // other platforms (Wayland, Windows, macOS) never read the variable.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Windows at 125 % or 150 %: the form's pixel geometry is scaled whole, by the factor itself
    // (not rounded to 1 or 2), as Qt 6 does by default. Unscaled, its fonts grew at 144 dpi into
    // a form that stayed 490 x 145 pixels, past what shrinking the font could mend.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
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
    std::unique_ptr<IICOMcomm> link;
    if (options->network) {
        auto network = std::make_unique<CivTcpLink>(options->network->host, options->network->port);
        network->useRadioAddress(options->civAddress);
        link = std::move(network);
    } else {
        auto serial = std::make_unique<IC705Serial>();
        if (options->port)
            serial->useOnlyPort(*options->port);
        serial->useRadioAddress(options->civAddress);
        link = std::move(serial);
    }
    Corvane controller(link.get(), options->civAddress);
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
    if (options->tle && !satellites->useTleFile(*options->tle, &why))
        return satelliteFailure(why);
    if (options->place && !satellites->setObserver(*options->place, &why))
        return satelliteFailure(why);
    if (options->satellite) {
        if (!satellites->choose(*options->satellite, &why))
            return satelliteFailure(why);
        window.satellitePanel()->show();
    }
    // The rotator follows the satellite the session has chosen; it never touches the radio.
    // Set up as kept from the last run, or as the command line says for this one.
    RotctldClient rotator;
    RotatorFollower follower(*satellites, rotator);
    RotatorSetup rotatorSetup(rotator, follower);
    rotatorSetup.restore();
    if (options->rotctld) {
        rotatorSetup.setWhere(*options->rotctld, RotatorSetup::Keep::ThisRunOnly);
        rotatorSetup.setFollowing(true, RotatorSetup::Keep::ThisRunOnly);
    }
    {
        // Only what was given: the rest stays as kept.
        RotatorFollower::Settings settings = rotatorSetup.settings();
        settings.toleranceDeg = options->rotatorToleranceDeg.value_or(settings.toleranceDeg);
        settings.leadSeconds = options->rotatorLeadSeconds.value_or(settings.leadSeconds);
        settings.cycleMs = options->rotatorCycleMs.value_or(settings.cycleMs);
        if (options->rotatorPark)
            settings.park = options->rotatorPark;
        rotatorSetup.setSettings(settings, RotatorSetup::Keep::ThisRunOnly);
    }
    window.showRotator(new RotatorStatus(rotator, rotatorSetup, &window), &rotatorSetup,
                       &follower, &rotator);
    // Destroyed before the window and the controller: its last word may be a key-up.
    std::unique_ptr<RigServer> rigServer;
    if (options->rigctldPort != 0) {
        rigServer = std::make_unique<RigServer>(&controller, options->rigctld);
        if (rigServer->listen(options->rigctldHost, options->rigctldPort)) {
            window.showRigServer(rigServer.get());
            // The desktop session ending: the key comes up now, whatever follows.
            QObject::connect(&app, &QGuiApplication::commitDataRequest, rigServer.get(),
                             &RigServer::releaseKeyNow);
        } else {
            window.showRigServerFailure(options->rigctldHost, options->rigctldPort,
                                       rigServer->errorString());
            rigServer.reset();
        }
    }
    controller.init();
    window.show();
    window.setFixedSize(window.width(), window.height());
    return app.exec();
}

#include "corvanegui.h"
#include "ic705serial.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    // Corvane draws no OpenGL, but on X11 Qt loads its GL integration anyway, and with it the
    // system's GL libraries (Mesa brings its LLVM): half the start-up time and some 50 MB of
    // resident memory, on a laptop running on battery. An operator's own setting still wins;
    // other platforms (Wayland, Windows, macOS) never read the variable.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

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
    parser.process(app);

    IC705Serial *link = nullptr;
    if (parser.isSet(portOption)) {
        link = new IC705Serial;
        link->useOnlyPort(parser.value(portOption));
    }

    CorvaneGui window(nullptr, link);
    window.show();
    window.setFixedSize(window.width(), window.height());
    return app.exec();
}

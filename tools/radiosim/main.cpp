// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-radiosim: an IC-705 on a pseudo-terminal, for trying and testing Corvane without a
// radio. Prints the port's path as its first line, then runs until it is stopped.
//
// Its front panel is worked from standard input (and --control's named pipe), one command a
// line; several joined by ';' happen at once, before the radio reads its line again:
//   tune HZ                the knob to HZ          step HZ       the knob by HZ
//   spin STEP COUNT RATE   COUNT knob steps of STEP Hz at RATE steps a second
//   swap                   the A/B key             band HZ       a band key, landing on HZ
//   split on|off           ptt on|off              refuse on|off (answer every set with FA)
//   ptt after HEX N        the key down right after the Nth frame from now that starts with
//                          the bytes HEX (fefea4e007b0 and the like; xx is any byte)
//   ptt before HEX N       the key down just before the radio takes that frame
//   ptt after HEX N settled  the same, counting only frames that came with the knob still
//                          since the frame before them (so not a write for an older dial)
//   unkey before HEX N     the key up just before the radio takes that frame
//   unkey after HEX N      the key up right after the radio took it
//   pass on|off            start the pass again, or stop it
//   transceive on|off      the CI-V Transceive menu setting
//   delay MS               answer this long after each request from now on
//   station HZ             satellite mode: the operator moves to a station HZ away (in the
//                          satellite's frame)
//   settings               log both VFOs' frequency, mode and tone settings
//   data on|off            the DATA key: USB-D and the like
//
// Satellite mode (--satellite with --tle, --observer, --transponder): the knob keeps the
// station heard as the satellite's Doppler shift drifts, and every move of the uplink is
// logged as where the operator would hear himself: "hear ERROR_HZ up HZ_AT_SATELLITE before
// ERROR_HZ" (the last from where the knob was before its last step). While the key is down,
// and for half a second after, "keyed ERROR_HZ" and "unkeyed ERROR_HZ" every 20 ms say the same
// of the uplink in force; with --judge-receiving "unkeyed ERROR_HZ before ERROR_HZ" goes on every
// 20 ms while receiving. A write that moves the receive VFO while keyed is logged as "receive
// VFO written HZ keyed". With --no-pass the knob stays where --rx puts it, as an FM operator's
// does while a tracker keeps him on the channel.

#include "radiosimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-radiosim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Simulates an ICOM IC-705 (CI-V address A4) on a pseudo-terminal and follows a "
            "satellite pass with its tuning knob. Prints the port's path first."));
    parser.addHelpOption();
    const RadioSimulator::Options defaults;
    auto option = [&parser](const char *name, const char *help, const QString &value = {},
                            const QString &fallback = {}) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help), value, fallback);
        parser.addOption(o);
        return o;
    };
    const auto rx = option("rx", "Downlink (operating frequency) in Hz.", QStringLiteral("hz"),
                           QString::number(defaults.rxHz));
    const auto tx = option("tx", "Uplink (unselected VFO) in Hz.", QStringLiteral("hz"),
                           QString::number(defaults.txHz));
    const auto noSplit = option("no-split", "Split off: 1C 03 reads the selected VFO.");
    const auto noPass = option("no-pass",
                               "Keep the knob still. In satellite mode the radio starts on --rx "
                               "and logs \"listen OFF_HZ\", where it receives against the "
                               "station as heard, ten times a second.");
    const auto shift = option("shift", "Peak Doppler shift of the pass in Hz.",
                              QStringLiteral("hz"), QString::number(defaults.peakShiftHz));
    const auto duration = option("duration", "Length of the pass in seconds.", QStringLiteral("s"),
                                 QString::number(defaults.passSeconds));
    const auto step = option("step", "Knob step in Hz.", QStringLiteral("hz"),
                             QString::number(defaults.stepHz));
    const auto passDelay = option("pass-delay",
                                  "Start the pass this long after a client first "
                                  "speaks.",
                                  QStringLiteral("ms"), QStringLiteral("0"));
    const auto echo = option("echo", "Echo every frame received (CI-V echo-back on).");
    const auto splitReplies = option("split-replies", "Write each reply in two parts.");
    const auto delay = option("reply-delay", "Answer this long after each request.",
                              QStringLiteral("ms"), QStringLiteral("0"));
    const auto silent = option("silent", "Never answer the identity request.");
    const auto announcePtt
            = option("announce-ptt", "Keying and unkeying send the new operating frequency.");
    const auto keyedVfos = option("keyed-vfos",
                                  "Keyed in split: \"swap\" makes the transmit VFO the one 25 00 "
                                  "addresses (Hamlib's IC-7300); \"fixed\" changes nothing.",
                                  QStringLiteral("swap|fixed"), QStringLiteral("swap"));
    const auto knobDuringId = option("knob-during-id",
                                     "The knob turns one step while the identity request is "
                                     "answered; both arrive in one read.");
    const auto baud = option("baud",
                             "Pace the line both ways like a serial line at this rate "
                             "(0: memory speed).",
                             QStringLiteral("rate"), QStringLiteral("0"));
    const auto listen = option("listen",
                               "Listen on 127.0.0.1:PORT as well, as a serial-to-network "
                               "bridge does (raw TCP; 0: a free port). Its address is printed "
                               "on the line after the pseudo-terminal's; while a client is "
                               "connected there, the radio talks to it only.",
                               QStringLiteral("port"));
    const auto queueReports = option("queue-reports",
                                     "Queue every knob report behind the others instead of "
                                     "replacing one not yet sent with the newer.");
    const auto transceiveOff = option("transceive-off",
                                      "CI-V Transceive off: the radio reports nothing on its own.");
    const auto civAddress = option("civ-address", "The radio's CI-V address, in hex.",
                                   QStringLiteral("hex"), QStringLiteral("A4"));
    const auto satellite = option("satellite", "Satellite mode: this satellite (name or number).",
                                  QStringLiteral("name"));
    const auto tle = option("tle", "Satellite mode: the element sets.", QStringLiteral("file"));
    const auto observer = option("observer", "Satellite mode: the operator's place.",
                                 QStringLiteral("lat,lon"));
    const auto transponder = option("transponder",
                                    "Satellite mode: the passbands (Hz) and whether it inverts.",
                                    QStringLiteral("dl,dh,ul,uh,inv|noninv"));
    const auto clock = option("clock",
                              "Satellite mode: the Julian date at the UNIX time in ms (0: now), "
                              "and how fast the clock runs.",
                              QStringLiteral("jd,wallms,rate"));
    const auto judgeReceiving = option("judge-receiving",
                                       "Satellite mode: log the uplink in force every 20 ms "
                                       "while receiving too.");
    const auto gps = option("gps", "The radio's GPS has a fix here (23 00 answers it).",
                            QStringLiteral("lat,lon[,alt]"));
    const auto rehearse = option("rehearse",
                                 "Satellite mode: make the satellite's set for now, its pass a "
                                 "minute away, and write it to this file for Corvane.",
                                 QStringLiteral("file"));
    const auto gpsAhead = option("gps-clock-ahead",
                                 "The GPS's UTC runs this far ahead of the computer's clock.",
                                 QStringLiteral("seconds"), QStringLiteral("0"));
    const auto control = option("control",
                                "Also read front-panel commands from this named pipe "
                                "(created if missing).",
                                QStringLiteral("path"));
    const auto log = option("log",
                            "Log every frame in and out, with a monotonic timestamp, "
                            "to this file ('-' for standard error).",
                            QStringLiteral("file"));
    parser.process(app);

    RadioSimulator::Options options;
    options.rxHz = parser.value(rx).toInt();
    options.txHz = parser.value(tx).toInt();
    options.split = !parser.isSet(noSplit);
    options.pass = !parser.isSet(noPass);
    options.peakShiftHz = parser.value(shift).toInt();
    options.passSeconds = parser.value(duration).toDouble();
    options.stepHz = parser.value(step).toInt();
    options.passDelayMs = parser.value(passDelay).toInt();
    options.echo = parser.isSet(echo);
    options.splitReplies = parser.isSet(splitReplies);
    options.replyDelayMs = parser.value(delay).toInt();
    options.silent = parser.isSet(silent);
    options.announcePtt = parser.isSet(announcePtt);
    options.knobDuringId = parser.isSet(knobDuringId);
    if (parser.value(keyedVfos) != QLatin1String("swap")
        && parser.value(keyedVfos) != QLatin1String("fixed")) {
        std::fprintf(stderr, "--keyed-vfos needs swap or fixed\n");
        return 2;
    }
    options.swapsWhenKeyed = parser.value(keyedVfos) == QLatin1String("swap");
    options.judgeReceiving = parser.isSet(judgeReceiving);
    options.baud = parser.value(baud).toInt();
    options.queueReports = parser.isSet(queueReports);
    if (parser.isSet(listen)) {
        bool portOk = false;
        options.listenPort = parser.value(listen).toInt(&portOk);
        if (!portOk || options.listenPort < 0 || options.listenPort > 65535) {
            std::fprintf(stderr, "--listen needs a TCP port, 0 to 65535\n");
            return 2;
        }
    }
    options.transceive = !parser.isSet(transceiveOff);
    bool addressOk = false;
    options.civAddress = parser.value(civAddress).toInt(&addressOk, 16);
    if (!addressOk || options.civAddress < 0x01 || options.civAddress > 0xDF) {
        std::fprintf(stderr, "--civ-address needs a CI-V address in hex, 01 to DF\n");
        return 2;
    }
    options.satellite = parser.value(satellite);
    options.satelliteTlePath = parser.value(tle);
    options.observer = parser.value(observer);
    options.transponder = parser.value(transponder);
    if (parser.isSet(clock)) {
        const QStringList fields = parser.value(clock).split(QLatin1Char(','));
        bool ok = fields.size() == 3;
        for (int i = 0; ok && i < 3; ++i)
            fields.at(i).toDouble(&ok);
        if (!ok) {
            std::fprintf(stderr, "--clock needs JD,WALLMS,RATE\n");
            return 2;
        }
        options.clockJd = fields.at(0).toDouble();
        options.clockWallMs = fields.at(1).toLongLong();
        options.clockRate = fields.at(2).toDouble();
    }
    options.gps = parser.value(gps);
    options.rehearsalPath = parser.value(rehearse);
    options.gpsClockAheadS = parser.value(gpsAhead).toDouble();
    options.controlPath = parser.value(control);
    options.logPath = parser.value(log);

    RadioSimulator simulator(options);
    if (!simulator.open())
        return 1;
    std::printf("%s\n", simulator.portName().toLocal8Bit().constData());
    if (!simulator.networkName().isEmpty())
        std::printf("%s\n", simulator.networkName().toLocal8Bit().constData());
    std::fflush(stdout);
    return app.exec();
}

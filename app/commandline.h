// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civcodec.h"
#include "rigserver.h"
#include "rotatorplan.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

// Corvane's command line: its options, and what the arguments ask for. Parsed before anything
// needs a display, so that --help, --version and a mistake are answered over SSH and in
// scripts too; a program run is parsed again once the window's application has taken Qt's own
// options (-style and the like) out.
class CommandLine
{
public:
    enum class Outcome {
        Run,
        Help, // helpText() needs a QCoreApplication
        Version,
        Mistake, // errorText() says what
    };

    // What a program run is asked to do, every value checked. What is not given stays as kept
    // (the port: found by the radio's USB ids). A text given is given, even empty: whoever
    // takes it says what is wrong with it.
    struct Options
    {
        std::optional<QString> port;
        // --port tcp://HOST:PORT: the radio behind a serial-to-network bridge.
        struct NetworkRadio
        {
            QString host;
            quint16 port = 0;
        };
        std::optional<NetworkRadio> network;
        quint8 civAddress = CivCodec::kIc705Address;
        quint16 rigctldPort = 0; // 0: no rig server
        QHostAddress rigctldHost {QHostAddress::LocalHost};
        RigServerOptions rigctld;
        std::optional<QString> satellite;
        std::optional<QString> tle;
        std::optional<QString> place; // --observer or --locator, as given
        std::optional<QString> rotctld; // host[:port], checked
        // The rotator's settings given for this run, each alone.
        std::optional<double> rotatorToleranceDeg;
        std::optional<double> rotatorLeadSeconds;
        std::optional<int> rotatorCycleMs;
        std::optional<RotatorPlan::Pointing> rotatorPark;
    };

    CommandLine();

    // `arguments` with the program's name first. Before the window's application exists an
    // unknown option that is one of Qt's own is no mistake: the second parse decides.
    Outcome parse(const QStringList &arguments, bool beforeQt = false);
    QString helpText() const { return parser.helpText(); }
    QString errorText() const { return parser.errorText(); }

    bool isSet(const QCommandLineOption &option) const { return parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return parser.value(option); }

    // After a parse that said Run: the options, or why they cannot be (`*mistake`, a sentence
    // naming the option at fault). Checked before anything opens and before a display is
    // needed: a mistyped option must not leave the server off unnoticed.
    std::optional<Options> options(QString *mistake) const;

    const QCommandLineOption port;
    const QCommandLineOption civAddress;
    const QCommandLineOption rigctld;
    const QCommandLineOption rigctldHost;
    const QCommandLineOption rigctldNoPtt;
    const QCommandLineOption rigctldPttLimit;
    const QCommandLineOption satellite;
    const QCommandLineOption tle;
    const QCommandLineOption observer;
    const QCommandLineOption locator;
    const QCommandLineOption rotctld;
    const QCommandLineOption rotatorPark;
    const QCommandLineOption rotatorTolerance;
    const QCommandLineOption rotatorLead;
    const QCommandLineOption rotatorCycle;

private:
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
};

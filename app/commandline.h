// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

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

    CommandLine();

    // `arguments` with the program's name first. Before the window's application exists an
    // unknown option that is one of Qt's own is no mistake: the second parse decides.
    Outcome parse(const QStringList &arguments, bool beforeQt = false);
    QString helpText() const { return parser.helpText(); }
    QString errorText() const { return parser.errorText(); }

    bool isSet(const QCommandLineOption &option) const { return parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return parser.value(option); }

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

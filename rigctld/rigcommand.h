// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One line of Hamlib's network rig protocol (what rigctld speaks, and what Hamlib's own network
// client, Gpredict and WSJT-X send), parsed; and the reply to it, in the plain or the extended
// form the line asked for. A plain value: it knows nothing of radios or sockets.
class RigCommand
{
public:
    enum class Name {
        Unknown, // also every command Corvane does not serve
        Empty, // a blank line: nothing to answer
        GetFreq,
        SetFreq,
        GetSplitFreq,
        SetSplitFreq,
        GetSplitVfo,
        SetSplitVfo,
        GetVfo,
        SetVfo,
        GetPtt,
        SetPtt,
        GetMode,
        SetMode,
        GetPowerStat,
        GetLockMode,
        CheckVfo,
        DumpState,
        Quit,
    };

    // Hamlib's reply codes.
    static constexpr int kOk = 0;
    static constexpr int kInvalid = -1; // RIG_EINVAL: a bad or missing argument
    static constexpr int kTimeout = -5; // RIG_ETIMEOUT
    static constexpr int kIoError = -6; // RIG_EIO: no radio
    static constexpr int kRejected = -9; // RIG_ERJCTED
    static constexpr int kNotAvailable = -11; // RIG_ENAVAIL

    // More commands on one line than any client sends; the rest of such a line is not read.
    static constexpr int kMostPerLine = 32;

    // The commands of `line` (without its line end; a trailing carriage return is ignored), in
    // order; one Empty command for a blank line. Nothing after a quit.
    static QList<RigCommand> parseLine(const QByteArray &line);
    // The first command of `line`.
    static RigCommand parse(const QByteArray &line);

    Name name() const { return m_name; }
    // The command as Hamlib's long name says it ("get_freq"), or as it came when unknown.
    QByteArray longName() const { return m_longName; }
    bool extended() const { return m_separator != 0; }
    // For F and I: the frequency in whole hertz, or -1 when the argument is missing or no
    // frequency (negative, not a number, beyond a 32-bit count of hertz).
    qint64 frequency() const { return m_frequency; }
    // The words after the command that are its arguments; for a command not served that takes
    // the rest of its line (or one nobody knows), that rest.
    const QList<QByteArray> &arguments() const { return m_arguments; }

    // The answer to a read: the values in order, each with the label the extended form gives it.
    struct Value
    {
        QByteArray label;
        QByteArray text;
    };
    QByteArray answer(const QList<Value> &values) const;
    // The answer to a set, or to any command that failed: Hamlib's "RPRT code".
    QByteArray report(int code) const;

private:
    Name m_name = Name::Unknown;
    QByteArray m_longName;
    char m_separator = 0; // the extended form's separator, or 0 for the plain form
    qint64 m_frequency = -1;
    QList<QByteArray> m_arguments;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigcommand.h"

#include <cmath>
#include <limits>

namespace {
struct Known
{
    char shortName; // 0: only the long name
    const char *longName;
    RigCommand::Name name;
    int arguments = 0; // how many words after it are its own
};

// The commands served; the short names are rigctld's one-letter ones.
constexpr Known kKnown[] = {
        {'f', "get_freq", RigCommand::Name::GetFreq},
        {'F', "set_freq", RigCommand::Name::SetFreq, 1},
        {'i', "get_split_freq", RigCommand::Name::GetSplitFreq},
        {'I', "set_split_freq", RigCommand::Name::SetSplitFreq, 1},
        {'s', "get_split_vfo", RigCommand::Name::GetSplitVfo},
        {'S', "set_split_vfo", RigCommand::Name::SetSplitVfo, 2},
        {'v', "get_vfo", RigCommand::Name::GetVfo},
        {'V', "set_vfo", RigCommand::Name::SetVfo, 1},
        {'t', "get_ptt", RigCommand::Name::GetPtt},
        {'T', "set_ptt", RigCommand::Name::SetPtt, 1},
        {'m', "get_mode", RigCommand::Name::GetMode},
        {'M', "set_mode", RigCommand::Name::SetMode, 2},
        {0, "get_powerstat", RigCommand::Name::GetPowerStat},
        {0, "get_lock_mode", RigCommand::Name::GetLockMode},
        {0, "chk_vfo", RigCommand::Name::CheckVfo},
        {0, "dump_state", RigCommand::Name::DumpState},
        {'q', "quit", RigCommand::Name::Quit},
        {'Q', "quit", RigCommand::Name::Quit},
};

// Hamlib's short names for the commands not served, so that their extended answers carry the
// long name as rigctld's would; any other letter is simply unknown.
constexpr Known kNotServed[] = {
        {'X', "set_split_mode", RigCommand::Name::Unknown, 2},
        {'x', "get_split_mode", RigCommand::Name::Unknown},
        {'L', "set_level", RigCommand::Name::Unknown, 2},
        {'l', "get_level", RigCommand::Name::Unknown, 1},
        {'U', "set_func", RigCommand::Name::Unknown, 2},
        {'u', "get_func", RigCommand::Name::Unknown, 1},
        {'J', "set_rit", RigCommand::Name::Unknown, 1},
        {'Z', "set_xit", RigCommand::Name::Unknown, 1},
        {'j', "get_rit", RigCommand::Name::Unknown},
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// What may be said back of a name nobody knows: printable ASCII, not too much of it.
QByteArray printable(const QByteArray &word)
{
    constexpr int kLongest = 32;
    QByteArray out;
    for (const char c : word) {
        if (out.size() == kLongest)
            break;
        if (c > ' ' && c < 127)
            out += c;
    }
    return out.isEmpty() ? QByteArray("?") : out;
}

// A frequency as Hamlib's client writes it ("145901000.000000") or as a person would.
qint64 parseFrequency(const QByteArray &word)
{
    if (word.isEmpty())
        return -1;
    bool ok = false;
    const double hz = word.toDouble(&ok);
    if (!ok || !std::isfinite(hz) || hz < 0 || hz > double(std::numeric_limits<qint32>::max()))
        return -1;
    return qint64(std::llround(hz));
}
} // namespace

RigCommand RigCommand::parse(const QByteArray &line)
{
    return parseLine(line).value(0);
}

// As rigctld reads a line: command after command, each with its own optional prefix for the
// extended form and as many arguments as it takes, so that "fmv", "f m v" and "+f +m +v" are
// three commands each.
QList<RigCommand> RigCommand::parseLine(const QByteArray &raw)
{
    QByteArray line = raw;
    if (line.endsWith('\r'))
        line.chop(1);
    QList<RigCommand> commands;
    int at = 0;
    while (commands.size() < kMostPerLine) {
        while (at < line.size() && isSpace(line.at(at)))
            ++at;
        if (at == line.size())
            break;
        RigCommand command;
        // The extended response protocol: '+' answers one item a line; ';', '|' and ',' put
        // the items on one line with that separator.
        const char first = line.at(at);
        if (first == '+' || first == ';' || first == '|' || first == ',') {
            command.m_separator = first == '+' ? '\n' : first;
            ++at;
        }
        if (at == line.size() || isSpace(line.at(at))) {
            commands.append(command); // a prefix alone: unknown
            continue;
        }
        int arguments = 0;
        if (line.at(at) == '\\') {
            int end = at + 1;
            while (end < line.size() && !isSpace(line.at(end)))
                ++end;
            const QByteArray word = line.mid(at + 1, end - at - 1);
            at = end;
            command.m_longName = printable(word);
            for (const Known &known : kKnown) {
                if (word == known.longName) {
                    command.m_name = known.name;
                    command.m_longName = word;
                    arguments = known.arguments;
                }
            }
            for (const Known &known : kNotServed) {
                if (word == known.longName)
                    arguments = known.arguments;
            }
        } else {
            const char letter = line.at(at++);
            command.m_longName = printable(QByteArray(1, letter));
            for (const Known &known : kKnown) {
                if (known.shortName != 0 && letter == known.shortName) {
                    command.m_name = known.name;
                    command.m_longName = known.longName;
                    arguments = known.arguments;
                }
            }
            for (const Known &known : kNotServed) {
                if (letter == known.shortName) {
                    command.m_longName = known.longName;
                    arguments = known.arguments;
                }
            }
        }
        for (int i = 0; i < arguments; ++i) {
            while (at < line.size() && isSpace(line.at(at)))
                ++at;
            int end = at;
            while (end < line.size() && !isSpace(line.at(end)))
                ++end;
            if (end > at)
                command.m_arguments.append(line.mid(at, end - at));
            at = end;
        }
        if (command.m_name == Name::SetFreq || command.m_name == Name::SetSplitFreq)
            command.m_frequency = parseFrequency(command.m_arguments.value(0));
        commands.append(command);
        if (command.m_name == Name::Quit)
            break; // nothing after it is served
    }
    if (commands.isEmpty()) {
        RigCommand empty;
        empty.m_name = Name::Empty;
        commands.append(empty);
    }
    return commands;
}

QByteArray RigCommand::answer(const QList<Value> &values) const
{
    QByteArray out;
    if (!extended()) {
        for (const Value &value : values)
            out += value.text + '\n';
        return out;
    }
    out += m_longName + ':';
    for (const Value &value : values)
        out += m_separator + value.label + ": " + value.text;
    out += m_separator + QByteArray("RPRT 0\n");
    return out;
}

QByteArray RigCommand::report(int code) const
{
    const QByteArray rprt = "RPRT " + QByteArray::number(code) + '\n';
    if (!extended())
        return rprt;
    // A set echoes its frequency, as rigctld's does; nothing else the client sent comes back.
    QByteArray head = m_longName + ':';
    if (m_frequency >= 0)
        head += ' ' + QByteArray::number(m_frequency);
    return head + m_separator + rprt;
}

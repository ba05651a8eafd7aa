// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigcommand.h"

#include <cmath>
#include <limits>

namespace {
// One row of the two tables below. parseLine compares the word after a backslash with longName and
// a single letter with shortName, then takes as many words as arguments says before it looks for
// the next command. A count too low makes it read an argument as a command; one too high swallows
// the command that follows.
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

// The rest of Hamlib's commands (rigctl_parse.c's table), not served: each answers "not
// available" once, its arguments taken with it, and its extended answer carries the long name
// as rigctld's would. kRestOfLine: the rest of the line is its argument (send_cmd, send_morse).
constexpr int kRestOfLine = -1;
// parseLine takes from these rows the argument count and, for a letter, the long name; the
// command's own name stays Unknown. This table is searched after kKnown, so a command listed in
// both would be served with the argument count given here.
constexpr Known kNotServed[] = {
        {'X', "set_split_mode", RigCommand::Name::Unknown, 2},
        {'x', "get_split_mode", RigCommand::Name::Unknown},
        {'K', "set_split_freq_mode", RigCommand::Name::Unknown, 3},
        {'k', "get_split_freq_mode", RigCommand::Name::Unknown},
        {'N', "set_ts", RigCommand::Name::Unknown, 1},
        {'n', "get_ts", RigCommand::Name::Unknown},
        {'L', "set_level", RigCommand::Name::Unknown, 2},
        {'l', "get_level", RigCommand::Name::Unknown, 1},
        {'U', "set_func", RigCommand::Name::Unknown, 2},
        {'u', "get_func", RigCommand::Name::Unknown, 1},
        {'P', "set_parm", RigCommand::Name::Unknown, 2},
        {'p', "get_parm", RigCommand::Name::Unknown, 1},
        {'G', "vfo_op", RigCommand::Name::Unknown, 1},
        {'g', "scan", RigCommand::Name::Unknown, 2},
        {'A', "set_trn", RigCommand::Name::Unknown, 1},
        {'a', "get_trn", RigCommand::Name::Unknown},
        {'R', "set_rptr_shift", RigCommand::Name::Unknown, 1},
        {'r', "get_rptr_shift", RigCommand::Name::Unknown},
        {'O', "set_rptr_offs", RigCommand::Name::Unknown, 1},
        {'o', "get_rptr_offs", RigCommand::Name::Unknown},
        {'C', "set_ctcss_tone", RigCommand::Name::Unknown, 1},
        {'c', "get_ctcss_tone", RigCommand::Name::Unknown},
        {'D', "set_dcs_code", RigCommand::Name::Unknown, 1},
        {'d', "get_dcs_code", RigCommand::Name::Unknown},
        {'E', "set_mem", RigCommand::Name::Unknown, 1},
        {'e', "get_mem", RigCommand::Name::Unknown},
        {'H', "set_channel", RigCommand::Name::Unknown, 1},
        {'h', "get_channel", RigCommand::Name::Unknown, 2},
        {'B', "set_bank", RigCommand::Name::Unknown, 1},
        {'_', "get_info", RigCommand::Name::Unknown},
        {'J', "set_rit", RigCommand::Name::Unknown, 1},
        {'j', "get_rit", RigCommand::Name::Unknown},
        {'Z', "set_xit", RigCommand::Name::Unknown, 1},
        {'z', "get_xit", RigCommand::Name::Unknown},
        {'Y', "set_ant", RigCommand::Name::Unknown, 2},
        {'y', "get_ant", RigCommand::Name::Unknown, 1},
        {'w', "send_cmd", RigCommand::Name::Unknown, kRestOfLine},
        {'W', "send_cmd_rx", RigCommand::Name::Unknown, 2},
        {'*', "reset", RigCommand::Name::Unknown, 1},
        {'b', "send_morse", RigCommand::Name::Unknown, kRestOfLine},
        {'2', "power2mW", RigCommand::Name::Unknown, 3},
        {'4', "mW2power", RigCommand::Name::Unknown, 3},
        {'1', "dump_caps", RigCommand::Name::Unknown},
        {'3', "dump_conf", RigCommand::Name::Unknown},
        {0, "set_ctcss_sql", RigCommand::Name::Unknown, 1},
        {0, "get_ctcss_sql", RigCommand::Name::Unknown},
        {0, "set_dcs_sql", RigCommand::Name::Unknown, 1},
        {0, "get_dcs_sql", RigCommand::Name::Unknown},
        {0, "set_powerstat", RigCommand::Name::Unknown, 1},
        {0, "send_dtmf", RigCommand::Name::Unknown, 1},
        {0, "recv_dtmf", RigCommand::Name::Unknown},
        {0, "stop_morse", RigCommand::Name::Unknown},
        {0, "wait_morse", RigCommand::Name::Unknown},
        {0, "send_voice_mem", RigCommand::Name::Unknown, 1},
        {0, "stop_voice_mem", RigCommand::Name::Unknown},
        {0, "get_dcd", RigCommand::Name::Unknown},
        {0, "set_twiddle", RigCommand::Name::Unknown, 1},
        {0, "get_twiddle", RigCommand::Name::Unknown},
        {0, "set_cache", RigCommand::Name::Unknown, 1},
        {0, "get_cache", RigCommand::Name::Unknown},
        {0, "set_vfo_opt", RigCommand::Name::Unknown, 1},
        {0, "get_vfo_info", RigCommand::Name::Unknown, 1},
        {0, "get_rig_info", RigCommand::Name::Unknown},
        {0, "get_vfo_list", RigCommand::Name::Unknown},
        {0, "get_modes", RigCommand::Name::Unknown},
        {0, "get_clock", RigCommand::Name::Unknown},
        {0, "set_clock", RigCommand::Name::Unknown, 1},
        {0, "halt", RigCommand::Name::Unknown},
        {0, "pause", RigCommand::Name::Unknown, 1},
        {0, "set_separator", RigCommand::Name::Unknown, 1},
        {0, "get_separator", RigCommand::Name::Unknown},
        {0, "set_lock_mode", RigCommand::Name::Unknown, 1},
        {0, "get_mode_bandwidths", RigCommand::Name::Unknown, 1},
        {0, "send_raw", RigCommand::Name::Unknown, 2},
        {0, "client_version", RigCommand::Name::Unknown, 1},
        {0, "hamlib_version", RigCommand::Name::Unknown},
        {0, "set_conf", RigCommand::Name::Unknown, 2},
        {0, "get_conf", RigCommand::Name::Unknown, 1},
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
        // A byte above 127 fails one of the two tests whether char is signed or not. Dropped
        // characters do not count towards the limit, which is on what is kept.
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
    // parseLine returns at least one command, an Empty one for a blank line, so value(0) does not
    // fall back to a default here.
    return parseLine(line).value(0);
}

// As rigctld reads a line: command after command, each with its own optional prefix for the
// extended form and as many arguments as it takes, so that "fmv", "f m v" and "+f +m +v" are
// three commands each.
QList<RigCommand> RigCommand::parseLine(const QByteArray &raw)
{
    QByteArray line = raw;
    // isSpace does not count a carriage return, so one left on would stick to the last argument
    // or, after a bare "f", be read as a command of its own.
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
        // The prefix holds for one command: each pass starts with a fresh RigCommand, so in "+f m"
        // only the first is answered in the extended form.
        if (first == '+' || first == ';' || first == '|' || first == ',') {
            command.m_separator = first == '+' ? '\n' : first;
            ++at;
        }
        // With "+ f" this gives two commands: an Unknown one with an empty long name and the
        // extended form, then a plain get_freq. The next pass skips the space.
        if (at == line.size() || isSpace(line.at(at))) {
            commands.append(command); // a prefix alone: unknown
            continue;
        }
        // A command nobody knows (not even Hamlib) takes the rest of its line: one answer for
        // it, whatever followed, as a client that reads one line per command expects.
        int arguments = kRestOfLine;
        // A long name runs to the next space or tab, so unlike letters it cannot be packed against
        // what follows: "\get_freq m" is two commands, "\get_freqm" a single unknown one.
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
            // The long name needs no setting here: the names in this table are printable and
            // shorter than the limit in printable, so it already holds the whole word.
            for (const Known &known : kNotServed) {
                if (word == known.longName)
                    arguments = known.arguments;
            }
        } else {
            // Steps past the letter alone, so an argument may follow without a space: "F145901000"
            // is set_freq with the argument "145901000", while in "fm" the m starts the next
            // command because get_freq takes no argument.
            const char letter = line.at(at++);
            command.m_longName = printable(QByteArray(1, letter));
            for (const Known &known : kKnown) {
                // Without the test for 0, a zero byte in the line would match every row that has
                // no letter.
                if (known.shortName != 0 && letter == known.shortName) {
                    command.m_name = known.name;
                    command.m_longName = known.longName;
                    arguments = known.arguments;
                }
            }
            for (const Known &known : kNotServed) {
                if (known.shortName != 0 && letter == known.shortName) {
                    command.m_longName = known.longName;
                    arguments = known.arguments;
                }
            }
        }
        // The rest is kept as one argument with its inner spaces, or as none when nothing is left:
        // "b CQ TEST" gives the single argument "CQ TEST". Moving to the end of the line stops the
        // outer loop, and the counted loop below does not run for -1.
        if (arguments == kRestOfLine) {
            while (at < line.size() && isSpace(line.at(at)))
                ++at;
            if (at < line.size())
                command.m_arguments.append(line.mid(at));
            at = line.size();
        }
        // Words are taken by count, whatever they look like, so in "F m" the m is the frequency
        // argument and not get_mode. A missing word adds no entry: "M USB" leaves one argument
        // where set_mode takes two, so the list can be shorter than the table says and has to be
        // read with that in mind.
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
        // Done once the arguments are in. A missing or unreadable one leaves -1 but the command
        // keeps its name, so a bad set_freq shows only in frequency().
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

// The plain form is one value a line with no labels and no closing report, so an empty list gives
// no bytes at all. The extended form joins name, items and report with the separator: for ";f" and
// a value labelled "Frequency" it gives "get_freq:;Frequency: 145901000;RPRT 0" and a line end.
// That last line end stays a newline whatever the separator is.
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
    // The QByteArray around the literal is needed: a char added to a plain string literal would
    // move the pointer instead of joining text.
    out += m_separator + QByteArray("RPRT 0\n");
    return out;
}

// The plain form is the code alone. For "+F 145901000" and code 0 the extended form is "set_freq:
// 145901000", a newline, then "RPRT 0" and its line end.
QByteArray RigCommand::report(int code) const
{
    const QByteArray rprt = "RPRT " + QByteArray::number(code) + '\n';
    if (!extended())
        return rprt;
    // A set echoes its frequency, as rigctld's does; nothing else the client sent comes back.
    QByteArray head = m_longName + ':';
    // Commands other than the two frequency sets keep the -1 they started with, so they echo
    // nothing; zero is a valid frequency and is echoed. The code plays no part: a set that failed
    // echoes its frequency too.
    if (m_frequency >= 0)
        head += ' ' + QByteArray::number(m_frequency);
    return head + m_separator + rprt;
}

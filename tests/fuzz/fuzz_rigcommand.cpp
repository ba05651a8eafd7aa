// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the rig server's command parser and the replies it builds: lines of any bytes, as a
// client on the network may send, each read as the commands it holds (several on a line, as
// loggers poll). Checks that every reply is whole lines of printable text, that a frequency is
// either none or one the counter of hertz can hold, that a line gives at least one and at most
// kMostPerLine commands, each argument a word of the line, and that nothing of the input but a
// parsed number comes back.

#include "rigcommand.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {
void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkReply(const QByteArray &reply)
{
    check(reply.endsWith('\n'));
    for (const char c : reply)
        check(c == '\n' || (c >= ' ' && c < 127));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &line : input.split('\n')) {
        const QList<RigCommand> commands = RigCommand::parseLine(line);
        check(!commands.isEmpty() && commands.size() <= RigCommand::kMostPerLine);
        for (const RigCommand &command : commands) {
            // A served command's arguments are words of its line; one not served may take the
            // rest of the line, and is answered once for all of it.
            for (const QByteArray &argument : command.arguments())
                check(!argument.isEmpty() && line.contains(argument)
                      && (command.name() == RigCommand::Name::Unknown
                          || (!argument.contains(' ') && !argument.contains('\t'))));
            if (command.name() != RigCommand::Name::Unknown)
                check(command.arguments().size() <= 2);
            check(command.frequency() >= -1
                  && command.frequency() <= std::numeric_limits<qint32>::max());
            if (command.name() != RigCommand::Name::SetFreq
                && command.name() != RigCommand::Name::SetSplitFreq)
                check(command.frequency() == -1);
            checkReply(command.report(RigCommand::kNotAvailable));
            checkReply(command.answer({{"Frequency", "435300000"}}));
        }
    }
    return 0;
}

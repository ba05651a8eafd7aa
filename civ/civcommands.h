// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civcodec.h"

#include <QByteArray>

#include <optional>

// The table of every command Corvane sends: its bytes, what it carries after them, and the kind
// of answer that settles it. The codec builds each request from its row.
namespace CivCommands {

// What a command carries after its bytes.
enum class Payload {
    None,
    Frequency, // five BCD bytes, least significant first
    Mode, // <mode> <filter>
    ModeWithData, // <mode> <data mode 00: off> <filter>
    Tone, // three BCD bytes of tenths of a hertz, most significant first
    Switch, // 00 or 01
    DataMode, // <data 00-03> <filter 00-03>, the filter 00 only with the data mode off
    Index, // one BCD byte, 00 to 49
};

struct Entry
{
    CivCodec::Command command;
    const char *data;
    int size;
    Payload payload;
    CivCodec::Kind answer;

    QByteArray bytes() const { return QByteArray::fromRawData(data, size); }
};

const Entry &entryOf(CivCodec::Command command);
// What `entry`'s command carries for `value`; nothing when the value is not one it can carry
// (a frequency over nine digits, a tone outside 0.1 to 999.9 Hz, a filter other than 1 to 3).
std::optional<QByteArray> payloadFor(const Entry &entry, int value);

} // namespace CivCommands

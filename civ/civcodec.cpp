// SPDX-License-Identifier: GPL-3.0-or-later
#include "civcodec.h"

#include "bcd.h"
#include "civcommands.h"

#include <QDateTime>

#include <cstdlib>
#include <cstring>

namespace {

// Frame: FE FE <to> <from> <command> [<sub-command>] [data] FD. No escaping, no checksum.
constexpr char kPreambleByte = char(0xFE);
constexpr char kEndMarker = char(0xFD);
constexpr char kBroadcastAddress = char(0x00);

constexpr int kAddressOffset = 2;
constexpr int kCommandOffset = 4;
using Bcd::kFrequencyBytes;
using CivCommands::entryOf;

const QByteArray &preamble()
{
    static const QByteArray bytes(2, kPreambleByte);
    return bytes;
}

const QByteArray &endMarker()
{
    static const QByteArray bytes(1, kEndMarker);
    return bytes;
}

const QByteArray &readFrequencyCommand()
{
    static const QByteArray bytes("\x03", 1);
    return bytes;
}

const QByteArray &readIdCommand()
{
    static const QByteArray bytes("\x19\x00", 2);
    return bytes;
}

constexpr char kOff = 0x00;
constexpr char kOn = 0x01;
// 0F answers 00 for split off and 01 for on; 10, 11 and 12 are simplex and the two repeater
// duplex settings, which are not split either.
constexpr char kSimplex = 0x10;
constexpr char kDuplexMinus = 0x11;
constexpr char kDuplexPlus = 0x12;

// The answer to 23 00, 27 bytes of BCD: latitude DD MM.MMMM and 01 for north; longitude
// DDD MM.MMMM and 01 for east; altitude in tenths of a metre and 01 for below sea level; then
// course and speed, not used here; then the GPS's UTC date and time, YYYY MM DD hh mm ss. (The layout as the IC-705 and IC-905 send it,
// documented by K7MDL's CI-V decoders; Hamlib has no such command to check it against.)
constexpr int kPositionBytes = 27;

// YYYY MM DD hh mm ss, or -1 for a date or time no clock shows (a receiver without a fix
// sends zeros).
qint64 utcFrom(const QByteArray &data)
{
    const qint64 date = Bcd::digits(data.mid(0, 4)); // YYYYMMDD
    const qint64 time = Bcd::digits(data.mid(4, 3)); // hhmmss
    if (date < 0 || time < 0)
        return -1;
    const QDate day(int(date / 10000), int(date / 100 % 100), int(date % 100));
    const QTime clock(int(time / 10000), int(time / 100 % 100), int(time % 100));
    if (!day.isValid() || !clock.isValid() || day.year() < 2000)
        return -1;
    return QDateTime(day, clock, Qt::UTC).toMSecsSinceEpoch();
}

std::optional<CivCodec::Message::Place> placeFrom(const QByteArray &data)
{
    if (data.size() != kPositionBytes)
        return std::nullopt;
    const qint64 lat = Bcd::digits(data.mid(0, 4)); // DDMMmmmm
    const qint64 lon = Bcd::digits(data.mid(5, 5)); // 0DDDMMmmmm
    const qint64 alt = Bcd::digits(data.mid(11, 3)); // tenths of a metre
    const char north = data.at(4), east = data.at(10), below = data.at(14);
    const auto isFlag = [](char c) { return c == 0x00 || c == 0x01; };
    if (lat < 0 || lon < 0 || alt < 0 || !isFlag(north) || !isFlag(east) || !isFlag(below))
        return std::nullopt;
    const double latMinutes = double(lat % 1'000'000) / 10'000;
    const double lonMinutes = double(lon % 1'000'000) / 10'000;
    const double latitude = double(lat / 1'000'000) + latMinutes / 60;
    const double longitude = double(lon / 1'000'000) + lonMinutes / 60;
    if (latMinutes >= 60 || lonMinutes >= 60 || latitude > 90 || longitude > 180)
        return std::nullopt;
    return CivCodec::Message::Place {north == 0x01 ? latitude : -latitude,
                                     east == 0x01 ? longitude : -longitude,
                                     (below == 0x01 ? -1 : 1) * double(alt) / 10,
                                     utcFrom(data.mid(20, 7))};
}

std::optional<int> frequencyIn(const char *data)
{
    const int hz = Bcd::decodeFrequency(data);
    return hz != -1 ? std::optional<int>(hz) : std::nullopt;
}

std::optional<int> switchIn(const char *data)
{
    return data[0] == kOn ? std::optional<int>(1)
            : data[0] == kOff ? std::optional<int>(0)
                              : std::nullopt;
}

std::optional<int> splitIn(const char *data)
{
    switch (data[0]) {
    case kOn:
        return 1;
    case kOff:
    case kSimplex:
    case kDuplexMinus:
    case kDuplexPlus:
        return 0;
    default:
        return std::nullopt;
    }
}

// <mode> <filter 1-3>: the mode byte times 256 plus the filter.
std::optional<int> modeIn(const char *data)
{
    const auto mode = quint8(data[0]);
    const auto filter = quint8(data[1]);
    return filter >= 1 && filter <= 3 ? std::optional<int>(mode << 8 | filter) : std::nullopt;
}

std::optional<int> byteIn(const char *data)
{
    return quint8(data[0]);
}

// Off, the filter byte is 00 and means nothing; on, it names the filter, 1 to 3.
std::optional<int> dataModeIn(const char *data)
{
    const int dataMode = quint8(data[0]);
    const int filter = quint8(data[1]);
    if (dataMode > 3 || filter > 3 || (dataMode != 0 && filter == 0))
        return std::nullopt;
    return dataMode == 0 ? 0 : dataMode * 256 + filter;
}

std::optional<int> widthIndexIn(const char *data)
{
    const qint64 index = Bcd::digits(QByteArray::fromRawData(data, 1));
    return index >= 0 && index <= 49 ? std::optional<int>(int(index)) : std::nullopt;
}

// Every answer and report Corvane understands, one row each: the bytes it starts with, how many
// data bytes follow, whether the radio may send it to everybody (its own reports, and the
// frequency reads, which some firmware broadcasts) or only to this controller, and what its
// data means. A frame of the right length whose data mean nothing is Unknown: no value is made
// up for it.
struct Answer
{
    CivCodec::Kind kind;
    const char *command;
    int commandSize;
    int dataSize;
    bool toEverybodyToo;
    std::optional<int> (*value)(const char *data); // none: the position, read apart
};

const Answer kAnswers[] = {
        // Reports first: the knob sends most of what arrives.
        {CivCodec::Kind::Report, "\x00", 1, kFrequencyBytes, true, frequencyIn},
        {CivCodec::Kind::OperatingFrequency, "\x03", 1, kFrequencyBytes, true, frequencyIn},
        {CivCodec::Kind::Ok, "\xFB", 1, 0, false, nullptr},
        {CivCodec::Kind::Nak, "\xFA", 1, 0, false, nullptr},
        {CivCodec::Kind::TxFrequency, "\x1C\x03", 2, kFrequencyBytes, true, frequencyIn},
        {CivCodec::Kind::TransmitState, "\x1C\x00", 2, 1, false, switchIn},
        {CivCodec::Kind::SelectedFrequency, "\x25\x00", 2, kFrequencyBytes, false, frequencyIn},
        {CivCodec::Kind::UnselectedFrequency, "\x25\x01", 2, kFrequencyBytes, false, frequencyIn},
        {CivCodec::Kind::Split, "\x0F", 1, 1, false, splitIn},
        {CivCodec::Kind::Mode, "\x04", 1, 2, false, modeIn},
        {CivCodec::Kind::Identity, "\x19\x00", 2, 1, false, byteIn},
        {CivCodec::Kind::DataMode, "\x1A\x06", 2, 2, false, dataModeIn},
        {CivCodec::Kind::FilterWidth, "\x1A\x03", 2, 1, false, widthIndexIn},
        {CivCodec::Kind::Position, "\x23\x00", 2, kPositionBytes, false, nullptr},
        {CivCodec::Kind::TransceiveSetting, "\x1A\x05\x01\x31", 4, 1, false, switchIn},
};

} // namespace

CivCodec::CivCodec(quint8 radio, quint8 controller)
    : m_radioAddress(1, char(radio))
    , m_controllerAddress(1, char(controller))
    , m_frameOverhead(m_controllerAddress.size() + endMarker().size() + m_radioAddress.size()
                      + preamble().size())
    , m_readFrequencyRequest(request(readFrequencyCommand(), {}))
    , m_readIdRequest(request(readIdCommand(), {}))
    // The IC-705 answers the identity request with its model byte, A4 (the address it leaves
    // the factory with), whatever its address now: Hamlib's probe reads the model from it.
    , m_idReply(reply(readIdCommand(), QByteArray(1, char(kIc705Address))))
{ }

// Every frame is assembled here: FE FE <to> <from> <command> [data] FD.
QByteArray CivCodec::frame(char destination, char source, const QByteArray &command,
                           const QByteArray &data) const
{
    QByteArray bytes;
    bytes.reserve(m_frameOverhead + command.size() + data.size());
    bytes.append(preamble()).append(destination).append(source).append(command).append(data);
    bytes.append(kEndMarker);
    return bytes;
}

QByteArray CivCodec::request(const QByteArray &command, const QByteArray &data) const
{
    return frame(m_radioAddress.at(0), m_controllerAddress.at(0), command, data);
}

QByteArray CivCodec::reply(const QByteArray &command, const QByteArray &data) const
{
    return frame(m_controllerAddress.at(0), m_radioAddress.at(0), command, data);
}

QByteArray CivCodec::request(Command command, int value) const
{
    const CivCommands::Entry &entry = entryOf(command);
    const std::optional<QByteArray> data = CivCommands::payloadFor(entry, value);
    return data ? request(entry.bytes(), *data) : QByteArray();
}

CivCodec::Kind CivCodec::answerTo(Command command)
{
    return entryOf(command).answer;
}

CivCodec::Message CivCodec::decode(const QByteArray &frame) const
{
    if (frame.size() < m_frameOverhead + 1 || !frame.startsWith(preamble())
        || !frame.endsWith(endMarker()))
        return {};
    if (isRequest(frame))
        return {Kind::Echo, -1};
    const char destination = frame.at(kAddressOffset);
    if (frame.at(kAddressOffset + 1) != m_radioAddress.at(0)
        || (destination != m_controllerAddress.at(0) && destination != kBroadcastAddress))
        return {};
    const bool toUs = destination == m_controllerAddress.at(0);
    const int size = frame.size() - m_frameOverhead;
    for (const Answer &answer : kAnswers) {
        if (size != answer.commandSize + answer.dataSize || (!toUs && !answer.toEverybodyToo)
            || std::memcmp(frame.constData() + kCommandOffset, answer.command,
                           size_t(answer.commandSize))
                    != 0)
            continue;
        const char *data = frame.constData() + kCommandOffset + answer.commandSize;
        if (answer.kind == Kind::Position) {
            Message message {Kind::Position, 1};
            message.position = placeFrom(QByteArray(data, answer.dataSize));
            return message.position ? message : Message {Kind::Unknown, -1};
        }
        if (!answer.value)
            return {answer.kind, -1};
        const std::optional<int> value = answer.value(data);
        return value ? Message {answer.kind, *value} : Message {Kind::Unknown, -1};
    }
    return {Kind::Unknown, -1};
}

QByteArray CivCodec::identityRequestToEverybody() const
{
    return frame(kBroadcastAddress, m_controllerAddress.at(0), readIdCommand(), {});
}

bool CivCodec::isUnsolicited(const QByteArray &frame) const
{
    return frame.size() > m_frameOverhead && frame.startsWith(preamble())
            && frame.endsWith(endMarker()) && frame.at(kAddressOffset) == kBroadcastAddress
            && frame.at(kAddressOffset + 1) == m_radioAddress.at(0);
}

int CivCodec::identityAnswerFrom(const QByteArray &frame)
{
    constexpr int kIdentityAnswerSize = 8; // FE FE E0 xx 19 00 id FD
    if (frame.size() != kIdentityAnswerSize || !frame.startsWith(preamble())
        || !frame.endsWith(endMarker()) || quint8(frame.at(kAddressOffset)) != kControllerAddress
        || frame.mid(kCommandOffset, readIdCommand().size()) != readIdCommand())
        return -1;
    return quint8(frame.at(kAddressOffset + 1));
}

bool CivCodec::isRequest(const QByteArray &frame) const
{
    return frame.size() > m_frameOverhead && frame.startsWith(preamble())
            && frame.endsWith(endMarker()) && frame.at(kAddressOffset) == m_radioAddress.at(0)
            && frame.at(kAddressOffset + 1) == m_controllerAddress.at(0);
}

int CivCodec::filterWidthHz(Mode mode, int index)
{
    if (mode == Mode::Am)
        return index >= 0 && index <= 49 ? (index + 1) * 200 : -1;
    if (index < 0 || index > 40)
        return -1;
    return index <= 9 ? (index + 1) * 50 : 600 + (index - 10) * 100;
}

int CivCodec::filterWidthIndex(Mode mode, int hz)
{
    int best = 0;
    for (int index = 1; filterWidthHz(mode, index) > 0; ++index) {
        if (std::abs(filterWidthHz(mode, index) - hz) < std::abs(filterWidthHz(mode, best) - hz))
            best = index;
    }
    return best;
}

QByteArray CivCodec::encodeFrequency(int hz)
{
    return Bcd::encodeFrequency(hz);
}

int CivCodec::decodeFrequency(const QByteArray &data)
{
    return data.size() == kFrequencyBytes ? Bcd::decodeFrequency(data.constData()) : -1;
}

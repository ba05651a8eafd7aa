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
constexpr char kOkCode = char(0xFB);
constexpr char kNakCode = char(0xFA);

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

const QByteArray &transceiveCommand()
{
    static const QByteArray bytes("\x00", 1);
    return bytes;
}

const QByteArray &readIdCommand()
{
    static const QByteArray bytes("\x19\x00", 2);
    return bytes;
}

const QByteArray &readTxFrequencyCommand()
{
    static const QByteArray bytes("\x1C\x03", 2);
    return bytes;
}

const QByteArray &readTransmitStateCommand()
{
    static const QByteArray bytes("\x1C\x00", 2);
    return bytes;
}

const QByteArray &splitCommand()
{
    static const QByteArray bytes("\x0F", 1);
    return bytes;
}

constexpr char kVfoFrequencyCommand = char(0x25);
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

const QByteArray &transceiveSettingCommand()
{
    static const QByteArray bytes(entryOf(CivCodec::Command::ReadTransceiveSetting).bytes());
    return bytes;
}

} // namespace

CivCodec::CivCodec(quint8 radio, quint8 controller)
    : m_radioAddress(1, char(radio))
    , m_controllerAddress(1, char(controller))
    , m_frameOverhead(m_controllerAddress.size() + endMarker().size() + m_radioAddress.size()
                      + preamble().size())
    , m_okReply(reply(QByteArray(1, kOkCode), {}))
    , m_readFrequencyRequest(request(readFrequencyCommand(), {}))
    , m_readTxFrequencyRequest(request(readTxFrequencyCommand(), {}))
    , m_readIdRequest(request(readIdCommand(), {}))
    , m_readTransmitStateRequest(request(readTransmitStateCommand(), {}))
    , m_readSplitRequest(request(splitCommand(), {}))
    , m_nakReply(reply(QByteArray(1, kNakCode), {}))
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

// Reports first: the knob sends most of what arrives.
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

    // A frequency whose digits are no number is no report and no answer: Unknown, below.
    if (const int hz = transceiveFrequency(frame); hz != -1)
        return {Kind::Report, hz};
    if (const int hz = frequencyReply(frame); hz != -1)
        return {Kind::OperatingFrequency, hz};
    if (frame == m_okReply)
        return {Kind::Ok, -1};
    if (frame == m_nakReply)
        return {Kind::Nak, -1};
    if (const int hz = txFrequencyReply(frame); hz != -1)
        return {Kind::TxFrequency, hz};
    if (const int on = transmitStateReply(frame); on != -1)
        return {Kind::TransmitState, on};
    // FE FE E0 A4 25 <00|01> <frequency> FD: a VFO read by itself.
    for (const Command read : {Command::ReadSelectedFrequency, Command::ReadUnselectedFrequency}) {
        const CivCommands::Entry &entry = entryOf(read);
        if (destination != m_controllerAddress.at(0))
            break;
        if (const int hz = frequencyOf(frame, entry.bytes()); hz != -1)
            return {entry.answer, hz};
    }
    if (const int on = splitReply(frame); on != -1)
        return {Kind::Split, on};
    if (const int mode = modeReply(frame); mode != -1)
        return {Kind::Mode, mode};
    if (matches(frame, readIdCommand(), 1) && destination == m_controllerAddress.at(0))
        return {Kind::Identity, quint8(frame.at(kCommandOffset + readIdCommand().size()))};
    if (destination == m_controllerAddress.at(0)
        && matches(frame, entryOf(Command::ReadDataMode).bytes(), 2)) {
        const int data = quint8(frame.at(kCommandOffset + 2));
        const int filter = quint8(frame.at(kCommandOffset + 3));
        // Off, the filter byte is 00 and means nothing; on, it names the filter, 1 to 3.
        if (data <= 3 && filter <= 3 && (data == 0 || filter >= 1))
            return {Kind::DataMode, data == 0 ? 0 : data * 256 + filter};
    }
    if (destination == m_controllerAddress.at(0)
        && matches(frame, entryOf(Command::ReadFilterWidth).bytes(), 1)) {
        const qint64 index = Bcd::digits(frame.mid(kCommandOffset + 2, 1));
        if (index >= 0 && index <= 49)
            return {Kind::FilterWidth, int(index)};
    }
    const CivCommands::Entry &position = entryOf(Command::ReadPosition);
    if (destination == m_controllerAddress.at(0)
        && matches(frame, position.bytes(), kPositionBytes)) {
        Message message {Kind::Position, 1};
        message.position = placeFrom(frame.mid(kCommandOffset + position.size, kPositionBytes));
        if (message.position)
            return message;
    }
    if (matches(frame, transceiveSettingCommand(), 1)
        && destination == m_controllerAddress.at(0)) {
        const char setting = frame.at(kCommandOffset + transceiveSettingCommand().size());
        if (setting == kOn || setting == kOff)
            return {Kind::TransceiveSetting, setting == kOn ? 1 : 0};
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

QByteArray CivCodec::setVfoFrequencyRequest(int hz, quint8 vfo) const
{
    const char command[] = {kVfoFrequencyCommand, char(vfo)};
    return request(QByteArray::fromRawData(command, sizeof command), encodeFrequency(hz));
}

QByteArray CivCodec::setOperatingFrequencyRequest(int hz) const
{
    return request(QByteArray(1, 0x05), encodeFrequency(hz));
}

// FE FE E0 A4 04 <mode> <filter> FD, to this controller only.
int CivCodec::modeReply(const QByteArray &frame) const
{
    if (!matches(frame, QByteArray(1, 0x04), 2)
        || frame.at(kAddressOffset) != m_controllerAddress.at(0))
        return -1;
    const auto mode = quint8(frame.at(kCommandOffset + 1));
    const auto filter = quint8(frame.at(kCommandOffset + 2));
    return filter >= 1 && filter <= 3 ? mode << 8 | filter : -1;
}

bool CivCodec::matches(const QByteArray &frame, const QByteArray &command, quint8 dataLength) const
{
    const int expectedSize = m_frameOverhead + dataLength + command.size();
    if (frame.size() != expectedSize || !frame.startsWith(preamble())
        || !frame.endsWith(endMarker()))
        return false;

    // Answers come to us; unsolicited reports go to everybody. Either way, from the radio.
    const char destination = frame.at(kAddressOffset);
    if ((destination != m_controllerAddress.at(0) && destination != kBroadcastAddress)
        || frame.at(kAddressOffset + 1) != m_radioAddress.at(0))
        return false;

    return std::memcmp(frame.constData() + kCommandOffset, command.constData(),
                       size_t(command.size()))
            == 0;
}

int CivCodec::frequencyOf(const QByteArray &frame, const QByteArray &command) const
{
    if (!matches(frame, command, kFrequencyBytes))
        return -1;
    return Bcd::decodeFrequency(frame.constData() + kCommandOffset + command.size());
}

int CivCodec::frequencyReply(const QByteArray &frame) const
{
    return frequencyOf(frame, readFrequencyCommand());
}

int CivCodec::transceiveFrequency(const QByteArray &frame) const
{
    return frequencyOf(frame, transceiveCommand());
}

int CivCodec::txFrequencyReply(const QByteArray &frame) const
{
    return frequencyOf(frame, readTxFrequencyCommand());
}

// FE FE E0 A4 1C 00 <00|01> FD
int CivCodec::transmitStateReply(const QByteArray &frame) const
{
    if (!matches(frame, readTransmitStateCommand(), 1)
        || frame.at(kAddressOffset) != m_controllerAddress.at(0))
        return -1;
    const char state = frame.at(kCommandOffset + readTransmitStateCommand().size());
    return state == kOn ? 1 : state == kOff ? 0 : -1;
}

// FE FE E0 A4 0F <setting> FD
int CivCodec::splitReply(const QByteArray &frame) const
{
    if (!matches(frame, splitCommand(), 1) || frame.at(kAddressOffset) != m_controllerAddress.at(0))
        return -1;
    switch (frame.at(kCommandOffset + splitCommand().size())) {
    case kOn:
        return 1;
    case kOff:
    case kSimplex:
    case kDuplexMinus:
    case kDuplexPlus:
        return 0;
    default:
        return -1;
    }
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "civcodec.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Frame: FE FE <to> <from> <command> [<sub-command>] [data] FD. No escaping, no checksum.
constexpr char kPreambleByte = char(0xFE);
constexpr char kEndMarker = char(0xFD);
constexpr char kBroadcastAddress = char(0x00);
constexpr char kOkCode = char(0xFB);
constexpr char kNakCode = char(0xFA);

constexpr int kAddressOffset = 2;
constexpr int kCommandOffset = 4;
constexpr int kFrequencyBytes = 5;
constexpr int kMaxFrequency = 999'999'999;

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

// Five BCD bytes, least significant pair first, as a frequency in Hz, or -1 (decodeFrequency).
int decodeBcd(const char *bytes)
{
    qint64 hz = 0;
    for (int i = kFrequencyBytes - 1; i >= 0; --i) {
        const auto byte = quint8(bytes[i]);
        const int high = byte >> 4;
        const int low = byte & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        hz = hz * 100 + high * 10 + low;
    }
    return hz > std::numeric_limits<qint32>::max() ? -1 : int(hz);
}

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

// The questions, their bytes and what answers them.
struct CommandEntry
{
    CivCodec::Command command;
    const char *bytes;
    int size;
    Payload payload;
    CivCodec::Kind answer;
};
constexpr CommandEntry kCommands[] = {
        {CivCodec::Command::ReadOperatingFrequency, "\x03", 1, Payload::None,
         CivCodec::Kind::OperatingFrequency},
        {CivCodec::Command::SetOperatingFrequency, "\x05", 1, Payload::Frequency, CivCodec::Kind::Ok},
        {CivCodec::Command::SetUnselectedFrequency, "\x25\x01", 2, Payload::Frequency, CivCodec::Kind::Ok},
        {CivCodec::Command::ReadTxFrequency, "\x1C\x03", 2, Payload::None, CivCodec::Kind::TxFrequency},
        {CivCodec::Command::ReadSelectedFrequency, "\x25\x00", 2, Payload::None,
         CivCodec::Kind::SelectedFrequency},
        {CivCodec::Command::ReadUnselectedFrequency, "\x25\x01", 2, Payload::None,
         CivCodec::Kind::UnselectedFrequency},
        {CivCodec::Command::ReadTransmitState, "\x1C\x00", 2, Payload::None,
         CivCodec::Kind::TransmitState},
        {CivCodec::Command::ReadSplit, "\x0F", 1, Payload::None, CivCodec::Kind::Split},
        {CivCodec::Command::ReadMode, "\x04", 1, Payload::None, CivCodec::Kind::Mode},
        {CivCodec::Command::ReadIdentity, "\x19\x00", 2, Payload::None, CivCodec::Kind::Identity},
        {CivCodec::Command::ReadTransceiveSetting, "\x1A\x05\x01\x31", 4, Payload::None,
         CivCodec::Kind::TransceiveSetting},
        {CivCodec::Command::SetMode, "\x06", 1, Payload::Mode, CivCodec::Kind::Ok},
        {CivCodec::Command::SetUnselectedMode, "\x26\x01", 2, Payload::ModeWithData,
         CivCodec::Kind::Ok},
        {CivCodec::Command::SetSelectedMode, "\x26\x00", 2, Payload::ModeWithData,
         CivCodec::Kind::Ok},
        {CivCodec::Command::SetRepeaterTone, "\x1B\x00", 2, Payload::Tone, CivCodec::Kind::Ok},
        {CivCodec::Command::SetToneEncoder, "\x16\x42", 2, Payload::Switch, CivCodec::Kind::Ok},
        {CivCodec::Command::SetToneSquelch, "\x16\x43", 2, Payload::Switch, CivCodec::Kind::Ok},
        {CivCodec::Command::ExchangeVfos, "\x07\xB0", 2, Payload::None, CivCodec::Kind::Ok},
        {CivCodec::Command::ReadPosition, "\x23\x00", 2, Payload::None, CivCodec::Kind::Position},
        {CivCodec::Command::SetTransmitState, "\x1C\x00", 2, Payload::Switch, CivCodec::Kind::Ok},
        {CivCodec::Command::SetSplit, "\x0F", 1, Payload::Switch, CivCodec::Kind::Ok},
        {CivCodec::Command::ReadDataMode, "\x1A\x06", 2, Payload::None, CivCodec::Kind::DataMode},
        {CivCodec::Command::ReadFilterWidth, "\x1A\x03", 2, Payload::None,
         CivCodec::Kind::FilterWidth},
        {CivCodec::Command::SetDataMode, "\x1A\x06", 2, Payload::DataMode, CivCodec::Kind::Ok},
        {CivCodec::Command::SetFilterWidth, "\x1A\x03", 2, Payload::Index, CivCodec::Kind::Ok},
};

const CommandEntry &entryOf(CivCodec::Command command)
{
    for (const CommandEntry &entry : kCommands) {
        if (entry.command == command)
            return entry;
    }
    Q_UNREACHABLE();
}

// The answer to 23 00, 27 bytes of BCD: latitude DD MM.MMMM and 01 for north; longitude
// DDD MM.MMMM and 01 for east; altitude in tenths of a metre and 01 for below sea level; then
// course, speed, date and time, not used here. (The layout as the IC-705 and IC-905 send it,
// documented by K7MDL's CI-V decoders; Hamlib has no such command to check it against.)
constexpr int kPositionBytes = 27;

// The BCD digits of `bytes` as a number, or -1 when one is no decimal digit.
qint64 bcdDigits(const QByteArray &bytes)
{
    qint64 value = 0;
    for (const char byte : bytes) {
        const int high = quint8(byte) >> 4;
        const int low = byte & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        value = value * 100 + high * 10 + low;
    }
    return value;
}

std::optional<CivCodec::Message::Place> placeFrom(const QByteArray &data)
{
    if (data.size() != kPositionBytes)
        return std::nullopt;
    const qint64 lat = bcdDigits(data.mid(0, 4)); // DDMMmmmm
    const qint64 lon = bcdDigits(data.mid(5, 5)); // 0DDDMMmmmm
    const qint64 alt = bcdDigits(data.mid(11, 3)); // tenths of a metre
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
                                     (below == 0x01 ? -1 : 1) * double(alt) / 10};
}

const QByteArray &transceiveSettingCommand()
{
    const CommandEntry &entry = entryOf(CivCodec::Command::ReadTransceiveSetting);
    static const QByteArray bytes(entry.bytes, entry.size);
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
    const CommandEntry &entry = entryOf(command);
    QByteArray data;
    switch (entry.payload) {
    case Payload::None:
        break;
    case Payload::Frequency:
        if (value < 0 || value > kMaxFrequency)
            return {};
        data = encodeFrequency(value);
        break;
    case Payload::Mode:
    case Payload::ModeWithData: {
        const int mode = value / 256;
        const int filter = value % 256;
        if (value < 0 || mode > 0x17 || filter < 1 || filter > 3)
            return {};
        data.append(char(mode));
        if (entry.payload == Payload::ModeWithData)
            data.append(kOff);
        data.append(char(filter));
        break;
    }
    case Payload::Tone:
        if (value < 1 || value > 9999)
            return {};
        for (const int pair : {value / 10000, value / 100 % 100, value % 100})
            data.append(char((pair / 10) << 4 | pair % 10));
        break;
    case Payload::Switch:
        if (value != 0 && value != 1)
            return {};
        data.append(value == 1 ? kOn : kOff);
        break;
    case Payload::DataMode: {
        const int mode = value / 256;
        const int filter = value % 256;
        if (value < 0 || mode > 3 || filter > 3 || (mode != 0 && filter == 0)
            || (mode == 0 && filter != 0))
            return {};
        data.append(char(mode)).append(char(filter));
        break;
    }
    case Payload::Index:
        if (value < 0 || value > 49)
            return {};
        data.append(char((value / 10) << 4 | value % 10));
        break;
    }
    return request(QByteArray::fromRawData(entry.bytes, entry.size), data);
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
        const CommandEntry &entry = entryOf(read);
        if (destination != m_controllerAddress.at(0))
            break;
        if (const int hz = frequencyOf(frame, QByteArray::fromRawData(entry.bytes, entry.size));
            hz != -1)
            return {entry.answer, hz};
    }
    if (const int on = splitReply(frame); on != -1)
        return {Kind::Split, on};
    if (const int mode = modeReply(frame); mode != -1)
        return {Kind::Mode, mode};
    if (matches(frame, readIdCommand(), 1) && destination == m_controllerAddress.at(0))
        return {Kind::Identity, quint8(frame.at(kCommandOffset + readIdCommand().size()))};
    const CommandEntry &dataMode = entryOf(Command::ReadDataMode);
    if (destination == m_controllerAddress.at(0)
        && matches(frame, QByteArray::fromRawData(dataMode.bytes, dataMode.size), 2)) {
        const int data = quint8(frame.at(kCommandOffset + 2));
        const int filter = quint8(frame.at(kCommandOffset + 3));
        // Off, the filter byte is 00; on, it names the filter, 1 to 3.
        if (data <= 3 && filter <= 3 && (data == 0 || filter >= 1))
            return {Kind::DataMode, data * 256 + filter};
    }
    const CommandEntry &width = entryOf(Command::ReadFilterWidth);
    if (destination == m_controllerAddress.at(0)
        && matches(frame, QByteArray::fromRawData(width.bytes, width.size), 1)) {
        const qint64 index = bcdDigits(frame.mid(kCommandOffset + 2, 1));
        if (index >= 0 && index <= 49)
            return {Kind::FilterWidth, int(index)};
    }
    const CommandEntry &position = entryOf(Command::ReadPosition);
    if (destination == m_controllerAddress.at(0)
        && matches(frame, QByteArray::fromRawData(position.bytes, position.size), kPositionBytes)) {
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
    return decodeBcd(frame.constData() + kCommandOffset + command.size());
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

// Five bytes of packed BCD, least significant digit pair first: 145,800,000 Hz is
// 00 00 80 45 01 (byte 0 holds tens of hertz and hertz, byte 4 gigahertz and hundreds of
// megahertz). A frequency the radio cannot have encodes as five zero bytes.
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
    QByteArray bcd(kFrequencyBytes, '\0');
    if (hz < 0 || hz > kMaxFrequency)
        return bcd;
    for (int i = 0; i < kFrequencyBytes; ++i) {
        const int pair = hz % 100;
        hz /= 100;
        bcd[i] = char(((pair / 10) << 4) | (pair % 10));
    }
    return bcd;
}

// The inverse of encodeFrequency. A nibble above 9 is not a digit, and ten digits can exceed
// what a frequency in Hz may be here (a signed 32-bit value): both give -1, no frequency,
// rather than a made-up one the controller would retune the transmitter to.
int CivCodec::decodeFrequency(const QByteArray &data)
{
    return data.size() == kFrequencyBytes ? decodeBcd(data.constData()) : -1;
}

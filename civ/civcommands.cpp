// SPDX-License-Identifier: GPL-3.0-or-later
#include "civcommands.h"

#include "bcd.h"
#include "ic705modes.h"

namespace CivCommands {
namespace {
using Command = CivCodec::Command;
using Kind = CivCodec::Kind;

constexpr char kOff = 0x00;
constexpr char kOn = 0x01;

constexpr Entry kCommands[] = {
        {Command::ReadOperatingFrequency, "\x03", 1, Payload::None, Kind::OperatingFrequency},
        {Command::SetOperatingFrequency, "\x05", 1, Payload::Frequency, Kind::Ok},
        {Command::SetUnselectedFrequency, "\x25\x01", 2, Payload::Frequency, Kind::Ok},
        {Command::SetSelectedFrequency, "\x25\x00", 2, Payload::Frequency, Kind::Ok},
        {Command::ReadTxFrequency, "\x1C\x03", 2, Payload::None, Kind::TxFrequency},
        {Command::ReadSelectedFrequency, "\x25\x00", 2, Payload::None, Kind::SelectedFrequency},
        {Command::ReadUnselectedFrequency, "\x25\x01", 2, Payload::None, Kind::UnselectedFrequency},
        {Command::ReadTransmitState, "\x1C\x00", 2, Payload::None, Kind::TransmitState},
        {Command::ReadSplit, "\x0F", 1, Payload::None, Kind::Split},
        {Command::ReadMode, "\x04", 1, Payload::None, Kind::Mode},
        {Command::ReadIdentity, "\x19\x00", 2, Payload::None, Kind::Identity},
        {Command::ReadTransceiveSetting, "\x1A\x05\x01\x31", 4, Payload::None,
         Kind::TransceiveSetting},
        {Command::SetMode, "\x06", 1, Payload::Mode, Kind::Ok},
        {Command::SetUnselectedMode, "\x26\x01", 2, Payload::ModeWithData, Kind::Ok},
        {Command::SetSelectedMode, "\x26\x00", 2, Payload::ModeWithData, Kind::Ok},
        {Command::SetRepeaterTone, "\x1B\x00", 2, Payload::Tone, Kind::Ok},
        {Command::SetToneEncoder, "\x16\x42", 2, Payload::Switch, Kind::Ok},
        {Command::SetToneSquelch, "\x16\x43", 2, Payload::Switch, Kind::Ok},
        {Command::ExchangeVfos, "\x07\xB0", 2, Payload::None, Kind::Ok},
        {Command::ReadPosition, "\x23\x00", 2, Payload::None, Kind::Position},
        {Command::SetTransmitState, "\x1C\x00", 2, Payload::Switch, Kind::Ok},
        {Command::SetSplit, "\x0F", 1, Payload::Switch, Kind::Ok},
        {Command::ReadDataMode, "\x1A\x06", 2, Payload::None, Kind::DataMode},
        {Command::ReadFilterWidth, "\x1A\x03", 2, Payload::None, Kind::FilterWidth},
        {Command::SetDataMode, "\x1A\x06", 2, Payload::DataMode, Kind::Ok},
        {Command::SetFilterWidth, "\x1A\x03", 2, Payload::Index, Kind::Ok},
};
} // namespace

const Entry &entryOf(Command command)
{
    for (const Entry &entry : kCommands) {
        if (entry.command == command)
            return entry;
    }
    Q_UNREACHABLE();
}

std::optional<QByteArray> payloadFor(const Entry &entry, int value)
{
    QByteArray data;
    switch (entry.payload) {
    case Payload::None:
        break;
    case Payload::Frequency:
        if (value < 0 || value > Bcd::kMaxFrequency)
            return std::nullopt;
        data = Bcd::encodeFrequency(value);
        break;
    case Payload::Mode:
    case Payload::ModeWithData: {
        // 26 00 and 26 01 carry the data mode too (CivCodec::kDataOn); 06 has none.
        const bool dataOn = entry.payload == Payload::ModeWithData && value >= CivCodec::kDataOn;
        const int rest = dataOn ? value - CivCodec::kDataOn : value;
        const int mode = rest / 256;
        const int filter = rest % 256;
        // Only a mode the IC-705 has: any other byte is a frame it would not know.
        if (rest < 0 || !Ic705Modes::find(mode) || filter < 1 || filter > 3)
            return std::nullopt;
        data.append(char(mode));
        if (entry.payload == Payload::ModeWithData)
            data.append(dataOn ? kOn : kOff);
        data.append(char(filter));
        break;
    }
    case Payload::Tone:
        if (value < 1 || value > 9999)
            return std::nullopt;
        for (const int pair : {value / 10000, value / 100 % 100, value % 100})
            data.append(Bcd::byteOf(pair));
        break;
    case Payload::Switch:
        if (value != 0 && value != 1)
            return std::nullopt;
        data.append(value == 1 ? kOn : kOff);
        break;
    case Payload::DataMode: {
        const int mode = value / 256;
        const int filter = value % 256;
        if (value < 0 || mode > 3 || filter > 3 || (mode != 0 && filter == 0)
            || (mode == 0 && filter != 0))
            return std::nullopt;
        data.append(char(mode)).append(char(filter));
        break;
    }
    case Payload::Index:
        if (value < 0 || value > 49)
            return std::nullopt;
        data.append(Bcd::byteOf(value));
        break;
    }
    return data;
}

} // namespace CivCommands

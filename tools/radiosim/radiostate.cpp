#include "radiostate.h"

namespace {
constexpr int kAddressOffset = 2;
constexpr char kRadioAddress = char(0xA4);
constexpr char kBroadcastAddress = char(0x00);
constexpr char kControllerAddress = char(0xE0);
constexpr int kFrequencyBytes = 5;

constexpr char kSetOperatingFrequency = 0x05;
constexpr char kReadOperatingFrequency = 0x03;
constexpr char kVfoFrequency = 0x25;
constexpr char kReadId = 0x19;
constexpr char kTxFrequency = 0x1C;
constexpr char kNak = char(0xFA);
} // namespace

RadioState::RadioState(int selectedHz, int unselectedHz, bool split)
    : selected(selectedHz)
    , unselected(unselectedHz)
    , split(split)
{ }

QByteArray RadioState::nak() const
{
    return codec.reply(QByteArray(1, kNak), {});
}

QByteArray RadioState::tune(int hz)
{
    if (hz == selected)
        return {};
    selected = hz;
    // FE FE 00 A4 00 <frequency> FD: to everybody, from the radio.
    QByteArray frame = codec.reply(QByteArray(1, 0x00), CivCodec::encodeFrequency(hz));
    frame[kAddressOffset] = kBroadcastAddress;
    return frame;
}

QByteArrayList RadioState::handle(const QByteArray &frame)
{
    // FE FE A4 <from> <command> ... FD
    if (frame.size() < 6 || frame.at(kAddressOffset) != kRadioAddress)
        return {};
    if (frame.at(kAddressOffset + 1) != kControllerAddress)
        return {nak()};
    const QByteArray body = frame.mid(4, frame.size() - 5);
    const char command = body.at(0);
    const QByteArray rest = body.mid(1);

    if (command == kReadId && rest == QByteArray(1, 0x00))
        return {codec.idReply()};
    if (command == kReadOperatingFrequency && rest.isEmpty())
        return {codec.reply(body, CivCodec::encodeFrequency(selected))};
    if (command == kTxFrequency && rest == QByteArray(1, 0x03))
        return {codec.reply(body, CivCodec::encodeFrequency(split ? unselected : selected))};
    if (command == kSetOperatingFrequency && rest.size() == kFrequencyBytes) {
        const int hz = CivCodec::decodeFrequency(rest);
        if (hz < 0)
            return {nak()};
        const QByteArray transceive = tune(hz);
        return transceive.isEmpty() ? QByteArrayList {codec.okReply()}
                                    : QByteArrayList {codec.okReply(), transceive};
    }
    if (command == kVfoFrequency && (rest.startsWith('\x00') || rest.startsWith('\x01'))) {
        const bool unselectedVfo = rest.at(0) == 0x01;
        const QByteArray data = rest.mid(1);
        if (data.isEmpty()) {
            return {codec.reply(body,
                                CivCodec::encodeFrequency(unselectedVfo ? unselected : selected))};
        }
        const int hz = data.size() == kFrequencyBytes ? CivCodec::decodeFrequency(data) : -1;
        if (hz < 0)
            return {nak()};
        if (unselectedVfo) {
            unselected = hz;
            return {codec.okReply()};
        }
        const QByteArray transceive = tune(hz);
        return transceive.isEmpty() ? QByteArrayList {codec.okReply()}
                                    : QByteArrayList {codec.okReply(), transceive};
    }
    return {nak()};
}

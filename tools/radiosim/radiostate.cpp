// SPDX-License-Identifier: GPL-3.0-or-later
#include "radiostate.h"

#include "radioframe.h"

#include <QDateTime>

#include <cmath>

using namespace RadioFrame;

namespace {
// Offsets count from the first FE, so the byte between the two, at 3, is the sender. handle()
// relies on them to cut the body out of a frame.
constexpr int kAddressOffset = 2;
constexpr int kBodyOffset = 4;
constexpr int kShortestFrame = 6; // FE FE to from command FD

constexpr char kTransceive = 0x00;
constexpr char kTransceiveMode = 0x01;
constexpr char kReadOperatingFrequency = 0x03;
constexpr char kReadMode = 0x04;
constexpr char kSetOperatingFrequency = 0x05;
constexpr char kSetMode = 0x06;
constexpr char kSelectVfo = 0x07;
constexpr char kSplit = 0x0F;
constexpr char kReadId = 0x19;
constexpr char kTransmitter = 0x1C;
constexpr char kVfoFrequency = 0x25;
constexpr char kVfoMode = 0x26;
constexpr char kTone = 0x1B;
constexpr char kPosition = 0x23;
constexpr char kFunction = 0x16;
constexpr char kSubRepeaterTone = 0x00;
constexpr char kSubToneOn = 0x42;
constexpr char kSubToneSquelch = 0x43;
constexpr char kSettings = 0x1A;
// What follows 1A in the body. handle() tells a read from a set by length: these three bytes alone
// read the setting, one more byte sets it.
const QByteArray kTransceiveSetting("\x05\x01\x31", 3);
constexpr char kDataOff = 0x00;

constexpr char kSubTransmitState = 0x00;
constexpr char kSubTransmitFrequency = 0x03;
constexpr char kVfoA = 0x00;
constexpr char kVfoB = 0x01;
constexpr char kExchangeVfos = char(0xB0);
constexpr char kOff = 0x00;
constexpr char kOn = 0x01;
constexpr int kFrequencyBytes = 5;

// Takes the length from the list, so a 00 byte such as kVfoA or kOff is kept; building from a C
// string would stop at it.
QByteArray bytes(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), int(list.size()));
}
} // namespace

RadioState::RadioState(int receiveHz, int transmitHz, bool split)
    : vfoA(receiveHz)
    , vfoB(transmitHz)
    , split(split)
{ }

bool RadioState::inCoverage(qint64 hz)
{
    // Takes 64 bits because five BCD bytes can spell 9,999,999,999, more than an int holds. Both
    // limits of each range are included, and everything between 200 and 400 MHz is out.
    return (hz >= 30'000 && hz <= 199'999'999) || (hz >= 400'000'000 && hz <= 470'000'000);
}

RadioState::Vfo RadioState::operatingVfo() const
{
    // Worked out on each call rather than stored, so keying or switching split changes the answer
    // without moving a frequency. With A selected, split on and the transmitter keyed, a swapping
    // radio gives B; unkeyed, or with split off, it gives A.
    return transmitting && split && swapsWhenKeyed ? other(selected) : selected;
}

QByteArray RadioState::reply(const QByteArray &body) const
{
    return make(kController, address, body);
}

QByteArray RadioState::report(const QByteArray &body) const
{
    // Sent to the broadcast address because no controller asked for it, while reply() addresses
    // the controller.
    return make(kBroadcast, address, body);
}

QByteArrayList RadioState::announceOperating(bool withMode) const
{
    // Reads the state as it stands, so callers make their change first and call this afterwards.
    // With Transceive off the change still holds; only the frames are left out.
    if (!transceive)
        return {};
    QByteArrayList frames {report(QByteArray(1, kTransceive) + bcd(operatingFrequency()))};
    if (withMode)
        frames.append(report(bytes({kTransceiveMode, settings(operatingVfo()).mode,
                                    settings(operatingVfo()).filter})));
    return frames;
}

QByteArrayList RadioState::tune(int hz)
{
    // A knob that ends where it started sends nothing. refusingSets is not consulted here: it bars
    // sets over CI-V, not the front panel.
    if (hz == operatingFrequency())
        return {};
    setFrequency(operatingVfo(), hz);
    return announceOperating(false);
}

QByteArrayList RadioState::swapVfos()
{
    // Only the selection moves; each VFO keeps its own frequency and settings. The mode goes out
    // too, since the other VFO may be on a different one.
    selected = other(selected);
    return announceOperating(true);
}

QByteArrayList RadioState::changeBand(int hz)
{
    // Unlike tune(), this reports even when the frequency stays the same.
    setFrequency(operatingVfo(), hz);
    return announceOperating(true);
}

QByteArrayList RadioState::setTransmitting(bool on)
{
    // Keying a radio that is already keyed does nothing, so a repeated command brings no second
    // report.
    if (on == transmitting)
        return {};
    // Must change before the announcement: operatingVfo() depends on it, so in split on a swapping
    // radio keying reports the transmit frequency and unkeying the receive frequency.
    transmitting = on;
    return announcingPtt ? announceOperating(false) : QByteArrayList {};
}

// Sets `vfo` from five BCD bytes. Setting the operating VFO is announced like a turn of the
// knob: the radio tells every controller its operating frequency changed.
QByteArrayList RadioState::set(Vfo vfo, const QByteArray &data)
{
    const qint64 hz = fromBcd(data);
    // The range check comes before the value is narrowed to int, which then always fits.
    if (refusingSets || !inCoverage(hz))
        return {refuse()};
    // Decided before the frequency is stored; afterwards the old and new values would be equal and
    // no change would be seen. Setting the other VFO, or the same value again, brings only the
    // acknowledgement.
    const bool announce = vfo == operatingVfo() && hz != frequency(vfo);
    setFrequency(vfo, int(hz));
    QByteArrayList frames {ack()};
    if (announce)
        frames += announceOperating(false);
    return frames;
}

// Builds the fields in their fixed order: 4+1 bytes of latitude, 5+1 of longitude, 3+1 of
// altitude, 2 of course, 3 of speed, 4 of date and 3 of time, 27 in all. A change to one digit
// count shifts every field after it.
QByteArray RadioState::positionAnswer() const
{
    // Decimal digits, two to a byte, most significant first.
    const auto digits = [](qint64 value, int count) {
        // Pads with zeros on the left but never shortens, so a value must not be negative or have
        // more than `count` digits, and `count` must be even. The year 2024 in four digits becomes
        // the bytes 20 24.
        QByteArray text = QByteArray::number(value).rightJustified(count, '0');
        QByteArray packed;
        for (int i = 0; i < count; i += 2)
            packed.append(char((text.at(i) - '0') << 4 | (text.at(i + 1) - '0')));
        return packed;
    };
    const auto degreesMinutes = [](double degrees) {
        const double magnitude = std::fabs(degrees);
        const qint64 whole = qint64(magnitude);
        // Puts the degrees in front of six digits of minutes, four of them decimals: 48.5 degrees
        // gives 48,000,000 + 300,000 = 48,300,000, sent as 48 30 00 00.
        return whole * 1'000'000 + std::llround((magnitude - double(whole)) * 60 * 10'000);
    };
    // The offset is added before date and time are taken apart, so a clock running ahead past
    // midnight changes the date as well.
    const QDateTime now = QDateTime::currentDateTimeUtc().addMSecs(gpsAheadMs);
    QByteArray data = digits(degreesMinutes(position.latitude), 8);
    // The digits carry only the magnitude, so the hemisphere needs its own byte. Zero counts as
    // north, and likewise as east below.
    data.append(position.latitude >= 0 ? kOn : kOff);
    data.append(digits(degreesMinutes(position.longitude), 10));
    data.append(position.longitude >= 0 ? kOn : kOff);
    // 123.4 m becomes 1234 and is sent as 00 12 34.
    data.append(digits(std::llround(std::fabs(position.altitude) * 10), 6));
    data.append(position.altitude < 0 ? kOn : kOff);
    data.append(digits(0, 4)); // course
    data.append(digits(0, 6)); // speed
    data.append(digits(now.date().year(), 4) + digits(now.date().month(), 2)
                + digits(now.date().day(), 2));
    data.append(digits(now.time().hour(), 2) + digits(now.time().minute(), 2)
                + digits(now.time().second(), 2));
    return data;
}

// 1B 00 and 16 42/43, read or set, on the operating VFO.
QByteArrayList RadioState::setTone(char command, const QByteArray &rest)
{
    Settings &vfo = operating();
    // Needs at least one byte in `rest`; handle() checks that before it calls.
    const char sub = rest.at(0);
    const QByteArray data = rest.mid(1);
    if (command == kTone && sub == kSubRepeaterTone) {
        if (data.isEmpty()) {
            // Two digits to a byte, highest first: 885, which is 88.5 Hz, goes out as 00 08 85.
            const int t = vfo.toneDecihertz;
            return {reply(bytes({kTone, sub, char(t / 10000), char((t / 1000 % 10) << 4 | t / 100 % 10),
                                 char((t / 10 % 10) << 4 | t % 10)}))};
        }
        int tenths = 0;
        // Each byte adds two decimal digits: 00 08 85 runs through 0 and 8 to 885. A half-byte
        // above 9 is no decimal digit and refuses the whole set.
        for (const char byte : data) {
            const int high = quint8(byte) >> 4, low = byte & 0x0F;
            if (high > 9 || low > 9)
                return {refuse()};
            tenths = tenths * 100 + high * 10 + low;
        }
        // Tones from 67.0 to 254.1 Hz are taken, both ends included.
        if (data.size() != 3 || tenths < 670 || tenths > 2541 || refusingSets)
            return {refuse()};
        vfo.toneDecihertz = tenths;
        return {ack()};
    }
    if (command == kFunction && (sub == kSubToneOn || sub == kSubToneSquelch)) {
        // A reference to the chosen flag, so the read and the set below serve both commands.
        bool &flag = sub == kSubToneOn ? vfo.toneOn : vfo.toneSquelch;
        if (data.isEmpty())
            return {reply(bytes({kFunction, sub, flag ? kOn : kOff}))};
        if (data.size() != 1 || (data.at(0) != kOn && data.at(0) != kOff) || refusingSets)
            return {refuse()};
        flag = data.at(0) == kOn;
        return {ack()};
    }
    return {refuse()};
}

QByteArrayList RadioState::handle(const QByteArray &frame)
{
    // A frame too short to hold an address counts as broadcast here, which keeps at() within
    // bounds; the length check then drops it.
    const char to = frame.size() > kAddressOffset ? frame.at(kAddressOffset) : kBroadcast;
    if (frame.size() < kShortestFrame || !frame.startsWith(bytes({kPreamble, kPreamble}))
        || !frame.endsWith(kEnd) || (to != address && to != kBroadcast))
        return {};
    // A frame for this radio from any sender but the controller address is refused, not passed
    // over in silence.
    if (frame.at(kAddressOffset + 1) != kController)
        return {refuse()};
    // Drops the four leading bytes and the closing FD. The shortest frame allowed still leaves one
    // byte, so the command can be read without another check.
    const QByteArray body = frame.mid(kBodyOffset, frame.size() - kBodyOffset - 1);
    const char command = body.at(0);
    const QByteArray rest = body.mid(1);
    const bool isSet = !rest.isEmpty();

    // A case whose data does not fit breaks out to the refusal at the end, so every command that
    // gets this far is answered.
    switch (command) {
    case kReadId:
        return rest == bytes({0x00}) ? QByteArrayList {reply(body + kRadio)}
                                     : QByteArrayList {refuse()};
    case kReadOperatingFrequency:
        if (!isSet)
            return {reply(body + bcd(operatingFrequency()))};
        break;
    case kReadMode:
        if (!isSet)
            return {reply(bytes({kReadMode, settings(operatingVfo()).mode,
                                 settings(operatingVfo()).filter}))};
        break;
    case kSetOperatingFrequency:
        if (rest.size() == kFrequencyBytes)
            return set(operatingVfo(), rest);
        break;
    case kSetMode:
        if (rest.size() == 1 || rest.size() == 2) {
            if (refusingSets)
                return {refuse()};
            operating().mode = rest.at(0);
            // The form with one byte sets the mode alone and leaves the filter as it was.
            operating().filter = rest.size() == 2 ? rest.at(1) : operating().filter;
            return {ack()};
        }
        break;
    case kSelectVfo:
        if (refusingSets)
            return {refuse()};
        if (rest == bytes({kVfoA}) || rest == bytes({kVfoB})) {
            selected = rest.at(0) == kVfoA ? Vfo::A : Vfo::B;
            return {ack()};
        }
        if (rest == bytes({kExchangeVfos})) {
            // Exchanges by moving the selection, as swapVfos() does, but answers with the
            // acknowledgement alone.
            selected = other(selected);
            return {ack()};
        }
        break;
    case kSplit:
        if (!isSet)
            return {reply(bytes({kSplit, split ? kOn : kOff}))};
        if (rest == bytes({kOff}) || rest == bytes({kOn})) {
            if (refusingSets)
                return {refuse()};
            split = rest.at(0) == kOn;
            return {ack()};
        }
        break;
    case kTransmitter:
        if (rest == bytes({kSubTransmitState}))
            return {reply(body + (transmitting ? kOn : kOff))};
        if (rest == bytes({kSubTransmitState, kOff}) || rest == bytes({kSubTransmitState, kOn})) {
            if (refusingSets)
                return {refuse()};
            setTransmitting(rest.at(1) == kOn);
            return {ack()};
        }
        if (rest == bytes({kSubTransmitFrequency}))
            return {reply(body + bcd(transmitFrequency()))};
        break;
    case kVfoFrequency:
        if (!rest.isEmpty() && (rest.at(0) == kVfoA || rest.at(0) == kVfoB)) {
            // 25 00 is the VFO the radio operates on, 25 01 the other one.
            const Vfo vfo = rest.at(0) == kVfoA ? operatingVfo() : other(operatingVfo());
            if (rest.size() == 1)
                return {reply(body + bcd(frequency(vfo)))};
            if (rest.size() == 1 + kFrequencyBytes)
                return set(vfo, rest.mid(1));
        }
        break;
    case kSettings:
        // With data mode off the filter is reported as 00, whichever filter is in use.
        if (rest == bytes({0x06}))
            return {reply(body + bytes({operating().data,
                                        operating().data ? operating().filter : kOff}))};
        // The casts matter where char is signed: a byte of 80 or more would be negative and pass
        // as being at most 3.
        if (rest.size() == 3 && rest.at(0) == 0x06 && quint8(rest.at(1)) <= 3
            && quint8(rest.at(2)) <= 3) {
            if (refusingSets)
                return {refuse()};
            operating().data = rest.at(1);
            // Switching data mode off, or sending filter 00, keeps the filter in use.
            if (rest.at(1) != kOff && rest.at(2) != kOff)
                operating().filter = rest.at(2);
            return {ack()};
        }
        if (rest == bytes({0x03}) && operating().mode != 0x05) {
            // One BCD byte: index 34 is sent as hex 34.
            const int i = operating().widthIndex;
            return {reply(body + char((i / 10) << 4 | i % 10))};
        }
        if (rest.size() == 2 && rest.at(0) == 0x03 && operating().mode != 0x05) {
            // The tens digit may reach 4 and the units digit 9, so the index runs from 0 to 49.
            const int high = quint8(rest.at(1)) >> 4, low = rest.at(1) & 0x0F;
            if (refusingSets || high > 4 || low > 9)
                return {refuse()};
            operating().widthIndex = high * 10 + low;
            return {ack()};
        }
        // 1A 05 01 31: CI-V Transceive, read or set (00 off, 01 on).
        if (rest.startsWith(kTransceiveSetting) && rest.size() == kTransceiveSetting.size())
            return {reply(body + (transceive ? kOn : kOff))};
        if (rest.startsWith(kTransceiveSetting) && rest.size() == kTransceiveSetting.size() + 1
            && (rest.back() == kOn || rest.back() == kOff)) {
            if (refusingSets)
                return {refuse()};
            transceive = rest.back() == kOn;
            return {ack()};
        }
        break;
    case kVfoMode:
        if (!rest.isEmpty() && (rest.at(0) == kVfoA || rest.at(0) == kVfoB)) {
            // 26 00 is the selected VFO, 26 01 the other one: mode, data mode (00 off, 01 to 03
            // D1 to D3) and filter, as the IC-705's CI-V reference gives command 26 and Hamlib's
            // icom backend sends it.
            Settings &vfo = settingsOf(rest.at(0) == kVfoA ? selected : other(selected));
            if (rest.size() == 1)
                return {reply(body + bytes({vfo.mode, vfo.data, vfo.filter}))};
            if (rest.size() == 4 && rest.at(2) >= kDataOff && rest.at(2) <= 0x03
                && rest.at(3) >= 1 && rest.at(3) <= 3) {
                if (refusingSets)
                    return {refuse()};
                vfo.mode = rest.at(1);
                vfo.data = rest.at(2);
                vfo.filter = rest.at(3);
                return {ack()};
            }
        }
        break;
    case kPosition:
        // Without a fix this falls through to the refusal.
        if (rest == bytes({0x00}) && hasFix)
            return {reply(body + positionAnswer())};
        break;
    case kTone:
    case kFunction:
        if (!rest.isEmpty())
            return setTone(command, rest);
        break;
    default:
        break;
    }
    return {refuse()};
}

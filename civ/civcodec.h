// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

// The one place that knows the byte layout of ICOM's CI-V protocol as the IC-705 speaks it on
// its USB serial port: it builds every frame Corvane sends and recognises every frame it
// understands. A plain value: no I/O, nothing changes after construction.
class CivCodec
{
public:
    // The IC-705's CI-V address as it leaves the factory, and the one Corvane speaks from.
    static constexpr quint8 kIc705Address = 0xA4;
    static constexpr quint8 kControllerAddress = 0xE0;

    explicit CivCodec(quint8 radio = kIc705Address, quint8 controller = kControllerAddress);

    // Every question Corvane asks the radio. Each has one frame (built by request(Command)) and
    // one kind of answer (answerTo).
    enum class Command {
        ReadOperatingFrequency, // 03
        SetOperatingFrequency, // 05 <frequency>
        SetUnselectedFrequency, // 25 01 <frequency>: the VFO that is not operated on
        SetSelectedFrequency, // 25 00 <frequency>: the selected VFO; only while keyed, once the
                              // radio has said that it is the one it transmits on
        ReadTxFrequency, // 1C 03: the frequency it would transmit on
        ReadSelectedFrequency, // 25 00: the selected VFO's frequency
        ReadUnselectedFrequency, // 25 01: the other VFO's
        ReadTransmitState, // 1C 00
        ReadSplit, // 0F
        ReadMode, // 04
        ReadIdentity, // 19 00
        ReadTransceiveSetting, // 1A 05 01 31: whether the radio reports its knob on its own
        // The sets a satellite's preset needs. Their value: a mode (modeValue()), a tone in
        // tenths of a hertz, or 1/0 for on/off.
        SetMode, // 06 <mode> <filter>: the selected VFO's mode
        SetUnselectedMode, // 26 01 <mode> <data 00|01> <filter>: the other VFO's
        SetSelectedMode, // 26 00 <mode> <data 00|01> <filter>: the selected VFO's, even while
                         // the radio transmits on the other
        SetRepeaterTone, // 1B 00 <tone, 3 BCD bytes in tenths of Hz>: the tone it sends
        SetToneEncoder, // 16 42 <00|01>: send the tone (repeater tone)
        SetToneSquelch, // 16 43 <00|01>: open only on a received tone
        ExchangeVfos, // 07 B0: A and B change places
        ReadPosition, // 23 00: where the radio's GPS says it is
        SetTransmitState, // 1C 00 <00|01>: key or un-key the transmitter
        SetSplit, // 0F <00|01>
        ReadDataMode, // 1A 06: whether the data mode (USB-D and the like) is on
        ReadFilterWidth, // 1A 03: the width of the filter in use, as ICOM's index
        SetDataMode, // 1A 06 <data 00-03> <filter>: value data * 256 + filter (0 when off)
        SetFilterWidth, // 1A 03 <index, one BCD byte>
    };

    // The IC-705's mode bytes (04, 06 and 26), as Ic705Modes lists them with their names.
    enum class Mode : quint8 {
        Lsb = 0x00,
        Usb = 0x01,
        Am = 0x02,
        Cw = 0x03,
        Rtty = 0x04,
        Fm = 0x05,
        Wfm = 0x06,
        CwReverse = 0x07,
        RttyReverse = 0x08,
        Dv = 0x17,
    };
    // A mode with its filter (1 to 3) as the value of SetMode and SetUnselectedMode.
    static constexpr int modeValue(Mode mode, int filter = 1) { return int(mode) * 256 + filter; }
    // Added to a mode value for 26 00 and 26 01: data mode D1 on (USB-D and the like).
    static constexpr int kDataOn = 0x10000;

    // What a whole frame is, as far as this controller is concerned.
    struct Message
    {
        enum class Kind {
            Foreign, // not from this radio to us or to everybody: another station's, or malformed
            Echo, // one of our own requests, come back with the radio's echo-back on
            Ok, // FB
            Nak, // FA
            Report, // 00: the radio's own report of its operating frequency; value in Hz
            OperatingFrequency, // answer to 03; value in Hz
            TxFrequency, // answer to 1C 03; value in Hz
            SelectedFrequency, // answer to 25 00; value in Hz
            UnselectedFrequency, // answer to 25 01; value in Hz
            TransmitState, // answer to 1C 00; value 1 while it transmits, else 0
            Split, // answer to 0F; value 1 for split on, else 0
            Mode, // answer to 04; value is the mode byte times 256 plus the filter
            Identity, // answer to 19 00; value is the model byte (A4 for an IC-705)
            TransceiveSetting, // answer to 1A 05 01 31; value 1 for on, 0 for off
            Position, // answer to 23 00 with a fix; value 1, the place in `position`
            DataMode, // answer to 1A 06; value is the data mode (0 off, 1 to 3) times 256
                      // plus the filter (0 with the data mode off)
            FilterWidth, // answer to 1A 03; value is ICOM's width index, 0 to 49
            Unknown, // from the radio, but nothing understood (or digits that are no number)
        };
        Message() = default;
        Message(Kind kind, int value = -1)
            : kind(kind)
            , value(value)
        { }

        Kind kind = Kind::Foreign;
        int value = -1;
        struct Place
        {
            double latitudeDeg = 0; // north positive
            double longitudeDeg = 0; // east positive
            double altitudeM = 0;
            // The GPS's UTC, to the second, as ms since 1970; -1 when the answer's date or
            // time is none.
            qint64 utcMs = -1;
        };
        std::optional<Place> position;
    };
    using Kind = Message::Kind;

    // The frame for `command`, with `value` as its data: a frequency in Hz for the frequency
    // sets. Empty when the value is not one the command can carry (a frequency over nine
    // digits, a tone outside 0.1 to 999.9 Hz, a filter other than 1 to 3): never sent.
    QByteArray request(Command command, int value = -1) const;
    // The answer that settles a question: OK for a set, the value read for a read. A NAK
    // settles any question.
    static Kind answerTo(Command command);
    Message decode(const QByteArray &frame) const;
    quint8 radioAddress() const { return quint8(m_radioAddress.at(0)); }
    // The CI-V address of the radio that sent this identity answer (FE FE E0 xx 19 00 id FD),
    // whatever address it is at; -1 when the frame is no such answer.
    static int identityAnswerFrom(const QByteArray &frame);
    // The identity request to every radio on the bus (FE FE 00 E0 19 00 FD): a radio at another
    // CI-V address than this codec's answers it from its own.
    QByteArray identityRequestToEverybody() const;
    // Whether the frame is the radio's own report to everybody (FE FE 00 <radio> ...).
    bool isUnsolicited(const QByteArray &frame) const;

    // Frames addressed radio <- controller, and the other way round.
    QByteArray request(const QByteArray &command, const QByteArray &data) const;
    QByteArray reply(const QByteArray &command, const QByteArray &data) const;

    // The fixed frames the link's discovery sends and expects, built once by the constructor.
    QByteArray readFrequencyRequest() const { return m_readFrequencyRequest; }
    QByteArray readIdRequest() const { return m_readIdRequest; }
    QByteArray idReply() const { return m_idReply; }

    static QByteArray encodeFrequency(int hz);
    static int decodeFrequency(const QByteArray &data);
    // The filter width in Hz that ICOM's index (1A 03) means in `mode`: 50 Hz steps to 500,
    // then 100 Hz steps to 3.6 kHz; 200 Hz steps in AM (Hamlib's icom_get_dsp_flt). -1 for an
    // index past the scale.
    static int filterWidthHz(Mode mode, int index);
    // The index whose width is nearest `hz` in `mode`.
    static int filterWidthIndex(Mode mode, int hz);

private:
    QByteArray frame(char destination, char source, const QByteArray &command,
                     const QByteArray &data) const;
    // Whether the frame goes from this controller to the radio: with the radio's CI-V echo-back
    // on, each request comes back once as it was sent.
    bool isRequest(const QByteArray &frame) const;

    QByteArray m_radioAddress;
    QByteArray m_controllerAddress;
    int m_frameOverhead = 0;
    QByteArray m_readFrequencyRequest;
    QByteArray m_readIdRequest;
    QByteArray m_idReply;
};

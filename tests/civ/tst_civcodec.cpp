// SPDX-License-Identifier: GPL-3.0-or-later
#include "civcodec.h"

#include <QtTest>

namespace {
// Turns spelled-out hex into the bytes of a frame. QByteArray::fromHex skips characters that are
// not hex digits, so a frame may be written with spaces between its fields, as the GPS rows do,
// and still give the same bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}
} // namespace

// Pins down CivCodec byte by byte, without a radio or a port: frames it builds are compared with
// literal bytes, and literal bytes are fed back through its decoders. Most tests are table driven,
// with one row for each case. A frame reads FE FE, receiver, sender, command, data, FD, so
// requests begin FE FE A4 E0 and the radio's answers FE FE E0 A4. Two results stand for refusal
// throughout: an empty frame when building from a command and a value, and -1 where a decoder has
// no number to give.
class TestCivCodec : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot named like a test plus _data before that test, to fill its table, and
    // then runs the test once for each row. The two names must keep matching, or the test runs
    // without its rows.
    void buildsFrames_data();
    void buildsFrames();
    void encodesFrequency_data();
    void encodesFrequency();
    void decodesFrequency_data();
    void decodesFrequency();
    void otherAddressesBuildOtherFrames();
    void buildsEveryQuestion_data();
    void buildsEveryQuestion();
    void decodesWhatAFrameIs_data();
    void decodesWhatAFrameIs();
    void widthIndexMeansHertz();
    void decodesTheGpsPosition_data();
    void decodesTheGpsPosition();
    void namesTheAddressOfAnIdentityAnswer_data();
    void namesTheAddressOfAnIdentityAnswer();

private:
    // The radio's address comes first and the controller's second. The tables depend on these two
    // values: changing either breaks the literal frames and turns answers into Foreign. It is
    // const, so no row can leave state behind for the next.
    const CivCodec codec {0xA4, 0xE0};
};

// The codec runs here, while the table is filled, and the test itself only compares the results.
// Values are streamed in the order of the addColumn calls, and their types must match the columns
// exactly.
void TestCivCodec::buildsFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("read frequency") << codec.readFrequencyRequest() << hex("fefea4e003fd");
    QTest::newRow("read id") << codec.readIdRequest() << hex("fefea4e01900fd");
    // The two addresses swap places compared with the request above, because a reply travels from
    // A4 to E0. The A4 after 19 00 is data: the model's identity, not an address.
    QTest::newRow("id reply") << codec.idReply() << hex("fefee0a41900a4fd");
    QTest::newRow("request with data")
            << codec.request(hex("05"), hex("0000804501")) << hex("fefea4e0050000804501fd");
    QTest::newRow("reply with data")
            << codec.reply(hex("03"), hex("0000804501")) << hex("fefee0a4030000804501fd");
}

void TestCivCodec::buildsFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Compared as spaced hex text, so that a failure prints both frames as readable bytes.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

// A frequency becomes five bytes of two decimal digits each, lowest pair first. 145800000 is
// padded to 0145800000, split into 01 45 80 00 00 and reversed to 00 00 80 45 01.
void TestCivCodec::encodesFrequency_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<QByteArray>("bcd");

    QTest::newRow("145.8 MHz") << 145800000 << hex("0000804501");
    QTest::newRow("435 MHz") << 435000000 << hex("0000003504");
    QTest::newRow("7.074 MHz") << 7074000 << hex("0040070700");
    // With nine different digits, a swapped nibble or byte cannot go unnoticed: 01 23 45 67 89
    // reversed is 89 67 45 23 01.
    QTest::newRow("every digit") << 123456789 << hex("8967452301");
    QTest::newRow("highest") << 999999999 << hex("9999999909");
    QTest::newRow("zero") << 0 << hex("0000000000");
    // Outside 0 to 999999999 the encoder gives five zero bytes, the same as for a real 0. A caller
    // cannot tell them apart from the bytes, so the range has to be checked before encoding, as
    // the refused rows of buildsEveryQuestion expect of request().
    QTest::newRow("negative") << -5 << hex("0000000000");
    QTest::newRow("one GHz") << 1000000000 << hex("0000000000");
    QTest::newRow("int max") << std::numeric_limits<int>::max() << hex("0000000000");
}

void TestCivCodec::encodesFrequency()
{
    QFETCH(int, hz);
    QFETCH(QByteArray, bcd);
    QCOMPARE(CivCodec::encodeFrequency(hz).toHex(' '), bcd.toHex(' '));
}

// The reverse of the encoding, but with a wider range: ten digits are accepted as long as the
// number fits an int, while the encoder stops at nine. Anything else is -1, which no frequency can
// be, so 0 remains a valid result.
void TestCivCodec::decodesFrequency_data()
{
    QTest::addColumn<QByteArray>("bcd");
    QTest::addColumn<int>("hz");

    QTest::newRow("145.8 MHz") << hex("0000804501") << 145800000;
    QTest::newRow("435.345 MHz") << hex("0050343504") << 435345000;
    QTest::newRow("every digit") << hex("8967452301") << 123456789;
    QTest::newRow("zero") << hex("0000000000") << 0;
    QTest::newRow("2147483647 fits") << hex("4736484721") << 2147483647;
    // One more than the largest int. The digits are all valid, so only a range check made before
    // narrowing to int can give -1 here instead of a wrapped number.
    QTest::newRow("2147483648 does not fit") << hex("4836484721") << -1;
    QTest::newRow("ten nines") << hex("9999999999") << -1;
    // Each nibble has to be 0 to 9. The bad one sits in the low half of a byte here and in the
    // high half in the next row, so both halves must be checked.
    QTest::newRow("low nibble A") << hex("0a00804501") << -1;
    QTest::newRow("high nibble F") << hex("00f0804501") << -1;
    QTest::newRow("all FF") << hex("ffffffffff") << -1;
    // The length must be exactly five bytes; a shorter or longer field is refused, not padded or
    // cut.
    QTest::newRow("four bytes") << hex("00008045") << -1;
    QTest::newRow("six bytes") << hex("000080450100") << -1;
}

void TestCivCodec::decodesFrequency()
{
    QFETCH(QByteArray, bcd);
    QFETCH(int, hz);
    QCOMPARE(CivCodec::decodeFrequency(bcd), hz);
}

// Shows that the addresses come from the constructor and are not fixed in the frames. The same
// answer layout is accepted between 94 and E1, while an answer from A4 to E0, good for the shared
// codec, is Foreign to this one.
void TestCivCodec::otherAddressesBuildOtherFrames()
{
    const CivCodec other(0x94, 0xE1);
    QCOMPARE(other.readFrequencyRequest().toHex(' '), hex("fefe94e103fd").toHex(' '));
    QCOMPARE(other.reply(hex("fb"), {}).toHex(' '), hex("fefee194fbfd").toHex(' '));
    QCOMPARE(other.decode(hex("fefee194fbfd")).kind, CivCodec::Kind::Ok);
    QCOMPARE(other.decode(hex("fefee194030000804501fd")).value, 145800000);
    QCOMPARE(other.decode(hex("fefee0a4030000804501fd")).kind, CivCodec::Kind::Foreign);
    // An IC-705 moved to 94 still names its model, A4, in its identity answer.
    QCOMPARE(CivCodec(0x94).idReply().toHex(' '), hex("fefee0941900a4fd").toHex(' '));
    // The receiver is 00, everybody, although this codec was made for 94, so a radio at an unknown
    // address can be asked as well. The sender is E0, the controller address used when none is
    // given.
    QCOMPARE(CivCodec(0x94).identityRequestToEverybody().toHex(' '),
             hex("fefe00e01900fd").toHex(' '));
}

// Makes the enums usable as table columns. The declarations have to stand outside any function and
// before the first addColumn or QFETCH that uses the types.
Q_DECLARE_METATYPE(CivCodec::Command)
Q_DECLARE_METATYPE(CivCodec::Kind)

void TestCivCodec::buildsEveryQuestion_data()
{
    using Command = CivCodec::Command;
    using Kind = CivCodec::Kind;
    QTest::addColumn<Command>("command");
    // Named for frequencies, but it carries whatever the command needs: hertz, a packed mode and
    // filter, a tone, a switch or a width index. Reads pass -1 because they have no value.
    QTest::addColumn<int>("hz");
    QTest::addColumn<QByteArray>("frame");
    // The kind of message that settles the command: reads wait for their own kind, sets for a
    // plain Ok. It depends on the command alone, so rows with a refused value and no frame still
    // expect Ok.
    QTest::addColumn<Kind>("answer");

    QTest::newRow("read operating frequency")
            << Command::ReadOperatingFrequency << -1 << hex("fefea4e003fd")
            << Kind::OperatingFrequency;
    QTest::newRow("set operating frequency")
            << Command::SetOperatingFrequency << 435300000 << hex("fefea4e0050000303504fd")
            << Kind::Ok;
    // The byte after 25 selects the VFO: 01 is the unselected one and 00 the selected one. A set
    // and a read share this prefix and differ only in whether the five frequency bytes follow.
    QTest::newRow("set unselected VFO")
            << Command::SetUnselectedFrequency << 145896646 << hex("fefea4e025014666894501fd")
            << Kind::Ok;
    QTest::newRow("set selected VFO")
            << Command::SetSelectedFrequency << 145896646 << hex("fefea4e025004666894501fd")
            << Kind::Ok;
    QTest::newRow("read tx frequency")
            << Command::ReadTxFrequency << -1 << hex("fefea4e01c03fd") << Kind::TxFrequency;
    QTest::newRow("read the selected VFO") << Command::ReadSelectedFrequency << -1
                                           << hex("fefea4e02500fd") << Kind::SelectedFrequency;
    QTest::newRow("read the other VFO") << Command::ReadUnselectedFrequency << -1
                                        << hex("fefea4e02501fd") << Kind::UnselectedFrequency;
    QTest::newRow("read transmit state")
            << Command::ReadTransmitState << -1 << hex("fefea4e01c00fd") << Kind::TransmitState;
    QTest::newRow("read split") << Command::ReadSplit << -1 << hex("fefea4e00ffd") << Kind::Split;
    QTest::newRow("read mode") << Command::ReadMode << -1 << hex("fefea4e004fd") << Kind::Mode;
    QTest::newRow("read identity")
            << Command::ReadIdentity << -1 << hex("fefea4e01900fd") << Kind::Identity;
    QTest::newRow("read CI-V transceive")
            << Command::ReadTransceiveSetting << -1 << hex("fefea4e01a050131fd")
            << Kind::TransceiveSetting;
    // A satellite's preset: (mode << 8) | filter, tones in tenths of a hertz.
    QTest::newRow("set mode USB, FIL1")
            << Command::SetMode << 0x0101 << hex("fefea4e0060101fd") << Kind::Ok;
    // Command 26 orders its data as VFO, mode, data flag, filter. 0x0501 therefore becomes 01, 05,
    // 00, 01, with the data flag put between the two packed bytes.
    QTest::newRow("set other VFO FM, data off, FIL1")
            << Command::SetUnselectedMode << 0x0501 << hex("fefea4e02601050001fd") << Kind::Ok;
    QTest::newRow("set selected VFO USB, data off, FIL1")
            << Command::SetSelectedMode << 0x0101 << hex("fefea4e02600010001fd") << Kind::Ok;
    // Bit 16 of the value is the data flag: 0x10101 is data on, mode 01, filter 01, which gives 26
    // 00 01 01 01. Command 06 in the next row has no place for the flag, so the request is refused
    // instead of dropping it.
    QTest::newRow("set selected VFO USB-D, FIL1")
            << Command::SetSelectedMode << 0x10101 << hex("fefea4e02600010101fd") << Kind::Ok;
    QTest::newRow("set mode USB with data: 06 has no data byte")
            << Command::SetMode << 0x10101 << QByteArray() << Kind::Ok;
    QTest::newRow("set mode WFM, FIL1") << Command::SetMode << 0x0601 << hex("fefea4e0060601fd")
                                        << Kind::Ok;
    // 09 to 16 are no IC-705 modes (DV is 17): a frame it would not know is not built.
    QTest::newRow("set mode 0C, which the IC-705 has not")
            << Command::SetMode << 0x0C01 << QByteArray() << Kind::Ok;
    // Unlike frequencies, tones go highest digits first: 670 tenths of a hertz is 00 06 70, and
    // 2541 is 00 25 41.
    QTest::newRow("set tone 67.0 Hz")
            << Command::SetRepeaterTone << 670 << hex("fefea4e01b00000670fd") << Kind::Ok;
    QTest::newRow("set tone 254.1 Hz")
            << Command::SetRepeaterTone << 2541 << hex("fefea4e01b00002541fd") << Kind::Ok;
    QTest::newRow("tone on") << Command::SetToneEncoder << 1 << hex("fefea4e0164201fd") << Kind::Ok;
    QTest::newRow("tone squelch off")
            << Command::SetToneSquelch << 0 << hex("fefea4e0164300fd") << Kind::Ok;
    QTest::newRow("exchange VFOs") << Command::ExchangeVfos << -1 << hex("fefea4e007b0fd") << Kind::Ok;
    QTest::newRow("key") << Command::SetTransmitState << 1 << hex("fefea4e01c0001fd") << Kind::Ok;
    QTest::newRow("split off") << Command::SetSplit << 0 << hex("fefea4e00f00fd") << Kind::Ok;
    // Packed as (data mode << 8) | filter. 0x0102 gives 01 02, and 0 gives 00 00 for off.
    // Switching on needs a filter, so 0x0100 is refused.
    QTest::newRow("data mode D1 on FIL2")
            << Command::SetDataMode << 0x0102 << hex("fefea4e01a060102fd") << Kind::Ok;
    QTest::newRow("data mode off") << Command::SetDataMode << 0 << hex("fefea4e01a060000fd")
                                   << Kind::Ok;
    QTest::newRow("data mode on without a filter")
            << Command::SetDataMode << 0x0100 << QByteArray() << Kind::Ok;
    // The value is an index, not hertz, and is sent as two decimal digits in one byte: 28 becomes
    // 0x28, not 0x1C. Index 49 is the top of the scale, so 50 builds nothing.
    QTest::newRow("filter width 2.4 kHz")
            << Command::SetFilterWidth << 28 << hex("fefea4e01a0328fd") << Kind::Ok;
    QTest::newRow("filter width 50") << Command::SetFilterWidth << 50 << QByteArray() << Kind::Ok;
    QTest::newRow("read data mode") << Command::ReadDataMode << -1 << hex("fefea4e01a06fd")
                                    << Kind::DataMode;
    QTest::newRow("read filter width")
            << Command::ReadFilterWidth << -1 << hex("fefea4e01a03fd") << Kind::FilterWidth;
    // What no frame can carry is built as nothing, so that nothing is sent.
    QTest::newRow("frequency over nine digits")
            << Command::SetUnselectedFrequency << 1000000000 << QByteArray() << Kind::Ok;
    QTest::newRow("negative frequency")
            << Command::SetOperatingFrequency << -5 << QByteArray() << Kind::Ok;
    // Filters run from 1 to 3; the rows for 4 and 0 test just outside both ends, through two
    // different mode commands.
    QTest::newRow("filter 4") << Command::SetMode << 0x0104 << QByteArray() << Kind::Ok;
    QTest::newRow("filter 0") << Command::SetUnselectedMode << 0x0500 << QByteArray() << Kind::Ok;
    QTest::newRow("tone 0") << Command::SetRepeaterTone << 0 << QByteArray() << Kind::Ok;
    QTest::newRow("tone 1000.0 Hz") << Command::SetRepeaterTone << 10000 << QByteArray() << Kind::Ok;
    QTest::newRow("switch 2") << Command::SetToneEncoder << 2 << QByteArray() << Kind::Ok;
}

void TestCivCodec::buildsEveryQuestion()
{
    QFETCH(CivCodec::Command, command);
    QFETCH(int, hz);
    QFETCH(QByteArray, frame);
    QFETCH(CivCodec::Kind, answer);
    // A refused value must give an empty frame, so the expected column is empty in those rows.
    QCOMPARE(codec.request(command, hz).toHex(' '), frame.toHex(' '));
    QCOMPARE(CivCodec::answerTo(command), answer);
}

// Decoding sorts a frame in two stages. If the envelope or the addresses do not fit it is Foreign,
// or Echo when it is our own request coming back. If they fit but the command or data does not, it
// is Unknown. Both carry -1, as do Ok and Nak, which have no number.
void TestCivCodec::decodesWhatAFrameIs_data()
{
    using Kind = CivCodec::Kind;
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("value");

    QTest::newRow("knob report") << hex("fefe00a4000050343504fd") << Kind::Report << 435345000;
    QTest::newRow("data mode off") << hex("fefee0a41a060000fd") << Kind::DataMode << 0;
    QTest::newRow("USB-D on FIL1") << hex("fefee0a41a060101fd") << Kind::DataMode << 0x0101;
    // Found by fuzzing: off, a filter byte says nothing; read as off, as the set would write it.
    QTest::newRow("data mode off, a filter byte after it")
            << hex("fefee0a41a060002fd") << Kind::DataMode << 0;
    QTest::newRow("data mode on without a filter")
            << hex("fefee0a41a060100fd") << Kind::Unknown << -1;
    QTest::newRow("data mode 4") << hex("fefee0a41a060401fd") << Kind::Unknown << -1;
    // The index is read as decimal digits: byte 0x34 is 34, not 52. That is why 3A is refused, and
    // 50 falls just past the scale.
    QTest::newRow("filter width 34") << hex("fefee0a41a0334fd") << Kind::FilterWidth << 34;
    QTest::newRow("filter width, hex digit") << hex("fefee0a41a033afd") << Kind::Unknown << -1;
    QTest::newRow("filter width 50") << hex("fefee0a41a0350fd") << Kind::Unknown << -1;
    QTest::newRow("knob report to us") << hex("fefee0a4000050343504fd") << Kind::Report << 435345000;
    QTest::newRow("knob report, hex digit") << hex("fefe00a400005034350afd") << Kind::Unknown << -1;
    QTest::newRow("03 answer") << hex("fefee0a4030000804501fd") << Kind::OperatingFrequency
                               << 145800000;
    QTest::newRow("1C 03 answer") << hex("fefee0a41c030000904501fd") << Kind::TxFrequency
                                  << 145900000;
    // The data holds an FE, the preamble byte, yet the frame is Unknown and not Foreign: its
    // start, addresses and end are right, and only the digits fail.
    QTest::newRow("25 00 answer, a digit no number") << hex("fefee0a4250000503543fefd") << Kind::Unknown << -1;
    QTest::newRow("25 00 answer, 435.35 MHz")
            << hex("fefee0a425000000353504fd") << Kind::SelectedFrequency << 435350000;
    QTest::newRow("25 01 answer, 145.9 MHz")
            << hex("fefee0a425010000904501fd") << Kind::UnselectedFrequency << 145900000;
    QTest::newRow("receiving") << hex("fefee0a41c0000fd") << Kind::TransmitState << 0;
    QTest::newRow("transmitting") << hex("fefee0a41c0001fd") << Kind::TransmitState << 1;
    QTest::newRow("split on") << hex("fefee0a40f01fd") << Kind::Split << 1;
    // Command 0F also reports duplex in the same byte. 10, 11 and 12 are valid answers that mean
    // split is not on, so they give 0; only 01 gives 1. Other values such as 05 are Unknown, so a
    // strange byte is not taken for split off.
    QTest::newRow("duplex plus") << hex("fefee0a40f12fd") << Kind::Split << 0;
    QTest::newRow("mode USB-1") << hex("fefee0a4040101fd") << Kind::Mode << 0x0101;
    QTest::newRow("identity") << hex("fefee0a41900a4fd") << Kind::Identity << 0xA4;
    QTest::newRow("transceive on") << hex("fefee0a41a05013101fd") << Kind::TransceiveSetting << 1;
    QTest::newRow("transceive off") << hex("fefee0a41a05013100fd") << Kind::TransceiveSetting
                                    << 0;
    QTest::newRow("transceive 02") << hex("fefee0a41a05013102fd") << Kind::Unknown << -1;
    // The setting number 01 32 differs from 01 31 in its last digit. Without comparing the whole
    // number, another setting's value would be taken for the transceive switch.
    QTest::newRow("another setting") << hex("fefee0a41a05013201fd") << Kind::Unknown << -1;
    QTest::newRow("ok") << hex("fefee0a4fbfd") << Kind::Ok << -1;
    QTest::newRow("nak") << hex("fefee0a4fafd") << Kind::Nak << -1;
    // Sent from E0 to A4, so it is our own frame heard again. It must not count as an answer, even
    // though its command is one the radio also answers with. The same frame sent by E1 is Foreign.
    QTest::newRow("echo of a request") << hex("fefea4e01c00fd") << Kind::Echo << -1;
    QTest::newRow("echo of a set") << hex("fefea4e0250100008045 01fd") << Kind::Echo << -1;
    QTest::newRow("from another radio") << hex("fefee0940f01fd") << Kind::Foreign << -1;
    QTest::newRow("to another controller") << hex("fefee1a40f01fd") << Kind::Foreign << -1;
    QTest::newRow("another controller's request") << hex("fefea4e11c00fd") << Kind::Foreign
                                                  << -1;
    QTest::newRow("no end marker") << hex("fefee0a4fbfc") << Kind::Foreign << -1;
    // Preamble, addresses and end are there but no command byte, so the decoder has to check the
    // length before reading the command.
    QTest::newRow("too short") << hex("fefee0a4fd") << Kind::Foreign << -1;
    QTest::newRow("empty") << QByteArray() << Kind::Foreign << -1;
    QTest::newRow("a command not spoken") << hex("fefee0a4140200fd") << Kind::Unknown << -1;
    // An acknowledgement counts only when addressed to this controller and without data; sent to
    // 00 it could belong to anyone's command.
    QTest::newRow("ok broadcast") << hex("fefe00a4fbfd") << Kind::Unknown << -1;
    QTest::newRow("ok with a data byte") << hex("fefee0a4fb00fd") << Kind::Unknown << -1;
    // Frequencies: some firmware sends the reads to everybody; a wrong length or a digit that
    // is no number is nothing.
    QTest::newRow("03 answer to everybody") << hex("fefe00a4030000804501fd")
                                            << Kind::OperatingFrequency << 145800000;
    QTest::newRow("03 answer one byte long") << hex("fefee0a403000080450100fd") << Kind::Unknown
                                             << -1;
    QTest::newRow("03 answer one byte short") << hex("fefee0a40300008045fd") << Kind::Unknown
                                              << -1;
    QTest::newRow("03 answer with one preamble byte") << hex("fe00e0a4030000804501fd")
                                                      << Kind::Foreign << -1;
    QTest::newRow("03 answer, a hex digit") << hex("fefee0a403000080450afd") << Kind::Unknown
                                            << -1;
    // The digits spell 2147483648, one more than an int holds. The decoder's -1 must turn the
    // whole message into Unknown and not into a Report with the value -1.
    QTest::newRow("knob report past int") << hex("fefe00a4004836484721fd") << Kind::Unknown << -1;
    QTest::newRow("1C 03 answer, four data bytes") << hex("fefee0a41c0300009045fd")
                                                   << Kind::Unknown << -1;
    QTest::newRow("1C 04 answer") << hex("fefee0a41c040000904501fd") << Kind::Unknown << -1;
    // The broadcast address is accepted for 00 and 03 but not for 25, so the receiver is checked
    // command by command.
    QTest::newRow("25 00 answer to everybody") << hex("fefe00a425000000353504fd") << Kind::Unknown
                                               << -1;
    // The radio's state: only what the IC-705 answers, only to us.
    QTest::newRow("transmit state 02") << hex("fefee0a41c0002fd") << Kind::Unknown << -1;
    QTest::newRow("transmit state, no data") << hex("fefee0a41c00fd") << Kind::Unknown << -1;
    QTest::newRow("transmit state to everybody") << hex("fefe00a41c0001fd") << Kind::Unknown << -1;
    QTest::newRow("split off") << hex("fefee0a40f00fd") << Kind::Split << 0;
    QTest::newRow("duplex minus") << hex("fefee0a40f11fd") << Kind::Split << 0;
    QTest::newRow("simplex") << hex("fefee0a40f10fd") << Kind::Split << 0;
    QTest::newRow("split 05") << hex("fefee0a40f05fd") << Kind::Unknown << -1;
    QTest::newRow("split, two data bytes") << hex("fefee0a40f0100fd") << Kind::Unknown << -1;
    QTest::newRow("mode FM, filter 3") << hex("fefee0a4040503fd") << Kind::Mode << 0x0503;
    QTest::newRow("mode WFM, filter 1") << hex("fefee0a4040601fd") << Kind::Mode << 0x0601;
    QTest::newRow("mode, filter 0") << hex("fefee0a4040100fd") << Kind::Unknown << -1;
    QTest::newRow("mode, no filter") << hex("fefee0a40401fd") << Kind::Unknown << -1;
    QTest::newRow("mode to everybody") << hex("fefe00a4040101fd") << Kind::Unknown << -1;
    QTest::newRow("identity to everybody") << hex("fefe00a41900a4fd") << Kind::Unknown << -1;
}

void TestCivCodec::decodesWhatAFrameIs()
{
    QFETCH(QByteArray, frame);
    QFETCH(CivCodec::Kind, kind);
    QFETCH(int, value);
    const CivCodec::Message message = codec.decode(frame);
    QCOMPARE(message.kind, kind);
    QCOMPARE(message.value, value);
}

// ICOM's scale, as Hamlib's filtericom table and icom_get_dsp_flt have it.
void TestCivCodec::widthIndexMeansHertz()
{
    using Mode = CivCodec::Mode;
    // For USB and CW, indexes 0 to 9 go up in steps of 50 Hz from 50, and from 10 on in steps of
    // 100 Hz from 600: index 34 is 600 + 24 * 100 = 3000. These modes end at 40, so 41 is -1.
    QCOMPARE(CivCodec::filterWidthHz(Mode::Usb, 0), 50);
    QCOMPARE(CivCodec::filterWidthHz(Mode::Usb, 9), 500);
    QCOMPARE(CivCodec::filterWidthHz(Mode::Usb, 10), 600);
    QCOMPARE(CivCodec::filterWidthHz(Mode::Usb, 34), 3000);
    QCOMPARE(CivCodec::filterWidthHz(Mode::Cw, 40), 3600);
    QCOMPARE(CivCodec::filterWidthHz(Mode::Cw, 41), -1);
    // AM has its own scale, 200 Hz for each step and up to index 49: (49 + 1) * 200 = 10000. An
    // index therefore means nothing without its mode.
    QCOMPARE(CivCodec::filterWidthHz(Mode::Am, 49), 10000);
    QCOMPARE(CivCodec::filterWidthHz(Mode::Am, 0), 200);
    QCOMPARE(CivCodec::filterWidthIndex(Mode::Usb, 2400), 28);
    // The way back accepts widths that are not on the scale: 2440 gives 28, the index of 2400.
    // Widths beyond the ends are held at the first or last index of the mode, 0 and 40 here, and
    // are not refused.
    QCOMPARE(CivCodec::filterWidthIndex(Mode::Usb, 2440), 28);
    QCOMPARE(CivCodec::filterWidthIndex(Mode::Cw, 20), 0);
    QCOMPARE(CivCodec::filterWidthIndex(Mode::Cw, 9000), 40);
}

// Latitude 47 46 92 50 01 is 47 degrees and 46.9250 minutes, with 01 for north: 47 + 46.925 / 60 =
// 47.782083. Longitude takes one byte more, 01 22 for the degrees, and its last byte 00 means
// west, so the result is negative. Altitude 00 15 59 is in tenths of a metre. The last seven bytes
// are date and time in UTC.
void TestCivCodec::decodesTheGpsPosition_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("fix");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("altitude");
    QTest::addColumn<qint64>("utcMs"); // the GPS's time, -1 for none

    // 47°46.9250' N, 122°01.9870' W, 155.9 m: the layout as K7MDL's decoder documents it.
    QTest::newRow("Washington") << hex("fefee0a42300 4746925001 012201987000 00155900 0105 000007"
                                       " 20240720 233245 fd")
                                << true << 47.782083333 << -122.033116667 << 155.9
                                << Q_INT64_C(1721518365000);
    // 33°52.2000' S, 151°12.6000' E, 20.0 m.
    QTest::newRow("Sydney") << hex("fefee0a42300 3352200000 015112600001 00020000 0000 000000"
                                   " 20261215 213000 fd")
                            << true << -33.87 << 151.21 << 20.0 << Q_INT64_C(1797370200000);
    // A receiver that has a place but no time yet sends zeros there: the place still counts.
    QTest::newRow("no time") << hex("fefee0a42300 3352200000 015112600001 00020000 0000 000000"
                                    " 00000000 000000 fd")
                             << true << -33.87 << 151.21 << 20.0 << Q_INT64_C(-1);
    // A date that cannot exist costs only the time, which becomes -1; the place is still reported.
    QTest::newRow("month 13") << hex("fefee0a42300 3352200000 015112600001 00020000 0000 000000"
                                     " 20261315 213000 fd")
                              << true << -33.87 << 151.21 << 20.0 << Q_INT64_C(-1);
    // Bad minutes, a nibble that is no digit, or a wrong length refuse the whole answer, place
    // included. A half-read position would look like a real one.
    QTest::newRow("minutes 60") << hex("fefee0a42300 4760000001 012201987000 00155900 0105 000007"
                                       " 20240720 233245 fd")
                                << false << 0.0 << 0.0 << 0.0 << Q_INT64_C(-1);
    QTest::newRow("hex digit") << hex("fefee0a42300 47469250a1 012201987000 00155900 0105 000007"
                                      " 20240720 233245 fd")
                               << false << 0.0 << 0.0 << 0.0 << Q_INT64_C(-1);
    QTest::newRow("a byte short") << hex("fefee0a42300 4746925001 012201987000 00155900 0105 0007"
                                         " 20240720 233245 fd")
                                  << false << 0.0 << 0.0 << 0.0 << Q_INT64_C(-1);
    QTest::newRow("no fix: NAK") << hex("fefee0a4fafd") << false << 0.0 << 0.0 << 0.0 << Q_INT64_C(-1);
}

void TestCivCodec::decodesTheGpsPosition()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, fix);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, altitude);
    QFETCH(qint64, utcMs);
    const CivCodec::Message message = codec.decode(frame);
    // The kind and the optional must agree: a position is present exactly when the kind is
    // Position, so a caller may test either one.
    QCOMPARE(message.kind == CivCodec::Kind::Position, fix);
    QCOMPARE(message.position.has_value(), fix);
    // Without a fix the optional is empty and must not be dereferenced. The expected degrees are
    // rounded to nine decimals, hence the tolerance; the time is a whole number and is compared
    // exactly.
    if (fix) {
        QVERIFY(std::fabs(message.position->latitudeDeg - latitude) < 1e-6);
        QVERIFY(std::fabs(message.position->longitudeDeg - longitude) < 1e-6);
        QVERIFY(std::fabs(message.position->altitudeM - altitude) < 1e-6);
        QCOMPARE(message.position->utcMs, utcMs);
    }
}

// The address is taken from the sender byte, not from the data. A radio moved to 94 still sends A4
// as its identity, and the result must be 0x94, the address to talk to.
void TestCivCodec::namesTheAddressOfAnIdentityAnswer_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("address");

    QTest::newRow("the default address") << hex("fefee0a41900a4fd") << 0xA4;
    QTest::newRow("moved to 94") << hex("fefee0941900a4fd") << 0x94;
    // The function is static and has no codec's addresses to go by, yet it accepts only answers
    // sent to E0. Frames to E1, our own request and an answer with an extra byte all give -1.
    QTest::newRow("to another controller") << hex("fefee1941900a4fd") << -1;
    QTest::newRow("the request") << hex("fefea4e01900fd") << -1;
    QTest::newRow("one byte long") << hex("fefee0941900a400fd") << -1;
}

void TestCivCodec::namesTheAddressOfAnIdentityAnswer()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, address);
    QCOMPARE(CivCodec::identityAnswerFrom(frame), address);
}

// Runs the tests without creating an application object, so nothing here may depend on an event
// loop.
QTEST_APPLESS_MAIN(TestCivCodec)
#include "tst_civcodec.moc"

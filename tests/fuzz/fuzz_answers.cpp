// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the codec's reading of the radio's answers with any command and data in a well-formed
// frame from the radio (FE FE E0 A4 ... FD), as a radio with other firmware, or a line that
// garbles, may send. Every answer read has a value in its range: a place on the Earth, finite;
// a data mode of 0 to 3 with its filter; a filter width index of 0 to 49; the transceive setting
// on or off; a frequency that a signed 32-bit count of hertz holds; and nothing it reads is an echo
// of a request, which no frame from the radio is.

#include "civcodec.h"
#include "fuzzcheck.h"

#include <cmath>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Kind = CivCodec::Kind;
    static const CivCodec codec;
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    for (const char to : {char(0xE0), char(0x00)}) {
        const QByteArray frame
                = QByteArray::fromHex("fefe") + to + char(0xA4) + body + QByteArray::fromHex("fd");
        const CivCodec::Message message = codec.decode(frame);
        check(message.kind != Kind::Echo);
        check(message.kind != Kind::Foreign || body.isEmpty());
        switch (message.kind) {
        case Kind::Position:
            check(message.position.has_value());
            check(std::isfinite(message.position->latitudeDeg)
                  && std::fabs(message.position->latitudeDeg) <= 90);
            check(std::isfinite(message.position->longitudeDeg)
                  && std::fabs(message.position->longitudeDeg) <= 180);
            check(std::isfinite(message.position->altitudeM)
                  && std::fabs(message.position->altitudeM) < 1e6);
            break;
        case Kind::DataMode: {
            const int mode = message.value / 256;
            const int filter = message.value % 256;
            check(mode >= 0 && mode <= 3 && filter >= 0 && filter <= 3);
            check((mode == 0) == (filter == 0));
            break;
        }
        case Kind::FilterWidth:
            check(message.value >= 0 && message.value <= 49);
            break;
        case Kind::TransceiveSetting:
        case Kind::TransmitState:
        case Kind::Split:
            check(message.value == 0 || message.value == 1);
            break;
        case Kind::Report:
        case Kind::OperatingFrequency:
        case Kind::TxFrequency:
        case Kind::SelectedFrequency:
        case Kind::UnselectedFrequency:
            check(message.value >= 0 && message.value <= std::numeric_limits<qint32>::max());
            break;
        case Kind::Mode:
            check(message.value % 256 >= 1 && message.value % 256 <= 3);
            break;
        default:
            break;
        }
    }
    return 0;
}

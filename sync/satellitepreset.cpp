// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitepreset.h"

QList<CivExchange::Question> SatellitePreset::questions(const Transponder &transponder)
{
    using Mode = CivCodec::Mode;
    const auto modeOf = [](Transponder::Mode mode) {
        switch (mode) {
        case Transponder::Mode::Usb:
            return CivCodec::modeValue(Mode::Usb);
        case Transponder::Mode::Lsb:
            return CivCodec::modeValue(Mode::Lsb);
        case Transponder::Mode::Cw:
            return CivCodec::modeValue(Mode::Cw);
        case Transponder::Mode::Fm:
            break;
        }
        return CivCodec::modeValue(Mode::Fm);
    };
    QList<CivExchange::Question> questions {
            {CivCodec::Command::SetMode, modeOf(transponder.downlinkMode)},
            {CivCodec::Command::SetUnselectedMode, modeOf(transponder.uplinkMode)}};
    if (transponder.uplinkMode != Transponder::Mode::Fm)
        return questions;
    // The tone goes with the uplink only, and no tone squelch closes the receiver: the radio's
    // tone commands work on the selected VFO, so the VFOs change places for them and back.
    const bool tone = transponder.toneDecihertz != 0;
    questions << CivExchange::Question {CivCodec::Command::SetToneEncoder, 0}
              << CivExchange::Question {CivCodec::Command::SetToneSquelch, 0}
              << CivExchange::Question {CivCodec::Command::ExchangeVfos};
    if (tone)
        questions << CivExchange::Question {CivCodec::Command::SetRepeaterTone, transponder.toneDecihertz};
    questions << CivExchange::Question {CivCodec::Command::SetToneEncoder, tone ? 1 : 0}
              << CivExchange::Question {CivCodec::Command::SetToneSquelch, 0}
              << CivExchange::Question {CivCodec::Command::ExchangeVfos};
    return questions;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitepreset.h"

namespace {
using Command = CivCodec::Command;
using Question = CivExchange::Question;

int modeOf(Transponder::Mode mode)
{
    using Mode = CivCodec::Mode;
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
}
} // namespace

SatellitePreset::SatellitePreset(const Transponder &transponder)
    : transponder(transponder)
{ }

QList<CivExchange::Question> SatellitePreset::step() const
{
    const bool fm = transponder.uplinkMode == Transponder::Mode::Fm;
    const QList<Question> toneOff {{Command::SetToneEncoder, 0}, {Command::SetToneSquelch, 0}};
    switch (at) {
    case Step::Modes: {
        // A digital satellite is worked from a computer: data mode on both VFOs (USB-D).
        const int data = transponder.dataMode ? CivCodec::kDataOn : 0;
        QList<Question> modes {{Command::SetSelectedMode, modeOf(transponder.downlinkMode) + data},
                               {Command::SetUnselectedMode, modeOf(transponder.uplinkMode) + data}};
        // No tone squelch closes the receiver, and the downlink sends no tone.
        return fm ? modes + toneOff : modes;
    }
    case Step::ToneBurst: {
        const bool tone = transponder.toneDecihertz != 0;
        QList<Question> questions {{Command::ExchangeVfos}};
        if (tone)
            questions.append({Command::SetRepeaterTone, transponder.toneDecihertz});
        questions.append({Command::SetToneEncoder, tone ? 1 : 0});
        questions.append({Command::SetToneSquelch, 0});
        questions.append({Command::ExchangeVfos});
        return questions;
    }
    case Step::Back:
        return {{Command::ExchangeVfos}};
    case Step::ToneOff:
        return toneOff;
    case Step::Verify:
    case Step::Done:
        break;
    }
    return {};
}

void SatellitePreset::took(int exchangesTaken)
{
    if (exchangesTaken % 2 == 1)
        exchanged = !exchanged;
}

void SatellitePreset::advance(int exchangesTaken)
{
    took(exchangesTaken);
    const bool fm = transponder.uplinkMode == Transponder::Mode::Fm;
    switch (at) {
    case Step::Modes:
        at = fm ? Step::ToneBurst : Step::Done;
        break;
    case Step::ToneBurst:
        at = Step::Verify;
        break;
    case Step::Back:
        at = Step::ToneOff;
        break;
    case Step::ToneOff:
        at = Step::Verify;
        break;
    case Step::Verify:
        at = Step::Done;
        break;
    case Step::Done:
        break;
    }
}

// Whatever was under way, the rest is putting back: the VFOs first, if they are left exchanged
// (the downlink's tone commands would land on the uplink's VFO otherwise), then the downlink's
// tone off, which may have been turned on there; then a check. Again at every key-down.
void SatellitePreset::interrupt()
{
    wasInterrupted = true;
    if (at == Step::Modes || at == Step::Done) {
        // Nothing sent yet, or all put back and checked.
        at = Step::Done;
        return;
    }
    at = exchanged ? Step::Back : Step::ToneOff;
}

void SatellitePreset::refuse()
{
    if (wasInterrupted)
        at = Step::Done;
    else
        interrupt();
}

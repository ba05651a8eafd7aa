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
        QList<Question> modes {
                {Command::SetSelectedMode, modeOf(transponder.downlinkMode) + data},
                {Command::SetUnselectedMode, modeOf(transponder.uplinkMode) + data}};
        // No tone squelch closes the receiver, and the downlink sends no tone.
        return fm ? modes + toneOff : modes;
    }
    case Step::Exchange:
    case Step::Back:
        return {{Command::ExchangeVfos}};
    case Step::Tone: {
        const bool tone = transponder.toneDecihertz != 0;
        QList<Question> questions;
        if (tone)
            questions.append({Command::SetRepeaterTone, transponder.toneDecihertz});
        questions.append({Command::SetToneEncoder, tone ? 1 : 0});
        questions.append({Command::SetToneSquelch, 0});
        return questions;
    }
    case Step::ToneOff:
        return toneOff;
    case Step::Verify:
    case Step::Done:
        break;
    }
    return {};
}

void SatellitePreset::advance()
{
    const bool fm = transponder.uplinkMode == Transponder::Mode::Fm;
    switch (at) {
    case Step::Modes:
        at = fm ? Step::Exchange : Step::Done;
        break;
    case Step::Exchange:
        at = Step::Tone;
        break;
    case Step::Tone:
        at = Step::Back;
        break;
    case Step::Back:
        at = wasInterrupted ? Step::ToneOff : Step::Done;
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

void SatellitePreset::interrupt()
{
    wasInterrupted = true;
    switch (at) {
    case Step::Modes:
        // Nothing sent, nothing to put back.
        at = Step::Done;
        break;
    case Step::Exchange:
    case Step::ToneOff:
    case Step::Verify:
        // The downlink's tone off may have reached the uplink's VFO: again, at key-up.
        at = Step::ToneOff;
        break;
    case Step::Tone:
    case Step::Back:
        at = Step::Back;
        break;
    case Step::Done:
        break;
    }
}

void SatellitePreset::refuse()
{
    if (wasInterrupted)
        at = Step::Done;
    else
        interrupt();
}

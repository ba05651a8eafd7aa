#pragma once

#include "civcodec.h"

#include <QByteArrayList>

// What the simulated IC-705 knows and how it answers CI-V: two VFOs, split, and the commands
// Corvane and common rig-control programs use. Pure: frames in, frames out.
class RadioState
{
public:
    RadioState(int selectedHz, int unselectedHz, bool split = true);

    // The radio's answers to one whole frame from a controller; none for frames not addressed
    // to it.
    QByteArrayList handle(const QByteArray &frame);

    // The operator turns the knob. Returns the unsolicited transceive frame the radio sends
    // when its operating frequency changes, or nothing when it did not change.
    QByteArray tune(int hz);

    int selectedFrequency() const { return selected; }
    int unselectedFrequency() const { return unselected; }
    bool isSplit() const { return split; }

private:
    QByteArray nak() const;

    CivCodec codec {0xA4, 0xE0};
    int selected;
    int unselected;
    bool split;
};

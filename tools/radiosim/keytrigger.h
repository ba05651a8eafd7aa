// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

// The operator's hand on the key, as fast as no hand is: the key down (or up) right after the
// radio took a frame, or just before it takes it, the Nth from now that starts so. For tests
// that put a key-down exactly where a controller is least ready for it.
//
//   ptt|unkey after|before HEX N [settled]
//
// HEX is the frame's start, "xx" any byte (fefea4e02500xxxxxxxxxxfd is a set of 25 00, not a
// read). "settled" counts only frames that came with the knob still since the frame before
// them: a write the controller decided before a step it could not yet have heard of is for the
// dial before.
class KeyTrigger
{
public:
    enum class When { Before, After };
    struct Press
    {
        When when;
        bool down; // the key down, or up
    };

    // Takes a front-panel command's words; false if they are no such command.
    bool set(const QStringList &words);
    // The operator turned the knob.
    void knobStepped() { knobSteppedSinceFrame = true; }
    // The radio takes `frame`: whether the key moves now, and how. Once, then the trigger is spent.
    std::optional<Press> take(const QByteArray &frame);

private:
    bool startsLike(const QByteArray &frame) const;

    QByteArray prefix; // empty: nothing set
    QList<bool> anyByte; // per byte of the prefix: any byte matches there
    int count = 0;
    When when = When::After;
    bool down = true;
    bool settled = false;
    bool knobSteppedSinceFrame = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "keytrigger.h"

#include <utility>

// Arms a single key movement from a command's words and releases it on the Nth matching frame. set
// stores the parsed pattern, and take tests each frame against it through startsLike. An empty
// prefix means nothing is armed, which is also how take disarms after firing.
bool KeyTrigger::set(const QStringList &words)
{
    const bool verb = words.value(0) == QLatin1String("ptt") || words.value(0) == QLatin1String("unkey");
    const QString at = words.value(1);
    const bool withSettled = words.size() == 5 && words.at(4) == QLatin1String("settled");
    if (!verb || (at != QLatin1String("after") && at != QLatin1String("before"))
        || (words.size() != 4 && !withSettled))
        return false;
    prefix.clear(); // a command not understood leaves nothing set
    const QString pattern = words.at(2).toLower();
    bool countOk = false;
    const int n = words.at(3).toInt(&countOk);
    if (pattern.isEmpty() || pattern.size() % 2 != 0 || !countOk || n < 1)
        return false;
    QByteArray bytes;
    QList<bool> any;
    for (int i = 0; i + 1 < pattern.size(); i += 2) {
        const QString byte = pattern.mid(i, 2);
        any.append(byte == QLatin1String("xx"));
        // An "xx" byte stores a zero as placeholder, keeping prefix and anyByte aligned by index.
        bytes.append(any.last() ? QByteArray(1, 0) : QByteArray::fromHex(byte.toLatin1()));
    }
    prefix = bytes;
    anyByte = any;
    count = n;
    when = at == QLatin1String("before") ? When::Before : When::After;
    down = words.at(0) == QLatin1String("ptt");
    settled = withSettled;
    return true;
}

bool KeyTrigger::startsLike(const QByteArray &frame) const
{
    if (frame.size() < prefix.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i) {
        if (!anyByte.at(i) && frame.at(i) != prefix.at(i))
            return false;
    }
    return true;
}

std::optional<KeyTrigger::Press> KeyTrigger::take(const QByteArray &frame)
{
    // Reset on every frame, matching or not, so a knob step counts only against the next one.
    const bool still = !std::exchange(knobSteppedSinceFrame, false);
    // The countdown comes last so that only qualifying frames use it up: with N 2, the first
    // leaves 1 and the second fires.
    if (prefix.isEmpty() || !startsLike(frame) || (settled && !still) || --count > 0)
        return std::nullopt;
    prefix.clear();
    return Press {when, down};
}

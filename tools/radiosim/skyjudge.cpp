// SPDX-License-Identifier: GPL-3.0-or-later
#include "skyjudge.h"

#include "radiostate.h"
#include "satellitesky.h"

SkyJudge::SkyJudge(const RadioState &radio, const SatelliteSky &sky, bool judgeReceiving)
    : radio(radio)
    , sky(sky)
    , judgeReceiving(judgeReceiving)
{ }

std::optional<QByteArray> SkyJudge::hearing(bool keyed, double jd)
{
    const int uplink = radio.transmitFrequency();
    // While keyed the operator's partner is the station heard at key-down, not the dial: the
    // "keyed" lines judge the over, and a write that came while keyed (even one the key came
    // up right after) is the over's. Only a write after key-up is a hearing.
    if (uplink == heardUplinkHz || !radio.isSplit())
        return std::nullopt;
    heardUplinkHz = uplink;
    if (keyed)
        return std::nullopt;
    const double heard = sky.heardAt(uplink, jd);
    const QByteArray text = "hear " + QByteArray::number(heard - radio.receiveFrequency(), 'f', 1)
            + " up " + QByteArray::number(sky.atSatellite(uplink, jd), 'f', 1) + " before "
            + QByteArray::number(heard - dialBeforeHz, 'f', 1);
    return text;
}

// Where the operator is heard against where he should be, every 20 ms while he transmits and
// for half a second after: "keyed ERROR_HZ", then "unkeyed ERROR_HZ". While he transmits, his
// partner is the station he heard at key-down, which stays put in the satellite's frame while
// the shift drifts (his dial stands still, but it is no longer where that station is heard):
// this is how far the uplink in force lands from that station. After key-up it is judged
// against the dial again: the uplink is ready for the next over or not.
std::optional<QByteArray> SkyJudge::over(double jd)
{
    constexpr qint64 kEveryMs = 20;
    constexpr qint64 kAfterMs = 500;
    if (radio.isTransmitting() && !keyedBefore)
        overStationHz = sky.sentAt(radio.receiveFrequency(), jd);
    if (radio.isTransmitting())
        sinceKeyUp.invalidate();
    else if (keyedBefore)
        sinceKeyUp.start();
    keyedBefore = radio.isTransmitting();
    const bool after = judgeReceiving
            || (sinceKeyUp.isValid() && sinceKeyUp.elapsed() <= kAfterMs);
    if ((!radio.isTransmitting() && !after) || !radio.isSplit()
        || (overLog.isValid() && overLog.elapsed() < kEveryMs))
        return std::nullopt;
    overLog.start();
    const double heard = sky.heardAt(radio.transmitFrequency(), jd);
    const double off = radio.isTransmitting() ? heard - sky.heardFrom(overStationHz, jd)
                                              : heard - radio.receiveFrequency();
    QByteArray text = (radio.isTransmitting() ? "keyed " : "unkeyed ") + QByteArray::number(off, 'f', 1);
    // Receiving, also against the dial before its last step, as "hear" lines are judged: a
    // step is a new need that nothing can meet before the radio reports it.
    if (!radio.isTransmitting())
        text += " before " + QByteArray::number(heard - dialBeforeHz, 'f', 1);
    return text;
}

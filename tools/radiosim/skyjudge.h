// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <optional>

class RadioState;
class SatelliteSky;

// Where the operator is heard through the satellite against where he should be, as the log's
// "hear", "keyed" and "unkeyed" lines say it: the simulator's own judgement of a controller,
// from its transponder and its clock, never from what the controller thinks it did.
class SkyJudge
{
public:
    // `judgeReceiving`: "unkeyed" lines all the time, not only for half a second after an over.
    SkyJudge(const RadioState &radio, const SatelliteSky &sky, bool judgeReceiving);

    // The operator's knob stepped, from `dialHz`.
    void knobStepped(int dialHz) { dialBeforeHz = dialHz; }
    // A frequency set was taken (while keyed, or just around it): the "hear" line, if it
    // moved the uplink, the key up. `jd`: now.
    std::optional<QByteArray> hearing(bool keyed, double jd);
    // Each tick of the pass: the "keyed" or "unkeyed" line, when one is due.
    std::optional<QByteArray> over(double jd);

private:
    const RadioState &radio;
    const SatelliteSky &sky;
    const bool judgeReceiving;
    int heardUplinkHz = -1; // the uplink of the last "hear" line
    int dialBeforeHz = 0; // where the knob was before its last step
    bool keyedBefore = false; // at the last tick
    double overStationHz = 0; // what the dial heard at key-down, in the satellite's frame
    QElapsedTimer sinceKeyUp; // invalid while keyed, and before the first over
    QElapsedTimer overLog; // since the last "keyed" or "unkeyed" line
};

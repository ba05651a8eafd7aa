// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "satelliterule.h"
#include "satellitetrack.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

// The Doppler shift of the satellite tracked through, as it drifts between turns of the knob:
// what the uplink (and, if asked, the downlink) should be now. Owns the satellite's track, the
// clock and the drift's pace; says by `tick` when to look again, and answers what is owed.
// Never talks to the radio: the controller sends what it is told, after its own checks.
class SatelliteDrift : public QObject
{
    Q_OBJECT

public:
    // What the drift calls for now.
    struct Correction
    {
        int downlinkHz = -1; // the downlink to write first, or -1
        bool uplink = false; // the uplink is off by a step or more
    };

    explicit SatelliteDrift(QObject *parent = nullptr);

    void setTrack(std::shared_ptr<const SatelliteTrack> track) { m_track = std::move(track); }
    const SatelliteTrack *track() const { return m_track.get(); }
    // The time as a Julian date (UTC); tests and the simulator's fast clock replace it.
    void setClock(std::function<double()> julianDateNow) { clock = std::move(julianDateNow); }
    double julianDateNow() const { return clock(); }
    // The operator's hand rests in real time, whatever the satellite's clock does (a rehearsal
    // runs it fast): a monotonic count of milliseconds, which tests replace.
    void setRestClock(std::function<qint64()> monotonicMs)
    {
        restClock = std::move(monotonicMs);
        knobTakenMs = restClock();
    }
    // The satellite's range rate now, km/s (positive while it moves away); 0 without one.
    double rangeRateNow() const;
    void setPace(std::chrono::milliseconds check, std::chrono::milliseconds knobRest);
    void setCorrectDownlink(bool on) { correctDownlink = on; }
    bool correctsDownlink() const { return correctDownlink; }

    // Looks at the drift every `check` from now, until stop().
    void start(int rxHz);
    void stop() { timer.stop(); }
    // The operator tuned the downlink to `rxHz`: what the satellite sends there is what he
    // listens to from now on (on an FM satellite, that far from its channel), and his hand is
    // left alone for a while.
    void knobTurned(int rxHz);
    // An FM satellite: listen on its channel as heard now, whatever the dial said before; the
    // dial for that, or -1 without a channel or where the radio cannot receive.
    int toChannel();

    // The operator keys on the downlink `rxHz`: what the satellite sends there now is where his
    // partner is, in the satellite's frame, and stays there through the over. Held as what he
    // listens to, and returned (Hz); -1 without a satellite.
    // `atJd`: the moment he keyed, as near as it is known.
    double holdStation(int rxHz, double atJd);
    // The uplink for the station the satellite sends at `stationHz`, at the shift `aheadS`
    // seconds from now.
    TrackingRule::Verdict verdictForStation(double stationHz, double aheadS = 0) const;
    // How far ahead a correction of the uplink aims: the next look at the drift and the
    // exchanges before the write lands. Aimed at now, the uplink would always lag the need by a
    // whole cycle's drift (some 3 Hz at ISS rates); aimed ahead, it starts a little before it
    // and ends a little behind.
    double leadS() const;
    // The downlink dial that hears that station now, or -1 where the radio cannot receive.
    int dialForStation(double stationHz) const;

    // The uplink for the downlink `rxHz` now (aimed leadS() ahead), or why none; `txHz` is
    // where the uplink is.
    TrackingRule::Verdict verdictFor(int rxHz, int txHz) const;
    Correction correctionFor(int rxHz, int txHz) const;

signals:
    void tick();

private:
    void hold(int rxHz, double rangeRateKmS);
    double rangeRateAhead() const;

    std::shared_ptr<const SatelliteTrack> m_track;
    std::function<double()> clock;
    QTimer timer;
    std::chrono::milliseconds knobRest {500};
    std::function<qint64()> restClock;
    qint64 knobTakenMs = 0; // when the knob's last report was taken, on restClock
    bool correctDownlink = false;
    double heldDownlink = -1; // Hz, in the satellite's frame; -1: none yet
    double channelOffsetHz = 0; // an FM satellite: the dial's distance from the channel heard
};

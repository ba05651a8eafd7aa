// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotatorplan.h"

#include <QObject>
#include <QTimer>

#include <cmath>
#include <optional>

class RotctldClient;
class SatelliteSession;

// Points the rotator at the satellite the session has chosen, through its pass: a settable
// time before AOS at the AOS azimuth, from AOS to LOS where the pass's plan puts the satellite
// (no unwind mid-pass), and between passes at the park position if one is set. A command goes
// out only when the target has moved more than the tolerance, at most once a cycle. It only
// reads the session; the radio's tracking never depends on it, nor it on the radio.
class RotatorFollower : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        double toleranceDeg = 2;
        int cycleMs = 1000;
        double leadSeconds = 120; // at the AOS azimuth this long before AOS
        std::optional<RotatorPlan::Pointing> park;
    };

    RotatorFollower(SatelliteSession &session, RotctldClient &rotator, QObject *parent = nullptr);

    void setSettings(const Settings &settings);
    void setFollowing(bool on);
    bool following() const { return m_following; }
    // What the plan of the pass under way says: how the rotator takes it.
    std::optional<RotatorPlan::Way> way() const;

    static QString describe(RotatorPlan::Way way);

    // One cycle now: what the cycle timer does.
    void step();

signals:
    // A command went out: the rotator's target, in its own terms, at the session's `jd`.
    void commanded(double azimuthDeg, double elevationDeg, double jd);
    // The pass ahead is planned: how the rotator takes it, in words.
    void planned(QString how);

private:
    void send(const RotatorPlan::Pointing &target, double jd);

    SatelliteSession &session;
    RotctldClient &rotator;
    Settings settings;
    QTimer cycle;
    bool m_following = false;
    std::optional<RotatorPlan> plan;
    double plannedAos = 0; // the AOS of the pass the plan is for
    std::optional<RotatorPlan::Pointing> lastSent;
    double rotatorAzimuth = std::nan(""); // as last read back: the short way to AOS from it
    int cyclesUnread = 0; // cycles waited for the rotator's position before planning
};

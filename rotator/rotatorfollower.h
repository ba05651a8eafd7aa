// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotatorplan.h"

#include <QObject>
#include <QTimer>

#include <cmath>
#include <optional>
#include <vector>

class RotctldClient;
class SatelliteSession;

// Points the rotator at the satellite the session has chosen, through its pass: a settable
// time before AOS at the AOS azimuth, from AOS to LOS where the pass's plan puts the satellite
// (no unwind mid-pass), and between passes at the park position if one is set. A command goes
// out only when the target has moved more than the tolerance, at most once a cycle; where the
// rotator points is read back each cycle, following or not. It only reads the session; the radio's tracking never depends on it, nor it on the radio.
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

        // What an operator may set: a rotator is worn by tiny moves, and a wide tolerance or a
        // long cycle loses the satellite from the beam.
        static constexpr double kMinToleranceDeg = 0.1;
        static constexpr double kMaxToleranceDeg = 30;
        static constexpr int kMinCycleMs = 100;
        static constexpr int kMaxCycleMs = 60'000;
        static constexpr double kMaxLeadSeconds = 3600;
        // Within those bounds, and a park a rotator can reach (Hamlib's widest ranges).
        bool valid() const;
    };

    RotatorFollower(SatelliteSession &session, RotctldClient &rotator, QObject *parent = nullptr);

    void setSettings(const Settings &settings);
    void setFollowing(bool on);
    bool following() const { return m_following; }
    // What the plan of the pass under way says: how the rotator takes it.
    std::optional<RotatorPlan::Way> way() const;
    // The plan's pass as the antenna will look along it (where the satellite is, but where the
    // rotator waits at its stop or holds its lowest elevation): empty without a plan.
    const std::vector<RotatorPlan::Pointing> &skyPlan() const { return m_skyPlan; }

    static QString describe(RotatorPlan::Way way);

    // One cycle now: what the cycle timer does.
    void step();

signals:
    // A command went out: the rotator's target, in its own terms, at the session's `jd`.
    void commanded(double azimuthDeg, double elevationDeg, double jd);
    // The pass ahead is planned: how the rotator takes it, in words.
    void planned(QString how);
    // The plan is gone (a new pass, another satellite, Follow off): none shown until the next.
    void planDropped();

private:
    void send(const RotatorPlan::Pointing &target, double jd);
    void dropPlan();

    SatelliteSession &session;
    RotctldClient &rotator;
    Settings settings;
    QTimer cycle;
    bool m_following = false;
    std::optional<RotatorPlan> plan;
    std::vector<RotatorPlan::Pointing> m_skyPlan;
    double plannedAos = 0; // the AOS of the pass the plan is for
    std::optional<RotatorPlan::Pointing> lastSent;
    double rotatorAzimuth = std::nan(""); // as last read back: the short way to AOS from it
    int cyclesUnread = 0; // cycles waited for the rotator's position before planning
};

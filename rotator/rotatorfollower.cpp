// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotatorfollower.h"

#include "rotctldclient.h"
#include "satellitesession.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSecondsPerDay = 86400;
} // namespace

RotatorFollower::RotatorFollower(SatelliteSession &session, RotctldClient &rotator,
                                 QObject *parent)
    : QObject(parent)
    , session(session)
    , rotator(rotator)
{
    connect(&cycle, &QTimer::timeout, this, &RotatorFollower::step);
    // A new pass, a new satellite or new limits: planned again, and the next target sent.
    const auto replan = [this] {
        dropPlan();
        lastSent.reset();
        cyclesUnread = 0;
    };
    connect(&session, &SatelliteSession::passChanged, this, replan);
    connect(&session, &SatelliteSession::trackChanged, this, replan);
    connect(&rotator, &RotctldClient::ready, this, replan);
    // Its cycle runs only while a rotator is there to read and point: none set up, no wake-ups.
    connect(&rotator, &RotctldClient::ready, this, [this] {
        if (!cycle.isActive())
            cycle.start();
    });
    connect(&rotator, &RotctldClient::position, this,
            [this](double azimuthDeg, double) { rotatorAzimuth = azimuthDeg; });
    setSettings({});
}

void RotatorFollower::setSettings(const Settings &newSettings)
{
    settings = newSettings;
    cycle.setInterval(settings.cycleMs);
}

bool RotatorFollower::Settings::valid() const
{
    const bool parkable = !park
            || (park->azimuthDeg >= -180 && park->azimuthDeg <= 450 && park->elevationDeg >= 0
                && park->elevationDeg <= 180);
    return toleranceDeg >= kMinToleranceDeg && toleranceDeg <= kMaxToleranceDeg
            && cycleMs >= kMinCycleMs && cycleMs <= kMaxCycleMs && leadSeconds >= 0
            && leadSeconds <= kMaxLeadSeconds && parkable;
}

void RotatorFollower::setFollowing(bool on)
{
    m_following = on;
    lastSent.reset();
    if (!on)
        dropPlan();
}

void RotatorFollower::dropPlan()
{
    const bool had = plan.has_value();
    plan.reset();
    m_skyPlan.clear();
    if (had)
        emit planDropped();
}

std::optional<RotatorPlan::Way> RotatorFollower::way() const
{
    return plan ? std::optional<RotatorPlan::Way>(plan->way()) : std::nullopt;
}

void RotatorFollower::step()
{
    if (!rotator.isReady()) {
        cycle.stop(); // started again when it is back
        return;
    }
    // Read back whether following or not: the window shows where the antenna looks, which
    // may be where the operator's own control box turned it.
    rotator.readPosition();
    if (!m_following)
        return;
    const double jd = session.julianDateNow();
    const auto &pass = session.pass();
    const SatelliteTrack *track = session.track();
    if (!pass || !track || session.passPath().empty()) {
        if (settings.park)
            send(*settings.park, jd);
        return;
    }
    if (!plan || plannedAos != pass->aosJd) {
        // Planned from where the rotator is, once it has said so (a few cycles at most).
        if (std::isnan(rotatorAzimuth) && ++cyclesUnread < 3)
            return;
        std::vector<RotatorPlan::Pointing> path;
        for (const SatelliteSession::PathPoint &point : session.passPath())
            path.push_back({point.look.azimuthDeg, point.look.elevationDeg});
        plan = RotatorPlan::forPass(path, rotator.limits(), rotatorAzimuth);
        plannedAos = pass->aosJd;
        // Walked on a copy: the plan itself keeps its place for the pass as it comes.
        RotatorPlan walk = *plan;
        m_skyPlan.clear();
        for (const RotatorPlan::Pointing &point : path)
            m_skyPlan.push_back(RotatorPlan::skyDirection(walk.pointFor(point)));
        emit planned(describe(plan->way()));
    }
    if (jd < pass->aosJd) {
        if ((pass->aosJd - jd) * kSecondsPerDay <= settings.leadSeconds)
            send(plan->start(), jd);
        else if (settings.park)
            send(*settings.park, jd);
        return;
    }
    if (jd <= pass->losJd) {
        const Observer::Look look = track->look(jd);
        send(plan->pointFor({look.azimuthDeg, look.elevationDeg}), jd);
        return;
    }
    if (settings.park)
        send(*settings.park, jd);
}

QString RotatorFollower::describe(RotatorPlan::Way way)
{
    switch (way) {
    case RotatorPlan::Way::Direct:
        return tr("Rotator: as the pass goes");
    case RotatorPlan::Way::Extended:
        return tr("Rotator: beyond 0° to 360°, no unwind");
    case RotatorPlan::Way::Flipped:
        return tr("Rotator: elevation over the zenith, no unwind");
    case RotatorPlan::Way::HeldAtStop:
        return tr("Rotator: waits at its stop for the part beyond it");
    }
    return {};
}

void RotatorFollower::send(const RotatorPlan::Pointing &target, double jd)
{
    if (lastSent
        && std::max(std::fabs(target.azimuthDeg - lastSent->azimuthDeg),
                    std::fabs(target.elevationDeg - lastSent->elevationDeg))
                <= settings.toleranceDeg)
        return;
    lastSent = target;
    rotator.point(target.azimuthDeg, target.elevationDeg);
    emit commanded(target.azimuthDeg, target.elevationDeg, jd);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitedrift.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {
// An FM channel's downlink is kept within 500 Hz of where the operator listens: corrected
// once 400 Hz off, with room for what the shift drifts (a few hertz) before the write lands.
constexpr std::int64_t kChannelDownlinkStepHz = 400;

double systemJulianDate()
{
    constexpr double kUnixEpochJd = 2440587.5;
    constexpr double kMsPerDay = 86'400'000.0;
    return kUnixEpochJd + double(QDateTime::currentMSecsSinceEpoch()) / kMsPerDay;
}
} // namespace

SatelliteDrift::SatelliteDrift(QObject *parent)
    : QObject(parent)
    , clock(systemJulianDate)
{
    connect(&timer, &QTimer::timeout, this, &SatelliteDrift::tick);
    timer.setInterval(std::chrono::milliseconds(50));
    auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    setRestClock([monotonic] { return monotonic->elapsed(); });
}

void SatelliteDrift::setPace(std::chrono::milliseconds check, std::chrono::milliseconds rest)
{
    timer.setInterval(check);
    knobRest = rest;
}

double SatelliteDrift::rangeRateNow() const
{
    return m_track ? m_track->look(clock()).rangeRateKmS : 0.0;
}

void SatelliteDrift::start(int rxHz)
{
    hold(rxHz, rangeRateNow());
    timer.start();
}

void SatelliteDrift::knobTurned(int rxHz)
{
    knobTakenMs = restClock();
    hold(rxHz, rangeRateNow());
}

void SatelliteDrift::hold(int rxHz, double rangeRate)
{
    if (!m_track)
        return;
    heldDownlink = m_track->map(rxHz, rangeRate).satelliteDownlinkHz;
    const Transponder &t = m_track->transponder();
    if (t.isChannel())
        channelOffsetHz = rxHz - m_track->downlinkDialFor(double(t.downlinkLowHz), rangeRate);
}

double SatelliteDrift::holdStation(int rxHz, double atJd)
{
    if (!m_track)
        return -1;
    hold(rxHz, m_track->look(atJd).rangeRateKmS);
    return heldDownlink;
}

TrackingRule::Verdict SatelliteDrift::verdictForStation(double stationHz, double aheadS) const
{
    constexpr double kSecondsPerDay = 86'400;
    const double rangeRate = m_track->look(clock() + aheadS / kSecondsPerDay).rangeRateKmS;
    return SatelliteRule::uplinkForStation(*m_track, stationHz, rangeRate);
}

double SatelliteDrift::leadS() const
{
    constexpr double kExchangesS = 0.010; // a check and the write, at 115200 baud
    return std::chrono::duration<double>(timer.intervalAsDuration()).count() + kExchangesS;
}

int SatelliteDrift::dialForStation(double stationHz) const
{
    const double dial = m_track->downlinkDialFor(stationHz, rangeRateNow());
    if (!std::isfinite(dial) || !TrackingRule::inCoverage(std::llround(dial)))
        return -1;
    return int(std::llround(dial));
}

int SatelliteDrift::toChannel()
{
    if (!m_track || !m_track->transponder().isChannel())
        return -1;
    channelOffsetHz = 0;
    const std::int64_t dial = std::llround(
            m_track->downlinkDialFor(double(m_track->transponder().downlinkLowHz), rangeRateNow()));
    return TrackingRule::inCoverage(dial) ? int(dial) : -1;
}

// The uplink for the dial aims a cycle ahead, as during an over: written now, it is in force
// until the next correction, and is then as far ahead of the need as behind it.
TrackingRule::Verdict SatelliteDrift::verdictFor(int rxHz, int txHz) const
{
    return SatelliteRule::uplinkFor(*m_track, rxHz, txHz, rangeRateAhead());
}

double SatelliteDrift::rangeRateAhead() const
{
    constexpr double kSecondsPerDay = 86'400;
    return m_track->look(clock() + leadS() / kSecondsPerDay).rangeRateKmS;
}

// The downlink first, if asked for and the knob has rested: the uplink follows it. Each only
// once it is a step off, so that the radio is not written for every hertz. An FM satellite's
// downlink is always kept where the operator listens against its channel: an FM receiver
// a few kilohertz off distorts, and the operator cannot follow the shift by ear as on SSB.
SatelliteDrift::Correction SatelliteDrift::correctionFor(int rxHz, int txHz) const
{
    if (!m_track)
        return {};
    const double rangeRate = rangeRateNow();
    const Transponder &t = m_track->transponder();
    const std::int64_t step = SatelliteRule::correctionStepHz(t);
    const bool rested = restClock() - knobTakenMs >= knobRest.count();
    if (t.isChannel() && rested) {
        const std::int64_t dial = std::llround(
                m_track->downlinkDialFor(double(t.downlinkLowHz), rangeRate) + channelOffsetHz);
        if (std::llabs(dial - rxHz) >= kChannelDownlinkStepHz && TrackingRule::inCoverage(dial))
            return {int(dial), true};
    } else if (correctDownlink && heldDownlink > 0 && rested) {
        const std::int64_t dial = std::llround(m_track->downlinkDialFor(heldDownlink, rangeRate));
        if (std::llabs(dial - rxHz) >= step && TrackingRule::inCoverage(dial))
            return {int(dial), true};
    }
    const TrackingRule::Verdict verdict = verdictFor(rxHz, txHz);
    return {-1,
            verdict.refusal == TrackingRule::Refusal::None
                    && std::llabs(verdict.uplinkHz - txHz) >= step};
}

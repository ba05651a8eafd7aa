// SPDX-License-Identifier: GPL-3.0-or-later
#include "synctracking.h"

#include "corvanelogging.h"

#include <cstdlib>
#include <utility>

namespace {
using Command = CivCodec::Command;
using Kind = CivCodec::Kind;
using Outcome = CivExchange::Outcome;
using Status = Outcome::Status;
using Refusal = TrackingRule::Refusal;

SyncTracking::Release releaseFor(Refusal refusal)
{
    using Release = SyncTracking::Release;
    switch (refusal) {
    case Refusal::DownlinkNotReceivable:
        return Release::DownlinkNotReceivable;
    case Refusal::DownlinkIsUplink:
        return Release::DownlinkIsUplink;
    case Refusal::DownlinkOutsideWindow:
        return Release::DownlinkOutsideWindow;
    case Refusal::UplinkNotTunable:
        return Release::UplinkNotTunable;
    case Refusal::UplinkOutsidePassband:
        return Release::UplinkOutsidePassband;
    case Refusal::None:
    case Refusal::NominalsUnusable:
        break;
    }
    return Release::NominalsUnusable;
}
} // namespace

SyncTracking::SyncTracking(Turns &turns, FrequencyModel &frequencies, QObject *parent)
    : QObject(parent)
    , turns(turns)
    , frequencies(frequencies)
    , m_over(turns, frequencies, m_drift, m_writes)
{
    connect(&m_over, &OverCorrections::transmitterRepaired, this,
            &SyncTracking::repairedWhileKeyed);
    connect(&m_over, &OverCorrections::receiverRepaired, this,
            &SyncTracking::receiverRepairedWhileKeyed);
    readBackTimer.setSingleShot(true);
    connect(&readBackTimer, &QTimer::timeout, this, &SyncTracking::onReadBackTimer);
    connect(&m_drift, &SatelliteDrift::tick, this, &SyncTracking::onDriftCheck);
}

void SyncTracking::setSatellite(std::shared_ptr<const SatelliteTrack> track)
{
    stop();
    m_drift.setTrack(std::move(track));
}

void SyncTracking::recalibrate(std::shared_ptr<const SatelliteTrack> track)
{
    if (!active()) {
        setSatellite(std::move(track));
        return;
    }
    m_drift.setTrack(std::move(track));
    if (phase == Phase::PresetOwed || preset)
        return; // the retune after the preset takes it
    retuneWanted = true;
    turns.check();
    turns.wake();
}

TrackingRule::Verdict SyncTracking::verdictFor(int rxHz) const
{
    if (!m_drift.track())
        return frequencies.rule().uplinkFor(rxHz, frequencies.tx());
    return m_drift.verdictFor(rxHz, frequencies.tx());
}

bool SyncTracking::acceptsDownlink(int rxHz) const
{
    if (!m_drift.track())
        return frequencies.rule().fitsWindow(rxHz);
    return verdictFor(rxHz).refusal != Refusal::DownlinkOutsideWindow;
}

bool SyncTracking::start()
{
    phase = Phase::Tracking;
    confirmed = false;
    if (m_drift.track()) {
        phase = Phase::PresetOwed;
        m_drift.start(frequencies.rx());
    } else if (frequencies.rule().checkNominals() != Refusal::None && turns.splitOn()) {
        release(Release::NominalsUnusable);
        return false;
    }
    // With split off or not yet known, the check says so first: split off leaves the nominal
    // uplink unknown, and the pair would look unusable. Split on, the retune refuses the pair.
    // Split decides whether tracking may start at all; and the uplink belongs where the
    // downlink is now, not where it will be after the next turn of the knob.
    retuneWanted = true;
    return true;
}

void SyncTracking::stop()
{
    phase = Phase::Off;
    retuneWanted = false;
    downlinkCorrection = -1;
    m_over.end();
    m_drift.stop();
    turns.trackingStopped();
}

void SyncTracking::release(Release why, qint64 hz)
{
    if (!active())
        return;
    stop();
    emit released(why, hz);
}

// Between the preset's steps the VFOs may be exchanged: a key-down there means the last step
// may have landed on the wrong VFO.
SyncTracking::Next SyncTracking::transmittingAtCheck(std::optional<bool> transmitting)
{
    if (transmitting == true && preset && preset->started()) {
        qCWarning(lcCiv) << "Keyed while the radio was set for the satellite: putting back";
        preset->interrupt();
        release(Release::PresetInterrupted);
    }
    return Next::end();
}

SyncTracking::Next SyncTracking::receivingAtCheck(std::optional<int> checked)
{
    // What the radio reported between the preset's steps is no downlink: it is read afresh
    // once the preset is done.
    if (preset && preset->started()) {
        return continuePreset();
    }
    if (active() && !turns.splitOn())
        release(confirmed ? Release::SplitSwitchedOff : Release::SplitOff);
    confirmed = active();

    if (checked) {
        // The radio reports the uplink as its operating frequency while it transmits, and a
        // report made just before key-up can be checked just after it: read the downlink once
        // more before calling it a swap of the VFOs.
        if (active() && !verifyingSwap
            && verdictFor(*checked).refusal == Refusal::DownlinkIsUplink) {
            verifyingSwap = true;
            turns.readDownlink();
            return Next::end();
        }
        verifyingSwap = false;
        turns.knobMoveConfirmed();
        const bool moved = *checked != frequencies.rx();
        retuneWanted = retuneWanted || moved;
        frequencies.applyRx(*checked);
        // The operator's hand decides, if it moved. A downlink read back unchanged (at key-up,
        // say) is no turn of the knob: what he listens to stays what it was, though the shift
        // drifted meanwhile.
        if (moved) {
            downlinkCorrection = -1;
            m_drift.knobTurned(frequencies.rx());
        }
        if (!active())
            turns.readUplink();
    }
    // Engaging a satellite: its modes and tone first, with the radio receiving.
    if (phase == Phase::PresetOwed) {
        phase = Phase::Presetting;
        preset.emplace(m_drift.track()->transponder());
        return continuePreset();
    }
    // An FM satellite, its modes set: the downlink goes onto its channel as heard now, wherever
    // the dial was (the published channel is kilohertz off it, by the Doppler shift).
    if (phase == Phase::ChannelOwed) {
        phase = Phase::Tracking;
        const int dial = m_drift.toChannel();
        if (dial > 0 && dial != frequencies.rx())
            downlinkCorrection = dial;
    }
    if (active() && downlinkCorrection != -1) {
        return writeDownlink(downlinkCorrection);
    }
    // At key-up the downlink is read first: the retune follows its check.
    if (active() && retuneWanted && !turns.downlinkReadDue()) {
        return retune(verdictFor(frequencies.rx()));
    }
    return Next::end();
}

SyncTracking::Next SyncTracking::retune(const TrackingRule::Verdict &verdict)
{
    retuneWanted = false;
    if (verdict.refusal == Refusal::None) {
        retuneHz = int(verdict.uplinkHz);
        return {{{Command::SetUnselectedFrequency, retuneHz}},
                [this](const Outcome &outcome) { return onRetuned(outcome); }};
    }
    qCDebug(lcCiv) << "Not retuned for the downlink" << frequencies.rx();
    // The frequency the reason is about: the uplink the rule gave, or the downlink it refused.
    const bool aboutUplink = verdict.refusal == Refusal::UplinkNotTunable
            || verdict.refusal == Refusal::UplinkOutsidePassband;
    const qint64 hz = aboutUplink                          ? verdict.uplinkHz
            : verdict.refusal == Refusal::NominalsUnusable ? -1
                                                           : frequencies.rx();
    release(releaseFor(verdict.refusal), hz);
    return Next::end();
}

// The radio's OK is the uplink's new value; it is read back once the knob has rested.
SyncTracking::Next SyncTracking::onRetuned(const Outcome &outcome)
{
    if (outcome.status == Status::Refused) {
        qCDebug(lcCiv) << "The radio refused the uplink" << retuneHz;
        release(Release::UplinkRefused, retuneHz);
        turns.readUplink();
    } else {
        m_writes.wrote(true, retuneHz);
        frequencies.applyTx(retuneHz, turns.splitOn());
        sinceRetune.start();
        if (!readBackTimer.isActive())
            readBackTimer.start(readBackRest);
        // Through a linear transponder the transmitter is asked at once, unless something
        // else comes first: a key-down just after the write is then known to within a few
        // milliseconds, and so is the station the over holds. (A repeater's uplink is its
        // channel's, whenever the key went down.)
        if (m_drift.track() && !m_drift.track()->transponder().isChannel())
            turns.watchKeyDown();
    }
    return Next::end();
}

// The uplink is read back once the knob has rested: a turn of many steps is read once, at its
// end. The timer is moved only when it ends, not at every step.
void SyncTracking::onReadBackTimer()
{
    if (const qint64 left = readBackRest.count() - sinceRetune.elapsed(); left > 0) {
        readBackTimer.start(std::chrono::milliseconds(left));
        return;
    }
    turns.readUplink();
    turns.wake();
}

// The next of the satellite's steps, right after the check that found the radio receiving;
// or, with none left, the end of the preset.
SyncTracking::Next SyncTracking::continuePreset()
{
    const QList<CivExchange::Question> step = preset->step();
    if (step.isEmpty()) {
        preset->advance(); // a check was all that was left
        return finishPreset();
    }
    return {step, [this, step](const Outcome &outcome) { return onPresetStep(step, outcome); }};
}

// Each step is followed by a check before the next: a key-down under the step is seen there.
// Whether the VFOs are left exchanged is counted from the radio's own OKs, refused or not.
SyncTracking::Next SyncTracking::onPresetStep(const QList<CivExchange::Question> &step,
                                              const Outcome &outcome)
{
    turns.dropReport();
    int exchanges = 0;
    for (int i = 0; i < step.size() && i < outcome.answers.size(); ++i)
        exchanges += step.at(i).command == Command::ExchangeVfos
                && outcome.answers.at(i).kind == Kind::Ok;
    if (outcome.status == Status::Refused) {
        qCWarning(lcCiv) << "The radio refused the satellite's modes or tone";
        preset->took(exchanges);
        preset->refuse();
        release(Release::PresetRefused);
    } else {
        preset->advance(exchanges);
    }
    if (preset->done())
        return finishPreset();
    turns.check();
    return Next::end();
}

// The radio set for the satellite, or put back. What it reported meanwhile is no turn of the
// knob: the downlink is read afresh, and the uplink follows it if tracking goes on.
SyncTracking::Next SyncTracking::finishPreset()
{
    const bool completed = !preset->interrupted();
    preset.reset();
    turns.dropReport();
    if (completed && active()) {
        retuneWanted = true;
        phase = m_drift.track()->transponder().isChannel() ? Phase::ChannelOwed : Phase::Tracking;
    }
    turns.readDownlink();
    return Next::end();
}

// The Doppler shift moved on while the knob rested: a retune (and a downlink correction, if
// asked for) goes through the same check as a turn of the knob, so never while transmitting.
void SyncTracking::onDriftCheck()
{
    if (active() && m_over.known()) {
        m_over.driftLook();
        return;
    }
    if (!active() || !m_drift.track() || !turns.quiet() || retuneWanted
        || phase == Phase::PresetOwed || preset)
        return;
    const SatelliteDrift::Correction owed
            = m_drift.correctionFor(frequencies.rx(), frequencies.tx());
    if (owed.downlinkHz == -1 && !owed.uplink) {
        // Nothing to correct: ask whether the key went down. An over holds the station heard
        // at key-down, and a key-down seen late is a station taken where the shift has left.
        turns.watchKeyDown();
        turns.wake();
        return;
    }
    downlinkCorrection = owed.downlinkHz;
    retuneWanted = owed.downlinkHz == -1;
    turns.check();
    turns.wake();
}

bool SyncTracking::correctionOwed() const
{
    if (!active() || !m_drift.track())
        return false;
    const SatelliteDrift::Correction owed
            = m_drift.correctionFor(frequencies.rx(), frequencies.tx());
    return owed.downlinkHz != -1 || owed.uplink;
}

SyncTracking::Next SyncTracking::writeDownlink(int hz)
{
    return {{{Command::SetOperatingFrequency, hz}},
            [this](const Outcome &outcome) { return onDownlinkCorrected(outcome); }};
}

// The downlink corrected: the uplink follows it after a check of its own. In the same turn, a
// key-down right after the 05 would send the 25 01 to the VFO the radio then receives on (a
// swapping radio makes the transmit VFO the selected one): the receiver would sit on the uplink
// for the whole over.
SyncTracking::Next SyncTracking::onDownlinkCorrected(const Outcome &outcome)
{
    const int hz = std::exchange(downlinkCorrection, -1);
    const bool repair = m_writes.takeRepairing();
    if (outcome.status == Status::Refused) {
        qCDebug(lcCiv) << "The radio refused the downlink correction" << hz;
        if (repair)
            release(Release::CrossedWriteUnrepaired, hz);
        return Next::end();
    }
    if (repair)
        qCInfo(lcCiv) << "Repaired: the downlink is back on" << hz;
    m_writes.wrote(false, hz);
    writtenDownlink = hz;
    frequencies.applyRx(hz);
    retuneWanted = true;
    turns.check();
    return Next::end();
}

// Key-up after a write that may have crossed the key-down: whatever it moved is put back, the
// downlink to where the operator was, the uplink by the rule (the retune after the next check).
SyncTracking::Next SyncTracking::vfosRead(const Outcome &outcome)
{
    using Action = CrossedWriteWatch::Repair::Action;
    const int selected = outcome.status == Status::Answered && active()
            ? outcome.value(Kind::SelectedFrequency)
            : -1;
    const CrossedWriteWatch::Repair repair = m_writes.repairFor(selected, frequencies.rx());
    switch (repair.action) {
    case Action::ReadDownlink:
        turns.readDownlink(); // as after any over
        break;
    case Action::PutDownlinkBack:
        downlinkCorrection = repair.hz;
        turns.check();
        break;
    case Action::TakeDownlink:
        turns.takeReport(repair.hz);
        break;
    }
    return Next::end();
}

// A step of the satellite's may or may not have been taken: put back at the next check, once;
// silent again while putting back, give up rather than ask a silent radio forever.
// Keyed while tracking; while the radio is set for a satellite the key-down interrupts that
// instead. A write that may have crossed the key-down needs no exception: had it landed on the
// wrong VFO, the VFOs read now would not fit the uplink and the downlink.
bool SyncTracking::keyedDown(double atJd)
{
    m_over.keyedDown(atJd);
    return active() && !preset;
}

SyncTracking::Next SyncTracking::vfosAtKeyDown(const Outcome &outcome)
{
    if (!active())
        return Next::end();
    return m_over.vfosRead(outcome,
                           [this](int hz) { return verdictFor(hz).refusal == Refusal::None; });
}

SyncTracking::Next SyncTracking::overChecked(const Outcome &outcome)
{
    return active() ? m_over.checked(outcome) : Next::end();
}

void SyncTracking::silence(bool lost)
{
    release(lost ? Release::AnswerLost : Release::NoAnswer);
    if (preset && preset->interrupted()) {
        qCWarning(lcCiv) << "The radio fell silent while its VFOs were put back";
        preset.reset();
    } else if (preset) {
        preset->interrupt();
        turns.check();
    }
}

void SyncTracking::lost()
{
    readBackTimer.stop();
    preset.reset();
    m_writes.clear();
    stop();
}

void SyncTracking::keyedUp()
{
    const double station = m_over.end();
    if (!active() || station <= 0 || !m_drift.correctsDownlink()
        || m_drift.track()->transponder().isChannel())
        return;
    const int dial = m_drift.dialForStation(station);
    const std::int64_t step = SatelliteRule::correctionStepHz(m_drift.track()->transponder());
    if (dial > 0 && std::llabs(std::int64_t(dial) - frequencies.rx()) >= step)
        downlinkCorrection = dial;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"

#include "clientrequests.h"
#include "corvanelogging.h"
#include "iicomcomm.h"
#include "satellitepreset.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
using Command = CivCodec::Command;
using Kind = CivCodec::Kind;
using Status = CivExchange::Outcome::Status;

Corvane::Release releaseFor(TrackingRule::Refusal refusal)
{
    using Refusal = TrackingRule::Refusal;
    switch (refusal) {
    case Refusal::DownlinkNotReceivable:
        return Corvane::Release::DownlinkNotReceivable;
    case Refusal::DownlinkIsUplink:
        return Corvane::Release::DownlinkIsUplink;
    case Refusal::DownlinkOutsideWindow:
        return Corvane::Release::DownlinkOutsideWindow;
    case Refusal::UplinkNotTunable:
        return Corvane::Release::UplinkNotTunable;
    case Refusal::None:
    case Refusal::NominalsUnusable:
        break;
    }
    return Corvane::Release::NominalsUnusable;
}

} // namespace

Corvane::Corvane(IICOMcomm *link, quint8 radioAddress, QObject *parent)
    : QObject(parent)
    , codec(radioAddress)
    , exchange(link, codec)
    , requests(std::make_unique<ClientRequests>(static_cast<ClientRequests::Controller &>(*this)))
    , status(link, radioAddress)
{
    connect(&status, &LinkStatus::initDone, this, &Corvane::initDone);
    connect(&status, &LinkStatus::up, this, &Corvane::onLinkUp);
    connect(&status, &LinkStatus::restored, this, &Corvane::connectionRestored);
    connect(&status, &LinkStatus::lost, this, &Corvane::onConnectionLost);
    connect(&status, &LinkStatus::busy, this, &Corvane::radioBusy);
    connect(&status, &LinkStatus::radioAtOtherAddress, this, &Corvane::radioAtOtherAddress);
    connect(&exchange, &CivExchange::reported, this, &Corvane::onReport);
    connect(requests.get(), &ClientRequests::finished, this, &Corvane::requestFinished);
    connect(&frequencies, &FrequencyModel::rxChanged, this, &Corvane::rxFrequencyChanged);
    connect(&frequencies, &FrequencyModel::txChanged, this, &Corvane::txFrequencyChanged);
    connect(&frequencies, &FrequencyModel::nominalRxChanged, this,
            &Corvane::nominalRxFrequencyChanged);
    connect(&frequencies, &FrequencyModel::nominalTxChanged, this,
            &Corvane::nominalTxFrequencyChanged);
    keyUpTimer.setSingleShot(true);
    connect(&keyUpTimer, &QTimer::timeout, this, &Corvane::onKeyUpWatch);
    connect(&knob, &KnobWatch::pollDue, this, &Corvane::onKnobPoll);
    connect(&knob, &KnobWatch::probeDue, this, &Corvane::onSilentKnobProbe);
    connect(&knob, &KnobWatch::notReported, this, &Corvane::knobNotReported);
    readBackTimer.setSingleShot(true);
    connect(&readBackTimer, &QTimer::timeout, this, [this] {
        due(Job::ReadUplink);
        next();
    });
    connect(&drift, &SatelliteDrift::tick, this, &Corvane::onDriftCheck);
    setTiming({});
}

Corvane::~Corvane() = default;

void Corvane::setTiming(const Timing &timing)
{
    exchange.setAnswerWait(timing.answerWait);
    keyUpTimer.setInterval(timing.keyUpWatch);
    knob.setPace(timing.knobPoll, timing.silentKnobProbe);
    readBackTimer.setInterval(timing.readBackRest);
    drift.setPace(timing.driftCheck, timing.knobRest);
}

void Corvane::setSatellite(std::shared_ptr<const SatelliteTrack> track)
{
    stopSync();
    drift.setTrack(std::move(track));
}

TrackingRule::Verdict Corvane::verdictFor(int rxHz) const
{
    if (!drift.track())
        return frequencies.rule().uplinkFor(rxHz, frequencies.tx());
    return drift.verdictFor(rxHz, frequencies.tx());
}

bool Corvane::acceptsDownlink(int rxHz) const
{
    if (!drift.track())
        return frequencies.rule().fitsWindow(rxHz);
    return verdictFor(rxHz).refusal != TrackingRule::Refusal::DownlinkOutsideWindow;
}

void Corvane::init()
{
    status.init();
}

// Read the radio as at start-up: the downlink, checked, then the uplink, then whether it reports
// its knob. The nominal pair stays what it is; so does Sync, which the operator presses again.
void Corvane::onLinkUp()
{
    exchange.clear();
    state = State::Idle;
    report.reset();
    dueJobs &= int(Job::ReadPosition); // asked for before the radio was there
    due(Job::ReadDownlink);
    due(Job::ReadUplink);
    due(Job::ReadSetting);
    next();
}

// Without this the window would go on looking alive, Sync down, while nothing reaches the radio.
void Corvane::onConnectionLost()
{
    if (state == State::Offline)
        return;
    state = State::Offline;
    exchange.clear();
    keyUpTimer.stop();
    knob.stop();
    readBackTimer.stop();
    report.reset();
    dueJobs = 0;
    preset.reset();
    writes.clear();
    stopSync();
    requests->failAll();
    emit connectionLost();
}

void Corvane::startSync()
{
    syncActive = true;
    syncConfirmed = false;
    if (drift.track()) {
        presetOwed = true;
        drift.start(frequencies.rx());
    } else if (frequencies.rule().checkNominals() != TrackingRule::Refusal::None) {
        releaseSync(Release::NominalsUnusable);
        return;
    }
    knob.startProbing();
    // Split decides whether tracking may start at all; and the uplink belongs where the
    // downlink is now, not where it will be after the next turn of the knob.
    retuneWanted = true;
    due(Job::Check);
    next();
}

void Corvane::stopSync()
{
    syncActive = false;
    retuneWanted = false;
    presetOwed = false;
    downlinkCorrection = -1;
    if (!waitsForKeyUp())
        keyUpTimer.stop();
    drift.stop();
    knob.stopProbing();
}

void Corvane::releaseSync(Release why, qint64 hz)
{
    if (!syncActive)
        return;
    stopSync();
    emit syncReleased(why, hz);
}

// The knob moved. Whether that is the downlink depends on what the radio is doing, which it
// tells only when asked; reports that come meanwhile are merged into the latest.
void Corvane::onReport(int hz)
{
    if (state == State::Offline)
        return;
    // The radio telling of the downlink Corvane just wrote: nobody turned the knob.
    if (hz == std::exchange(writtenDownlink, -1))
        return;
    report = hz;
    knob.heard();
    // The radio is talking: if the question asked again after a silence goes unanswered too,
    // this newer report still deserves its own.
    askedAgain = false;
    next();
}

bool Corvane::waitsForKeyUp() const
{
    return syncActive || preset || requests->downlinkDeferred();
}

void Corvane::onKeyUpWatch()
{
    if (waitsForKeyUp() && transmitting == 1) {
        due(Job::Check);
        next();
    }
}

void Corvane::onKnobPoll()
{
    if (state == State::Idle && dueJobs == 0 && !report) {
        due(Job::ReadDownlink);
        next();
    }
}

void Corvane::onSilentKnobProbe()
{
    if (state == State::Idle && dueJobs == 0 && !report && transmitting == 0) {
        knob.probeAsked();
        due(Job::ReadDownlink);
        next();
    }
}

bool Corvane::takeDue(Job job)
{
    const bool wasDue = dueJobs & int(job);
    dueJobs &= ~int(job);
    return wasDue;
}

// The one place that chooses what the radio is asked next. The knob's latest report and what
// is due go first, but a client that waits gets every other turn.
void Corvane::next()
{
    if (state != State::Idle)
        return;
    // While the VFOs may be exchanged for the satellite's tone, a client's set could land on
    // the wrong one: only keying and state reads are served.
    const bool keyingOnly = preset.has_value();
    if (clientsTurn && requests->waiting(keyingOnly)) {
        clientsTurn = false;
        requests->serveFirst(keyingOnly);
    } else if (takeDue(Job::ReadVfos)) {
        ask(State::Reading, {{Command::ReadSelectedFrequency}, {Command::ReadUnselectedFrequency}},
            &Corvane::onVfosRead);
    } else if (takeDue(Job::ReadDownlink)) {
        ask(State::Reading, {{Command::ReadOperatingFrequency}}, &Corvane::onDownlinkRead);
    } else if (report || takeDue(Job::Check)) {
        takeDue(Job::Check);
        ask(State::Checking, CivExchange::stateCheck(), &Corvane::onChecked);
    } else if (takeDue(Job::ReadUplink)) {
        ask(State::Reading, {{Command::ReadTxFrequency}}, &Corvane::onUplinkRead);
    } else if (takeDue(Job::ReadSetting)) {
        ask(State::Reading, {{Command::ReadTransceiveSetting}}, &Corvane::onSettingRead);
    } else if (takeDue(Job::ReadPosition)) {
        ask(State::Reading, {{Command::ReadPosition}}, &Corvane::onPositionRead);
    } else if (requests->waiting(keyingOnly)) {
        requests->serveFirst(keyingOnly);
    }
}

void Corvane::ask(State asking, const QList<CivExchange::Question> &questions,
                  void (Corvane::*handler)(const Outcome &))
{
    state = asking;
    exchange.ask(questions, [this, handler](const Outcome &outcome) {
        if (outcome.status == Status::NoAnswer) {
            onSilence(); // the report waiting for a check is still there
            return;
        }
        if (outcome.status == Status::Answered)
            askedAgain = false;
        (this->*handler)(outcome);
    });
}

// The end of every exchange of the knob's: a client that waits has the next turn.
void Corvane::endKnobTurn()
{
    state = State::Idle;
    clientsTurn = requests->waiting();
    next();
}

// What the radio said of its state, for whoever asked: the knob, a client, or both.
void Corvane::takeState(const Outcome &outcome)
{
    const bool wasTransmitting = transmitting == 1;
    split = outcome.value(Kind::Split);
    transmitting = outcome.value(Kind::TransmitState);
    writes.checked(transmitting);
    requests->answerStateReads(stateValue());
    if (wasTransmitting && transmitting == 0)
        requests->keyUp();
    if (waitsForKeyUp() && transmitting == 1) {
        keyUpTimer.start();
    } else if (syncActive && wasTransmitting) {
        // Key-up. What the knob reported during the over was the uplink's and was set aside:
        // the downlink is read again and the uplink put where it belongs for the next over.
        // After a write that may have crossed the key-down, both VFOs are read first.
        keyUpTimer.stop();
        retuneWanted = true;
        due(writes.crossed() ? Job::ReadVfos : Job::ReadDownlink);
    }
}

void Corvane::onChecked(const Outcome &outcome)
{
    const std::optional<int> checked = std::exchange(report, std::nullopt);
    if (outcome.status == Status::Refused) {
        // Not knowing whether it transmits, nothing is taken or sent for this report; it is
        // asked for once more.
        qCDebug(lcCiv) << "The radio would not say whether it transmits";
        if (checked && !report && !askedAgain) {
            askedAgain = true;
            report = checked;
        }
        endKnobTurn();
        return;
    }
    takeState(outcome);
    // Between the preset's steps the VFOs may be exchanged: what the radio reported then is no
    // downlink. It is read afresh once the preset is done.
    const bool presetting = preset && preset->started();
    if (transmitting != 0) {
        if (checked)
            qCDebug(lcCiv) << "Not the downlink, the radio transmits:" << *checked;
        knob.notTheKnob(); // what a read found was the uplink

        if (presetting && transmitting == 1) {
            qCWarning(lcCiv) << "Keyed while the radio was set for the satellite: putting back";
            preset->interrupt();
            releaseSync(Release::PresetInterrupted);
        }
        endKnobTurn();
        return;
    }
    if (presetting) {
        continuePreset();
        return;
    }
    if (syncActive && split != 1)
        releaseSync(syncConfirmed ? Release::SplitSwitchedOff : Release::SplitOff);
    syncConfirmed = syncActive;

    if (checked) {
        // The radio reports the uplink as its operating frequency while it transmits, and a
        // report made just before key-up can be checked just after it: read the downlink once
        // more before calling it a swap of the VFOs.
        if (syncActive && !verifyingSwap
            && verdictFor(*checked).refusal == TrackingRule::Refusal::DownlinkIsUplink) {
            verifyingSwap = true;
            due(Job::ReadDownlink);
            endKnobTurn();
            return;
        }
        verifyingSwap = false;
        // The knob moved, the radio receiving, and it said nothing: its reports are off.
        knob.confirmMove();
        retuneWanted = retuneWanted || *checked != frequencies.rx();
        frequencies.applyRx(*checked);
        downlinkCorrection = -1; // the operator's hand decides
        drift.knobTurned(frequencies.rx());
        if (!syncActive)
            due(Job::ReadUplink);
    }
    // Engaging a satellite: its modes and tone first, with the radio receiving.
    if (syncActive && presetOwed) {
        presetOwed = false;
        preset.emplace(drift.track()->transponder());
        continuePreset();
        return;
    }
    if (syncActive && downlinkCorrection != -1) {
        ask(State::Retuning, {{Command::SetOperatingFrequency, downlinkCorrection}},
            &Corvane::onDownlinkCorrected);
        return;
    }
    // At key-up the downlink is read first: the retune follows its check.
    if (syncActive && retuneWanted && !(dueJobs & (int(Job::ReadDownlink) | int(Job::ReadVfos)))) {
        retune(verdictFor(frequencies.rx()));
        return;
    }
    endKnobTurn();
}

void Corvane::retune(const TrackingRule::Verdict &verdict)
{
    using Refusal = TrackingRule::Refusal;
    retuneWanted = false;
    if (verdict.refusal == Refusal::None) {
        retuneHz = int(verdict.uplinkHz);
        ask(State::Retuning, {{Command::SetUnselectedFrequency, retuneHz}}, &Corvane::onRetuned);
        return;
    }
    qCDebug(lcCiv) << "Not retuned for the downlink" << frequencies.rx();
    // The frequency the reason is about: the uplink the rule gave, or the downlink it refused.
    const qint64 hz = verdict.refusal == Refusal::UplinkNotTunable ? verdict.uplinkHz
            : verdict.refusal == Refusal::NominalsUnusable         ? -1
                                                                   : frequencies.rx();
    releaseSync(releaseFor(verdict.refusal), hz);
    endKnobTurn();
}

// The radio's OK is the uplink's new value; it is read back once the knob has rested.
void Corvane::onRetuned(const Outcome &outcome)
{
    if (outcome.status == Status::Refused) {
        qCDebug(lcCiv) << "The radio refused the uplink" << retuneHz;
        releaseSync(Release::UplinkRefused, retuneHz);
        due(Job::ReadUplink);
    } else {
        writes.wrote(true, retuneHz);
        frequencies.applyTx(retuneHz, split == 1);
        readBackTimer.start();
    }
    endKnobTurn();
}

// The next of the satellite's steps, right after the check that found the radio receiving;
// or, with none left, the end of the preset.
void Corvane::continuePreset()
{
    const QList<CivExchange::Question> step = preset->step();
    if (step.isEmpty()) {
        preset->advance(); // a check was all that was left
        finishPreset();
        return;
    }
    ask(State::Retuning, step, &Corvane::onPresetStep);
}

// Each step is followed by a check before the next: a key-down under the step is seen there.
void Corvane::onPresetStep(const Outcome &outcome)
{
    report.reset();
    if (outcome.status == Status::Refused) {
        qCWarning(lcCiv) << "The radio refused the satellite's modes or tone";
        preset->refuse();
        releaseSync(Release::PresetRefused);
    } else {
        preset->advance();
    }
    if (preset->done()) {
        finishPreset();
        return;
    }
    due(Job::Check);
    endKnobTurn();
}

// The radio set for the satellite, or put back. What it reported meanwhile is no turn of the
// knob: the downlink is read afresh, and the uplink follows it if tracking goes on.
void Corvane::finishPreset()
{
    const bool completed = !preset->interrupted();
    preset.reset();
    report.reset();
    if (completed && syncActive)
        retuneWanted = true;
    due(Job::ReadDownlink);
    endKnobTurn();
}

// The Doppler shift moved on while the knob rested: a retune (and a downlink correction, if
// asked for) goes through the same check as a turn of the knob, so never while transmitting.
void Corvane::onDriftCheck()
{
    if (!syncActive || !drift.track() || state != State::Idle || report || dueJobs != 0
        || transmitting != 0 || retuneWanted || presetOwed || preset)
        return;
    const SatelliteDrift::Correction owed = drift.correctionFor(frequencies.rx(), frequencies.tx());
    if (owed.downlinkHz == -1 && !owed.uplink)
        return;
    downlinkCorrection = owed.downlinkHz;
    retuneWanted = owed.downlinkHz == -1;
    due(Job::Check);
    next();
}

// The downlink corrected: the uplink follows it in the same turn, as after a knob step.
void Corvane::onDownlinkCorrected(const Outcome &outcome)
{
    const int hz = std::exchange(downlinkCorrection, -1);
    const bool repair = writes.takeRepairing();
    if (outcome.status == Status::Refused) {
        qCDebug(lcCiv) << "The radio refused the downlink correction" << hz;
        if (repair)
            releaseSync(Release::CrossedWriteUnrepaired, hz);
        endKnobTurn();
        return;
    }
    if (repair)
        qCInfo(lcCiv) << "Repaired: the downlink is back on" << hz;
    writes.wrote(false, hz);
    writtenDownlink = hz;
    frequencies.applyRx(hz);
    retune(verdictFor(frequencies.rx()));
}

void Corvane::onDownlinkRead(const Outcome &outcome)
{
    const int hz = outcome.value(Kind::OperatingFrequency);
    // Read because the radio does not report its knob: only a move is news.
    const bool unmoved = knob.answered(hz, frequencies.rx()) && hz == frequencies.rx()
            && !retuneWanted && !verifyingSwap;
    // Newer than any report before it: the radio answered after sending those.
    if (hz >= 0 && !unmoved)
        report = hz;
    endKnobTurn();
}

// Key-up after a write that may have crossed the key-down: whatever it moved is put back, the
// downlink to where the operator was, the uplink by the rule (the retune after the next check).
void Corvane::onVfosRead(const Outcome &outcome)
{
    using Action = CrossedWriteWatch::Repair::Action;
    const int selected = outcome.status == Status::Answered && syncActive
            ? outcome.value(Kind::SelectedFrequency)
            : -1;
    const CrossedWriteWatch::Repair repair = writes.repairFor(selected, frequencies.rx());
    switch (repair.action) {
    case Action::ReadDownlink:
        due(Job::ReadDownlink); // as after any over
        break;
    case Action::PutDownlinkBack:
        downlinkCorrection = repair.hz;
        due(Job::Check);
        break;
    case Action::TakeDownlink:
        report = repair.hz;
        break;
    }
    endKnobTurn();
}

void Corvane::onUplinkRead(const Outcome &outcome)
{
    if (outcome.status == Status::Answered)
        frequencies.applyTx(outcome.value(Kind::TxFrequency), split == 1);
    endKnobTurn();
}

void Corvane::onSettingRead(const Outcome &outcome)
{
    if (outcome.status == Status::Answered && outcome.value(Kind::TransceiveSetting) == 0)
        knob.foundUnreported();
    endKnobTurn();
}

// Asked before the radio is there, it is asked once it is.
void Corvane::readPosition()
{
    due(Job::ReadPosition);
    next();
}

// Without a fix (or a GPS) the radio refuses the question: nothing to tell.
void Corvane::onPositionRead(const Outcome &outcome)
{
    for (const CivCodec::Message &answer : outcome.answers) {
        if (answer.kind == Kind::Position && answer.position)
            emit radioPosition(answer.position->latitudeDeg, answer.position->longitudeDeg,
                               answer.position->altitudeM);
    }
    endKnobTurn();
}

// The radio fell silent while it owed an answer.
void Corvane::onSilence()
{
    state = State::Idle;
    releaseSync(Release::NoAnswer);
    // A step of the satellite's may or may not have been taken: put back at the next check,
    // once; silent again while putting back, give up rather than ask a silent radio forever.
    if (preset && preset->interrupted()) {
        qCWarning(lcCiv) << "The radio fell silent while its VFOs were put back";
        preset.reset();
    } else if (preset) {
        preset->interrupt();
        due(Job::Check);
    }
    requests->failStateReads(RequestResult::NoAnswer);
    // A report that came meanwhile is still unchecked, and may be the last the knob sends: ask
    // once more for it (an answer can be lost when another program reads the port), but do not
    // go on asking a radio that stays silent.
    if (report && !askedAgain)
        askedAgain = true;
    else
        report.reset();
    next();
}

void Corvane::watchForKeyUp()
{
    if (!keyUpTimer.isActive())
        keyUpTimer.start();
}

// As at the radio's own key-up (takeState): the over ends, what waited for it follows.
void Corvane::takeKey(bool keyed)
{
    const bool wasTransmitting = transmitting == 1;
    transmitting = keyed ? 1 : 0;
    if (keyed) {
        if (syncActive)
            keyUpTimer.start();
        return;
    }
    keyUpTimer.stop();
    if (!wasTransmitting)
        return;
    requests->keyUp();
    if (syncActive) {
        retuneWanted = true;
        due(Job::ReadDownlink);
    }
}

// The radio does not report a change made over CI-V, and it said it receives just before: a
// client's downlink is the downlink now. While tracking, the uplink follows after a check of
// its own.
void Corvane::downlinkSet(int hz)
{
    writes.wrote(false, hz);
    frequencies.applyRx(hz);
    if (syncActive) {
        retuneWanted = true;
        due(Job::Check);
    }
}

void Corvane::uplinkSet(int hz)
{
    writes.wrote(true, hz);
    frequencies.applyTx(hz, split == 1);
    due(Job::ReadUplink);
}

void Corvane::splitSet(bool on)
{
    split = on ? 1 : 0;
    due(Job::ReadUplink); // 1C 03 reads another VFO now
}

void Corvane::served()
{
    state = State::Idle;
    next();
}

void Corvane::unkeyNow()
{
    // A port closed right after the write may take the frame with it: the radio saying it
    // receives tells it got there. Corvane is quitting: nothing waiting is served any more.
    constexpr std::chrono::milliseconds kLastWordWait {500};
    if (state == State::Offline)
        return;
    state = State::Offline;
    dueJobs = 0;
    report.reset();
    requests->failAll();
    exchange.sendNow({Command::SetTransmitState, 0}, kLastWordWait);
}

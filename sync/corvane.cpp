// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"

#include "clientrequests.h"
#include "corvanelogging.h"
#include "iicomcomm.h"

#include <QDateTime>

#include <utility>

namespace {
// Answers further apart than this say too little of when the key went down between them.
constexpr double kKeyDownGuessDays = 2.0 / 86'400;
using Command = CivCodec::Command;
using Kind = CivCodec::Kind;
using Status = CivExchange::Outcome::Status;
} // namespace

Corvane::Corvane(IICOMcomm *link, quint8 radioAddress, QObject *parent)
    : RigControl(parent)
    , codec(radioAddress)
    , exchange(link, codec)
    , requests(std::make_unique<ClientRequests>(static_cast<ClientRequests::Controller &>(*this)))
    , status(link, radioAddress)
    , sync(static_cast<SyncTracking::Turns &>(*this), frequencies)
{
    connect(&status, &LinkStatus::initDone, this, &Corvane::initDone);
    connect(&status, &LinkStatus::up, this, &Corvane::onLinkUp);
    connect(&status, &LinkStatus::restored, this, &Corvane::connectionRestored);
    connect(&status, &LinkStatus::lost, this, &Corvane::onConnectionLost);
    connect(&status, &LinkStatus::busy, this, &Corvane::radioBusy);
    connect(&status, &LinkStatus::notPermitted, this, &Corvane::radioNotPermitted);
    connect(&status, &LinkStatus::radioAtOtherAddress, this, &Corvane::radioAtOtherAddress);
    connect(&exchange, &CivExchange::reported, this, &Corvane::onReport);
    connect(link, &IICOMcomm::bytesLost, this, [this] { sinceBytesLost.start(); });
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
    connect(&knob, &KnobWatch::reportedAgain, this, [this] {
        if (sync.active())
            knob.startProbing();
        emit knobReportedAgain();
    });
    connect(&sync, &SyncTracking::released, this, &Corvane::syncReleased);
    connect(&sync, &SyncTracking::repairedWhileKeyed, this, &Corvane::transmitterRepaired);
    connect(&key, &RadioKey::ownChanged, this, &Corvane::ownKeyChanged);
    connect(&sync, &SyncTracking::receiverRepairedWhileKeyed, this, &Corvane::receiverRepaired);
    setTiming({});
}

Corvane::~Corvane() = default;

void Corvane::setTiming(const Timing &timing)
{
    exchange.setAnswerWait(timing.answerWait);
    keyUpTimer.setInterval(timing.keyUpWatch);
    knob.setPace(timing.knobPoll, timing.silentKnobProbe);
    sync.setReadBackRest(timing.readBackRest);
    sync.drift().setPace(timing.driftCheck, timing.knobRest);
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
    // A key-down of ours lost its holder while the radio was away: whether it still transmits
    // is the first thing to know.
    if (key.owed())
        due(Job::Check);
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
    key.radioLost();
    report.reset();
    dueJobs = 0;
    sync.lost();
    requests->failAll();
    emit connectionLost();
}

void Corvane::startSync()
{
    if (!sync.start())
        return;
    knob.startProbing();
    due(Job::Check);
    next();
}

void Corvane::trackingStopped()
{
    if (!waitsForKeyUp())
        keyUpTimer.stop();
    knob.stopProbing();
}

// The knob moved. Whether that is the downlink depends on what the radio is doing, which it
// tells only when asked; reports that come meanwhile are merged into the latest.
void Corvane::onReport(int hz)
{
    if (state == State::Offline)
        return;
    // The radio telling of the downlink Corvane just wrote: nobody turned the knob.
    if (sync.isOwnWrite(hz))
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
    return sync.active() || sync.presetting() || requests->downlinkDeferred() || key.owed();
}

void Corvane::onKeyUpWatch()
{
    if (waitsForKeyUp() && radioState.keyed()) {
        due(Job::WatchKey);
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

// The correction comes first: a probe that would take its turn waits for the next interval.
void Corvane::onSilentKnobProbe()
{
    if (state == State::Idle && dueJobs == 0 && !report && radioState.receiving()
        && !sync.correctionOwed()) {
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
    const bool keyingOnly = sync.presetting();
    if (takeDue(Job::KeyUp)) {
        ask(State::Reading, {{Command::SetTransmitState, 0}, {Command::ReadTransmitState}},
            &Corvane::onOwedKeyUp);
    } else if (clientsTurn && requests->waiting(keyingOnly)) {
        clientsTurn = false;
        requests->serveFirst(keyingOnly);
    } else if (takeDue(Job::ReadVfos)) {
        ask(State::Reading, {{Command::ReadSelectedFrequency}, {Command::ReadUnselectedFrequency}},
            [this](const Outcome &outcome) { run(sync.vfosRead(outcome)); });
    } else if (takeDue(Job::ReadKeyedVfos)) {
        ask(State::Reading,
            {{Command::ReadSelectedFrequency},
             {Command::ReadUnselectedFrequency},
             {Command::ReadTxFrequency},
             {Command::ReadTransmitState}},
            &Corvane::onKeyedVfosRead);
    } else if (takeDue(Job::ReadDownlink)) {
        ask(State::Reading, {{Command::ReadOperatingFrequency}}, &Corvane::onDownlinkRead);
    } else if (report || takeDue(Job::Check)) {
        takeDue(Job::Check);
        takeDue(Job::WatchKey); // the check tells as much
        ask(State::Checking, CivExchange::stateCheck(), &Corvane::onChecked);
    } else if (takeDue(Job::CheckOver)) {
        takeDue(Job::WatchKey); // the check tells as much
        ask(State::Reading, sync.overCheck(), &Corvane::onOverChecked);
    } else if (takeDue(Job::WatchKey)) {
        ask(State::Reading, {{Command::ReadTransmitState}}, &Corvane::onKeyWatched);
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
                  std::function<void(const Outcome &)> handler)
{
    state = asking;
    exchange.ask(questions, [this, handler = std::move(handler)](const Outcome &outcome) {
        if (outcome.status == Status::NoAnswer) {
            onSilence(); // the report waiting for a check is still there
            return;
        }
        if (outcome.status == Status::Answered)
            askedAgain = false;
        handler(outcome);
    });
}

void Corvane::ask(State asking, const QList<CivExchange::Question> &questions,
                  void (Corvane::*handler)(const Outcome &))
{
    ask(asking, questions, [this, handler](const Outcome &outcome) { (this->*handler)(outcome); });
}

// The end of every exchange of the knob's: a client that waits has the next turn.
void Corvane::run(SyncTracking::Next next)
{
    if (next.ends()) {
        endKnobTurn();
        return;
    }
    ask(State::Retuning, next.questions,
        [this, then = std::move(next.then)](const Outcome &outcome) { run(then(outcome)); });
}

void Corvane::endKnobTurn()
{
    state = State::Idle;
    clientsTurn = requests->waiting();
    next();
}

// What the radio said of its state, for whoever asked: the knob, a client, or both.
void Corvane::takeState(const Outcome &outcome)
{
    takeState({RadioState::fromAnswer(outcome.value(Kind::Split)),
               RadioState::fromAnswer(outcome.value(Kind::TransmitState))},
              StateSource::Check);
}

void Corvane::takeState(const RadioState &now, StateSource source)
{
    const bool wasTransmitting = radioState.keyed();
    radioState = now;
    if (source != StateSource::OwnKey)
        sync.writes().checked(radioState.transmitting);
    const double nowJd = julianDateNow();
    // The key went down after the last answer that said the radio receives, and before this
    // one: the middle is the best guess of the moment, within half the time between them.
    const bool guessed = source != StateSource::OwnKey && lastReceivingJd > 0
            && nowJd - lastReceivingJd < kKeyDownGuessDays;
    const double keyDownJd = guessed ? (lastReceivingJd + nowJd) / 2 : nowJd;
    // The key is up, whoever let it up: nothing is owed, nothing for a last word to say.
    if (radioState.receiving()) {
        lastReceivingJd = nowJd;
        key.receiving();
    } else if (radioState.keyed() && key.owed()) {
        due(Job::KeyUp);
    }
    if (source == StateSource::Check)
        requests->answerStateReads(radioState);
    // An over begins: which VFO it transmits on is read before anything is corrected.
    if (!wasTransmitting && radioState.keyed() && sync.keyedDown(keyDownJd))
        due(Job::ReadKeyedVfos);
    if (wasTransmitting && !radioState.keyed())
        sync.keyedUp();
    if (wasTransmitting && radioState.receiving())
        requests->keyUp();
    if (waitsForKeyUp() && radioState.keyed()) {
        keyUpTimer.start();
    } else if (sync.active() && wasTransmitting) {
        // Key-up. What the knob reported during the over was the uplink's and was set aside:
        // the downlink is read again and the uplink put where it belongs for the next over.
        // After a write that may have crossed the key-down, both VFOs are read first.
        keyUpTimer.stop();
        sync.wantRetune();
        due(sync.writes().crossed() ? Job::ReadVfos : Job::ReadDownlink);
    }
}

// While keyed only the transmitter is asked: one small frame, often. At key-up the state check
// follows, split included, before anything is written.
void Corvane::onKeyWatched(const Outcome &outcome)
{
    takeKeyState(outcome.status == Status::Answered ? outcome.value(Kind::TransmitState) : -1);
    endKnobTurn();
}

void Corvane::takeKeyState(int transmittingNow)
{
    const bool wasTransmitting = radioState.keyed();
    const std::optional<bool> keyed = RadioState::fromAnswer(transmittingNow);
    if (!keyed) {
        watchForKeyUp();
        return;
    }
    // A client's state read waits for a whole check.
    takeState({radioState.split, keyed}, StateSource::KeyWatch);
    if (wasTransmitting && !*keyed)
        due(Job::Check);
}

// The transmitter is read last: the VFOs' answers stand for an over still under way.
void Corvane::onKeyedVfosRead(const Outcome &outcome)
{
    takeKeyState(outcome.value(Kind::TransmitState));
    if (radioState.keyed()) {
        run(sync.vfosAtKeyDown(outcome)); // a repair goes out in this turn
        return;
    }
    endKnobTurn();
}

// The correction goes out in this turn, right after the check that found the key still down.
void Corvane::onOverChecked(const Outcome &outcome)
{
    takeKeyState(outcome.value(Kind::TransmitState));
    if (radioState.keyed()) {
        run(sync.overChecked(outcome));
        return;
    }
    endKnobTurn();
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
    if (!radioState.receiving()) {
        if (checked)
            qCDebug(lcCiv) << "Not the downlink, the radio transmits:" << *checked;
        knob.notTheKnob(); // what a read found was the uplink
        run(sync.transmittingAtCheck(radioState.transmitting));
        return;
    }
    run(sync.receivingAtCheck(checked));
}

void Corvane::onDownlinkRead(const Outcome &outcome)
{
    const int hz = outcome.value(Kind::OperatingFrequency);
    // Read because the radio does not report its knob: only a move is news.
    const bool unmoved = knob.answered(hz, frequencies.rx()) && hz == frequencies.rx()
            && !sync.awaitsDownlink();
    // Newer than any report before it: the radio answered after sending those.
    if (hz >= 0 && !unmoved)
        report = hz;
    endKnobTurn();
}

void Corvane::onUplinkRead(const Outcome &outcome)
{
    if (outcome.status == Status::Answered)
        frequencies.applyTx(outcome.value(Kind::TxFrequency), radioState.splitOn());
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
    const qint64 receivedMs = QDateTime::currentMSecsSinceEpoch();
    for (const CivCodec::Message &answer : outcome.answers) {
        if (answer.kind != Kind::Position || !answer.position)
            continue;
        emit radioPosition(answer.position->latitudeDeg, answer.position->longitudeDeg,
                           answer.position->altitudeM);
        if (answer.position->utcMs >= 0)
            emit radioTime(answer.position->utcMs, receivedMs);
    }
    endKnobTurn();
}

// The radio fell silent while it owed an answer.
void Corvane::onSilence()
{
    state = State::Idle;
    // Bytes were lost on the line lately (another reader of the port took them): that, not
    // the radio, lost the answer.
    constexpr qint64 kLostLatelyMs = 3000;
    sync.silence(sinceBytesLost.isValid() && sinceBytesLost.elapsed() < kLostLatelyMs);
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

// The radio does not report a change made over CI-V, and it said it receives just before: a
// client's downlink is the downlink now. While tracking, the uplink follows after a check of
// its own.
void Corvane::downlinkSet(int hz)
{
    sync.writes().wrote(false, hz);
    frequencies.applyRx(hz);
    if (sync.active()) {
        sync.wantRetune();
        due(Job::Check);
    }
}

void Corvane::uplinkSet(int hz)
{
    sync.writes().wrote(true, hz);
    frequencies.applyTx(hz, radioState.splitOn());
    due(Job::ReadUplink);
}

void Corvane::splitSet(bool on)
{
    radioState.split = on;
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

Corvane::KeyRelease Corvane::letKeyUp(int *id)
{
    const KeyRelease release
            = key.release(requests->keyDownWaiting(), state == State::Offline);
    if (release == KeyRelease::Requested) {
        const int request = requestPtt(false);
        if (id)
            *id = request;
    }
    return release;
}

// The un-key goes out first, and the transmitter is asked right after: it is said only once
// the radio says it receives.
void Corvane::onOwedKeyUp(const Outcome &outcome)
{
    const int now = outcome.status == Status::Answered ? outcome.value(Kind::TransmitState) : -1;
    if (now == 0) {
        qCWarning(lcCiv) << "The radio came back keyed by Corvane, the key held by nobody:"
                         << "un-keyed";
        takeKeyState(0);
        emit unheldKeyLetUp();
    } else if (key.owed()) {
        due(Job::KeyUp); // asked again in the next turn
    }
    endKnobTurn();
}

bool Corvane::downlinkReadDue() const
{
    return dueJobs & (int(Job::ReadDownlink) | int(Job::ReadVfos));
}

bool Corvane::quiet() const
{
    return state == State::Idle && !report && dueJobs == 0 && radioState.receiving();
}

bool Corvane::quietWhileKeyed() const
{
    return state == State::Idle && !report && (dueJobs & ~int(Job::WatchKey)) == 0
            && radioState.keyed();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civcodec.h"
#include "civexchange.h"
#include "clientrequests.h"
#include "frequencymodel.h"
#include "knobwatch.h"
#include "linkstatus.h"
#include "radiomode.h"
#include "radiokey.h"
#include "radiostate.h"
#include "requestanswer.h"
#include "rigcontrol.h"
#include "synctracking.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class IICOMcomm;

// The sync controller: holds the radio's actual and the operator's nominal frequencies and,
// while tracking, retunes the uplink on the radio's unselected VFO whenever the downlink moves.
// Knows no widgets and no serial ports: it drives the link it is given through one exchange.
// Its one job is the radio's turns: what it is asked next, and what its answers say of its
// state. What Sync writes after a check is SyncTracking's; the clients' requests are
// ClientRequests'; whether the knob is heard is KnobWatch's.
//
// The radio is not trusted blindly. A report of its operating frequency becomes the downlink
// only once the radio has said, after the report, that it is receiving (while it transmits in
// split it operates on the uplink) and whether split is on: the state check. A retune goes out
// only right after its own check, only for a downlink the rule accepts, and one at a time:
// reports that arrive meanwhile are merged and the next retune carries the latest.
//
// The controller is in one State at a time; what waits for its turn is the knob's latest
// report, the Jobs due and the clients' requests. next() is the one place that chooses what
// the radio is asked next, each time the exchange under way has ended:
//   Offline     -> Idle         the link is up (and due: read the downlink, the uplink, the
//                               CI-V Transceive setting)
//   Idle        -> Checking     a report, Sync pressed, a retune due
//               -> Reading      a read due (downlink, uplink, setting); while keyed, the
//                               transmitter alone, every 25 ms, until the key is up; at
//                               key-down the VFOs, to learn which one transmits; before a
//                               correction during the over, the transmitter and that VFO
//               -> Serving      a client's request; it gets the turn after each of the knob's
//   Checking    -> Retuning     receiving, split on, tracking, and Sync has a write to make
//               -> Idle         otherwise (transmitting: the key-up watch asks again later)
//   Reading     -> Retuning     keyed still, the transmitting VFO as written, a correction owed
//   Retuning    -> Idle         the radio's OK (the uplink is read back once the knob rests)
//   Reading, Serving -> Idle
//   any         -> Offline      the link is lost
class Corvane : public RigControl, private ClientRequests::Controller, private SyncTracking::Turns
{
    Q_OBJECT

public:
    // Why tracking stopped, or would not start.
    using Release = SyncTracking::Release;

    // The waits; tests shorten them.
    struct Timing
    {
        std::chrono::milliseconds answerWait = CivExchange::kDefaultAnswerWait;
        // How often to ask whether the key came up, while tracking and transmitting: key-up is
        // seen within about this, and the uplink put right for the next over at once.
        std::chrono::milliseconds keyUpWatch {25};
        // How often to read the knob when the radio does not report it (CI-V Transceive off).
        std::chrono::milliseconds knobPoll {66};
        // How often to look at the Doppler shift's drift, tracking a satellite.
        std::chrono::milliseconds driftCheck {50};
        // How long after the knob's last report the downlink is left alone: the operator is
        // tuning, and a correction now would fight his hand.
        std::chrono::milliseconds knobRest {500};
        // How often to read the downlink while tracking and the knob is silent: a move that
        // came without a report means CI-V Transceive was switched off meanwhile.
        std::chrono::milliseconds silentKnobProbe {1000};
        // How long the knob rests before the uplink written is read back for the window: a
        // step costs the check and the write, and a turn of many steps one read at its end.
        std::chrono::milliseconds readBackRest {300};
    };

    // Drives `link`, which it does not own; the link must outlive it. `radioAddress` is the
    // radio's CI-V address.
    explicit Corvane(IICOMcomm *link, quint8 radioAddress = CivCodec::kIc705Address,
                     QObject *parent = nullptr);
    ~Corvane() override;

    void setTiming(const Timing &timing);

    void init();
    void startSync();
    void stopSync() { sync.stop(); }

    // Tracks through `track`'s satellite instead of the nominal pair: each report of the knob is
    // mapped through the transponder with the orbit's Doppler shift of that instant, and between
    // reports the uplink is corrected as the shift drifts. On the next press of Sync the radio
    // is set to the transponder's modes (and an FM satellite's tone, on the uplink VFO only).
    // Null: the nominal pair again. Tracking stops at a change.
    void setSatellite(std::shared_ptr<const SatelliteTrack> track)
    {
        sync.setSatellite(std::move(track));
    }
    // The same satellite and transponder, calibrated anew: tracking goes on, and the uplink is
    // put right after the next check of the radio's state.
    void recalibrate(std::shared_ptr<const SatelliteTrack> track)
    {
        sync.recalibrate(std::move(track));
    }
    const SatelliteTrack *satellite() const { return sync.drift().track(); }
    // Also keep the downlink on what the satellite sends where the operator last tuned, as the
    // shift drifts; never within Timing::knobRest of his last turn of the knob.
    void setCorrectDownlink(bool on) { sync.drift().setCorrectDownlink(on); }
    bool correctsDownlink() const { return sync.drift().correctsDownlink(); }
    // The time as a Julian date (UTC); tests and the simulator's fast clock replace it.
    void setClock(std::function<double()> julianDateNow)
    {
        sync.drift().setClock(std::move(julianDateNow));
    }
    double julianDateNow() const { return sync.drift().julianDateNow(); }
    // The satellite's range rate now, km/s (positive while it moves away); 0 without one.
    double rangeRateNow() const { return sync.drift().rangeRateNow(); }
    // Asks the radio where its GPS says it is; radioPosition() tells, if it has a fix.
    void readPosition();

    int rxFrequency() const override { return frequencies.rx(); }
    int txFrequency() const { return frequencies.tx(); }
    int nominalRxFrequency() const { return frequencies.nominalRx(); }
    int nominalTxFrequency() const { return frequencies.nominalTx(); }
    void setNominalRxFrequency(int hz) { frequencies.setNominalRx(hz); }
    void setNominalTxFrequency(int hz) { frequencies.setNominalTx(hz); }

    // What a rig client may ask of the radio (RigControl says what each does).
    int requestDownlink(int hz) override
    {
        return requests->add(ClientRequests::Kind::Downlink, hz);
    }
    int requestUplink(int hz) override { return requests->add(ClientRequests::Kind::Uplink, hz); }
    int requestUplinkRead() override
    {
        return requests->add(ClientRequests::Kind::UplinkRead, -1);
    }
    int requestMode() override { return requests->add(ClientRequests::Kind::Mode, -1); }
    int requestState() override { return requests->add(ClientRequests::Kind::State, -1); }
    int requestPtt(bool on) override
    {
        return requests->add(ClientRequests::Kind::Ptt, on ? 1 : 0);
    }
    int requestSplit(bool on) override
    {
        return requests->add(ClientRequests::Kind::Split, on ? 1 : 0);
    }
    int requestSetMode(const RadioMode &mode) override
    {
        return requests->add(ClientRequests::Kind::SetMode, mode.toValue());
    }
    void unkeyNow() override;
    KeyRelease letKeyUp(int *id = nullptr) override;
    bool keyedByCorvane() const override { return key.own(); }
    // The key-up frame, for a last word written without the event loop.
    QByteArray keyUpFrame() const { return codec.request(CivCodec::Command::SetTransmitState, 0); }

    // What the status bar says of a port this user may not open.
    static QString notPermittedMessage(const QString &portName)
    {
        return LinkStatus::notPermittedMessage(portName);
    }
    // What the status bar says of a radio found at another CI-V address than `ours`.
    static QString otherAddressMessage(const QString &portName, int address, int ours)
    {
        return LinkStatus::otherAddressMessage(portName, address, ours);
    }

    quint8 radioAddress() const { return codec.radioAddress(); }
    bool tracking() const override { return sync.active(); }
    bool radioUp() const override { return state != State::Offline; }
    // False once the radio said its CI-V Transceive is off: the knob is then read, not heard.
    bool knobReported() const { return knob.reported(); }

signals:
    void initDone(bool success, QString message);
    void rxFrequencyChanged();
    void txFrequencyChanged();
    void nominalRxFrequencyChanged();
    void nominalTxFrequencyChanged();
    // The radio went away: tracking has stopped and nothing reaches it until it is back.
    void connectionLost();
    // The radio is there again (or at last), and its frequencies are being read. Tracking
    // waits for the operator: the radio may be back in another state.
    void connectionRestored(QString portName);
    // The radio's port is held by another program.
    void radioBusy(QString portName);
    // The radio's port is there but this user may not open it.
    void radioNotPermitted(QString portName);
    // No radio answers at our CI-V address, but one answered from `address` on `portName`.
    void radioAtOtherAddress(QString portName, int address);
    // Tracking stopped, or would not start; `hz` is the frequency the reason concerns (the
    // downlink reported, or the uplink the rule gave), or -1.
    void syncReleased(Corvane::Release why, qint64 hz);
    // The radio does not report its knob (CI-V Transceive is off): Corvane reads it instead.
    void knobNotReported();
    // It reports its knob again (CI-V Transceive switched back on): the reads have stopped.
    void knobReportedAgain();
    // A write crossed a key-down and put the transmitter on `wasHz`: it is back on the uplink
    // `nowHz`, during the over.
    void transmitterRepaired(qint64 wasHz, qint64 nowHz);
    // A write crossed a key-down and put the receiver on `wasHz`: it is back on the downlink
    // `nowHz`, during the over.
    void receiverRepaired(qint64 wasHz, qint64 nowHz);
    // Corvane's own key-down holds the transmitter now, or no longer does.
    void ownKeyChanged(bool keyed);
    // Where the radio's GPS puts it (degrees north and east, metres).
    void radioPosition(double latitudeDeg, double longitudeDeg, double altitudeM);
    // The radio's GPS said its UTC was `gpsUtcMs` (whole seconds) in the answer taken at
    // `receivedMs` by the computer's clock.
    void radioTime(qint64 gpsUtcMs, qint64 receivedMs);

private:
    // The clients' requests, served in the controller's turns (ClientRequests::Controller).
    CivExchange &radio() override { return exchange; }
    bool checking() const override { return state == State::Checking; }
    RadioState lastState() const override { return radioState; }
    int heldUplink() const override { return frequencies.tx(); }
    void downlinkSet(int hz) override;
    void uplinkSet(int hz) override;
    void keySet(bool keyed) override
    {
        takeState({radioState.split, keyed}, StateSource::OwnKey);
    }
    void keyDownGoing() override { key.setOwn(true); }
    void keyDownRefused() override
    {
        if (!radioState.keyed())
            key.setOwn(false);
    }
    void splitSet(bool on) override;
    void serving() override { state = State::Serving; }
    void served() override;
    void requestWaiting() override { next(); }

    enum class State { Offline, Idle, Checking, Retuning, Reading, Serving };
    enum class Job {
        ReadDownlink = 1, // 03, taken as a report
        Check = 2, // the state check, with or without a report
        ReadUplink = 4, // 1C 03
        ReadSetting = 8, // CI-V Transceive
        ReadPosition = 16, // 23 00
        ReadVfos = 32, // 25 00 and 25 01: what a write that crossed a key-down moved
        WatchKey = 64, // 1C 00 alone, while keyed: whether the key is up
        ReadKeyedVfos = 128, // 25 00, 25 01, 1C 03 and 1C 00 at key-down: which VFO transmits
        CheckOver = 256, // 1C 00 and the transmitting VFO, before a correction while keyed
        KeyUp = 512, // 1C 00 00: back, transmitting on a key-down nobody holds any more
    };
    using Outcome = CivExchange::Outcome;

    // Sync's answer in this turn: what it writes next, right now, or the turn's end.
    void run(SyncTracking::Next next);
    // What is due after Sync's turn (SyncTracking::Turns).
    void wake() override { next(); }
    void readDownlink() override { due(Job::ReadDownlink); }
    void readUplink() override { due(Job::ReadUplink); }
    void check() override { due(Job::Check); }
    void checkOver() override { due(Job::CheckOver); }
    void watchKeyDown() override { due(Job::WatchKey); }
    void takeReport(int hz) override { report = hz; }
    void dropReport() override { report.reset(); }
    void knobMoveConfirmed() override { knob.confirmMove(); }
    bool downlinkReadDue() const override;
    bool quiet() const override;
    bool quietWhileKeyed() const override;
    bool splitOn() const override { return radioState.splitOn(); }
    void trackingStopped() override;
    // Whether a client's downlink may be set while tracking.
    bool acceptsDownlink(int rxHz) const override { return sync.acceptsDownlink(rxHz); }

    void onLinkUp();
    void onConnectionLost();
    void onReport(int hz);
    void onKeyUpWatch();
    // The radio keyed or un-keyed on a client's request.
    // Asks every 25 ms whether the key came up: tracking, or a client's downlink
    // waits for it.
    void watchForKeyUp() override;
    void onKnobPoll();
    void onSilentKnobProbe();

    void next();
    void due(Job job) { dueJobs |= int(job); }
    bool takeDue(Job job);
    void ask(State asking, const QList<CivExchange::Question> &questions,
             std::function<void(const Outcome &)> handler);
    void ask(State asking, const QList<CivExchange::Question> &questions,
             void (Corvane::*handler)(const Outcome &));
    void endKnobTurn();
    void takeState(const Outcome &outcome) override;
    // Split and the transmitter as the radio said, in one place whoever said it: a state check
    // (which answers the clients' state reads too), the key watch, or the radio's OK to a key
    // Corvane sent (the key went up or down then, and no write of Corvane's can have crossed it).
    enum class StateSource { Check, KeyWatch, OwnKey };
    void takeState(const RadioState &now, StateSource source);
    void onKeyWatched(const Outcome &outcome);
    void onKeyedVfosRead(const Outcome &outcome);
    void onOverChecked(const Outcome &outcome);
    // What a read while keyed said of the transmitter (-1: it did not say, and it is asked
    // again as if still keyed); split is as the last check found it.
    void takeKeyState(int transmittingNow);
    void onChecked(const Outcome &outcome);
    // Whether anything waits for the key to come up: tracking, the preset's steps, a client's
    // downlink, a key-up owed.
    bool waitsForKeyUp() const;
    void onDownlinkRead(const Outcome &outcome);
    void onUplinkRead(const Outcome &outcome);
    void onSettingRead(const Outcome &outcome);
    void onPositionRead(const Outcome &outcome);
    void onSilence();
    void onOwedKeyUp(const Outcome &outcome);

    CivCodec codec;
    CivExchange exchange;
    State state = State::Offline;
    int dueJobs = 0;
    std::optional<int> report; // the knob's latest report, not yet checked
    bool askedAgain = false; // a check went unanswered or refused, and was asked once more
    bool clientsTurn = false; // the knob had the last turn and a client waits
    RadioState radioState; // as the last check said
    RadioKey key; // Corvane's own key-down, and a key-up owed on it
    double lastReceivingJd = 0; // when the radio last said it receives (the controller's clock)
    QElapsedTimer sinceBytesLost; // since bytes from the radio were last lost on the line
    FrequencyModel frequencies;

    std::unique_ptr<ClientRequests> requests;
    LinkStatus status;
    QTimer keyUpTimer;
    KnobWatch knob;
    SyncTracking sync;
};

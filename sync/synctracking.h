// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civexchange.h"
#include "crossedwritewatch.h"
#include "frequencymodel.h"
#include "keyeduplink.h"
#include "overcorrections.h"
#include "satellitedrift.h"
#include "satellitepreset.h"
#include "syncturns.h"
#include "syncwrite.h"
#include "trackingrule.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What Sync does with the radio's turns while it is down: after each check that finds the radio
// receiving, it takes the knob's report as the downlink and puts the uplink where the rule says
// (the nominal pair's, or the satellite's through its transponder); it sets the radio for a
// satellite when tracking starts, corrects the Doppler shift's drift between turns of the knob
// and, during an over, on the VFO the radio said it transmits on, and repairs what a write that
// crossed a key-down or a key-up moved. It never chooses when the radio is asked, and never
// ends the controller's turn: the controller gives it the turn after a check, and it answers
// with what to write next in that turn (each write right after that check), or nothing, and the
// controller ends its own turn. Owned by the controller.
class SyncTracking : public QObject
{
    Q_OBJECT

public:
    // Why tracking stopped, or would not start.
    enum class Release {
        SplitOff, // at the press: split is off on the radio
        SplitSwitchedOff, // split went off while tracking
        NominalsUnusable, // the nominal pair cannot be tracked (zero, out of coverage)
        DownlinkNotReceivable, // the radio reported a frequency it cannot receive
        DownlinkIsUplink, // the radio receives on the uplink: VFOs swapped
        DownlinkOutsideWindow, // too far from the nominal downlink
        UplinkNotTunable, // the rule gives an uplink the radio cannot tune
        UplinkOutsidePassband, // the uplink would lie outside the satellite's uplink passband
        UplinkRefused, // the radio answered the retune with its NAK
        NoAnswer, // the radio fell silent while an answer was owed
        AnswerLost, // an answer was lost on the line: another reader of the port, or garbled
        PresetRefused, // the radio refused the satellite's modes or tone
        PresetInterrupted, // the key went down while the radio was being set for the satellite
        CrossedWriteUnrepaired, // a write crossed a key-down, and the downlink would not go back
    };
    Q_ENUM(Release)

    using Next = SyncWrite;
    using Turns = SyncTurns;

    SyncTracking(Turns &turns, FrequencyModel &frequencies, QObject *parent = nullptr);

    void setReadBackRest(std::chrono::milliseconds rest) { readBackRest = rest; }
    SatelliteDrift &drift() { return m_drift; }
    const SatelliteDrift &drift() const { return m_drift; }
    CrossedWriteWatch &writes() { return m_writes; }
    // Tracking stops; null: the nominal pair again.
    void setSatellite(std::shared_ptr<const SatelliteTrack> track);
    // The same satellite and transponder with another calibration: tracking goes on, and the
    // uplink is put where the new one says at the next check.
    void recalibrate(std::shared_ptr<const SatelliteTrack> track);

    // Sync pressed: false if it cannot start (released at once). A check is due then.
    bool start();
    void stop();
    // Tracking stops for `why`, said by `released`; nothing if it was not on.
    void release(Release why, qint64 hz = -1);
    bool active() const { return phase != Phase::Off; }
    // The radio is being set for the satellite, or put back: only keying and state reads may
    // come between the steps.
    bool presetting() const { return preset.has_value(); }

    TrackingRule::Verdict verdictFor(int rxHz) const;
    bool acceptsDownlink(int rxHz) const;
    // Whether a downlink read must be taken even if it did not move: a retune waits for it.
    bool awaitsDownlink() const { return retuneWanted || verifyingSwap; }
    // The radio telling of the downlink Sync just wrote, `hz`: nobody turned the knob.
    // Or of the uplink written during an over, on a radio that operates on it while keyed.
    bool isOwnWrite(int hz)
    {
        return hz == std::exchange(writtenDownlink, -1) || m_over.isOwnWrite(hz);
    }
    // The uplink belongs where the downlink is at the next check, moved or not.
    void wantRetune() { retuneWanted = true; }
    // Whether the drift calls for a correction now: a periodic read waits its next turn.
    bool correctionOwed() const;

    // The turns that follow a check: it found the radio transmitting (true) or could not tell;
    // or receiving, with the knob's report `checked` if there was one.
    Next transmittingAtCheck(std::optional<bool> transmitting);
    Next receivingAtCheck(std::optional<int> checked);
    // The VFOs read back at key-up after a crossed write; the answer, or not.
    Next vfosRead(const CivExchange::Outcome &outcome);

    // An over. At key-down: whether the VFOs are to be read for it (tracking, nothing in the
    // way); the answers to 25 00, 25 01 and 1C 03, read while keyed.
    // `atJd`: when the key went down, as near as the radio's answers tell.
    bool keyedDown(double atJd);
    // A transmitter (or receiver) a crossed write moved is put back at once, in this turn,
    // right after this read, whose last question (1C 00) found the key still down.
    Next vfosAtKeyDown(const CivExchange::Outcome &outcome);
    const KeyedUplink &keyed() const { return m_over.keyed(); }
    // The check before a correction during the over, and its answer while still keyed.
    QList<CivExchange::Question> overCheck() const { return m_over.check(); }
    Next overChecked(const CivExchange::Outcome &outcome);
    // The over ended. With the downlink corrected too, the dial goes to where the station held
    // through the over is heard now; otherwise it is the operator's, and the uplink follows it.
    void keyedUp();
    // The radio fell silent while it owed an answer; `lost`: bytes were lost on the line
    // lately, and the answer may have been among them.
    void silence(bool lost = false);
    // The radio is gone.
    void lost();

signals:
    void released(SyncTracking::Release why, qint64 hz);
    // A write crossed the key-down and put the transmitter on `wasHz`; it is back on the
    // uplink `nowHz`, during the over.
    void repairedWhileKeyed(qint64 wasHz, qint64 nowHz);
    // A write crossed the key-down and put the receiver on `wasHz`; it is back on the downlink
    // `nowHz` during the over.
    void receiverRepairedWhileKeyed(qint64 wasHz, qint64 nowHz);

private:
    Next retune(const TrackingRule::Verdict &verdict);
    Next onRetuned(const CivExchange::Outcome &outcome);
    void onReadBackTimer();
    Next continuePreset();
    Next onPresetStep(const QList<CivExchange::Question> &step,
                      const CivExchange::Outcome &outcome);
    Next finishPreset();
    void onDriftCheck();
    Next onDownlinkCorrected(const CivExchange::Outcome &outcome);
    Next writeDownlink(int hz);

    Turns &turns;
    FrequencyModel &frequencies;
    SatelliteDrift m_drift;
    CrossedWriteWatch m_writes;
    OverCorrections m_over;
    QTimer readBackTimer;
    std::chrono::milliseconds readBackRest {300};
    QElapsedTimer sinceRetune;
    // Where tracking is. Between Off and Tracking, a satellite's engagement: its modes and tone
    // owed to the radio at the next check, then under way (`preset`), then for an FM satellite
    // its channel. (A preset interrupted goes on putting the radio back after Off.)
    enum class Phase { Off, PresetOwed, Presetting, ChannelOwed, Tracking };
    Phase phase = Phase::Off;
    bool confirmed = false; // split seen on since Sync was pressed
    bool retuneWanted = false; // retune from the downlink at the next check, moved or not
    bool verifyingSwap = false; // the downlink was read again before calling it the uplink
    int retuneHz = -1;
    std::optional<SatellitePreset> preset; // under way, or putting back
    int downlinkCorrection = -1; // the downlink to write at the next check, or -1
    int writtenDownlink = -1; // the last downlink written: its report is no turn of the knob
};

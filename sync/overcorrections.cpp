// SPDX-License-Identifier: GPL-3.0-or-later
#include "overcorrections.h"

#include "corvanelogging.h"
#include "satelliterule.h"

#include <cstdlib>

namespace {
using Command = CivCodec::Command;
using Kind = CivCodec::Kind;
using Outcome = CivExchange::Outcome;
using Status = Outcome::Status;
using Refusal = TrackingRule::Refusal;
} // namespace

OverCorrections::OverCorrections(SyncTurns &turns, FrequencyModel &frequencies,
                                 SatelliteDrift &drift, CrossedWriteWatch &writes, QObject *parent)
    : QObject(parent)
    , turns(turns)
    , frequencies(frequencies)
    , m_drift(drift)
    , m_writes(writes)
{ }

void OverCorrections::keyedDown(double atJd)
{
    m_keyed.end();
    keyDownJd = atJd;
}

double OverCorrections::end()
{
    const double station = m_keyed.known() ? m_keyed.stationHz() : -1;
    m_keyed.end();
    return station;
}

OverCorrections::Next OverCorrections::vfosRead(const Outcome &outcome,
                                                const std::function<bool(int)> &takesDownlink)
{
    const bool answered = outcome.status == Status::Answered;
    const QString doubt = answered
            ? m_keyed.learn(outcome.value(Kind::SelectedFrequency),
                            outcome.value(Kind::UnselectedFrequency),
                            outcome.value(Kind::TxFrequency), frequencies.tx(), frequencies.rx(),
                            m_writes.crossedWrite(), takesDownlink)
            : QStringLiteral("the radio refused to say");
    if (!doubt.isEmpty()) {
        m_keyed.end();
        qCWarning(lcCiv).noquote() << "Keyed: which VFO transmits is not certain:" << doubt
                                   << "- the uplink is not corrected in this over";
        return Next::end();
    }
    // The dial stands still while he talks, but the station he was listening to stands still
    // in the satellite's frame: that is where his partner is, and what the over must hold.
    if (m_drift.track())
        m_keyed.holdStation(m_drift.holdStation(m_keyed.downlinkHz(), keyDownJd));
    qCInfo(lcCiv) << "Keyed: the radio transmits on the"
                  << (m_keyed.vfo() == KeyedUplink::Vfo::Selected ? "selected VFO (25 00)"
                                                                  : "unselected VFO (25 01)")
                  << "- the uplink is corrected there during the over";
    if (m_keyed.receiverMisplacedHz() != -1) {
        // Right after the check that found the key down: the receive VFO is the unselected one
        // now, and the operator listens there for the whole over.
        const int downlink = m_keyed.downlinkHz();
        qCWarning(lcCiv) << "Keyed: the uplink written as the key went down reached the receive "
                            "VFO, which receives on"
                         << m_keyed.receiverMisplacedHz() << "- the downlink goes back there now";
        return {{{Command::SetUnselectedFrequency, downlink}},
                [this, downlink](const Outcome &answer) {
                    return onReceiverRestored(answer, downlink);
                }};
    }
    const int owed = correctionOwed();
    if (m_keyed.repairing() && owed != -1) {
        qCWarning(lcCiv) << "Keyed: the downlink written as the key went down reached the "
                            "transmit VFO, which transmits on"
                         << m_keyed.heldHz() << "- the uplink goes back there now";
        return {{{m_keyed.setCommand(), owed}},
                [this, owed](const Outcome &answer) { return onCorrected(answer, owed); }};
    }
    // A correction owed already (the knob turned just before the key, or the drift since the
    // last retune) goes out after its check, without waiting for the drift's next look.
    if (owed != -1)
        turns.checkOver();
    return Next::end();
}

OverCorrections::Next OverCorrections::onReceiverRestored(const Outcome &outcome, int hz)
{
    const int was = m_keyed.receiverMisplacedHz();
    m_keyed.receiverRestored();
    if (outcome.status == Status::Refused) {
        // Left to key-up, when the VFOs are read back and the downlink is put back.
        qCWarning(lcCiv) << "Keyed: the radio refused the downlink" << hz
                         << "- it goes back at key-up";
    } else if (m_keyed.known()) {
        // The crossed write is still read back at key-up: a key-up that crossed this write
        // sent it to the transmit VFO instead.
        qCWarning(lcCiv) << "Repaired during the over: the receiver is back on the downlink" << hz
                         << "from" << was;
        emit receiverRepaired(was, hz);
        if (correctionOwed() != -1)
            turns.checkOver();
    }
    return Next::end();
}

QList<CivExchange::Question> OverCorrections::check() const
{
    return {{Command::ReadTransmitState}, {m_keyed.readCommand()}};
}

int OverCorrections::correctionOwed() const
{
    if (!m_keyed.known())
        return -1;
    // The nominal pair's uplink does not drift: only a transmitter a crossed write moved is
    // put back, on the uplink the controller holds.
    if (!m_drift.track())
        return m_keyed.repairing() && frequencies.tx() > 0 ? frequencies.tx() : -1;
    if (m_keyed.stationHz() <= 0)
        return -1;
    const TrackingRule::Verdict verdict
            = m_drift.verdictForStation(m_keyed.stationHz(), m_drift.leadS());
    const std::int64_t step = SatelliteRule::correctionStepHz(m_drift.track()->transponder());
    if (verdict.refusal != Refusal::None || std::llabs(verdict.uplinkHz - m_keyed.heldHz()) < step)
        return -1;
    return int(verdict.uplinkHz);
}

// The Doppler shift drifts on while the operator talks: the uplink he transmits on follows
// what the transponder needs for the station he was listening to at key-down, held in the
// satellite's frame, in the same steps as between overs. (Held at the dial instead, the uplink
// would slide through the passband at the downlink's Doppler rate, away from his partner.) The
// ratio rule's uplink does not drift, so without a satellite nothing is owed.
void OverCorrections::driftLook()
{
    if (!turns.quietWhileKeyed() || correctionOwed() == -1)
        return;
    turns.checkOver();
    turns.wake();
}

// Still keyed (the controller took the transmitter's answer): the transmitting VFO must still
// hold what it was last given, or something else moved it, and nothing more is written to it
// in this over.
OverCorrections::Next OverCorrections::checked(const Outcome &outcome)
{
    if (!m_keyed.known()) {
        return Next::end();
    }
    const int holds = outcome.status == Status::Answered ? outcome.value(m_keyed.answerKind()) : -1;
    if (holds != m_keyed.heldHz()) {
        qCWarning(lcCiv) << "Keyed: the transmitting VFO holds" << holds << "not the uplink"
                         << m_keyed.heldHz() << "- not corrected any more in this over";
        m_keyed.end();
        return Next::end();
    }
    const int hz = correctionOwed();
    if (hz == -1) {
        return Next::end();
    }
    return {{{m_keyed.setCommand(), hz}},
            [this, hz](const Outcome &answer) { return onCorrected(answer, hz); }};
}

OverCorrections::Next OverCorrections::onCorrected(const Outcome &outcome, int hz)
{
    if (outcome.status == Status::Refused) {
        qCWarning(lcCiv) << "Keyed: the radio refused the uplink" << hz
                         << "- not corrected any more in this over";
        m_keyed.end();
    } else if (m_keyed.known()) {
        if (m_keyed.repairing()) {
            qCWarning(lcCiv) << "Repaired during the over: the transmitter is back on the uplink"
                             << hz << "from" << m_keyed.heldHz();
            emit transmitterRepaired(m_keyed.heldHz(), hz);
        }
        m_keyed.corrected(hz);
        m_writes.wroteKeyed(hz);
        frequencies.applyTx(hz, turns.splitOn());
    }
    return Next::end();
}

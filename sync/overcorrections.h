// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "crossedwritewatch.h"
#include "frequencymodel.h"
#include "keyeduplink.h"
#include "satellitedrift.h"
#include "syncturns.h"
#include "syncwrite.h"

#include <QObject>

#include <functional>

// The uplink through one over, while tracking. At key-down the VFOs' answers say which one
// transmits (KeyedUplink), and the dial is taken into the satellite's frame at the moment the
// key went down: that station is where the operator's partner is. As the shift drifts, the
// transmitting VFO is given what the transponder needs for it, in the same steps as between
// overs, each write right after its own check that the key is still down and the VFO holds what
// it was given. A write that crossed the key-down and moved the transmitter (a client's 05) or
// the receiver (a retune's 25 01) is put right at once. Never writes the other VFO otherwise.
// Part of SyncTracking, which gives it the over's turns.
class OverCorrections : public QObject
{
    Q_OBJECT

public:
    using Next = SyncWrite;

    OverCorrections(SyncTurns &turns, FrequencyModel &frequencies, SatelliteDrift &drift,
                    CrossedWriteWatch &writes, QObject *parent = nullptr);

    // The key went down at `atJd`, as near as the radio's answers tell: nothing known yet.
    void keyedDown(double atJd);
    // The answers to 25 00, 25 01, 1C 03 (and 1C 00, still keyed) read at key-down;
    // `takesDownlink`: whether the rule takes a frequency as a downlink. A transmitter or a
    // receiver a crossed write moved is put back in this turn.
    Next vfosRead(const CivExchange::Outcome &outcome,
                  const std::function<bool(int)> &takesDownlink);
    // Whether the over's transmitting VFO is known: corrected in this over.
    bool known() const { return m_keyed.known(); }
    const KeyedUplink &keyed() const { return m_keyed; }
    // The drift's look: a correction owed asks for its check.
    void driftLook();
    // The check before a correction (1C 00 and the transmitting VFO), and its answer while
    // still keyed: the correction, right after it.
    QList<CivExchange::Question> check() const;
    Next checked(const CivExchange::Outcome &outcome);
    // The radio telling of the transmit VFO just written (a swapping radio operates on it).
    bool isOwnWrite(int hz) { return m_keyed.isOwnWrite(hz); }
    // The over ended, or tracking did: the station it held (Hz, satellite frame), or -1.
    double end();

signals:
    // A write crossed the key-down and put the transmitter on `wasHz`; it is back on the
    // uplink `nowHz`, during the over.
    void transmitterRepaired(qint64 wasHz, qint64 nowHz);
    // A write crossed the key-down and put the receiver on `wasHz`; it is back on the downlink
    // `nowHz`, during the over.
    void receiverRepaired(qint64 wasHz, qint64 nowHz);

private:
    Next onCorrected(const CivExchange::Outcome &outcome, int hz);
    Next onReceiverRestored(const CivExchange::Outcome &outcome, int hz);
    // The uplink for the station the operator was on at key-down, now, if it is a step off
    // what the transmitting VFO holds; -1 otherwise.
    int correctionOwed() const;

    SyncTurns &turns;
    FrequencyModel &frequencies;
    SatelliteDrift &m_drift;
    CrossedWriteWatch &m_writes;
    KeyedUplink m_keyed;
    double keyDownJd = 0;
};

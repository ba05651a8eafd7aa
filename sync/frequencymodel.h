// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trackingrule.h"

#include <QObject>

// The four frequencies the window shows: the radio's actual receive (downlink) and transmit
// (uplink) frequencies, and the operator's nominal pair that the ratio rule tracks from. Owned
// by the controller, which alone sets the actual ones from what the radio said; each signal
// comes only when its value really changed.
class FrequencyModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int rx() const { return m_rx; }
    int tx() const { return m_tx; }
    int nominalRx() const { return m_nominalRx; }
    int nominalTx() const { return m_nominalTx; }
    void setNominalRx(int hz);
    void setNominalTx(int hz);
    // The downlink is `hz` now. The first one known also becomes the nominal downlink.
    void applyRx(int hz);
    // The uplink is `hz` now (below 0: not known, ignored). The first one known becomes the
    // nominal uplink only with split on: otherwise the radio transmits on the downlink.
    void applyTx(int hz, bool splitOn);

    TrackingRule rule() const { return {m_nominalRx, m_nominalTx}; }

signals:
    // The nominal signal comes first, so that a listener to the actual one sees both.
    void rxChanged();
    void txChanged();
    void nominalRxChanged();
    void nominalTxChanged();

private:
    int m_rx = 0;
    int m_tx = 0;
    int m_nominalRx = -1; // -1: not known yet
    int m_nominalTx = -1;
};

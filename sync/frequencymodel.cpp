// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequencymodel.h"

#include <utility>

// Stores each new frequency before signalling it, and lets the radio's readings fill a nominal
// value only while that is still -1.
void FrequencyModel::setNominalRx(int hz)
{
    if (std::exchange(m_nominalRx, hz) != hz)
        emit nominalRxChanged();
}

void FrequencyModel::setNominalTx(int hz)
{
    if (std::exchange(m_nominalTx, hz) != hz)
        emit nominalTxChanged();
}

void FrequencyModel::applyRx(int hz)
{
    if (hz == m_rx)
        return;
    // Set before either signal, so a directly connected slot on nominalRxChanged already reads the
    // new rx().
    m_rx = hz;
    if (m_nominalRx == -1) {
        m_nominalRx = hz;
        emit nominalRxChanged();
    }
    emit rxChanged();
}

void FrequencyModel::applyTx(int hz, bool splitOn)
{
    // A negative reading leaves the last known uplink standing.
    if (hz < 0 || hz == m_tx)
        return;
    m_tx = hz;
    if (m_nominalTx == -1 && splitOn) {
        m_nominalTx = hz;
        emit nominalTxChanged();
    }
    emit txChanged();
}

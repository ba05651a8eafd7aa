#pragma once

#include "civcodec.h"

#include <QByteArrayList>
#include <QObject>
#include <QString>

class IICOMcomm;

// The sync controller: holds the radio's actual and the operator's nominal frequencies, decodes
// what the radio reports and, while tracking, retunes the uplink on the radio's unselected VFO
// whenever the downlink moves. Knows no widgets; owns its link to the radio.
class Corvane : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of `link`; without one it talks to an IC-705 on a serial port.
    explicit Corvane(IICOMcomm *link = nullptr);
    ~Corvane() override;

    void init();
    void startSync();
    void stopSync();

    int rxFrequency() const { return m_rxFrequency; }
    int txFrequency() const { return m_txFrequency; }
    int nominalRxFrequency() const { return m_nominalRxFrequency; }
    int nominalTxFrequency() const { return m_nominalTxFrequency; }
    void setNominalRxFrequency(int hz);
    void setNominalTxFrequency(int hz);

signals:
    void initDone(bool success, QString message);
    void rxFrequencyChanged();
    void txFrequencyChanged();
    void nominalRxFrequencyChanged();
    void nominalTxFrequencyChanged();
    // The radio went away: tracking has stopped and nothing more reaches it.
    void connectionLost(QString message);

private:
    void onInitComplete(bool success);
    void onDataReceived(const QByteArrayList &data);
    void onConnectionLost();
    void updateTxFrequency();
    void applyRxFrequency(int hz);
    void applyTxFrequency(int hz);

    CivCodec codec;
    IICOMcomm *link = nullptr;
    bool syncActive = false;
    int m_rxFrequency = 0;
    int m_txFrequency = 0;
    int m_nominalRxFrequency = -1; // -1: not known yet
    int m_nominalTxFrequency = -1;
};

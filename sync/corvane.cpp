#include "corvane.h"

#include "corvanelogging.h"
#include "ic705serial.h"

#include <QCoreApplication>

#include <cmath>

namespace {
constexpr quint8 kRadioAddress = 0xA4;
constexpr quint8 kControllerAddress = 0xE0;
constexpr quint8 kUnselectedVfo = 0x01;
constexpr double kMaxFrequency = 999'999'999;
} // namespace

Corvane::Corvane(IICOMcomm *link)
    : codec(kRadioAddress, kControllerAddress)
    , link(link ? link : new IC705Serial)
{ }

Corvane::~Corvane()
{
    disconnect(link, &IICOMcomm::dataReceived, this, &Corvane::onDataReceived);
    disconnect(link, &IICOMcomm::connectionLost, this, &Corvane::onConnectionLost);
    delete link;
}

void Corvane::init()
{
    connect(link, &IICOMcomm::initComplete, this, &Corvane::onInitComplete);
    link->init();
}

void Corvane::onInitComplete(bool success)
{
    disconnect(link, &IICOMcomm::initComplete, this, &Corvane::onInitComplete);
    if (!success) {
        emit initDone(false, QCoreApplication::translate("CorvaneGui", "Error: IC705 not found!"));
        return;
    }
    emit initDone(true,
                  QCoreApplication::translate("CorvaneGui", "Communication established on %1.")
                          .arg(link->portName));
    connect(link, &IICOMcomm::dataReceived, this, &Corvane::onDataReceived);
    connect(link, &IICOMcomm::connectionLost, this, &Corvane::onConnectionLost);
    link->write(codec.readFrequencyRequest());
    link->write(codec.readTxFrequencyRequest());
}

// Without this the window would go on looking alive, Sync down, while nothing reaches the radio.
void Corvane::onConnectionLost()
{
    disconnect(link, &IICOMcomm::connectionLost, this, &Corvane::onConnectionLost);
    stopSync();
    emit connectionLost(
            QCoreApplication::translate("CorvaneGui", "Error: connection to IC705 lost!"));
}

void Corvane::startSync()
{
    syncActive = true;
    connect(this, &Corvane::rxFrequencyChanged, this, &Corvane::updateTxFrequency,
            Qt::UniqueConnection);
}

void Corvane::stopSync()
{
    syncActive = false;
    disconnect(this, &Corvane::rxFrequencyChanged, this, &Corvane::updateTxFrequency);
}

void Corvane::setNominalRxFrequency(int hz)
{
    if (hz == m_nominalRxFrequency)
        return;
    m_nominalRxFrequency = hz;
    emit nominalRxFrequencyChanged();
}

void Corvane::setNominalTxFrequency(int hz)
{
    if (hz == m_nominalTxFrequency)
        return;
    m_nominalTxFrequency = hz;
    emit nominalTxFrequencyChanged();
}

void Corvane::onDataReceived(const QByteArrayList &data)
{
    for (const QByteArray &frame : data) {
        if (const int hz = codec.frequencyReply(frame); hz != -1) {
            applyRxFrequency(hz);
        } else if (const int hz = codec.transceiveFrequency(frame); hz != -1) {
            applyRxFrequency(hz);
            // The operator turned the knob; with tracking off nothing else asks for the uplink.
            if (!syncActive)
                link->write(codec.readTxFrequencyRequest());
        } else if (const int hz = codec.txFrequencyReply(frame); hz != -1) {
            applyTxFrequency(hz);
        } else if (frame != codec.okReply()) {
            qCDebug(lcCiv).nospace()
                    << "Unknown data received (" << frame.size() << " Bytes): " << frame;
        }
    }
}

// The first frequency reported on a side also becomes its nominal one; the nominal signal goes
// first so a listener to the actual one sees both.
void Corvane::applyRxFrequency(int hz)
{
    if (hz == m_rxFrequency)
        return;
    m_rxFrequency = hz;
    if (m_nominalRxFrequency == -1) {
        m_nominalRxFrequency = hz;
        emit nominalRxFrequencyChanged();
    }
    emit rxFrequencyChanged();
}

void Corvane::applyTxFrequency(int hz)
{
    if (hz == m_txFrequency)
        return;
    m_txFrequency = hz;
    if (m_nominalTxFrequency == -1) {
        m_nominalTxFrequency = hz;
        emit nominalTxFrequencyChanged();
    }
    emit txFrequencyChanged();
}

// Inverting transponder: the uplink moves against the downlink, scaled by the ratio of the
// nominal frequencies. Tx = nTx - trunc(nTx * (Rx - nRx) / nRx), in double precision with the
// multiplication first. A nominal Rx that is not positive, or a result the radio cannot be tuned
// to, sends nothing at all rather than a wrong or undefined frequency.
void Corvane::updateTxFrequency()
{
    if (m_nominalRxFrequency <= 0)
        return;
    const qint64 rxDifference = qint64(m_rxFrequency) - m_nominalRxFrequency;
    const double shift = std::trunc(double(m_nominalTxFrequency) * double(rxDifference)
                                    / double(m_nominalRxFrequency));
    const double tx = double(m_nominalTxFrequency) - shift;
    if (!(tx >= 0 && tx <= kMaxFrequency))
        return;

    link->write(codec.setVfoFrequencyRequest(int(tx), kUnselectedVfo));
    link->write(codec.readTxFrequencyRequest());
}

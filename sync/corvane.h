// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civcodec.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class IICOMcomm;

// The sync controller: holds the radio's actual and the operator's nominal frequencies, decodes
// what the radio reports and, while tracking, retunes the uplink on the radio's unselected VFO
// whenever the downlink moves. Knows no widgets; owns its link to the radio.
//
// The radio is not trusted blindly. A report of its operating frequency becomes the downlink
// only once the radio has said, after the report, that it is receiving (while it transmits in
// split it operates on the uplink) and whether split is on. A retune goes out only then, only
// for a downlink the pass can explain, and one at a time: reports that arrive meanwhile are
// merged and the next retune carries the latest.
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

    // What another program may ask of the radio through Corvane. Every request waits its turn
    // behind the exchange under way, goes through the same checks of the radio's state as a
    // knob step, and is answered exactly once by requestFinished, never from inside the call.
    enum class RequestResult {
        Done,
        Refused, // the radio said no (NAK)
        Rejected, // not now: the radio transmits, or the uplink is Sync's while tracking
        OutOfRange, // a frequency the radio cannot tune, or outside the tracked window
        NoRadio,
        NoAnswer,
    };
    Q_ENUM(RequestResult)
    // Sets the operating frequency: the downlink. While tracking, the uplink follows as after
    // a knob step; a downlink outside the tracked window is not sent at all.
    int requestDownlink(int hz);
    // Sets the uplink on the unselected VFO, only while not tracking.
    int requestUplink(int hz);
    // Reads the operating mode: the value is the mode byte times 256 plus the filter.
    int requestMode();
    // Asks the radio whether it transmits and whether split is on: the value has bit 0 set
    // while it transmits and bit 1 while split is on.
    int requestState();

    bool tracking() const { return syncActive; }
    bool radioUp() const { return linkUp; }

signals:
    void requestFinished(int id, Corvane::RequestResult result, int value);
    void initDone(bool success, QString message);
    void rxFrequencyChanged();
    void txFrequencyChanged();
    void nominalRxFrequencyChanged();
    void nominalTxFrequencyChanged();
    // The radio went away: tracking has stopped and nothing reaches it until it is back.
    void connectionLost(QString message);
    // The radio is there again (or at last), and its frequencies are being read. Tracking
    // waits for the operator: the radio may be back in another state.
    void connectionRestored(QString message);
    // The radio's port is held by another program.
    void radioBusy(QString message);
    // Tracking stopped, or would not start, because a retune was unsafe or refused; `message`
    // tells the operator why.
    void syncReleased(QString message);

private:
    // Where the exchange with the radio stands. One at a time: a report that arrives while one
    // is under way waits, merged with any later one, until it is done.
    enum class Step {
        Idle,
        CheckingState, // asked for split and the transmit state
        Retuning, // set the uplink and asked for it back
        ReadingTx, // asked for the uplink
        RequestCheckingState, // a client's request: asked for split and the transmit state
        RequestWriting, // a client's request: sent it, waiting for the radio's answer
    };

    struct Request
    {
        enum class Kind { Downlink, Uplink, Mode, State };
        int id;
        Kind kind;
        int hz;
    };

    void onInitComplete(bool success);
    void onDataReceived(const QByteArrayList &data);
    void onConnectionLost();
    void onConnectionRestored();
    void onPortBusy(const QString &portName);
    void readRadio();
    void onReport(int hz);
    void startStateCheck();
    void askState();
    void onStateAnswered();
    void finishStep();
    void onAnswerMissing();
    void updateTxFrequency();
    void releaseSync(const QString &message);
    int queueRequest(Request::Kind kind, int hz);
    void startNextRequest();
    void onRequestStateAnswered();
    void finishRequest(RequestResult result, int value = -1);
    void answerSettledRequest();
    bool requestUnderWay() const
    {
        return step == Step::RequestCheckingState || step == Step::RequestWriting;
    }
    bool fitsTrackedWindow(qint64 hz) const;
    QString implausibleDownlinkMessage() const;
    void applyRxFrequency(int hz);
    void applyTxFrequency(int hz);

    CivCodec codec;
    IICOMcomm *link = nullptr;
    bool syncActive = false;
    bool syncConfirmed = false; // split seen on since Sync was pressed
    int m_rxFrequency = 0;
    int m_txFrequency = 0;
    int m_nominalRxFrequency = -1; // -1: not known yet
    int m_nominalTxFrequency = -1;

    bool startReported = false; // initDone has been emitted
    bool linkUp = false; // while the link is up
    QString busyPort; // the radio's port another program holds, as the link last said
    Step step = Step::Idle;
    int pendingRx = -1; // the latest report not yet checked against the radio's state
    bool stateCheckWanted = false; // Sync was pressed while an exchange was under way
    bool stateAskedAhead = false; // split and the transmit state asked for the next report
    bool askedAgainAfterSilence = false; // the radio was asked again after an answer was missing
    int split = -1; // 1 on, 0 off, -1 not known
    int transmitting = -1;
    bool splitAnswered = false;
    bool transmitStateAnswered = false;
    int retuneHz = -1; // the uplink of the retune under way
    bool retuneAnswered = false;
    QTimer answerTimer;
    QList<Request> requests; // the first is under way while requestUnderWay()
    int lastRequestId = 0;
    // A set the radio acknowledged, answered once what it changed is known here too (the
    // downlink checked as a report, the uplink read back), so that a read right after it
    // gives the new value.
    int settlingRequestId = 0;
};

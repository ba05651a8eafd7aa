// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvane.h"

#include "corvanelogging.h"
#include "ic705serial.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
constexpr quint8 kRadioAddress = 0xA4;
constexpr quint8 kControllerAddress = 0xE0;
constexpr quint8 kUnselectedVfo = 0x01;
// How long the radio may take to answer: at 115200 baud every exchange here is a few
// milliseconds, so a second means the answer is not coming.
constexpr std::chrono::milliseconds kAnswerWait {1000};

// The frequencies the IC-705 receives and its VFOs can hold: 30 kHz to 199.999999 MHz and
// 400 to 470 MHz. A report or an uplink outside them is not one the radio can mean.
bool inCoverage(qint64 hz)
{
    return (hz >= 30'000 && hz <= 199'999'999) || (hz >= 400'000'000 && hz <= 470'000'000);
}

// The window a downlink report must fall in, around the nominal downlink, has two parts. A
// linear transponder passes a band of about 100 kHz, anywhere in which the operator may tune.
// Over a pass the Doppler shift runs from about +v/c to -v/c of the frequency, with v at most a
// low orbit's 7.8 km/s: 2.6e-5. The nominal downlink may have been taken at either end, so the
// downlink can lie twice that shift away from it.
constexpr qint64 kTransponderPassbandHz = 100'000;
constexpr double kLargestDopplerRatio = 2.6e-5;

// How far from the nominal downlink a report may lie and still be the satellite's downlink.
qint64 downlinkWindowHz(qint64 nominalRxHz)
{
    return kTransponderPassbandHz
            + qint64(std::ceil(2 * kLargestDopplerRatio * double(nominalRxHz)));
}

QString establishedMessage(const QString &port)
{
    return QCoreApplication::translate("CorvaneGui", "Communication established on %1.").arg(port);
}

QString busyMessage(const QString &port)
{
    return QCoreApplication::translate("CorvaneGui", "Error: %1 is in use by another program.")
            .arg(port);
}

QString megahertz(qint64 hz)
{
    return QString::number(double(hz) / 1e6, 'f', 6);
}

} // namespace

Corvane::Corvane(IICOMcomm *link)
    : codec(kRadioAddress, kControllerAddress)
    , link(link ? link : new IC705Serial)
{
    answerTimer.setSingleShot(true);
    answerTimer.setInterval(kAnswerWait);
    connect(&answerTimer, &QTimer::timeout, this, &Corvane::onAnswerMissing);
}

Corvane::~Corvane()
{
    disconnect(link, nullptr, this, nullptr);
    delete link;
}

void Corvane::init()
{
    connect(link, &IICOMcomm::initComplete, this, &Corvane::onInitComplete);
    connect(link, &IICOMcomm::portBusy, this, &Corvane::onPortBusy);
    link->init();
}

void Corvane::onInitComplete(bool success)
{
    disconnect(link, &IICOMcomm::initComplete, this, &Corvane::onInitComplete);
    startReported = true;
    // Whether or not the radio is there now, the link keeps looking and says when it is.
    connect(link, &IICOMcomm::connectionRestored, this, &Corvane::onConnectionRestored);
    if (!success) {
        emit initDone(false,
                      busyPort.isEmpty()
                              ? QCoreApplication::translate("CorvaneGui", "Error: IC705 not found!")
                              : busyMessage(busyPort));
        return;
    }
    emit initDone(true, establishedMessage(link->portName));
    readRadio();
}

void Corvane::onConnectionRestored()
{
    emit connectionRestored(establishedMessage(link->portName));
    readRadio();
}

void Corvane::onPortBusy(const QString &portName)
{
    busyPort = portName;
    // Before the start's outcome, its own message says it; afterwards this is news.
    if (startReported)
        emit radioBusy(busyMessage(portName));
}

// The link is up: read the radio as at start-up. The operating frequency first, then what
// makes it the downlink or not; the uplink is read once that is known. The nominal pair stays
// what it is.
void Corvane::readRadio()
{
    connect(link, &IICOMcomm::dataReceived, this, &Corvane::onDataReceived, Qt::UniqueConnection);
    connect(link, &IICOMcomm::connectionLost, this, &Corvane::onConnectionLost,
            Qt::UniqueConnection);
    linkUp = true;
    busyPort.clear();
    answerTimer.stop();
    if (requestUnderWay()) {
        // Asked of the radio before it went; nobody knows whether it arrived.
        emit requestFinished(requests.takeFirst().id, RequestResult::NoAnswer, -1);
    }
    step = Step::Idle;
    stateAskedAhead = false;
    pendingRx = -1;
    link->write(codec.readFrequencyRequest());
    startStateCheck();
}

// Without this the window would go on looking alive, Sync down, while nothing reaches the radio.
void Corvane::onConnectionLost()
{
    if (!linkUp)
        return;
    linkUp = false;
    answerTimer.stop();
    step = Step::Idle;
    stateAskedAhead = false;
    stopSync();
    answerSettledRequest();
    for (const Request &request : std::exchange(requests, {}))
        emit requestFinished(request.id, RequestResult::NoRadio, -1);
    emit connectionLost(
            QCoreApplication::translate("CorvaneGui", "Error: connection to IC705 lost!"));
}

void Corvane::startSync()
{
    syncActive = true;
    syncConfirmed = false;
    connect(this, &Corvane::rxFrequencyChanged, this, &Corvane::updateTxFrequency,
            Qt::UniqueConnection);
    // Split decides whether tracking may start at all; ask now rather than at the first knob
    // step, so the operator hears at once.
    if (!linkUp)
        return;
    if (step == Step::Idle)
        startStateCheck();
    else
        stateCheckWanted = true;
}

void Corvane::stopSync()
{
    syncActive = false;
    disconnect(this, &Corvane::rxFrequencyChanged, this, &Corvane::updateTxFrequency);
}

void Corvane::releaseSync(const QString &message)
{
    if (!syncActive)
        return;
    stopSync();
    emit syncReleased(message);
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
            onReport(hz);
        } else if (const int hz = codec.transceiveFrequency(frame); hz != -1) {
            onReport(hz);
        } else if (const int hz = codec.txFrequencyReply(frame); hz != -1) {
            applyTxFrequency(hz);
            answerSettledRequest();
            if (step == Step::Retuning || step == Step::ReadingTx)
                finishStep();
        } else if (const int on = codec.transmitStateReply(frame); on != -1) {
            transmitting = on;
            transmitStateAnswered = true;
            onStateAnswered();
        } else if (const int on = codec.splitReply(frame); on != -1) {
            split = on;
            splitAnswered = true;
            onStateAnswered();
        } else if (const int mode = codec.modeReply(frame);
                   mode != -1 && step == Step::RequestWriting) {
            finishRequest(RequestResult::Done, mode);
        } else if ((frame == codec.okReply() || frame == codec.nakReply())
                   && step == Step::RequestWriting) {
            finishRequest(frame == codec.okReply() ? RequestResult::Done : RequestResult::Refused);
        } else if (frame == codec.okReply()) {
            if (step == Step::Retuning)
                retuneAnswered = true;
        } else if (frame == codec.nakReply() && step == Step::Retuning && !retuneAnswered) {
            retuneAnswered = true;
            qCDebug(lcCiv) << "The radio refused the uplink" << retuneHz;
            releaseSync(QCoreApplication::translate(
                                "CorvaneGui", "Sync released: the IC705 refused the uplink %1 MHz.")
                                .arg(megahertz(retuneHz)));
        } else if (!codec.isRequest(frame)) {
            // Requests seen again are the radio's echo-back; anything else is news.
            qCDebug(lcCiv).nospace()
                    << "Unknown data received (" << frame.size() << " Bytes): " << frame;
        }
    }
}

// The knob moved, or the radio answered a read of its operating frequency. Whether that is the
// downlink depends on what the radio is doing, which it tells only when asked.
void Corvane::onReport(int hz)
{
    pendingRx = hz;
    // The radio is talking: if the question asked again for the last report goes unanswered
    // too, this newer report still deserves its own.
    askedAgainAfterSilence = false;
    if (step == Step::Idle) {
        startStateCheck();
    } else if (step != Step::CheckingState && !requestUnderWay() && !stateAskedAhead) {
        // Ask now, behind what is under way: the radio answers in order, so the answers still
        // come after this report, and the next retune need not wait a round trip for them.
        stateAskedAhead = true;
        askState();
    }
}

void Corvane::startStateCheck()
{
    // Everything is in place before the writes: a link may answer from inside them.
    step = Step::CheckingState;
    stateCheckWanted = false;
    answerTimer.start();
    askState();
}

void Corvane::askState()
{
    splitAnswered = false;
    transmitStateAnswered = false;
    link->write(codec.readSplitRequest());
    link->write(codec.readTransmitStateRequest());
}

void Corvane::onStateAnswered()
{
    if (step == Step::RequestCheckingState && splitAnswered && transmitStateAnswered) {
        onRequestStateAnswered();
        return;
    }
    if (step != Step::CheckingState || !splitAnswered || !transmitStateAnswered)
        return;
    askedAgainAfterSilence = false;

    if (syncActive && split != 1 && syncConfirmed) {
        releaseSync(QCoreApplication::translate(
                "CorvaneGui", "Sync released: split was switched off on the IC705."));
    } else if (syncActive && split != 1) {
        releaseSync(QCoreApplication::translate("CorvaneGui",
                                                "Sync not started: split is off on the IC705. "
                                                "Switch split on, then press Sync."));
    } else if (syncActive) {
        syncConfirmed = true;
    }

    const int report = pendingRx;
    pendingRx = -1;
    step = Step::ReadingTx;
    if (report != -1) {
        if (transmitting == 0)
            applyRxFrequency(report); // while tracking, a change retunes (updateTxFrequency)
        else
            qCDebug(lcCiv) << "Not the downlink, the radio transmits:" << report;
    }
    answerSettledRequest();
    if (step == Step::ReadingTx) {
        answerTimer.start();
        link->write(codec.readTxFrequencyRequest());
    }
}

void Corvane::finishStep()
{
    answerTimer.stop();
    step = Step::Idle;
    if (stateAskedAhead) {
        // The answers are on their way, or here already.
        stateAskedAhead = false;
        step = Step::CheckingState;
        stateCheckWanted = false;
        answerTimer.start();
        onStateAnswered();
    } else if (pendingRx != -1 || stateCheckWanted) {
        startStateCheck();
    } else {
        startNextRequest();
    }
}

void Corvane::onAnswerMissing()
{
    qCDebug(lcCiv) << "No answer from the radio within" << kAnswerWait.count() << "ms";
    answerSettledRequest();
    if (requestUnderWay()) {
        finishRequest(RequestResult::NoAnswer);
        return;
    }
    step = Step::Idle;
    stateAskedAhead = false;
    releaseSync(
            QCoreApplication::translate("CorvaneGui", "Sync released: the IC705 did not answer."));
    // A report that came meanwhile is still unchecked, and may be the last the knob sends: ask
    // once more for it (an answer can be lost when another program reads the port), but do not
    // go on asking a radio that stays silent.
    if (pendingRx != -1 && !askedAgainAfterSilence) {
        askedAgainAfterSilence = true;
        startStateCheck();
        return;
    }
    askedAgainAfterSilence = false;
    pendingRx = -1;
}

bool Corvane::fitsTrackedWindow(qint64 hz) const
{
    return m_nominalRxFrequency > 0
            && std::llabs(hz - m_nominalRxFrequency) <= downlinkWindowHz(m_nominalRxFrequency);
}

int Corvane::requestDownlink(int hz)
{
    return queueRequest(Request::Kind::Downlink, hz);
}

int Corvane::requestUplink(int hz)
{
    return queueRequest(Request::Kind::Uplink, hz);
}

int Corvane::requestMode()
{
    return queueRequest(Request::Kind::Mode, -1);
}

int Corvane::requestState()
{
    return queueRequest(Request::Kind::State, -1);
}

// What can be refused at once is, but still from the event loop: the caller gets its id first.
int Corvane::queueRequest(Request::Kind kind, int hz)
{
    const int id = ++lastRequestId;
    auto refuse = [this, id](RequestResult result) {
        QMetaObject::invokeMethod(
                this, [this, id, result] { emit requestFinished(id, result, -1); },
                Qt::QueuedConnection);
        return id;
    };
    if (!linkUp)
        return refuse(RequestResult::NoRadio);
    const bool sets = kind == Request::Kind::Downlink || kind == Request::Kind::Uplink;
    if (sets && !inCoverage(hz))
        return refuse(RequestResult::OutOfRange);
    if (kind == Request::Kind::Uplink && syncActive)
        return refuse(RequestResult::Rejected);
    if (kind == Request::Kind::Downlink && syncActive && !fitsTrackedWindow(hz))
        return refuse(RequestResult::OutOfRange);
    requests.append({id, kind, hz});
    // Not from inside the call either: a link may answer from inside its write.
    QMetaObject::invokeMethod(
            this,
            [this] {
                if (pendingRx == -1 && !stateCheckWanted)
                    startNextRequest();
            },
            Qt::QueuedConnection);
    return id;
}

// Knob steps go first: a request waits until the radio's own reports are dealt with.
void Corvane::startNextRequest()
{
    if (requests.isEmpty() || step != Step::Idle || !linkUp)
        return;
    step = Step::RequestCheckingState;
    answerTimer.start();
    askState();
}

// Nothing is written to the radio while it transmits; and the checks made when the request came
// are made again, for Sync may have been pressed meanwhile.
void Corvane::onRequestStateAnswered()
{
    const Request &request = requests.first();
    if (request.kind == Request::Kind::State) {
        finishRequest(RequestResult::Done, (transmitting == 1 ? 1 : 0) | (split == 1 ? 2 : 0));
        return;
    }
    if (request.kind != Request::Kind::Mode && transmitting != 0) {
        finishRequest(RequestResult::Rejected);
        return;
    }
    if (request.kind == Request::Kind::Uplink && syncActive) {
        finishRequest(RequestResult::Rejected);
        return;
    }
    if (request.kind == Request::Kind::Downlink && syncActive && !fitsTrackedWindow(request.hz)) {
        finishRequest(RequestResult::OutOfRange);
        return;
    }
    step = Step::RequestWriting;
    answerTimer.start();
    switch (request.kind) {
    case Request::Kind::Downlink:
        link->write(codec.setOperatingFrequencyRequest(request.hz));
        break;
    case Request::Kind::Uplink:
        link->write(codec.setVfoFrequencyRequest(request.hz, kUnselectedVfo));
        break;
    case Request::Kind::Mode:
        link->write(codec.readModeRequest());
        break;
    case Request::Kind::State:
        break; // answered by the state check itself
    }
}

void Corvane::finishRequest(RequestResult result, int value)
{
    const Request request = requests.takeFirst();
    answerTimer.stop();
    step = Step::Idle;
    if (result == RequestResult::Done && request.kind == Request::Kind::Downlink) {
        // The radio does not report a change made over CI-V: take it as its report, checked
        // and, while tracking, followed by the uplink like any other.
        settlingRequestId = request.id;
        pendingRx = request.hz;
    } else if (result == RequestResult::Done && request.kind == Request::Kind::Uplink) {
        settlingRequestId = request.id;
        step = Step::ReadingTx;
        answerTimer.start();
        link->write(codec.readTxFrequencyRequest());
        return;
    } else {
        emit requestFinished(request.id, result, value);
    }
    if (step == Step::Idle)
        finishStep();
}

// Done, whatever came of the check that followed: the radio acknowledged the set.
void Corvane::answerSettledRequest()
{
    if (const int id = std::exchange(settlingRequestId, 0))
        emit requestFinished(id, RequestResult::Done, -1);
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

// With split off the radio transmits on its operating frequency, which is no uplink to take as
// the nominal one.
void Corvane::applyTxFrequency(int hz)
{
    if (hz == m_txFrequency)
        return;
    m_txFrequency = hz;
    if (m_nominalTxFrequency == -1 && split == 1) {
        m_nominalTxFrequency = hz;
        emit nominalTxFrequencyChanged();
    }
    emit txFrequencyChanged();
}

// What the operator most likely did when the downlink left the window.
QString Corvane::implausibleDownlinkMessage() const
{
    const QString rx = megahertz(m_rxFrequency);
    if (!inCoverage(m_rxFrequency))
        return QCoreApplication::translate(
                       "CorvaneGui",
                       "Sync released: the IC705 reported %1 MHz, which it cannot receive.")
                .arg(rx);
    for (const int uplink : {m_txFrequency, m_nominalTxFrequency}) {
        if (uplink > 0 && std::llabs(qint64(m_rxFrequency) - uplink) <= downlinkWindowHz(uplink)) {
            return QCoreApplication::translate(
                           "CorvaneGui",
                           "Sync released: the IC705 now receives on %1 MHz, the uplink. VFOs "
                           "swapped (A/B), or the transmitter keyed?")
                    .arg(rx);
        }
    }
    return QCoreApplication::translate(
                   "CorvaneGui",
                   "Sync released: the downlink jumped to %1 MHz, too far from the nominal %2 MHz. "
                   "Band or VFO changed?")
            .arg(rx, megahertz(m_nominalRxFrequency));
}

// Inverting transponder: the uplink moves against the downlink, scaled by the ratio of the
// nominal frequencies. Tx = nTx - trunc(nTx * (Rx - nRx) / nRx), in double precision with the
// multiplication first. Runs only after the radio has said it receives with split on.
void Corvane::updateTxFrequency()
{
    // A nominal Rx that is not positive cannot scale anything: send nothing rather than a
    // wrong or undefined frequency.
    if (m_nominalRxFrequency <= 0)
        return;
    if (!inCoverage(m_rxFrequency)
        || std::llabs(qint64(m_rxFrequency) - m_nominalRxFrequency)
                > downlinkWindowHz(m_nominalRxFrequency)) {
        qCDebug(lcCiv) << "Downlink outside the window:" << m_rxFrequency;
        releaseSync(implausibleDownlinkMessage());
        return;
    }
    const qint64 rxDifference = qint64(m_rxFrequency) - m_nominalRxFrequency;
    const double shift = std::trunc(double(m_nominalTxFrequency) * double(rxDifference)
                                    / double(m_nominalRxFrequency));
    const double tx = double(m_nominalTxFrequency) - shift;
    if (!(tx >= 0 && inCoverage(qint64(tx)))) {
        releaseSync(QCoreApplication::translate(
                            "CorvaneGui",
                            "Sync released: the uplink would be %1 MHz, which the IC705 cannot "
                            "tune. Check the nominal frequencies.")
                            .arg(megahertz(qint64(tx))));
        return;
    }

    step = Step::Retuning;
    retuneHz = int(tx);
    retuneAnswered = false;
    answerTimer.start();
    link->write(codec.setVfoFrequencyRequest(retuneHz, kUnselectedVfo));
    link->write(codec.readTxFrequencyRequest());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "civtcplink.h"

#include "lastwordunkey.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcTcp, "corvane.link.tcp")
constexpr std::chrono::milliseconds kProbeWait {1000};
constexpr std::chrono::milliseconds kRetryWait {3000};
} // namespace

CivTcpLink::CivTcpLink(const QString &host, quint16 port)
    : host(host)
    , port(port)
{
    portName = QStringLiteral("tcp://%1:%2").arg(host).arg(port);
    probeTimer.setSingleShot(true);
    probeTimer.setInterval(kProbeWait);
    retryTimer.setSingleShot(true);
    retryTimer.setInterval(kRetryWait);
    connect(&probeTimer, &QTimer::timeout, this, &CivTcpLink::onProbeTimeout);
    connect(&retryTimer, &QTimer::timeout, this, &CivTcpLink::connectNow);
    connect(&socket, &QTcpSocket::connected, this, &CivTcpLink::onConnected);
    connect(&socket, &QTcpSocket::readyRead, this, &CivTcpLink::onReadable);
    connect(&socket, &QTcpSocket::disconnected, this, &CivTcpLink::onGone);
    connect(&socket, &QAbstractSocket::errorOccurred, this, [this] {
        qCDebug(lcTcp) << portName << socket.errorString();
        onGone();
    });
}

CivTcpLink::~CivTcpLink()
{
    publishHandle(false);
    socket.disconnect(this);
    socket.abort();
}

bool CivTcpLink::parse(const QString &address, QString *host, quint16 *port, QString *why)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool bare = url.path().isEmpty() && url.query().isEmpty() && url.fragment().isEmpty()
            && url.userInfo().isEmpty();
    if (!address.startsWith(QLatin1String(kScheme)) || !url.isValid() || url.host().isEmpty()
        || !bare || url.port() < 1) {
        *why = QStringLiteral("%1: a network link is tcp://HOST:PORT, the port 1 to 65535")
                       .arg(address);
        return false;
    }
    *host = url.host();
    *port = quint16(url.port());
    return true;
}

void CivTcpLink::init()
{
    connectNow();
}

void CivTcpLink::connectNow()
{
    retryTimer.stop();
    phase = Phase::Waiting; // what aborting says is no news
    socket.abort();
    phase = Phase::Connecting;
    socket.connectToHost(host, port);
}

// Connected to the bridge: whether a radio is behind it is the identity exchange's to say.
void CivTcpLink::onConnected()
{
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    splitter = FrameSplitter();
    phase = Phase::Probing;
    askedEverybody = false;
    socket.write(codec.readIdRequest());
    probeTimer.start();
}

void CivTcpLink::onReadable()
{
    const QByteArrayList frames = splitter.feed(socket.readAll());
    const bool dropped = splitter.takeDropped() > 0;
    if (phase == Phase::Up) {
        if (dropped)
            emit bytesLost();
        emit dataReceived(frames);
        return;
    }
    if (phase != Phase::Probing)
        return;
    for (const QByteArray &frame : frames) {
        const int from = CivCodec::identityAnswerFrom(frame);
        if (frame == codec.idReply()) {
            // What came with the identity answer is from before the link was Corvane's.
            probeTimer.stop();
            phase = Phase::Up;
            lastOtherAddress = -1;
            publishHandle(true);
            qCDebug(lcTcp) << "Found transceiver on" << portName;
            if (!startReported) {
                startReported = true;
                emit initComplete(true);
            } else {
                emit connectionRestored();
            }
            return;
        }
        if (askedEverybody && from >= 0 && from != codec.radioAddress()
            && from != lastOtherAddress) {
            lastOtherAddress = from;
            emit radioAtOtherAddress(portName, from);
        }
    }
}

// Nothing at our address: perhaps a radio whose CI-V address was changed, which answers a
// request to everybody from its own; then the bridge is left, to be tried again.
void CivTcpLink::onProbeTimeout()
{
    if (phase != Phase::Probing)
        return;
    if (!askedEverybody) {
        askedEverybody = true;
        socket.write(codec.identityRequestToEverybody());
        probeTimer.start();
        return;
    }
    qCDebug(lcTcp) << "No IC-705 answers on" << portName;
    phase = Phase::Waiting; // what aborting says is no news
    socket.abort();
    failed();
}

// The connection was refused, broke or closed: lost once if it was up, then tried again.
void CivTcpLink::onGone()
{
    if (phase == Phase::Waiting)
        return;
    probeTimer.stop();
    const bool wasLinkUp = phase == Phase::Up;
    publishHandle(false);
    if (wasLinkUp)
        emit connectionLost();
    failed();
}

// Tried again later; a first attempt's failure is also the start's outcome.
void CivTcpLink::failed()
{
    phase = Phase::Waiting;
    retryTimer.start();
    if (!startReported) {
        startReported = true;
        emit initComplete(false);
    }
}

void CivTcpLink::write(const QByteArray &message)
{
    if (phase == Phase::Up)
        socket.write(message);
}

void CivTcpLink::writeFrames(const QByteArrayList &frames)
{
    if (phase == Phase::Up)
        socket.write(frames.join());
}

// The last word's key-up goes straight to the socket, as it goes to a serial port. The handle
// published is the one forgotten: once the socket has closed it says -1, and its old number
// may already be another file's.
void CivTcpLink::publishHandle(bool open)
{
    if (published != -1) {
        LastWordUnkey::forgetPort(published);
        published = -1;
    }
    if (open && socket.socketDescriptor() != -1) {
        published = socket.socketDescriptor();
        LastWordUnkey::setPort(published);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civcodec.h"
#include "framesplitter.h"
#include "iicomcomm.h"

#include <QTcpSocket>
#include <QTimer>

#include <chrono>

// The link to an IC-705 over a raw TCP byte stream, as a serial-to-network bridge at the radio
// gives it (ser2net's raw mode, socat): the same CI-V frames as on USB, cut the same way. The
// host is the operator's word: nothing on the network is searched. Up once the radio there
// answers the identity exchange at its CI-V address; when the connection goes, or nobody
// answers, it tries again every few seconds, as the serial link looks for its port again.
// portName is "tcp://HOST:PORT", in every message. Owned by the sync controller.
class CivTcpLink : public IICOMcomm
{
    Q_OBJECT

public:
    static constexpr char kScheme[] = "tcp://";

    CivTcpLink(const QString &host, quint16 port);
    ~CivTcpLink() override;

    // "tcp://HOST:PORT" read into host and port; false, with the reason, for anything else.
    static bool parse(const QString &address, QString *host, quint16 *port, QString *why);

    // The radio's CI-V address, when not the IC-705's A4. Call before init().
    void useRadioAddress(quint8 address) { codec = CivCodec(address); }
    void setProbeWait(std::chrono::milliseconds wait) { probeTimer.setInterval(wait); }
    void setRetryWait(std::chrono::milliseconds wait) { retryTimer.setInterval(wait); }

    void init() override;
    void write(const QByteArray &message) override;
    void writeFrames(const QByteArrayList &frames) override;

private:
    enum class Phase { Connecting, Probing, Up, Waiting };

    void connectNow();
    void onConnected();
    void onReadable();
    void onProbeTimeout();
    void onGone();
    void failed();
    void publishHandle(bool open);

    const QString host;
    const quint16 port;
    CivCodec codec;
    QTcpSocket socket;
    FrameSplitter splitter;
    QTimer probeTimer;
    QTimer retryTimer;
    Phase phase = Phase::Waiting;
    bool askedEverybody = false; // the probe asked every address after ours was silent
    bool startReported = false; // initComplete has been emitted
    int lastOtherAddress = -1; // said once until the radio answers at ours
    qintptr published = -1; // the socket's handle as the last word knows it
};

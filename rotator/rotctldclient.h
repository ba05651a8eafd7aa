// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotatorplan.h"
#include "rotctldreader.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

// A client of Hamlib's rotctld, the shack's way to a rotator (a Yaesu G-5500 on GS-232, SPID,
// EasyComm): points it (P AZ EL), reads where it is (p), and at each connection its limits from
// the protocol's own state (\dump_state). One request on the line at a time, each answered or
// given up on; what rotctld sends is read by RotctldReader, as untrusted text. A rotctld that is not there, stops
// answering or goes away is told and tried again every two seconds. Knows nothing of the radio.
class RotctldClient : public QObject
{
    Q_OBJECT

public:
    explicit RotctldClient(QObject *parent = nullptr);
    ~RotctldClient() override;

    // Connects, and keeps connecting until stop().
    void start(const QString &host, quint16 port);
    void stop();
    bool isReady() const { return up; }
    // Its limits as it said them (Hamlib's defaults until it has).
    RotatorPlan::Limits limits() const { return m_limits; }

    // Points the rotator; the newest asked for replaces one not yet sent.
    void point(double azimuthDeg, double elevationDeg);
    void readPosition();
    void park();

signals:
    // Connected, and its limits read.
    void ready(RotatorPlan::Limits limits);
    // Not there, refused, gone or silent: `why`, and it is tried again.
    void lost(QString why);
    void position(double azimuthDeg, double elevationDeg);
    // rotctld answered a command with an error (RPRT -n).
    void refused(QString command, int code);

private:
    struct Pending
    {
        RotctldReader::Request request;
        QByteArray line;
    };

    void onConnected();
    void onReadable();
    void onSocketError();
    void onSilence();
    void send(RotctldReader::Request request, const QByteArray &line);
    void sendNext();
    void take(const RotctldReader::Answer &answer);
    void finish();
    void drop(const QString &why);

    QTcpSocket socket;
    QTimer reconnect;
    QTimer silence;
    QString host;
    quint16 port = 0;
    bool running = false;
    bool up = false; // connected, and its limits read
    bool dropping = false;
    bool m_lostSaid = false; // the loss is said once, not at every try
    // Hamlib's own when a rotator leaves them unset.
    static constexpr RotatorPlan::Limits kDefaultLimits {-180, 450, 0, 90};
    RotatorPlan::Limits m_limits = kDefaultLimits;
    std::deque<Pending> queue;
    bool onLine = false; // the first of queue was sent
    RotctldReader reader;
};

Q_DECLARE_METATYPE(RotatorPlan::Limits)

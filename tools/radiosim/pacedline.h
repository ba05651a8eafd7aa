// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;

// The radio's end of its USB line: a pseudo-terminal, carried at a baud rate like a serial
// line (or at the pty's own memory speed with none). What the client writes arrives a byte time
// per byte, and what the radio says goes out in order, each write whole only once the line has
// carried it. A knob report not yet started on the line is superseded by a newer one, as the
// radio tells where its knob is, not where it has been (unless every report is to queue).
// It may also listen on a TCP port of this computer, as a serial-to-network bridge gives the
// radio's bytes (ser2net's raw mode): while a client is connected there, the line is its.
class PacedLine : public QObject
{
    Q_OBJECT

public:
    PacedLine(int baud, bool queueReports, QObject *parent = nullptr);
    ~PacedLine() override;

    // Opens the pty, raw at 115200 baud; false with the reason in `*error`.
    bool open(QString *error);
    QString portName() const { return name; }
    // Listens on 127.0.0.1:`port` (0: a free one) as well; false with the reason in `*error`.
    bool listen(quint16 port, QString *error);
    quint16 listeningPort() const;

    // `bytes` to go out `delayMs` from now, and never before what was queued before them.
    void queue(const QByteArray &bytes, int delayMs, bool knobReport = false);

signals:
    // Bytes the line has carried from the client, in order.
    void arrived(const QByteArray &bytes);
    // Bytes handed to the client, or why they were dropped.
    void sent(const QByteArray &bytes);
    void dropped(const QString &why);

private:
    struct Pending
    {
        qint64 dueUs;
        QByteArray bytes;
        bool knobReport; // a lone report of the knob, superseded by the next one
    };

    qint64 lineTimeUs(int bytes) const;
    qint64 nowUs() const { return clock.nsecsElapsed() / 1000; }
    void onReadable();
    void take(const QByteArray &bytes);
    void onClient();
    void write(const QByteArray &bytes);
    void takeArrived();
    void flush();

    const int baud;
    const bool queueReports;
    int master = -1;
    int slave = -1; // kept open so clients coming and going never hang the line up
    QString name;
    std::unique_ptr<QSocketNotifier> notifier;
    QTcpServer *server = nullptr;
    QTcpSocket *client = nullptr; // the one connected over TCP, if any
    QElapsedTimer clock;
    QByteArray onTheLine; // what the client wrote that the line has not carried yet
    qint64 onTheLineStartUs = 0;
    QTimer *inputTimer = nullptr;
    QList<Pending> outbox;
    qint64 lineFreeUs = 0; // when the line has carried everything sent so far
    QTimer *flushTimer = nullptr;
};

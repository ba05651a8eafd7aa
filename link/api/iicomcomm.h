// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QString>

// The transceiver link as the sync controller sees it: start it, send it whole CI-V frames,
// and receive whole frames from it. The controller owns the link it drives. A link may come up
// later than its start, and come back after it was lost.
class IICOMcomm : public QObject
{
    Q_OBJECT

public:
    explicit IICOMcomm(QObject *parent = nullptr);
    ~IICOMcomm() override;

    // The system name of the serial port, set once the link is up.
    QString portName;

public slots:
    // Starts the link; initComplete follows, once, when the first attempt has an outcome.
    virtual void init() = 0;
    // Sends one whole frame; dropped silently while the link is not up.
    virtual void write(const QByteArray &message) = 0;
    // Sends whole frames in this order; a link that can sends them in one write.
    virtual void writeFrames(const QByteArrayList &frames);

signals:
    void initComplete(bool success);
    void dataReceived(QByteArrayList data);
    // The link went down after it was up (the radio's port is gone); emitted once per loss.
    void connectionLost();
    // Up again, on portName, after a failed start or a loss.
    void connectionRestored();
    // The radio's port is held by another program, which keeps the link from coming up.
    void portBusy(QString portName);
    // The radio's port is there but this user may not open it (no udev rule, not in the
    // dialout group).
    void portNotPermitted(QString portName);
    // No IC-705 answers at the CI-V address Corvane speaks to, but a radio answered from
    // `address` on `portName`: the operator changed the radio's address.
    void radioAtOtherAddress(QString portName, int address);
    // Bytes from the radio were lost on the way: another program reads its port and took them,
    // or the line garbled them (what came was no whole frame). The line is up, but an answer
    // may be lost.
    void bytesLost();
};

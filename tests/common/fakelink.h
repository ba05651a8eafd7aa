// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iicomcomm.h"

#include <QByteArrayList>

// A link that records every frame written to it and lets a test push frames in, as if the
// radio had sent them. Unless told otherwise it also answers the two questions about the
// radio's state at once, from `split` and `transmitting`, as a receiving radio in split would;
// With `uplinkHz` set it also answers reading the transmit frequency and setting the
// unselected VFO (which moves it); everything else is the test's to answer.
class FakeLink : public IICOMcomm
{
    Q_OBJECT

public:
    explicit FakeLink(bool initSucceeds = true,
                      const QString &port = QStringLiteral("/dev/ttyFAKE"));

    void init() override;
    void write(const QByteArray &message) override;
    void setRequestToSend(const bool &) override { }

    void receive(const QByteArrayList &frames) { emit dataReceived(frames); }
    void loseConnection() { emit connectionLost(); }
    void restoreConnection() { emit connectionRestored(); }
    void reportBusy(const QString &name) { emit portBusy(name); }
    // Frames written as one hex string each, for readable comparisons.
    QStringList writtenHex() const;

    QByteArrayList written;
    int initCalls = 0;
    bool answersState = true;
    bool split = true;
    bool transmitting = false;
    int uplinkHz = -1; // -1: reads of the uplink and retunes go unanswered
    QString busyAtInit; // a failed init first reports this port as held by another program
    // What the last answers said: what the controller may rightly believe.
    bool answeredTransmitting = false;
    bool answeredSplit = true;

private:
    bool initSucceeds;
    QString port;
};

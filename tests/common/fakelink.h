// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iicomcomm.h"

#include <QByteArrayList>

#include <functional>

// A link that records every frame written to it and plays a small IC-705 at A4 behind it,
// answering through the event loop as a real port does (never from inside write()). Its
// answers are spelled out here, not built by the codec under test. What it answers:
//   0F and 1C 00 from `split` and `transmitting` (unless `answersState` is false);
//   03 and 05 while `downlinkHz` is set (05 moves it); 1C 03 and 25 01 while `uplinkHz` is set
//   (25 01 moves it, or is refused with a NAK when `refusesSets`); 25 00 reads and sets the
//   downlink. With `swapsWhenKeyed`, while it transmits in split, 03, 05 and 25 00 work on the
//   uplink and 25 01 on the downlink instead, as Hamlib found on an IC-7300;
//   04 (USB, filter 1), 1A 06 (data mode off), 1A 03 (3.0 kHz wide), 19 00, and
//   1A 05 01 31 from `transceive`;
//   the sets of modes and tones (06, 26 01, 1B 00, 16 42, 16 43) and 07 B0 with OK (NAK while
//   `refusesSets`), changing nothing; 23 00 with a NAK: no GPS fix.
// Everything else, and what is not set, is the test's to answer. While `holding`, answers are
// kept in `held` instead of sent: an answer the radio owes, to be delivered late or never.
class FakeLink : public IICOMcomm
{
    Q_OBJECT

public:
    explicit FakeLink(bool initSucceeds = true,
                      const QString &port = QStringLiteral("/dev/ttyFAKE"));

    void init() override;
    void write(const QByteArray &message) override;

    // Frames as if the radio sent them now.
    void receive(const QByteArrayList &frames) { emit dataReceived(frames); }
    void loseConnection() { emit connectionLost(); }
    void loseBytes() { emit bytesLost(); }
    void restoreConnection() { emit connectionRestored(); }
    void reportBusy(const QString &name) { emit portBusy(name); }
    void reportRadioElsewhere(const QString &name, int address)
    {
        emit radioAtOtherAddress(name, address);
    }
    // Frames written as one hex string each, for readable comparisons.
    QStringList writtenHex() const;
    // Runs the event loop until what was posted (answers, queued steps) has been delivered.
    static void settle();

    QByteArrayList written;
    QByteArrayList held;
    int initCalls = 0;
    bool answersState = true;
    bool split = true;
    bool transmitting = false;
    bool transceive = true;
    bool refusesSets = false;
    bool swapsWhenKeyed = false;
    bool refusesVfoReads = false; // 25 00 and 25 01 read: NAK
    bool holding = false;
    int downlinkHz = -1; // -1: 03 and 05 go unanswered
    int uplinkHz = -1; // -1: 1C 03 and 25 01 go unanswered
    QString busyAtInit; // a failed init first reports this port as held by another program
    int elsewhereAtInit = -1; // a failed init first reports a radio at this address on ttyACM0
    // Sees every frame as it is written, before the radio answers it.
    std::function<void(const QByteArray &)> writeObserver;

private:
    void answer(const QByteArray &frame);

    bool initSucceeds;
    QString port;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civcodec.h"
#include "devicewatcher.h"
#include "framesplitter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QSerialPort;

// Finds the IC-705 among the serial ports: a port qualifies when its USB ids are the radio's
// (or it is the one port named by the operator) and it answers a live CI-V identity exchange.
// Searches without ever blocking: each probe runs from the event loop. Until the radio is
// found it searches again whenever the serial devices change, and every few seconds while a
// candidate is there that did not answer or is held by another program. Owned by the serial
// link.
class TransceiverDiscovery : public QObject
{
    Q_OBJECT

public:
    // The IC-705's CI-V speed over USB (its menu's "CI-V USB Baud Rate"), for the probe and
    // the link alike.
    static constexpr int kBaudRate = 115200;

    struct PortCandidate
    {
        QString name;
        quint16 vendorId = 0; // 0 when the port has no USB ids
        quint16 productId = 0;
    };
    using PortLister = std::function<QList<PortCandidate>()>;

    // `listPorts` gives the ports to walk; by default the system's serial ports. Any other
    // lister is also what the search watches for changes.
    explicit TransceiverDiscovery(PortLister listPorts = nullptr, QObject *parent = nullptr);
    ~TransceiverDiscovery() override;

    static QList<PortCandidate> systemPorts();

    // Probe only `portName`, whatever its USB ids; the identity exchange still decides.
    void useOnlyPort(const QString &portName);
    // The radio's CI-V address, when the operator changed it from the IC-705's A4.
    void useRadioAddress(quint8 address);
    // How long a probe waits for the identity answer; tests shorten it.
    void setProbeWait(std::chrono::milliseconds wait) { probeTimer.setInterval(wait); }

    // Looks now, and again as described above, until the radio is found or stop() is called.
    void start();
    void stop();

signals:
    void found(QString portName);
    // A search ended without the radio. `busyPort` names a port that would have been probed
    // but is held by another program, `deniedPort` one this user may not open; empty when
    // there was none.
    void searchFailed(QString busyPort, QString deniedPort);
    // In the search that just failed, a radio that does not answer at our CI-V address answered
    // a request to everybody from `address`, on `portName`.
    void radioAtOtherAddress(QString portName, int address);

private:
    void search();
    void searchAgainAmongCandidates();
    void walk(const QList<PortCandidate> &ports, bool candidatesOnly);
    void probeNext();
    void onProbeData();
    void finishProbe();
    bool answerIsTheRadio() const;
    void ask(const QByteArray &request);
    void noteRadioElsewhere();
    QStringList watchedNames() const;

    PortLister listPorts;
    bool systemLister;
    QString onlyPort;
    CivCodec codec;
    bool searching = false;
    bool searchAgain = false; // the devices changed during a search
    QList<PortCandidate> pending; // ports still to walk in this search
    QString busyPort;
    QString deniedPort;
    bool candidateSeen = false; // a port that did not answer, or is held, is worth a retry
    QList<PortCandidate> retryPorts; // those ports
    bool walkingCandidatesOnly = false; // this search retries them, without listing all
    QStringList openFailures; // ports that would not open in the last search, and why
    QStringList openFailuresNow;

    // The probe under way.
    std::unique_ptr<QSerialPort> probe;
    QString probeName;
    QByteArray response;
    QByteArrayList responseFrames;
    FrameSplitter splitter;
    QTimer probeTimer;
    quint64 probeGeneration = 0; // which probe a queued judgement is for
    bool judging = false; // the answer is whole and waits to be judged
    bool askingEverybody = false; // the request to our address went unanswered
    struct Elsewhere
    {
        QString port;
        int address = -1;
    } elsewhere; // a radio at another address, seen in this search

    DeviceWatcher watcher;
    QTimer retry;
};

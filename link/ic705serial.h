// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framesplitter.h"
#include "iicomcomm.h"
#include "transceiverdiscovery.h"

#include <QString>

#include <memory>

class UsbCdc;

// The link to an IC-705 on its USB serial port. init() sets the search for the radio going
// and returns; once the radio is found its port is opened, frames go out as they are given and
// the bytes coming back are cut into whole frames. When the radio is not there, or goes away,
// the link keeps looking and comes back up by itself. Owned by the sync controller.
class IC705Serial : public IICOMcomm
{
    Q_OBJECT

public:
    using PortCandidate = TransceiverDiscovery::PortCandidate;
    using PortLister = TransceiverDiscovery::PortLister;

    // `listPorts` gives the ports discovery walks; by default the system's serial ports.
    explicit IC705Serial(PortLister listPorts = nullptr);
    ~IC705Serial() override;

    static QList<PortCandidate> systemPorts() { return TransceiverDiscovery::systemPorts(); }

    // Probe only `portName`, whatever its USB ids (a network or Bluetooth serial port has
    // none); the identity exchange still decides. Call before init().
    void useOnlyPort(const QString &portName) { discovery.useOnlyPort(portName); }
    // The radio's CI-V address, when not the IC-705's A4. Call before init().
    void useRadioAddress(quint8 address) { discovery.useRadioAddress(address); }
    void setProbeWait(std::chrono::milliseconds wait) { discovery.setProbeWait(wait); }

    void init() override;
    void write(const QByteArray &message) override;
    void writeFrames(const QByteArrayList &frames) override;

private:
    void onFound(const QString &name);
    void onSearchFailed(const QString &busyPort, const QString &deniedPort);
    void onChannelLost();
    void onPortData(const QByteArray &data);

    TransceiverDiscovery discovery;
    std::unique_ptr<UsbCdc> channel;
    FrameSplitter splitter;
    bool startReported = false; // initComplete has been emitted
    QString lastBusyPort;
    QString lastDeniedPort;
};

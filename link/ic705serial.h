#pragma once

#include "framesplitter.h"
#include "iicomcomm.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CivCodec;
class UsbCdc;

// The link to an IC-705 on its USB serial port. init() finds the radio among the serial ports
// (USB ids, then a live CI-V identity exchange) and opens it; afterwards frames go out as they
// are given and the bytes coming back are cut into whole frames. Owned by the sync controller.
class IC705Serial : public IICOMcomm
{
    Q_OBJECT

public:
    struct PortCandidate
    {
        QString name;
        quint16 vendorId = 0; // 0 when the port has no USB ids
        quint16 productId = 0;
    };
    using PortLister = std::function<QList<PortCandidate>()>;

    // `listPorts` gives the ports discovery walks; by default the system's serial ports.
    explicit IC705Serial(PortLister listPorts = systemPorts);
    ~IC705Serial() override;

    static QList<PortCandidate> systemPorts();

    // Probe only `portName`, whatever its USB ids (a network or Bluetooth serial port has
    // none); the identity exchange still decides. Call before init().
    void useOnlyPort(const QString &portName) { onlyPort = portName; }

    void init() override;
    void write(const QByteArray &message) override;
    void setRequestToSend(const bool &level) override;

private:
    QString findTransceiverPort();
    bool probePort(const QString &portName);
    static bool isUnsolicitedReport(const QByteArray &frame);
    void onPortData(const QByteArray &data);

    PortLister listPorts;
    QString onlyPort;
    std::unique_ptr<CivCodec> codec;
    std::unique_ptr<UsbCdc> channel;
    FrameSplitter splitter;
};

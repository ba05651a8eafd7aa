#include "ic705serial.h"

#include "civcodec.h"
#include "corvanelogging.h"
#include "usbcdc.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <chrono>

namespace {
constexpr quint8 kRadioAddress = 0xA4;
constexpr quint8 kControllerAddress = 0xE0;
constexpr char kBroadcastAddress = 0x00;
constexpr quint16 kIcomVendorId = 0x0C26;
constexpr quint16 kIc705ProductId = 0x0036;
constexpr int kBaudRate = 115200;
constexpr std::chrono::milliseconds kWriteWait {1000};
constexpr std::chrono::milliseconds kReadWait {1000};
} // namespace

IC705Serial::IC705Serial(PortLister listPorts)
    : listPorts(std::move(listPorts))
    , codec(new CivCodec(kRadioAddress, kControllerAddress))
{ }

IC705Serial::~IC705Serial()
{
    if (channel) {
        disconnect(channel.get(), &UsbCdc::dataReceived, this, &IC705Serial::onPortData);
        disconnect(channel.get(), &UsbCdc::connectionLost, this, &IC705Serial::connectionLost);
    }
    channel.reset();
    codec.reset();
}

QList<IC705Serial::PortCandidate> IC705Serial::systemPorts()
{
    QList<PortCandidate> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        ports.append({info.portName(),
                      info.hasVendorIdentifier() ? info.vendorIdentifier() : quint16(0),
                      info.hasProductIdentifier() ? info.productIdentifier() : quint16(0)});
    }
    return ports;
}

void IC705Serial::init()
{
    const QString name = findTransceiverPort();
    if (name.isEmpty()) {
        emit initComplete(false);
        return;
    }
    channel = std::make_unique<UsbCdc>(name, kBaudRate, int(kWriteWait.count()));
    if (!channel->isOpen()) {
        // The closed channel stays, so later writes are dropped.
        emit initComplete(false);
        return;
    }
    connect(channel.get(), &UsbCdc::dataReceived, this, &IC705Serial::onPortData);
    connect(channel.get(), &UsbCdc::connectionLost, this, &IC705Serial::connectionLost);
    portName = name;
    emit initComplete(true);
}

void IC705Serial::write(const QByteArray &message)
{
    if (channel && channel->isOpen())
        channel->write(message);
}

void IC705Serial::setRequestToSend(const bool &level)
{
    if (channel && channel->isOpen())
        channel->setRequestToSend(level);
}

void IC705Serial::onPortData(const QByteArray &data)
{
    emit dataReceived(splitter.feed(data));
}

QString IC705Serial::findTransceiverPort()
{
    if (!onlyPort.isEmpty()) {
        if (!probePort(onlyPort))
            return {};
        qCDebug(lcDiscovery) << "Found transceiver on" << onlyPort;
        return onlyPort;
    }

    const QList<PortCandidate> ports = listPorts();
    for (const PortCandidate &port : ports) {
        qCDebug(lcDiscovery).noquote()
                << "Port:" << port.name << "VID:" << QString::number(port.vendorId, 16)
                << "PID:" << QString::number(port.productId, 16);
        if (port.vendorId == kIcomVendorId && port.productId == kIc705ProductId
            && probePort(port.name)) {
            qCDebug(lcDiscovery) << "Found transceiver on" << port.name;
            return port.name;
        }
    }
    return {};
}

// The radio must answer the identity request with its identity reply. Other whole frames may
// share the answer's reads: with CI-V Transceive on, the knob's reports go out whenever it
// turns, and with echo-back on the request itself comes back first. Anything else (a NAK,
// a stray byte, a frame for another controller, nothing) is not a radio Corvane can drive.
bool IC705Serial::probePort(const QString &portName)
{
    QSerialPort port(portName);
    port.setBaudRate(kBaudRate, QSerialPort::AllDirections);
    port.clearError();
    if (!port.open(QIODevice::ReadWrite)) {
        qCWarning(lcDiscovery) << port.error() << port.errorString();
        return false;
    }
    // Opening raised DTR and RTS, from which the IC-705 can key its transmitter.
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    port.clear(QSerialPort::AllDirections);

    const QByteArray request = codec->readIdRequest();
    qCDebug(lcCiv) << "Request:" << request.size() << "Bytes" << request;
    port.write(request);
    port.waitForBytesWritten(int(kWriteWait.count()));

    // One wait budget for the whole answer, which the driver may deliver in more than one read.
    const QByteArray expected = codec->idReply();
    QByteArray response;
    FrameSplitter frames;
    QByteArrayList received;
    const QDeadlineTimer deadline(kReadWait);
    while (!(received.contains(expected) && frames.pendingSize() == 0)
           && port.waitForReadyRead(int(deadline.remainingTime()))) {
        const QByteArray chunk = port.readAll();
        response += chunk;
        received += frames.feed(chunk);
    }
    const QByteArray rest = port.readAll();
    response += rest;
    received += frames.feed(rest);
    qCDebug(lcCiv) << "Response:" << response.size() << "Bytes" << response;
    port.close();

    if (received.count(expected) != 1 || received.join() != response)
        return false;
    for (const QByteArray &frame : qAsConst(received)) {
        if (frame != expected && frame != request && !isUnsolicitedReport(frame))
            return false;
    }
    return true;
}

// FE FE 00 A4 ...: a frame the radio sends to everybody on its own.
bool IC705Serial::isUnsolicitedReport(const QByteArray &frame)
{
    constexpr int kDestination = 2;
    return frame.size() > kDestination + 2 && frame.at(kDestination) == kBroadcastAddress
            && frame.at(kDestination + 1) == char(kRadioAddress);
}

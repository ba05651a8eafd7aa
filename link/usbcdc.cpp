#include "usbcdc.h"

UsbCdc::UsbCdc(const QString &portName, int baudRate, int writeTimeout)
    : port(new QSerialPort(portName))
    , writeTimeout(writeTimeout)
{
    port->setBaudRate(baudRate, QSerialPort::AllDirections);
    port->clearError();
    // Data bits, parity, stop bits and flow control stay at the library's 8N1 without flow
    // control, which is what the radio's USB port speaks.
    if (!port->open(QIODevice::ReadWrite))
        return;

    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    port->clear(QSerialPort::AllDirections);
    m_isOpen = port->isOpen();
    connect(port, &QSerialPort::readyRead, this, &UsbCdc::readData);
    connect(port, &QSerialPort::errorOccurred, this, &UsbCdc::onErrorOccurred);
}

UsbCdc::~UsbCdc()
{
    disconnect(port, &QSerialPort::readyRead, this, &UsbCdc::readData);
    disconnect(port, &QSerialPort::errorOccurred, this, &UsbCdc::onErrorOccurred);
    if (port->isOpen()) {
        port->clear(QSerialPort::AllDirections);
        port->close();
        port->clearError();
        m_isOpen = port->isOpen();
    }
    delete port;
}

void UsbCdc::write(const QByteArray &data)
{
    if (!port->isOpen())
        return;
    port->write(data);
    port->waitForBytesWritten(writeTimeout);
}

void UsbCdc::setRequestToSend(const bool &level)
{
    if (port->isOpen())
        port->setRequestToSend(level);
}

void UsbCdc::readData()
{
    if (port->isOpen())
        emit dataReceived(port->readAll());
}

// Once the device is gone (unplugged, or the other end of the line hung up), the port keeps
// reporting it: on Linux the read notifier fires again at once, forever. Close the port, but
// not from inside its own signal.
void UsbCdc::onErrorOccurred(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    QMetaObject::invokeMethod(this, &UsbCdc::closeAfterFailure, Qt::QueuedConnection);
}

void UsbCdc::closeAfterFailure()
{
    if (!port->isOpen())
        return;
    disconnect(port, &QSerialPort::readyRead, this, &UsbCdc::readData);
    port->close();
    m_isOpen = false;
    emit connectionLost();
}

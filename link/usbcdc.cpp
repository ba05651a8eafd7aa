// SPDX-License-Identifier: GPL-3.0-or-later
#include "usbcdc.h"

#include "corvanelogging.h"
#include "lastwordunkey.h"
#include "linestate.h"

UsbCdc::UsbCdc(const QString &portName, int baudRate, int writeTimeout)
    : port(new QSerialPort(LineState::deviceOf(portName)))
    , writeTimeout(writeTimeout)
{
    writeWatch.setSingleShot(true);
    writeWatch.setInterval(writeTimeout);
    connect(&writeWatch, &QTimer::timeout, this, [this] {
        qCWarning(lcCiv) << "Writing to" << port->portName() << "stalled:" << port->bytesToWrite()
                         << "bytes wait for the line";
    });
    port->setBaudRate(baudRate, QSerialPort::AllDirections);
    port->clearError();
    // Data bits, parity, stop bits and flow control stay at the library's 8N1 without flow
    // control, which is what the radio's USB port speaks.
    if (!port->open(QIODevice::ReadWrite))
        return;

    // The IC-705 can key its transmitter from DTR or RTS (its USB SEND and USB Keying
    // settings), and opening a port raises both: lower them at once.
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    port->clear(QSerialPort::AllDirections);
    m_isOpen = port->isOpen();
    LastWordUnkey::setPort(qintptr(port->handle()));
    connect(port, &QSerialPort::readyRead, this, &UsbCdc::readData);
    connect(port, &QSerialPort::errorOccurred, this, &UsbCdc::onErrorOccurred);
    connect(port, &QSerialPort::bytesWritten, this, &UsbCdc::onBytesWritten);
}

UsbCdc::~UsbCdc()
{
    disconnect(port, &QSerialPort::readyRead, this, &UsbCdc::readData);
    disconnect(port, &QSerialPort::errorOccurred, this, &UsbCdc::onErrorOccurred);
    disconnect(port, &QSerialPort::bytesWritten, this, &UsbCdc::onBytesWritten);
    if (port->isOpen()) {
        LastWordUnkey::forgetPort(qintptr(port->handle()));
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
    // Never wait here: this is the GUI thread, and a wait would also hold back the reading of
    // what the radio says meanwhile. The port keeps what the line has not taken yet.
    const qint64 sent = LineState::writeNow(*port, data);
    if (sent == data.size())
        return;
    port->write(sent > 0 ? data.mid(int(sent)) : data);
    if (!writeWatch.isActive())
        writeWatch.start();
}

void UsbCdc::onBytesWritten()
{
    if (port->bytesToWrite() == 0)
        writeWatch.stop();
    else
        writeWatch.start();
}

void UsbCdc::readData()
{
    if (port->isOpen())
        emit dataReceived(port->readAll());
}

// Once the device is gone (unplugged, or the other end of the line hung up), the port keeps
// reporting it: on Linux the read notifier fires again at once, forever. Close the port, but
// not from inside its own signal.
//
// A failed read alone is not that: when another program reads the same port and takes the
// bytes first, the read finds none (EAGAIN), which the library reports as a resource error and
// answers by no longer watching the port. The line is fine then; open the port afresh.
void UsbCdc::onErrorOccurred(QSerialPort::SerialPortError error)
{
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || recovering)
        return;
    recovering = true;
    // Asked now, while the port's descriptor is still the one that failed.
    const bool lineUp = port->isOpen() && !LineState::hungUp(*port);
    QMetaObject::invokeMethod(
            this, [this, lineUp] { lineUp ? reopenAfterFailedRead() : closeAfterFailure(); },
            Qt::QueuedConnection);
}

void UsbCdc::reopenAfterFailedRead()
{
    recovering = false;
    if (!port->isOpen())
        return;
    qCDebug(lcCiv) << "Read failed on" << port->portName()
                   << "but the line is up:" << port->errorString() << "- opening it again";
    emit sharedWithAnotherReader();
    LastWordUnkey::forgetPort(qintptr(port->handle()));
    port->close();
    port->clearError();
    if (!port->open(QIODevice::ReadWrite)) {
        closeAfterFailure();
        return;
    }
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    LastWordUnkey::setPort(qintptr(port->handle()));
}

void UsbCdc::closeAfterFailure()
{
    recovering = false;
    if (!m_isOpen)
        return;
    disconnect(port, &QSerialPort::readyRead, this, &UsbCdc::readData);
    writeWatch.stop();
    LastWordUnkey::forgetPort(qintptr(port->handle()));
    port->close();
    m_isOpen = false;
    emit connectionLost();
}

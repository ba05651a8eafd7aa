// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

// One serial port held open for the life of the link: fixed line settings, every read passed on
// as one chunk, writes queued without waiting (the port sends them as the line takes them).
// Moves bytes only; knows nothing of CI-V.
// Owned by the IC-705 link; owns its port.
class UsbCdc : public QObject
{
    Q_OBJECT

public:
    UsbCdc(const QString &portName, int baudRate, int writeTimeout);
    ~UsbCdc() override;

    // Whether the port is open; false from the start when it would not open, and false again
    // once the port has failed.
    bool isOpen() const { return m_isOpen; }

    void write(const QByteArray &data);

signals:
    void dataReceived(QByteArray data);
    // The open port failed for good (the device went away) and has been closed.
    void connectionLost();
    // A read found nothing although the port said there was data: another program reads it.
    void sharedWithAnotherReader();

private slots:
    void readData();

private:
    void onErrorOccurred(QSerialPort::SerialPortError error);
    void closeAfterFailure();
    void reopenAfterFailedRead();
    void onBytesWritten();

    QSerialPort *port = nullptr;
    int writeTimeout = 0; // how long the line may take a write before the log says it stalled
    QTimer writeWatch;
    bool m_isOpen = false;
    bool recovering = false; // a failure is being dealt with
};

#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QString>

// The transceiver link as the sync controller sees it: start it, send it whole CI-V frames,
// and receive whole frames from it. The controller owns the link it drives.
class IICOMcomm : public QObject
{
    Q_OBJECT

public:
    explicit IICOMcomm(QObject *parent = nullptr);
    ~IICOMcomm() override;

    // The system name of the serial port, set once init() has succeeded.
    QString portName;

public slots:
    // Starts the link; ends by emitting initComplete.
    virtual void init() = 0;
    // Sends one whole frame; dropped silently while the link is not up.
    virtual void write(const QByteArray &message) = 0;
    virtual void setRequestToSend(const bool &level) = 0;

signals:
    void initComplete(bool success);
    void dataReceived(QByteArrayList data);
    // The link went down for good after it was up (the radio's port is gone); emitted once.
    void connectionLost();
};

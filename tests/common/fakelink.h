#pragma once

#include "iicomcomm.h"

#include <QByteArrayList>

// A link that records every frame written to it and lets a test push frames in, as if the
// radio had sent them.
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
    // Frames written as one hex string each, for readable comparisons.
    QStringList writtenHex() const;

    QByteArrayList written;
    int initCalls = 0;

private:
    bool initSucceeds;
    QString port;
};

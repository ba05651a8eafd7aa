#include "fakelink.h"

FakeLink::FakeLink(bool initSucceeds, const QString &port)
    : initSucceeds(initSucceeds)
    , port(port)
{ }

void FakeLink::init()
{
    ++initCalls;
    if (initSucceeds)
        portName = port;
    emit initComplete(initSucceeds);
}

void FakeLink::write(const QByteArray &message)
{
    written.append(message);
}

QStringList FakeLink::writtenHex() const
{
    QStringList hex;
    for (const QByteArray &frame : written)
        hex.append(QString::fromLatin1(frame.toHex(' ')));
    return hex;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakelink.h"

#include "radioframes.h"

FakeLink::FakeLink(bool initSucceeds, const QString &port)
    : initSucceeds(initSucceeds)
    , port(port)
{ }

void FakeLink::init()
{
    ++initCalls;
    if (!busyAtInit.isEmpty())
        emit portBusy(busyAtInit);
    if (initSucceeds)
        portName = port;
    emit initComplete(initSucceeds);
}

void FakeLink::write(const QByteArray &message)
{
    written.append(message);
    if (!answersState)
        return;
    // 0F and 1C 00, and the radio's answers, spelled out here rather than by the codec.
    if (message == QByteArray::fromHex("fefea4e00ffd")) {
        answeredSplit = split;
        receive({QByteArray::fromHex(split ? "fefee0a40f01fd" : "fefee0a40f00fd")});
    } else if (message == QByteArray::fromHex("fefea4e01c00fd")) {
        answeredTransmitting = transmitting;
        receive({QByteArray::fromHex(transmitting ? "fefee0a41c0001fd" : "fefee0a41c0000fd")});
    }
    if (uplinkHz < 0)
        return;
    if (message == QByteArray::fromHex("fefea4e01c03fd")) {
        receive({QByteArray::fromHex("fefee0a41c03") + RadioFrames::bcd(uplinkHz)
                 + QByteArray::fromHex("fd")});
    } else if (message.startsWith(QByteArray::fromHex("fefea4e02501")) && message.size() == 12) {
        uplinkHz = int(RadioFrames::bcdValue(message.mid(6, 5)));
        receive({QByteArray::fromHex("fefee0a4fbfd")});
    }
}

QStringList FakeLink::writtenHex() const
{
    QStringList hex;
    for (const QByteArray &frame : written)
        hex.append(QString::fromLatin1(frame.toHex(' ')));
    return hex;
}

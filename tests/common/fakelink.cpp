// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakelink.h"

#include "radioframes.h"

#include <QCoreApplication>
#include <QTimer>

using namespace RadioFrames;

FakeLink::FakeLink(bool initSucceeds, const QString &port)
    : initSucceeds(initSucceeds)
    , port(port)
{ }

void FakeLink::init()
{
    ++initCalls;
    if (!busyAtInit.isEmpty())
        emit portBusy(busyAtInit);
    if (elsewhereAtInit >= 0)
        emit radioAtOtherAddress(QStringLiteral("/dev/ttyACM0"), elsewhereAtInit);
    if (initSucceeds)
        portName = port;
    emit initComplete(initSucceeds);
}

void FakeLink::write(const QByteArray &message)
{
    written.append(message);
    if (writeObserver)
        writeObserver(message);
    const auto is = [&message](const char *text) { return message == hex(text); };
    const bool swapped = swapsWhenKeyed && transmitting && split;
    int *operated = swapped ? &uplinkHz : &downlinkHz;
    int *other = swapped ? &downlinkHz : &uplinkHz;
    if (answersState && is("fefea4e00ffd")) {
        answer(hex(split ? "fefee0a40f01fd" : "fefee0a40f00fd"));
    } else if (answersState && is("fefea4e01c00fd")) {
        answer(hex(transmitting ? "fefee0a41c0001fd" : "fefee0a41c0000fd"));
    } else if (is("fefea4e01900fd")) {
        answer(hex("fefee0a41900a4fd"));
    } else if (is("fefea4e01a050131fd")) {
        answer(hex(transceive ? "fefee0a41a05013101fd" : "fefee0a41a05013100fd"));
    } else if (is("fefea4e004fd")) {
        answer(hex("fefee0a4040101fd"));
    } else if (is("fefea4e01a06fd")) {
        answer(hex("fefee0a41a060000fd")); // data mode off
    } else if (is("fefea4e01a03fd")) {
        answer(hex("fefee0a41a0334fd")); // 3.0 kHz
    } else if (*operated >= 0 && is("fefea4e003fd")) {
        answer(rxReply(*operated));
    } else if (*operated >= 0 && message.size() == 11 && message.startsWith(hex("fefea4e005"))) {
        if (!refusesSets)
            *operated = int(bcdValue(message.mid(5, 5)));
        answer(hex(refusesSets ? "fefee0a4fafd" : "fefee0a4fbfd"));
    } else if (message.startsWith(hex("fefea4e006")) || message.startsWith(hex("fefea4e026"))
               || message.startsWith(hex("fefea4e01b00")) || message.startsWith(hex("fefea4e01642"))
               || message.startsWith(hex("fefea4e01643")) || is("fefea4e007b0fd")) {
        answer(hex(refusesSets ? "fefee0a4fafd" : "fefee0a4fbfd"));
    } else if (is("fefea4e02300fd")) {
        answer(hex("fefee0a4fafd")); // no GPS fix
    } else if (uplinkHz >= 0 && is("fefea4e01c03fd")) {
        answer(txReply(uplinkHz));
    } else if (refusesVfoReads && (is("fefea4e02500fd") || is("fefea4e02501fd"))) {
        answer(hex("fefee0a4fafd"));
    } else if (*operated >= 0 && is("fefea4e02500fd")) {
        answer(hex("fefee0a42500") + bcd(*operated) + hex("fd"));
    } else if (*other >= 0 && is("fefea4e02501fd")) {
        answer(hex("fefee0a42501") + bcd(*other) + hex("fd"));
    } else if (message.size() == 12 && message.startsWith(hex("fefea4e025"))
               && (message.at(5) == 0x00 || message.at(5) == 0x01)) {
        int *vfo = message.at(5) == 0x00 ? operated : other;
        if (*vfo >= 0) {
            if (!refusesSets)
                *vfo = int(bcdValue(message.mid(6, 5)));
            answer(hex(refusesSets ? "fefee0a4fafd" : "fefee0a4fbfd"));
        }
    }
}

void FakeLink::answer(const QByteArray &frame)
{
    if (holding) {
        held.append(frame);
        return;
    }
    QTimer::singleShot(0, this, [this, frame] { emit dataReceived({frame}); });
}

void FakeLink::settle()
{
    for (int round = 0; round < 50; ++round)
        QCoreApplication::processEvents();
}

QStringList FakeLink::writtenHex() const
{
    QStringList hex;
    for (const QByteArray &frame : written)
        hex.append(QString::fromLatin1(frame.toHex(' ')));
    return hex;
}

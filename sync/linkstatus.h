// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class IICOMcomm;

// Whether the radio is there, as its link tells it: the start's outcome, worded as the status
// bar shows it; the radio coming back or going; a port another program holds, or one this user
// may not open; a radio found at another CI-V address. Each is said once, when it is news.
// Part of the controller.
class LinkStatus : public QObject
{
    Q_OBJECT

public:
    // `radioAddress` is the CI-V address Corvane speaks to, for the advice on another one.
    LinkStatus(IICOMcomm *link, quint8 radioAddress, QObject *parent = nullptr);

    // Starts the link; `initDone` follows once, then `up` or nothing.
    void init();

    // What the status bar says of a radio found at another CI-V address than `ours`.
    static QString otherAddressMessage(const QString &portName, int address, int ours);
    // What it says of a port this user may not open, with both fixes.
    static QString notPermittedMessage(const QString &portName);

signals:
    void initDone(bool success, QString message);
    // The link is up (at the start, or again): the radio can be read.
    void up();
    // Up again after a failed start or a loss, on `portName`.
    void restored(QString portName);
    // Gone after it was up; said once per loss.
    void lost();
    void busy(QString portName);
    void notPermitted(QString portName);
    void radioAtOtherAddress(QString portName, int address);

private:
    void onInitComplete(bool success);
    void onPortBusy(const QString &portName);
    void onPortNotPermitted(const QString &portName);
    void onRadioElsewhere(const QString &portName, int address);
    void onRestored();

    IICOMcomm *link;
    quint8 radioAddress;
    bool startReported = false; // initDone has been emitted
    QString busyPort; // the radio's port another program holds, as the link last said
    QString deniedPort; // a port this user may not open, as the link last said
    QString elsewherePort; // where a radio answered at another CI-V address, and which
    int elsewhereAddress = -1;
};

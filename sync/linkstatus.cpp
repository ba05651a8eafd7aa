// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkstatus.h"

#include "iicomcomm.h"

#include <QCoreApplication>

LinkStatus::LinkStatus(IICOMcomm *link, quint8 radioAddress, QObject *parent)
    : QObject(parent)
    , link(link)
    , radioAddress(radioAddress)
{ }

void LinkStatus::init()
{
    connect(link, &IICOMcomm::initComplete, this, &LinkStatus::onInitComplete);
    connect(link, &IICOMcomm::portBusy, this, &LinkStatus::onPortBusy);
    connect(link, &IICOMcomm::portNotPermitted, this, &LinkStatus::onPortNotPermitted);
    connect(link, &IICOMcomm::radioAtOtherAddress, this, &LinkStatus::onRadioElsewhere);
    connect(link, &IICOMcomm::connectionLost, this, &LinkStatus::lost);
    link->init();
}

// The start's outcome is worded here, as it always was; everything later the window words.
void LinkStatus::onInitComplete(bool success)
{
    disconnect(link, &IICOMcomm::initComplete, this, &LinkStatus::onInitComplete);
    startReported = true;
    // Whether or not the radio is there now, the link keeps looking and says when it is.
    connect(link, &IICOMcomm::connectionRestored, this, &LinkStatus::onRestored);
    if (!success && elsewhereAddress >= 0) {
        emit initDone(false,
                      otherAddressMessage(elsewherePort, elsewhereAddress, radioAddress));
    } else if (!success && !busyPort.isEmpty()) {
        emit initDone(false, QCoreApplication::translate(
                                     "CorvaneGui", "Error: %1 is in use by another program.")
                                     .arg(busyPort));
    } else if (!success && !deniedPort.isEmpty()) {
        emit initDone(false, notPermittedMessage(deniedPort));
    } else if (!success) {
        emit initDone(false, QCoreApplication::translate("CorvaneGui", "Error: IC705 not found!"));
    } else {
        emit initDone(true, QCoreApplication::translate("CorvaneGui",
                                                        "Communication established on %1.")
                                    .arg(link->portName));
        busyPort.clear();
        deniedPort.clear();
        emit up();
    }
}

void LinkStatus::onRestored()
{
    busyPort.clear();
    deniedPort.clear();
    elsewherePort.clear();
    elsewhereAddress = -1;
    emit restored(link->portName);
    emit up();
}

// Before the start's outcome, its own message says it; afterwards this is news.
void LinkStatus::onPortBusy(const QString &portName)
{
    busyPort = portName;
    if (startReported)
        emit busy(portName);
}

void LinkStatus::onPortNotPermitted(const QString &portName)
{
    deniedPort = portName;
    if (startReported)
        emit notPermitted(portName);
}

// The most common first failure on Linux: the radio is there and its port is not ours. Both
// ways out, the one that needs no new login first.
QString LinkStatus::notPermittedMessage(const QString &portName)
{
#ifdef Q_OS_WIN
    // On Windows a COM port is refused while another program holds it, or when its driver is
    // not right; there is no group to join.
    return QCoreApplication::translate(
                   "CorvaneGui",
                   "Error: the IC705 is on %1, but Windows would not let Corvane open it. Close "
                   "the program that holds the port (a logger, WSJT-X, the radio's own "
                   "utility); if none does, check the port in Device Manager, under Ports (COM "
                   "& LPT), and install ICOM's USB driver again.")
            .arg(portName);
#else
    return QCoreApplication::translate(
                   "CorvaneGui",
                   "Error: the IC705 is on %1, but you may not open it. Install Corvane's udev "
                   "rule (70-corvane-ic705.rules) and plug the radio in again, or join the "
                   "dialout group (sudo usermod -aG dialout $USER) and log in again.")
            .arg(portName);
#endif
}

void LinkStatus::onRadioElsewhere(const QString &portName, int address)
{
    if (portName == elsewherePort && address == elsewhereAddress)
        return;
    elsewherePort = portName;
    elsewhereAddress = address;
    if (startReported)
        emit radioAtOtherAddress(portName, address);
}

QString LinkStatus::otherAddressMessage(const QString &portName, int address, int ours)
{
    const QString hex = QString::number(address, 16).toUpper();
    return QCoreApplication::translate("CorvaneGui",
                                       "Error: an IC-705 answered at CI-V address %1 on %2. Start "
                                       "Corvane with --civ-address %1, or set the radio's CI-V "
                                       "Address to %3h.")
            .arg(hex, portName, QString::number(ours, 16).toUpper());
}

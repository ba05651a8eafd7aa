// SPDX-License-Identifier: GPL-3.0-or-later
#include "ic705serial.h"

#include "usbcdc.h"

#include <chrono>

namespace {
// Turns the search's results into an open port, and the port's bytes into frames. A found port
// becomes the channel; what it receives goes through the splitter to dataReceived, and writes go
// out directly or are dropped while no channel is open. Losing the channel, or failing to open it,
// starts discovery again. startReported decides whether a success is told as initComplete or as
// connectionRestored.
constexpr std::chrono::milliseconds kWriteWait {1000};
} // namespace

IC705Serial::IC705Serial(PortLister listPorts)
    : discovery(std::move(listPorts))
{
    connect(&discovery, &TransceiverDiscovery::found, this, &IC705Serial::onFound);
    connect(&discovery, &TransceiverDiscovery::searchFailed, this, &IC705Serial::onSearchFailed);
    connect(&discovery, &TransceiverDiscovery::radioAtOtherAddress, this,
            &IICOMcomm::radioAtOtherAddress);
}

IC705Serial::~IC705Serial()
{
    if (channel) {
        disconnect(channel.get(), &UsbCdc::dataReceived, this, &IC705Serial::onPortData);
        disconnect(channel.get(), &UsbCdc::connectionLost, this, &IC705Serial::onChannelLost);
    }
    channel.reset();
}

void IC705Serial::init()
{
    discovery.start();
}

void IC705Serial::onFound(const QString &name)
{
    channel = std::make_unique<UsbCdc>(name, TransceiverDiscovery::kBaudRate, int(kWriteWait.count()));
    if (!channel->isOpen()) {
        // Taken by another program between the probe and now: look again.
        channel.reset();
        // On a first attempt this also settles initComplete as false, so a later success arrives
        // as connectionRestored.
        onSearchFailed(name, {});
        discovery.start();
        return;
    }
    connect(channel.get(), &UsbCdc::dataReceived, this, &IC705Serial::onPortData);
    connect(channel.get(), &UsbCdc::connectionLost, this, &IC705Serial::onChannelLost);
    connect(channel.get(), &UsbCdc::sharedWithAnotherReader, this, &IICOMcomm::bytesLost);
    // Half a frame left from a lost port must not join the new port's first bytes.
    splitter = FrameSplitter();
    portName = name;
    lastBusyPort.clear();
    lastDeniedPort.clear();
    if (!startReported) {
        startReported = true;
        emit initComplete(true);
    } else {
        emit connectionRestored();
    }
}

void IC705Serial::onSearchFailed(const QString &busyPort, const QString &deniedPort)
{
    // Told only on a change: ttyACM0 busy in three searches running is emitted once, and an empty
    // name in between lets it be told again.
    if (busyPort != lastBusyPort) {
        lastBusyPort = busyPort;
        if (!busyPort.isEmpty())
            emit portBusy(busyPort);
    }
    if (deniedPort != lastDeniedPort) {
        lastDeniedPort = deniedPort;
        if (!deniedPort.isEmpty())
            emit portNotPermitted(deniedPort);
    }
    if (!startReported) {
        startReported = true;
        emit initComplete(false);
    }
}

// The port is gone: say so, and look for the radio again, wherever it comes back.
void IC705Serial::onChannelLost()
{
    disconnect(channel.get(), &UsbCdc::dataReceived, this, &IC705Serial::onPortData);
    disconnect(channel.get(), &UsbCdc::connectionLost, this, &IC705Serial::onChannelLost);
    disconnect(channel.get(), &UsbCdc::sharedWithAnotherReader, this, &IICOMcomm::bytesLost);
    // Not deleted inside its own signal.
    channel.release()->deleteLater();
    // The channel is already null here, so a write from a directly connected slot is dropped.
    emit connectionLost();
    discovery.start();
}

void IC705Serial::write(const QByteArray &message)
{
    if (channel && channel->isOpen())
        channel->write(message);
}

void IC705Serial::writeFrames(const QByteArrayList &frames)
{
    if (channel && channel->isOpen())
        channel->write(frames.join());
}

void IC705Serial::onPortData(const QByteArray &data)
{
    const QByteArrayList frames = splitter.feed(data);
    // Loss is told before the frames of the same read; that list is empty while a frame is still
    // unfinished.
    if (splitter.takeDropped() > 0)
        emit bytesLost();
    emit dataReceived(frames);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "transceiverdiscovery.h"

#include "linestate.h"

#include "corvanelogging.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <chrono>
#include <utility>

// The search for the radio: serial ports seen, the port found, ports that would not open.
Q_LOGGING_CATEGORY(lcDiscovery, "corvane.discovery")

namespace {
constexpr quint16 kIcomVendorId = 0x0C26;
constexpr quint16 kIc705ProductId = 0x0036;
constexpr std::chrono::milliseconds kReadWait {1000};
// Nothing in /dev changes when another program lets go of a candidate, or when a radio that was
// just switched on starts answering CI-V: while there is such a candidate, look again now and
// then. Opening a held port fails at once, and a probe is one short frame.
constexpr std::chrono::milliseconds kRetry {2000};

// Where the port lives: its device path (/dev/ttyACM0) when the serial port library lists it
// under a short name, else the name as given (a path, or a name like COM3 that is no file).
QString locationOf(const QString &portName)
{
    if (QFileInfo::exists(portName))
        return portName;
    const QSerialPortInfo info(portName);
    return info.isNull() ? portName : info.systemLocation();
}

// A port the system refused to open, although we may use it, is held by another program. On
// Unix that is a device file we may read and write; a port that is no file (Windows' COM3) is
// opened exclusively, and a refusal there means another program has it.
bool heldByAnother(const QString &portName, QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::PermissionError)
        return false;
    const QFileInfo file(locationOf(portName));
    return !file.exists() || (file.isReadable() && file.isWritable());
}
} // namespace

TransceiverDiscovery::TransceiverDiscovery(PortLister listPorts, QObject *parent)
    : QObject(parent)
    , listPorts(listPorts ? listPorts : PortLister(systemPorts))
    , systemLister(!listPorts)
    , codec(CivCodec::kIc705Address)
    , watcher([this] { return watchedNames(); })
{
    probeTimer.setSingleShot(true);
    probeTimer.setInterval(kReadWait);
    connect(&probeTimer, &QTimer::timeout, this, &TransceiverDiscovery::finishProbe);
    retry.setSingleShot(true);
    retry.setInterval(kRetry);
    connect(&retry, &QTimer::timeout, this, &TransceiverDiscovery::searchAgainAmongCandidates);
    connect(&watcher, &DeviceWatcher::changed, this, &TransceiverDiscovery::search);
}

TransceiverDiscovery::~TransceiverDiscovery() = default;

QList<TransceiverDiscovery::PortCandidate> TransceiverDiscovery::systemPorts()
{
    QList<PortCandidate> ports;
    // On Linux the library has libudev walk every tty of the system, whatever its kind: on a
    // slow machine this is where a search spends its time.
    QElapsedTimer clock;
    clock.start();
    const auto infos = QSerialPortInfo::availablePorts();
    qCDebug(lcDiscovery).noquote() << "Listed" << infos.size() << "serial ports in"
                                   << QString::number(clock.nsecsElapsed() / 1e6, 'f', 2) << "ms";
    for (const QSerialPortInfo &info : infos) {
        ports.append({info.portName(),
                      info.hasVendorIdentifier() ? info.vendorIdentifier() : quint16(0),
                      info.hasProductIdentifier() ? info.productIdentifier() : quint16(0)});
    }
    return ports;
}

void TransceiverDiscovery::useOnlyPort(const QString &portName)
{
    onlyPort = portName;
}

void TransceiverDiscovery::useRadioAddress(quint8 address)
{
    codec = CivCodec(address);
}

// What the search watches: the one port named (whether it exists, and where a link to it
// points), the lister's ports when it was given one, or the system's serial devices.
QStringList TransceiverDiscovery::watchedNames() const
{
    if (!onlyPort.isEmpty()) {
        const QFileInfo port(onlyPort);
        if (port.exists())
            return {onlyPort, port.canonicalFilePath()};
        // A path that is not there (yet). Listing the serial ports costs milliseconds: only a
        // name that is no path (COM3) needs the serial port library to say whether it is there.
        if (onlyPort.contains(QLatin1Char('/')))
            return {};
        const QSerialPortInfo info(onlyPort);
        return info.isNull() ? QStringList {} : QStringList {info.portName(), info.systemLocation()};
    }
    if (!systemLister) {
        QStringList names;
        const QList<PortCandidate> ports = listPorts();
        for (const PortCandidate &port : ports)
            names.append(port.name);
        return names;
    }
    return DeviceWatcher::systemSerialDevices();
}

void TransceiverDiscovery::start()
{
    // Not from inside the caller: whoever starts the search (the window's start-up) goes on
    // at once, and the answer comes from the event loop.
    watcher.start();
    QTimer::singleShot(0, this, &TransceiverDiscovery::search);
}

void TransceiverDiscovery::stop()
{
    watcher.stop();
    retry.stop();
    probeTimer.stop();
    if (probe) {
        probe->close();
        probe.reset();
    }
    searching = false;
    searchAgain = false;
    pending.clear();
    openFailures.clear();
    openFailuresNow.clear();
}

void TransceiverDiscovery::search()
{
    if (!watcher.isWatching())
        return; // stopped meanwhile
    if (searching) {
        searchAgain = true;
        return;
    }
    searchAgain = false;
    walk(onlyPort.isEmpty() ? listPorts() : QList<PortCandidate> {{onlyPort}}, false);
}

// The ports of the last search that were worth it, again: the list of all ports costs
// milliseconds, and whatever changes in it wakes the watcher anyway.
void TransceiverDiscovery::searchAgainAmongCandidates()
{
    if (!watcher.isWatching() || searching)
        return;
    walk(std::exchange(retryPorts, {}), true);
}

void TransceiverDiscovery::walk(const QList<PortCandidate> &ports, bool candidatesOnly)
{
    searching = true;
    busyPort.clear();
    deniedPort.clear();
    elsewhere = {};
    candidateSeen = false;
    retryPorts.clear();
    walkingCandidatesOnly = candidatesOnly;
    pending = ports;
    probeNext();
}

void TransceiverDiscovery::probeNext()
{
    while (!pending.isEmpty()) {
        // Walked and logged one at a time: the walk ends at the radio.
        const PortCandidate port = pending.takeFirst();
        if (onlyPort.isEmpty() && !walkingCandidatesOnly) {
            qCDebug(lcDiscovery).noquote()
                    << "Port:" << port.name << "VID:" << QString::number(port.vendorId, 16)
                    << "PID:" << QString::number(port.productId, 16);
            if (port.vendorId != kIcomVendorId || port.productId != kIc705ProductId)
                continue;
        }
        probeName = port.name;
        probe = std::make_unique<QSerialPort>(LineState::deviceOf(probeName));
        probe->setBaudRate(kBaudRate, QSerialPort::AllDirections);
        probe->clearError();
        if (!probe->open(QIODevice::ReadWrite)) {
            // Said once, not at every look while it stays so.
            const QString failure = probeName + probe->errorString();
            if (!openFailures.contains(failure))
                qCWarning(lcDiscovery) << probe->error() << probe->errorString();
            openFailuresNow.append(failure);
            // Held, or not ours to open: tried again now and then, for neither a program
            // letting go nor a permission granted (chmod, setfacl) changes /dev.
            const bool held = heldByAnother(probeName, probe->error());
            if (held || probe->error() == QSerialPort::PermissionError) {
                candidateSeen = true;
                retryPorts.append(port);
                QString &named = held ? busyPort : deniedPort;
                if (named.isEmpty())
                    named = probeName;
            }
            probe.reset();
            continue;
        }
        candidateSeen = true;
        retryPorts.append(port);
        // Opening raised DTR and RTS, from which the IC-705 can key its transmitter.
        probe->setDataTerminalReady(false);
        probe->setRequestToSend(false);
        probe->clear(QSerialPort::AllDirections);
        response.clear();
        responseFrames.clear();
        splitter = FrameSplitter();
        ++probeGeneration;
        judging = false;
        askingEverybody = false;
        connect(probe.get(), &QSerialPort::readyRead, this, &TransceiverDiscovery::onProbeData);
        ask(codec.readIdRequest());
        return;
    }

    searching = false;
    openFailures = openFailuresNow;
    openFailuresNow.clear();
    if (searchAgain) {
        QTimer::singleShot(0, this, &TransceiverDiscovery::search);
        return;
    }
    if (candidateSeen)
        retry.start();
    if (elsewhere.address >= 0)
        emit radioAtOtherAddress(elsewhere.port, elsewhere.address);
    emit searchFailed(busyPort, deniedPort);
}

// The answer may come in more than one read; it is judged as soon as it is whole.
void TransceiverDiscovery::onProbeData()
{
    const QByteArray chunk = probe->readAll();
    response += chunk;
    responseFrames += splitter.feed(chunk);
    if (!judging && responseFrames.contains(codec.idReply()) && splitter.pendingSize() == 0) {
        // Not from inside the port's own signal: finishing closes and deletes it.
        judging = true;
        QTimer::singleShot(0, this, [this, generation = probeGeneration] {
            if (generation == probeGeneration)
                finishProbe();
        });
    }
}

void TransceiverDiscovery::ask(const QByteArray &request)
{
    qCDebug(lcCiv) << "Request:" << request.size() << "Bytes" << request;
    probe->write(request);
    probeTimer.start();
}

void TransceiverDiscovery::finishProbe()
{
    if (!probe)
        return;
    ++probeGeneration;
    probeTimer.stop();
    response += probe->readAll();
    qCDebug(lcCiv) << "Response:" << response.size() << "Bytes" << response;
    if (!askingEverybody && response.isEmpty()) {
        // Nothing at all: perhaps a radio whose CI-V address the operator changed, which does
        // not hear requests to ours. Asked of everybody, it answers from its own.
        askingEverybody = true;
        ask(codec.identityRequestToEverybody());
        return;
    }
    if (askingEverybody)
        noteRadioElsewhere();
    probe->close();
    probe.reset();
    if (!answerIsTheRadio()) {
        probeNext();
        return;
    }
    qCDebug(lcDiscovery) << "Found transceiver on" << probeName;
    stop();
    emit found(probeName);
}

void TransceiverDiscovery::noteRadioElsewhere()
{
    for (const QByteArray &frame : qAsConst(responseFrames)) {
        const int address = CivCodec::identityAnswerFrom(frame);
        if (address >= 0 && address != codec.radioAddress()) {
            qCDebug(lcDiscovery).noquote()
                    << "A radio answered at CI-V address" << QString::number(address, 16)
                    << "on" << probeName;
            elsewhere = {probeName, address};
            return;
        }
    }
}

// The radio must answer the identity request with its identity reply. Other whole frames may
// share the answer's reads: with CI-V Transceive on, the knob's reports go out whenever it
// turns, and with echo-back on the request itself comes back first. Anything else (a NAK,
// a stray byte, a frame for another controller, nothing) is not a radio Corvane can drive.
bool TransceiverDiscovery::answerIsTheRadio() const
{
    const QByteArray expected = codec.idReply();
    if (responseFrames.count(expected) != 1 || responseFrames.join() != response)
        return false;
    for (const QByteArray &frame : responseFrames) {
        if (frame != expected && frame != codec.readIdRequest() && !codec.isUnsolicited(frame))
            return false;
    }
    return true;
}

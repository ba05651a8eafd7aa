// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulatorprocess.h"

#include "framesplitter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <algorithm>

#ifndef CORVANE_RADIOSIM
#error "CORVANE_RADIOSIM must name the simulator's executable"
#endif

SimulatorProcess::SimulatorProcess(const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(CORVANE_RADIOSIM),
                  QStringList(arguments) << QStringLiteral("--log") << dir.filePath("frames.log"));
    if (!process.waitForStarted(5000))
        return;
    while (!process.canReadLine() && process.waitForReadyRead(5000)) { }
    name = QString::fromLocal8Bit(process.readLine()).trimmed();
    if (!arguments.contains(QStringLiteral("--listen")))
        return;
    while (!process.canReadLine() && process.waitForReadyRead(5000)) { }
    network = QString::fromLocal8Bit(process.readLine()).trimmed();
}

SimulatorProcess::~SimulatorProcess()
{
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(3000);
}

bool SimulatorProcess::command(const QString &line)
{
    const QByteArray text = line.toLocal8Bit();
    const int before = events();
    const int expected = text.count(';') + 1;
    process.write(text + '\n');
    process.waitForBytesWritten(1000);
    QDeadlineTimer deadline(5000);
    while (events() < before + expected && !deadline.hasExpired())
        QThread::msleep(1);
    // The simulator marks what it did not understand with '?'.
    const auto entries = log();
    int seen = 0;
    for (const LogEntry &entry : entries) {
        if (entry.kind == LogEntry::Event && ++seen > before && entry.frame.startsWith('?'))
            return false;
    }
    return seen >= before + expected;
}

int SimulatorProcess::events() const
{
    const auto entries = log();
    return int(std::count_if(entries.cbegin(), entries.cend(),
                             [](const LogEntry &e) { return e.kind == LogEntry::Event; }));
}

void SimulatorProcess::kill()
{
    process.kill();
    process.waitForFinished(3000);
}

// The log is read on from where the last call stopped: tests ask for it often, and a test that
// runs in the controller's thread must not stall it reading a long log from the start.
QList<SimulatorProcess::LogEntry> SimulatorProcess::log() const
{
    QFile file(dir.filePath("frames.log"));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(logRead))
        return logEntries;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.endsWith('\n'))
            break; // still being written: read again next time
        logRead += line.size();
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() < 3)
            continue;
        const double seconds = fields.at(0).toDouble();
        if (fields.at(1) == "ev" || fields.at(1) == "sky" || fields.at(1) == "ptt") {
            const LogEntry::Kind kind = fields.at(1) == "ev" ? LogEntry::Event
                    : fields.at(1) == "sky"                  ? LogEntry::Sky
                                                             : LogEntry::Ptt;
            logEntries.append({seconds, kind, fields.mid(2).join(' ')});
        } else if (fields.size() == 3 && (fields.at(1) == "in" || fields.at(1) == "out")) {
            logEntries.append({seconds, fields.at(1) == "in" ? LogEntry::In : LogEntry::Out,
                               QByteArray::fromHex(fields.at(2))});
        }
    }
    return logEntries;
}

QByteArrayList SimulatorProcess::received() const
{
    QByteArrayList frames;
    for (const LogEntry &entry : log()) {
        if (entry.kind == LogEntry::In)
            frames.append(entry.frame);
    }
    return frames;
}

SimulatorProcess::KeyedWrites
SimulatorProcess::keyedWrites(const std::function<bool(const QByteArray &)> &isWrite) const
{
    KeyedWrites writes;
    bool transmitting = false;
    bool saidReceivingSinceKeyDown = false;
    for (const LogEntry &entry : log()) {
        if (entry.kind == LogEntry::Event && (entry.frame == "ptt on" || entry.frame == "ptt off")) {
            transmitting = entry.frame == "ptt on";
            saidReceivingSinceKeyDown = false;
        } else if (entry.kind == LogEntry::Out) {
            saidReceivingSinceKeyDown = saidReceivingSinceKeyDown
                    || entry.frame == QByteArray::fromHex("fefee0a41c0000fd");
        } else if (entry.in() && isWrite(entry.frame)) {
            ++writes.written;
            writes.whileKeyed += transmitting;
            if (transmitting && saidReceivingSinceKeyDown)
                writes.foreseeable.append(entry.frame);
        }
    }
    return writes;
}

QByteArrayList SimulatorProcess::skyLines() const
{
    QByteArrayList lines;
    for (const LogEntry &entry : log()) {
        if (entry.kind == LogEntry::Sky)
            lines.append(entry.frame);
    }
    return lines;
}

bool SimulatorProcess::transmitting() const
{
    bool keyed = false;
    for (const LogEntry &entry : log()) {
        if (entry.kind == LogEntry::Ptt)
            keyed = entry.frame == "on";
        else if (entry.kind == LogEntry::Event && entry.frame.startsWith("ptt "))
            keyed = entry.frame == "ptt on";
    }
    return keyed;
}

int SimulatorProcess::keyDowns() const
{
    const auto entries = log();
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const LogEntry &e) {
        return e.kind == LogEntry::Ptt && e.frame == "on";
    }));
}

// The log has one line per write; a reply written in parts comes back together here.
QByteArrayList SimulatorProcess::sent() const
{
    FrameSplitter splitter;
    QByteArrayList frames;
    for (const LogEntry &entry : log()) {
        if (entry.kind == LogEntry::Out)
            frames.append(splitter.feed(entry.frame));
    }
    return frames;
}

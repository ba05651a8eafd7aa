#include "simulatorprocess.h"

#include "framesplitter.h"

#include <QFile>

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
}

SimulatorProcess::~SimulatorProcess()
{
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(3000);
}

void SimulatorProcess::kill()
{
    process.kill();
    process.waitForFinished(3000);
}

QList<SimulatorProcess::LogEntry> SimulatorProcess::log() const
{
    QList<LogEntry> entries;
    QFile file(dir.filePath("frames.log"));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() != 3 || (fields.at(1) != "in" && fields.at(1) != "out"))
            continue;
        entries.append(
                {fields.at(0).toDouble(), fields.at(1) == "in", QByteArray::fromHex(fields.at(2))});
    }
    return entries;
}

QByteArrayList SimulatorProcess::received() const
{
    QByteArrayList frames;
    for (const LogEntry &entry : log()) {
        if (entry.in)
            frames.append(entry.frame);
    }
    return frames;
}

// The log has one line per write; a reply written in parts comes back together here.
QByteArrayList SimulatorProcess::sent() const
{
    FrameSplitter splitter;
    QByteArrayList frames;
    for (const LogEntry &entry : log()) {
        if (!entry.in)
            frames.append(splitter.feed(entry.frame));
    }
    return frames;
}

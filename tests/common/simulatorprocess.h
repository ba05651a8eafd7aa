#pragma once

#include <QByteArrayList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The radio simulator, run as its own process on a pseudo-terminal, with its frame log.
class SimulatorProcess
{
public:
    struct LogEntry
    {
        double seconds; // monotonic
        bool in; // received by the radio
        QByteArray frame;
    };

    explicit SimulatorProcess(const QStringList &arguments);
    ~SimulatorProcess();

    bool isRunning() const { return !name.isEmpty(); }
    QString portName() const { return name; }
    QList<LogEntry> log() const;
    QByteArrayList received() const; // frames in, in order
    QByteArrayList sent() const; // whole frames out, in order
    // Ends the simulator at once, as a radio goes when its cable is pulled.
    void kill();

private:
    QTemporaryDir dir;
    QProcess process;
    QString name;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotctldprocess.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

RotctldProcess::RotctldProcess(quint16 port, const QString &conf)
{
    QStringList arguments {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)};
    if (!conf.isEmpty())
        arguments << "-C" << conf;
    process.start(QStringLiteral("rotctld"), arguments);
    process.waitForStarted(5000);
    // Started is not yet listening: a client too early would be refused, and told so.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200))
            return;
        QThread::msleep(20);
    }
}

RotctldProcess::~RotctldProcess()
{
    process.kill();
    process.waitForFinished(3000);
}

quint16 RotctldProcess::freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotctldprocess.h"

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>

RotctldProcess::RotctldProcess(quint16 port, const QString &conf)
{
    QStringList arguments {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)};
    if (!conf.isEmpty())
        arguments << "-C" << conf;
    process.start(QStringLiteral("rotctld"), arguments);
    process.waitForStarted(5000);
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

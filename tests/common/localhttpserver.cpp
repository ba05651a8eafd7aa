// SPDX-License-Identifier: GPL-3.0-or-later
#include "localhttpserver.h"

#include <QTcpSocket>
#include <QTimer>

#include <utility>

LocalHttpServer::LocalHttpServer(QByteArray response, int trickleMs)
    : any(std::move(response))
    , trickleMs(trickleMs)
{
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, &LocalHttpServer::answer);
}

LocalHttpServer::LocalHttpServer(QHash<QByteArray, QByteArray> responses, int trickleMs)
    : byPath(std::move(responses))
    , trickleMs(trickleMs)
{
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, &LocalHttpServer::answer);
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

QByteArray LocalHttpServer::ok(const QByteArray &body, qint64 length, const QByteArray &type)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: "
            + QByteArray::number(length >= 0 ? length : body.size()) + "\r\nConnection: close\r\n\r\n"
            + body;
}

void LocalHttpServer::answer()
{
    QTcpSocket *socket = nextPendingConnection();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        const QByteArray request = socket->readAll();
        const QByteArray response = byPath.isEmpty() ? any : byPath.value(request.split(' ').value(1));
        if (response.isEmpty())
            return; // a server that never answers
        if (trickleMs == 0) {
            socket->write(response);
            socket->disconnectFromHost();
            return;
        }
        const int body = int(response.indexOf("\r\n\r\n")) + 4;
        socket->write(response.left(body));
        auto *drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [socket, response, sent = body]() mutable {
            if (sent < response.size())
                socket->write(response.mid(sent++, 1));
        });
        drip->start(trickleMs);
    });
}

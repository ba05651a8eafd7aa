// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QUrl>

// A web server on this computer playing a download's far end: each path asked gets its own
// whole response (status line, headers and body as given), or nothing at all when it has none;
// with `trickleMs`, the headers at once and the body one byte every so often, as a slow-loris
// server sends it.
class LocalHttpServer : public QTcpServer
{
public:
    // The same response, whatever is asked.
    explicit LocalHttpServer(QByteArray response, int trickleMs = 0);
    // A response for each path, query included ("/api/satellites/?format=json").
    explicit LocalHttpServer(QHash<QByteArray, QByteArray> byPath, int trickleMs = 0);

    QUrl url(const QString &path) const;

    // "HTTP/1.1 200 OK" with `body`, announcing `length` bytes (the body's own by default).
    static QByteArray ok(const QByteArray &body, qint64 length = -1,
                         const QByteArray &type = "text/plain");

private:
    void answer();

    QByteArray any;
    QHash<QByteArray, QByteArray> byPath;
    int trickleMs = 0;
};

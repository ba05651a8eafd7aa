// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>

class QNetworkReply;

// "Update TLEs": downloads element sets over HTTPS into a file, which is replaced only by sets
// that read; a failed, cut or wrong download leaves the old file as it was. An address that is
// not HTTPS, a redirect off it and a download past 16 MB are refused, each with its reason.
class TleDownload : public QObject
{
    Q_OBJECT

public:
    // CelesTrak's amateur radio set, in the three-line format.
    static QUrl celestrakAmateur();

    explicit TleDownload(QObject *parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // Downloads `source` into `file`; finished() tells how it went.
    void start(const QUrl &source, const QString &file);
    bool running() const { return !reply.isNull(); }

signals:
    void progress(qint64 received, qint64 total); // total -1 when not known
    void finished(bool ok, QString message);

private:
    void onFinished();
    void fail(const QString &why);

    QNetworkAccessManager manager;
    QPointer<QNetworkReply> reply;
    QString target;
    std::chrono::milliseconds m_timeout {30000};
    bool tooLarge = false;
    QUrl untrustedRedirect; // where the download was sent off HTTPS, and ended
};

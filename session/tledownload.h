// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

class QNetworkReply;
class QTimer;
struct TleFile;

// "Update TLEs": downloads element sets over HTTPS into a file, which is replaced only by sets
// that read; a failed, cut or wrong download leaves the old file as it was. An address that is
// not HTTPS, a redirect off it and a download past 16 MB are refused, each with its reason; so
// are a server that does not answer and one that trickles. Satellites the file had that the
// download lacks keep their old sets, and are named.
class TleDownload : public QObject
{
    Q_OBJECT

public:
    // CelesTrak's amateur radio set, in the three-line format.
    static QUrl celestrakAmateur();

    explicit TleDownload(QObject *parent = nullptr);

    // How long the server may say nothing (before it starts, or between its bytes), and how
    // long the whole download may take.
    void setTimeouts(std::chrono::milliseconds silence, std::chrono::milliseconds whole)
    {
        m_silence = silence;
        m_whole = whole;
    }
    // For tests: the download may start at a server on this computer over plain HTTP
    // (http://127.0.0.1, http://localhost). Redirects must go to HTTPS all the same.
    void setLocalHttpAllowed(bool allowed) { localHttpAllowed = allowed; }
    // Downloads `source` into `file`; finished() tells how it went.
    void start(const QUrl &source, const QString &file);
    bool running() const { return !reply.isNull(); }

signals:
    void progress(qint64 received, qint64 total); // total -1 when not known
    void finished(bool ok, QString message);

private:
    void onFinished();
    void fail(const QString &why);
    void stop(const QString &why);
    QByteArray withSetsOnlyKept(const QByteArray &body, const TleFile &sets, QStringList *kept) const;

    QNetworkAccessManager manager;
    QPointer<QNetworkReply> reply;
    QString target;
    std::chrono::milliseconds m_silence {30000};
    std::chrono::milliseconds m_whole {120000};
    bool localHttpAllowed = false;
    QTimer *silence = nullptr;
    QTimer *whole = nullptr;
    qint64 received = 0;
    QString stopped; // why the download was ended here: a redirect off HTTPS, too large, too slow
};

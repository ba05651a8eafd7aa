// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>

class QNetworkReply;
class QTimer;

// One download of data Corvane will trust (orbits, satellites), with the guards every such
// download needs: HTTPS only, redirects too; a bound on its size, on the server's silence and on
// the whole time; and the body handed over only once it is all there. What went wrong is said
// in words an operator can act on.
class GuardedDownload : public QObject
{
    Q_OBJECT

public:
    // `tooLarge`: what is said of a download past `largestBytes`.
    GuardedDownload(qint64 largestBytes, QString tooLarge, QObject *parent = nullptr);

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

    void start(const QUrl &source);
    bool running() const { return !reply.isNull(); }

signals:
    void progress(qint64 received, qint64 total); // total -1 when not known
    // The whole body; or, not ok, why there is none (`body` empty).
    void finished(bool ok, const QByteArray &body, const QString &why);

private:
    void stop(const QString &why);
    void onFinished();

    const qint64 largest;
    const QString tooLarge;
    QNetworkAccessManager manager;
    QPointer<QNetworkReply> reply;
    std::chrono::milliseconds m_silence {30000};
    std::chrono::milliseconds m_whole {120000};
    bool localHttpAllowed = false;
    QTimer *silence = nullptr;
    QTimer *whole = nullptr;
    qint64 received = 0;
    QString stopped; // why the download was ended here: a redirect off HTTPS, too large, too slow
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "guardeddownload.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <utility>

namespace {
// What data may come from: HTTPS, so that nobody on the way can hand the tracker made-up
// orbits; and, where a test allows it, its own server on this computer.
bool trusted(const QUrl &url, bool localHttp)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    // QHostAddress reads only literal addresses and looks nothing up, so any host name but
    // localhost gives a null address, which is not loopback.
    return localHttp && url.scheme() == QLatin1String("http")
            && (url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback());
}
} // namespace

// Two timers bound a download: silence is started again whenever the server shows life, whole runs
// once from start to end. Both end it through stop(), which aborts the reply, and the outcome is
// then announced by onFinished().
GuardedDownload::GuardedDownload(qint64 largestBytes, QString tooLarge, QObject *parent)
    : QObject(parent)
    , largest(largestBytes)
    , tooLarge(std::move(tooLarge))
    , silence(new QTimer(this))
    , whole(new QTimer(this))
{
    silence->setSingleShot(true);
    whole->setSingleShot(true);
    connect(silence, &QTimer::timeout, this, [this] {
        // With no bytes yet the server never answered; otherwise it fell silent midway, and the
        // count says how far it came.
        stop(received == 0 ? tr("%1 did not answer within %2 s")
                                     .arg(reply ? reply->url().host() : QString())
                                     .arg(m_silence.count() / 1000.0)
                           : tr("the server stopped sending after %1 bytes").arg(received));
    });
    connect(whole, &QTimer::timeout, this, [this] {
        stop(tr("the download was still coming after %1 s (%2 bytes): too slow to finish")
                     .arg(m_whole.count() / 1000.0)
                     .arg(received));
    });
}

void GuardedDownload::start(const QUrl &source)
{
    // A second start during a download is ignored, without a signal.
    if (running())
        return;
    if (!trusted(source, localHttpAllowed)) {
        const QString why = tr("%1 is not an HTTPS address").arg(source.toDisplayString());
        // Emitted from the event loop, so that finished() never arrives before start() has
        // returned.
        QTimer::singleShot(0, this, [this, why] { emit finished(false, {}, why); });
        return;
    }
    // A reason left from the last download would make this one end as failed.
    stopped.clear();
    received = 0;
    QNetworkRequest request(source);
    // Each redirect is looked at: one that leaves HTTPS ends the download.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    reply = manager.get(request);
    silence->start(m_silence);
    whole->start(m_whole);
    connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &to) {
        if (!reply)
            return;
        // The local exception is for the first address only, hence false here. Under this redirect
        // policy Qt waits for redirectAllowed() before it goes on.
        if (trusted(to, false)) {
            emit reply->redirectAllowed();
            return;
        }
        stop(tr("it redirects to %1, which is not HTTPS").arg(to.toDisplayString()));
    });
    // Headers count as a sign of life, even before the first byte of the body.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { silence->start(m_silence); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 bytes, qint64 total) {
        emit progress(bytes, total);
        // Only a growing count restarts the timer; a repeated one does not hide a stalled server.
        if (bytes > received)
            silence->start(m_silence);
        received = bytes;
        if (bytes > largest)
            stop(tooLarge);
    });
    connect(reply, &QNetworkReply::finished, this, &GuardedDownload::onFinished);
}

void GuardedDownload::stop(const QString &why)
{
    // The first reason stands. It must not be empty, as onFinished() knows a stop by it, and it is
    // stored before abort(), which can bring onFinished() about before it returns.
    if (!reply || !stopped.isEmpty())
        return;
    stopped = why;
    reply->abort();
}

void GuardedDownload::onFinished()
{
    silence->stop();
    whole->stop();
    QNetworkReply *done = reply;
    // Cleared before any signal goes out, so running() is false and a slot on finished() may start
    // the next download.
    reply.clear();
    done->deleteLater();
    // Asked before the reply's own error, which after abort() would only say that the operation
    // was cancelled.
    if (!stopped.isEmpty())
        return emit finished(false, {}, stopped);
    // Cut short by the server: less came than it announced. Only a plain body is measured so:
    // one Qt unpacks is longer than the length announced for it.
    const QVariant length = done->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray body = done->readAll();
    // With 1000 bytes announced and 400 received, the message reads "400 of 1000 bytes". Other
    // network errors keep their own text, given below.
    if (length.isValid() && body.size() < length.toLongLong()
        && done->rawHeader("Content-Encoding").isEmpty()
        && (done->error() == QNetworkReply::NoError
            || done->error() == QNetworkReply::RemoteHostClosedError))
        return emit finished(false, {},
                             tr("the download was cut short: %1 of %2 bytes")
                                     .arg(body.size())
                                     .arg(length.toLongLong()));
    if (done->error() != QNetworkReply::NoError)
        return emit finished(false, {}, done->errorString());
    emit finished(true, body, {});
}

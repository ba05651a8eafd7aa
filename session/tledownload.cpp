// SPDX-License-Identifier: GPL-3.0-or-later
#include "tledownload.h"

#include "tle.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {
// CelesTrak's amateur set is some 100 KB; anything past this is no set of elements.
constexpr qint64 kLargest = 16 * 1024 * 1024;

// What the elements may come from: HTTPS, so that nobody on the way can hand the tracker made-up
// orbits; or this computer itself, where no network is crossed (a local mirror, the tests).
bool trusted(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http")
            && (url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback());
}
} // namespace

QUrl TleDownload::celestrakAmateur()
{
    return QUrl(
            QStringLiteral("https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle"));
}

TleDownload::TleDownload(QObject *parent)
    : QObject(parent)
{ }

void TleDownload::start(const QUrl &source, const QString &file)
{
    if (running())
        return;
    if (!trusted(source)) {
        const QString why = tr("%1 is not an HTTPS address").arg(source.toDisplayString());
        QTimer::singleShot(0, this, [this, why] { fail(why); });
        return;
    }
    target = file;
    tooLarge = false;
    untrustedRedirect.clear();
    QNetworkRequest request(source);
    request.setTransferTimeout(int(m_timeout.count()));
    // Each redirect is looked at: one that leaves HTTPS ends the download.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    reply = manager.get(request);
    connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &to) {
        if (!reply)
            return;
        if (trusted(to)) {
            emit reply->redirectAllowed();
            return;
        }
        untrustedRedirect = to;
        reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        emit progress(received, total);
        if (received > kLargest && reply) {
            tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &TleDownload::onFinished);
}

void TleDownload::fail(const QString &why)
{
    emit finished(false, tr("TLE update failed: %1. The elements you had are kept.").arg(why));
}

void TleDownload::onFinished()
{
    QNetworkReply *done = reply;
    reply.clear();
    done->deleteLater();
    if (!untrustedRedirect.isEmpty())
        return fail(tr("it redirects to %1, which is not HTTPS")
                            .arg(untrustedRedirect.toDisplayString()));
    if (tooLarge)
        return fail(tr("the download is too large for element sets"));
    if (done->error() != QNetworkReply::NoError)
        return fail(done->errorString());
    const QByteArray body = done->readAll();
    const TleFile sets = TleFile::parse(body.toStdString());
    if (!sets.ok() || sets.sets.empty())
        return fail(sets.ok() ? tr("the download holds no element sets")
                              : tr("the download is no element sets (%1)")
                                        .arg(QString::fromStdString(sets.error.text())));
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        return fail(tr("%1: %2").arg(target, file.errorString()));
    emit finished(true, tr("TLEs updated: %n satellite(s).", nullptr, int(sets.sets.size())));
}

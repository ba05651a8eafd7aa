// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "guardeddownload.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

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

    void setTimeouts(std::chrono::milliseconds silence, std::chrono::milliseconds whole)
    {
        download.setTimeouts(silence, whole);
    }
    // For tests: see GuardedDownload.
    void setLocalHttpAllowed(bool allowed) { download.setLocalHttpAllowed(allowed); }
    // Downloads `source` into `file`; finished() tells how it went.
    void start(const QUrl &source, const QString &file);
    bool running() const { return download.running(); }

signals:
    void progress(qint64 received, qint64 total); // total -1 when not known
    void finished(bool ok, QString message);

private:
    void onDownloaded(bool ok, const QByteArray &body, const QString &why);
    void fail(const QString &why);
    QByteArray withSetsOnlyKept(const QByteArray &body, const TleFile &sets, QStringList *kept) const;

    GuardedDownload download;
    QString target;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "guardeddownload.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

// "Update satellites": SatNOGS DB's transmitters and satellite records, each downloaded with
// the same guards as the element sets, read whole, and merged into the operator's own
// satellites.json (SatnogsMerge says how). The file is replaced only once both lists read and
// the new file is written whole; on any failure the one there is kept.
class SatelliteUpdate : public QObject
{
    Q_OBJECT

public:
    // SatNOGS DB's API, under which transmitters/ and satellites/ are asked for.
    static QUrl satnogsApi();

    explicit SatelliteUpdate(QObject *parent = nullptr);

    void setTimeouts(std::chrono::milliseconds silence, std::chrono::milliseconds whole);
    // For tests: see GuardedDownload.
    void setLocalHttpAllowed(bool allowed);
    // Merges into `file` (the operator's satellites.json); `today` as YYYY-MM-DD.
    void start(const QUrl &api, const QString &file, const QString &today);
    bool running() const { return download.running(); }

signals:
    // What it did (or why not); the disagreements between SatNOGS DB and the shipped entries,
    // one sentence each, saying which is in force.
    void finished(bool ok, const QString &message, const QStringList &disagreements);

private:
    void onDownloaded(bool ok, const QByteArray &body, const QString &why);
    void fail(const QString &why);

    GuardedDownload download;
    QUrl api;
    QString target;
    QString today;
    QByteArray transmitters; // the first answer, while the second is asked for
    bool askingSatellites = false;
};

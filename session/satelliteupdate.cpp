// SPDX-License-Identifier: GPL-3.0-or-later
#include "satelliteupdate.h"

#include "satellitecatalogue.h"
#include "satnogsmerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// SatNOGS DB's transmitter list is some 3 MB, its satellites some 2 MB.
constexpr qint64 kLargest = 32 * 1024 * 1024;

// Builds the address of one list: an api path of "/api" or "/api/" with the list "transmitters"
// gives "/api/transmitters/?format=json". A query already on the api address is replaced.
QUrl under(QUrl api, const QString &list)
{
    QString path = api.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    api.setPath(path + list + QLatin1Char('/'));
    api.setQuery(QStringLiteral("format=json"));
    return api;
}
} // namespace

QUrl SatelliteUpdate::satnogsApi()
{
    return QUrl(QStringLiteral("https://db.satnogs.org/api/"));
}

SatelliteUpdate::SatelliteUpdate(QObject *parent)
    : QObject(parent)
    , download(kLargest, tr("the download is too large for a list of satellites"))
{
    // Both downloads of an update end in the same slot; askingSatellites tells it which of the two
    // has come.
    connect(&download, &GuardedDownload::finished, this, &SatelliteUpdate::onDownloaded);
}

void SatelliteUpdate::setTimeouts(std::chrono::milliseconds silence,
                                  std::chrono::milliseconds whole)
{
    download.setTimeouts(silence, whole);
}

void SatelliteUpdate::setLocalHttpAllowed(bool allowed)
{
    download.setLocalHttpAllowed(allowed);
}

// Does nothing while an update runs, and then emits no finished() for the ignored call. The file
// and the date are kept as members because they are needed only once the second list has arrived.
void SatelliteUpdate::start(const QUrl &source, const QString &file, const QString &date)
{
    if (running())
        return;
    api = source;
    target = file;
    today = date;
    transmitters.clear();
    // The flag is still true after a run that reached its second download; left so, the next run
    // would take its transmitters for the satellites and go straight to the merge.
    askingSatellites = false;
    download.start(under(api, QStringLiteral("transmitters")));
}

void SatelliteUpdate::fail(const QString &why)
{
    emit finished(false,
                  tr("Satellite update failed: %1. The satellites you had are kept.").arg(why), {});
}

// Runs once per download. The first answer is only stored, and asks for the second; the merge and
// the write happen on the second, so a failure of either download comes before the file is
// touched.
void SatelliteUpdate::onDownloaded(bool ok, const QByteArray &body, const QString &why)
{
    if (!ok)
        return fail(why);
    if (!askingSatellites) {
        transmitters = body;
        askingSatellites = true;
        download.start(under(api, QStringLiteral("satellites")));
        return;
    }
    QString problem;
    const SatelliteCatalogue shipped = SatelliteCatalogue::shipped();
    SatelliteCatalogue mine;
    QFile current(target);
    // With no file yet, `mine` stays an empty catalogue and the merge starts from the shipped
    // entries and the download alone.
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            return fail(tr("%1: %2").arg(target, current.errorString()));
        QStringList problems;
        mine = SatelliteCatalogue::parse(current.readAll(), target, &problems);
        // Windows will not replace a file that is still open.
        current.close();
        // An entry of the operator's that does not read is his to mend: an update that wrote
        // the file anew would lose it.
        if (!problems.isEmpty())
            return fail(tr("your %1 has entries that do not read (%2): mend them first")
                                .arg(target, problems.first()));
    }
    const std::optional<SatnogsMerge::Result> merged
            = SatnogsMerge::merge(shipped, mine, transmitters, body, today, &problem);
    if (!merged)
        return fail(problem);
    // The result needs no check: if the folder is still missing, the open below fails and reports
    // it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    const QByteArray json = merged->file.toJson();
    // QSaveFile writes to a temporary file and puts it in place of the target only at commit(), so
    // a failed open or a short write leaves the operator's file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        return fail(tr("%1: %2").arg(target, file.errorString()));
    // Reads "0" when nothing is new, or the count with the names, such as "2 (A, B)".
    QString added = QString::number(merged->added.size());
    if (!merged->added.isEmpty())
        added += QStringLiteral(" (%1)").arg(merged->added.join(QStringLiteral(", ")));
    const QString text = tr("Satellites updated from SatNOGS DB. New: %1. Shipped entries "
                            "confirmed: %2. Disagreements: %3. Transmitters left out: %4.")
                                 .arg(added)
                                 .arg(merged->agreeing)
                                 .arg(merged->disagreements.size())
                                 .arg(merged->rejected.size());
    emit finished(true, text, merged->disagreements);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tledownload.h"

#include "tle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace {
// CelesTrak's amateur set is some 100 KB; anything past this is no set of elements.
constexpr qint64 kLargest = 16 * 1024 * 1024;

// The catalogue number of a set's first line ("1 NNNNNU ..."), or 0.
int numberOf(const QByteArray &lineOne)
{
    // Takes the five characters after "1 ", so "1 07530U ..." gives 7530. Text there that is no
    // number gives 0 as well, which the callers read as "not a first line".
    return lineOne.startsWith("1 ") ? lineOne.mid(2, 5).trimmed().toInt() : 0;
}
} // namespace

QUrl TleDownload::celestrakAmateur()
{
    return QUrl(
            QStringLiteral("https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle"));
}

TleDownload::TleDownload(QObject *parent)
    : QObject(parent)
    , download(kLargest, tr("the download is too large for element sets"))
{
    connect(&download, &GuardedDownload::progress, this, &TleDownload::progress);
    connect(&download, &GuardedDownload::finished, this, &TleDownload::onDownloaded);
}

// A call while a download runs is ignored, without a finished() of its own. The target is kept
// because the old file is read, and replaced, only when the download has ended.
void TleDownload::start(const QUrl &source, const QString &file)
{
    if (running())
        return;
    target = file;
    download.start(source);
}

void TleDownload::fail(const QString &why)
{
    emit finished(false, tr("TLE update failed: %1. The elements you had are kept.").arg(why));
}

// The sets of the file being replaced whose satellites the download lacks, added to it: a
// satellite CelesTrak leaves out for a while is not lost from the operator's list.
QByteArray TleDownload::withSetsOnlyKept(const QByteArray &body, const TleFile &sets,
                                          QStringList *kept) const
{
    // With no old file to read, as on a first download, there is nothing to carry over and the
    // body goes out unchanged.
    QFile old(target);
    if (!old.open(QIODevice::ReadOnly))
        return body;
    // Starts with the download's satellites and grows by each set carried over, so a satellite
    // listed twice in the old file is added once, by its first set that reads.
    QSet<int> downloaded;
    for (const Tle &tle : sets.sets)
        downloaded.insert(tle.catalogNumber);
    const QList<QByteArray> lines = old.readAll().split('\n');
    QByteArray added;
    // Tries each pair of neighbouring lines rather than stepping by three, so sets with and
    // without a name line may be mixed. Trimming also drops the carriage return of Windows line
    // ends.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray one = lines.at(i).trimmed();
        const QByteArray two = lines.at(i + 1).trimmed();
        const int number = numberOf(one);
        if (number == 0 || !two.startsWith("2 ") || downloaded.contains(number))
            continue;
        // The line before counts as the name only if it belongs to no element set: in a file of
        // two-line sets it is the second line of the set before, and the set is kept nameless.
        const QByteArray name = i > 0 && numberOf(lines.at(i - 1).trimmed()) == 0
                        && !lines.at(i - 1).trimmed().startsWith("2 ")
                ? lines.at(i - 1).trimmed()
                : QByteArray();
        // Only what still reads: a set spoilt in the old file is not carried on.
        const QByteArray block = (name.isEmpty() ? QByteArray() : name + '\n') + one + '\n' + two + '\n';
        if (!TleFile::parse(block.toStdString()).ok())
            continue;
        // Marked only after the set has parsed, so a spoilt copy does not shut out a good one
        // further down.
        downloaded.insert(number);
        added += block;
        kept->append(name.isEmpty() ? QString::number(number)
                                    : QStringLiteral("%1 (%2)").arg(QString::fromUtf8(name)).arg(number));
    }
    if (added.isEmpty())
        return body;
    // Without the line break, a body that does not end in one would have its last element line run
    // into the first line carried over.
    return body + (body.endsWith('\n') ? QByteArray() : QByteArray("\n")) + added;
}

void TleDownload::onDownloaded(bool ok, const QByteArray &body, const QString &why)
{
    if (!ok)
        return fail(why);
    const TleFile sets = TleFile::parse(body.toStdString());
    // A body can parse without error and still hold no sets; that is refused too, with a reason of
    // its own.
    if (!sets.ok() || sets.sets.empty())
        return fail(sets.ok() ? tr("the download holds no element sets")
                              : tr("the download is no element sets (%1)")
                                        .arg(QString::fromStdString(sets.error.text())));
    QStringList kept;
    // Has to come before the save, since it reads the old file that commit() replaces. That file
    // is closed again when the call returns, so it is not held open during the replacement.
    const QByteArray whole = withSetsOnlyKept(body, sets, &kept);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(whole) != whole.size() || !file.commit())
        return fail(tr("%1: %2").arg(target, file.errorString()));
    // Counts the downloaded sets only: 60 downloaded and 2 carried over reads as 60, with the 2
    // named after it.
    QString text = tr("TLEs updated: %n satellite(s).", nullptr, int(sets.sets.size()));
    if (!kept.isEmpty())
        text += QLatin1Char(' ')
                + tr("Not in the download, kept from before: %1.").arg(kept.join(QStringLiteral(", ")));
    emit finished(true, text);
}

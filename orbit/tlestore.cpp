// SPDX-License-Identifier: GPL-3.0-or-later
#include "tlestore.h"

#include "datafolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

QString TleStore::defaultFile()
{
    return DataFolder::filePath(QStringLiteral("amateur.txt"));
}

bool TleStore::load(const QString &path, QString *why)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1: %2").arg(path, input.errorString());
        return false;
    }
    // Far more than CelesTrak's amateur set (some 100 KB): a wrong file, not elements.
    constexpr qint64 kLargest = 16 * 1024 * 1024;
    if (input.size() > kLargest) {
        *why = QStringLiteral("%1: too large for element sets").arg(path);
        return false;
    }
    TleFile parsed = TleFile::parse(input.readAll().toStdString());
    if (!parsed.ok()) {
        *why = QStringLiteral("%1: %2").arg(path, QString::fromStdString(parsed.error.text()));
        return false;
    }
    if (parsed.sets.empty()) {
        *why = QStringLiteral("%1: no element sets in it").arg(path);
        return false;
    }
    file = std::move(parsed);
    m_path = path;
    return true;
}

double TleStore::ageDays(const Tle &tle, double jd)
{
    return (jd - tle.epochJd) - tle.epochJdFraction;
}

double TleStore::julianDateNow()
{
    return 2440587.5 + double(QDateTime::currentMSecsSinceEpoch()) / 86'400'000.0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "legacysettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// What QSettings names the organisation of a program that names none.
const char kStandIn[] = "Unknown Organization";
} // namespace

QString LegacySettings::migrate()
{
    QSettings now;
    if (!now.allKeys().isEmpty())
        return {};
    QSettings old(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kStandIn),
                  QCoreApplication::applicationName());
    const QStringList keys = old.allKeys();
    if (keys.isEmpty())
        return {};
    for (const QString &key : keys)
        now.setValue(key, old.value(key));
    now.sync();
    if (now.status() != QSettings::NoError)
        return QStringLiteral("Could not move the settings from %1 to %2; kept where they are")
                .arg(old.fileName(), now.fileName());
    old.clear();
    old.sync();
    // A file of its own, emptied: it goes, and its folder if nothing else is in it.
    const QFileInfo file(old.fileName());
    if (file.isFile()) {
        QFile::remove(file.filePath());
        QDir().rmdir(file.path());
    }
    return QStringLiteral("Moved the settings from %1 to %2").arg(old.fileName(), now.fileName());
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every test program. On Windows, QSettings() with no organization name saves
// nothing, and the registry would outlive the test: each test program gets a name and an INI
// file of its own in a folder removed at exit. Elsewhere every test already runs with its own
// HOME and XDG folders, so nothing changes there.
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {
QTemporaryDir *settingsFolder = nullptr;

void useTemporarySettings()
{
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("corvane-tests"));
    settingsFolder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/corvane-settings-XXXXXX"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder->path());
    qAddPostRoutine([] {
        delete settingsFolder;
        settingsFolder = nullptr;
    });
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(useTemporarySettings)
#endif

// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

// Qt puts an organisation's program in <data>/<organisation>/<program>: the organisation's
// folder is the one both programs share, and the one Corvane used before it named one.
QString DataFolder::path()
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (QCoreApplication::organizationName().isEmpty())
        return own;
    return QDir::cleanPath(own + QStringLiteral("/.."));
}

QString DataFolder::filePath(const QString &name)
{
    return QDir(path()).filePath(name);
}

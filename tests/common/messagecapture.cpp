// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagecapture.h"

#include <QList>
#include <QPair>

namespace {
// Installs a Qt message handler that stores each message by type and by category, and puts the
// earlier handler back on destruction. The handler is a plain function with no object to reach, so
// the lists are shared by the whole process and two captures must not overlap: the second would
// clear the first one's lines and overwrite previous.
QList<QPair<QtMsgType, QString>> captured;
QList<QPair<QString, QString>> categorised; // category, message
QtMessageHandler previous = nullptr;

void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    captured.append({type, message});
    // A null category is stored as an empty string.
    categorised.append({QString::fromLatin1(context.category ? context.category : ""), message});
}
} // namespace

MessageCapture::MessageCapture()
{
    captured.clear();
    categorised.clear();
    previous = qInstallMessageHandler(record);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(previous);
}

QStringList MessageCapture::all() const
{
    QStringList result;
    for (const auto &entry : captured)
        result.append(entry.second);
    return result;
}

QStringList MessageCapture::lines(QtMsgType type) const
{
    QStringList result;
    for (const auto &entry : captured) {
        if (entry.first == type)
            result.append(entry.second);
    }
    return result;
}

QStringList MessageCapture::inCategory(const char *category) const
{
    QStringList result;
    for (const auto &entry : categorised) {
        if (entry.first == QLatin1String(category))
            result.append(entry.second);
    }
    return result;
}

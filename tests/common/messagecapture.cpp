#include "messagecapture.h"

#include <QList>
#include <QPair>

namespace {
QList<QPair<QtMsgType, QString>> captured;
QtMessageHandler previous = nullptr;

void record(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    captured.append({type, message});
}
} // namespace

MessageCapture::MessageCapture()
{
    captured.clear();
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagelog.h"

#include "clockface.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// Stamps messages with their time and keeps them in a read-only text view, which is also the only
// store: add() appends to it, lines() reads it back, and the view drops its oldest blocks beyond
// this number.
constexpr int kKept = 1000;
} // namespace

MessageLog::MessageLog(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , view(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("messageLog"));
    setWindowTitle(tr("Messages"));
    view->setObjectName(QStringLiteral("messages"));
    view->setReadOnly(true);
    view->setMaximumBlockCount(kKept);
    view->setAccessibleName(tr("Messages"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    resize(560, 260);
}

void MessageLog::add(const QString &message, const QDateTime &at)
{
    view->appendPlainText(ClockFace::time(at, true) + QStringLiteral("  ") + message);
}

QStringList MessageLog::lines() const
{
    // A message with a line break comes back as two entries, the second without a time. Skipping
    // empty parts makes an empty log an empty list.
    return view->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

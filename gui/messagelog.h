// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QWidget>

class QPlainTextEdit;

// The "Messages" window: everything the status bar said, each with its time, oldest first,
// so that a message the bar replaced or cut is still there to read. Keeps the last 1000.
// Owned by the main window, which feeds it.
class MessageLog : public QWidget
{
    Q_OBJECT

public:
    explicit MessageLog(QWidget *parent = nullptr);

    void add(const QString &message, const QDateTime &at = QDateTime::currentDateTime());
    // The lines as shown: "HH:mm:ss  message".
    QStringList lines() const;

private:
    QPlainTextEdit *view;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// The simulated radio's front panel as lines of text: from standard input, and from a named
// pipe when one is asked for (made if missing, and opened read-write so that it never reports
// its end between writers). Each whole line is handed on as it comes.
class FrontPanelInput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~FrontPanelInput() override;

    // Standard input, and `pipePath` unless empty; false with the reason when the pipe cannot be
    // made or opened.
    bool open(const QString &pipePath, QString *why);

signals:
    void line(QString text);

private:
    void onReadable(int fd);

    QList<std::shared_ptr<QSocketNotifier>> channels;
    QHash<int, QByteArray> unfinished; // per channel, the line not yet ended
    int pipe = -1;
};

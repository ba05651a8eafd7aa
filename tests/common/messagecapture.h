// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QtGlobal>

// Records what the code under test writes to the Qt message log while it is alive, so a test
// can see exactly which lines were written and which were not.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList debug() const { return lines(QtDebugMsg); }
    QStringList warnings() const { return lines(QtWarningMsg); }
    QStringList all() const;
    QStringList inCategory(const char *category) const;

private:
    QStringList lines(QtMsgType type) const;
};

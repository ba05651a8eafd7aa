// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QFontMetrics;
class QStatusBar;

// A status bar's message shown whole as far as it goes: Qt's own cuts a long message at the
// bar's edge, mid-word ("…press Sy"). Where the whole does not fit, the first sentence is
// shown whole, or the words that fit with an ellipsis; the window keeps the whole message in
// the bar's tooltip and the Messages window. currentMessage() stays the whole message. Owned
// by the bar.
class StatusBarFit : public QObject
{
    Q_OBJECT

public:
    explicit StatusBarFit(QStatusBar *bar);

    // What of `message` to show in `width` pixels: all of it, else its first sentence whole,
    // else as many whole words as fit followed by an ellipsis (a first word longer than the
    // width is cut, with the ellipsis, where it must).
    static QString fit(const QString &message, const QFontMetrics &metrics, int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int messageWidth() const;

    QStatusBar *bar;
};

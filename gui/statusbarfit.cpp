// SPDX-License-Identifier: GPL-3.0-or-later
#include "statusbarfit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {
// As Qt's status bar leaves them: 6 pixels before the message, 2 before the first widget.
constexpr int kLeftMargin = 6;
constexpr int kWidgetGap = 2;
constexpr int kRightMargin = 12;
const QString kEllipsis = QStringLiteral("\u2026");
} // namespace

StatusBarFit::StatusBarFit(QStatusBar *bar)
    : QObject(bar)
    , bar(bar)
{
    bar->installEventFilter(this);
}

QString StatusBarFit::fit(const QString &message, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(message) <= width)
        return message;
    // The first sentence: up to its full stop, question or exclamation mark before a space.
    static const QRegularExpression sentenceEnd(QStringLiteral("[.!?](?=\\s)"));
    const QRegularExpressionMatch end = sentenceEnd.match(message);
    if (end.hasMatch()) {
        const QString first = message.left(end.capturedEnd());
        if (metrics.horizontalAdvance(first) <= width)
            return first;
    }
    // Whole words, as many as fit with the ellipsis.
    const QStringList words = message.split(QLatin1Char(' '));
    QString shown;
    for (const QString &word : words) {
        const QString longer = shown.isEmpty() ? word : shown + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(longer + kEllipsis) > width)
            break;
        shown = longer;
    }
    if (!shown.isEmpty())
        return shown + kEllipsis;
    return metrics.elidedText(message, Qt::ElideRight, width);
}

// From the message's left edge to the first widget on the bar's right (the permanent buttons).
int StatusBarFit::messageWidth() const
{
    int right = bar->width() - kRightMargin;
    for (const QObject *child : bar->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget && widget->isVisible() && widget->x() > kLeftMargin)
            right = std::min(right, widget->x() - kWidgetGap);
    }
    return right - kLeftMargin;
}

// Painted as Qt paints it (the bar's panel, then the message), with the message fitted.
bool StatusBarFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != bar)
        return false;
    if (event->type() != QEvent::Paint || bar->currentMessage().isEmpty())
        return false;
    QPainter painter(bar);
    QStyleOption option;
    option.initFrom(bar);
    bar->style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, bar);
    // While a message shows only the permanent widgets are, each in its frame.
    for (const QObject *child : bar->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (!widget || !widget->isVisible())
            continue;
        QStyleOption frame;
        frame.rect = widget->geometry().adjusted(-2, -1, 2, 1);
        frame.palette = bar->palette();
        frame.state = QStyle::State_None;
        bar->style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, widget);
    }
    const int width = messageWidth();
    painter.setPen(bar->palette().windowText().color());
    painter.drawText(QRect(kLeftMargin, 0, width, bar->height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     fit(bar->currentMessage(), bar->fontMetrics(), width));
    return true;
}

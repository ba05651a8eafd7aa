// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QLCDNumber>
#include <QString>

// A QLCDNumber keeps no text to read back; what it shows is compared by drawing the expected
// text on an identical display.
inline QImage image(QWidget *widget)
{
    QImage picture(widget->size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

inline bool lcdShows(QLCDNumber *lcd, const QString &text)
{
    QLCDNumber reference;
    reference.setFrameShape(lcd->frameShape());
    reference.setFrameShadow(lcd->frameShadow());
    reference.setSmallDecimalPoint(lcd->smallDecimalPoint());
    reference.setDigitCount(lcd->digitCount());
    reference.setSegmentStyle(lcd->segmentStyle());
    reference.setPalette(lcd->palette());
    reference.setAutoFillBackground(lcd->autoFillBackground());
    reference.resize(lcd->size());
    reference.display(text);
    return image(lcd) == image(&reference);
}

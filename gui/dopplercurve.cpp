// SPDX-License-Identifier: GPL-3.0-or-later
#include "dopplercurve.h"

#include "clockface.h"

#include "doppler.h"
#include "satellitereadout.h"
#include "satellitesession.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>


// Plots how far both links are shifted from the middle of their passbands over one pass. The
// constructor only ties repaints to the session's signals. Each paintEvent() reads path, track and
// pass from the session again and keeps nothing between paints, so there is no cached curve to
// refresh. A paint works out both sets of shifts first, because the largest sets the axis, then
// the plot rectangle, and then draws everything through the x and y mappings. The session is held
// as a plain pointer and must outlive the widget.
DopplerCurve::DopplerCurve(SatelliteSession *session, QWidget *parent)
    : QWidget(parent)
    , session(session)
{
    setObjectName(QStringLiteral("dopplerCurve"));
    setAccessibleName(tr("Doppler shift across the pass"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // update() only queues a paint, so several signals handled before the next paint cost one
    // repaint. qOverload<>() picks the update() that takes no arguments.
    connect(session, &SatelliteSession::passChanged, this, qOverload<>(&QWidget::update));
    connect(session, &SatelliteSession::ticked, this, qOverload<>(&QWidget::update));
}

void DopplerCurve::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const QFontMetricsF metrics(font());
    const auto &path = session->passPath();
    const SatelliteTrack *track = session->track();
    const auto &pass = session->pass();
    // Everything below dereferences track and pass, and a line needs two points. The text depends
    // on the track alone: a satellite without a usable pass gets the first message.
    if (!track || !pass || path.size() < 2) {
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         track ? tr("No pass in the next 24 hours") : tr("No satellite chosen"));
        return;
    }
    const Transponder &t = track->transponder();
    // Converting each edge before adding keeps the sum out of integer arithmetic: 145,950,000 and
    // 145,970,000 Hz give 145,960,000.
    const double down = (double(t.downlinkLowHz) + double(t.downlinkHighHz)) / 2;
    const double up = (double(t.uplinkLowHz) + double(t.uplinkHighHz)) / 2;
    std::vector<double> downShift;
    std::vector<double> upShift;
    // Starting at 1000 Hz keeps the axis at 1 kHz or more, so y() never divides by zero when the
    // shifts are tiny.
    double largest = 1000;
    for (const SatelliteSession::PathPoint &point : path) {
        downShift.push_back(Doppler::downlink(down, point.look.rangeRateKmS) - down);
        upShift.push_back(Doppler::uplink(up, point.look.rangeRateKmS) - up);
        largest = std::max({largest, std::fabs(downShift.back()), std::fabs(upShift.back())});
    }
    // Whole kilohertz on the axis, up and down alike.
    const double scaleKhz = std::ceil(largest / 1000);
    const auto axisText = [](double khz) {
        return tr("%1 kHz").arg(khz > 0 ? QStringLiteral("+%1").arg(khz) : QString::number(khz));
    };
    double left = 0;
    for (const double khz : {scaleKhz, 0.0, -scaleKhz})
        left = std::max(left, metrics.horizontalAdvance(axisText(khz)) + 6);
    // One text line stays free above the plot, for the upper half of the top label, and two lines
    // plus 6 pixels below it, for the times and then the legend.
    const QRectF plot(left, metrics.height(), width() - left - 8,
                      height() - 3 * metrics.height() - 6);
    // AOS falls on the left edge and LOS on the right; this relies on LOS being later than AOS.
    const auto x = [&](double jd) {
        return plot.left() + plot.width() * (jd - pass->aosJd) / (pass->losJd - pass->aosJd);
    };
    // Screen y grows downwards, so a positive shift is subtracted. With a 4 kHz scale, +2000 Hz
    // lies a quarter of the plot's height above the centre line.
    const auto y = [&](double hz) {
        return plot.center().y() - plot.height() / 2 * hz / (scaleKhz * 1000);
    };

    painter.setPen(QPen(colours.color(QPalette::Mid), 1));
    painter.drawRect(plot);
    painter.drawLine(QPointF(plot.left(), y(0)), QPointF(plot.right(), y(0)));
    painter.setPen(colours.color(QPalette::WindowText));
    const double textHeight = metrics.height();
    for (const double khz : {scaleKhz, 0.0, -scaleKhz})
        painter.drawText(QRectF(0, y(khz * 1000) - textHeight / 2, left - 4, textHeight),
                         Qt::AlignRight | Qt::AlignVCenter, axisText(khz));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width() / 2, textHeight),
                     Qt::AlignLeft, tr("AOS %1").arg(ClockFace::time(pass->aosJd)));
    painter.drawText(QRectF(plot.center().x(), plot.bottom() + 2, plot.width() / 2, textHeight),
                     Qt::AlignRight, tr("LOS %1").arg(ClockFace::time(pass->losJd)));

    // `shift` must hold one value for each path point, in the same order, since both are read with
    // one index.
    const auto curve = [&](const std::vector<double> &shift, const QColor &colour) {
        QPainterPath line;
        line.moveTo(x(path.front().jd), y(shift.front()));
        for (size_t i = 1; i < path.size(); ++i)
            line.lineTo(x(path[i].jd), y(shift[i]));
        painter.setPen(QPen(colour, 2));
        painter.drawPath(line);
    };
    const QColor downColour = colours.color(QPalette::Highlight);
    // Two curves of equal lightness would differ by hue alone, so the uplink then takes the
    // visited link's colour. Only exact equality counts.
    const QColor upColour = colours.color(QPalette::Link).lightness()
                    == downColour.lightness()
            ? colours.color(QPalette::LinkVisited)
            : colours.color(QPalette::Link);
    curve(downShift, downColour);
    curve(upShift, upColour);
    // The legend, one entry after the other.
    const double legendY = plot.bottom() + textHeight + 2;
    double legendX = plot.left();
    // Each call moves legendX past its 16-pixel sample, the text and two average characters, so
    // the order of the calls is the order on screen.
    const auto entry = [&](const QColor &colour, const QString &text) {
        painter.setPen(QPen(colour, 2));
        painter.drawLine(QPointF(legendX, legendY + textHeight / 2),
                         QPointF(legendX + 16, legendY + textHeight / 2));
        painter.setPen(colours.color(QPalette::WindowText));
        // drawText() at a point takes the baseline, hence the ascent added to the line's top.
        painter.drawText(QPointF(legendX + 20, legendY + metrics.ascent()), text);
        legendX += 20 + metrics.horizontalAdvance(text) + metrics.averageCharWidth() * 2;
    };
    entry(downColour, tr("down %1 MHz").arg(down / 1e6, 0, 'f', 3));
    entry(upColour, tr("up %1 MHz").arg(up / 1e6, 0, 'f', 3));

    const double now = session->julianDateNow();
    // Outside the pass x() would extrapolate and put the marker beyond the plot.
    if (now >= pass->aosJd && now <= pass->losJd) {
        painter.setPen(QPen(colours.color(QPalette::WindowText), 1, Qt::DashLine));
        painter.drawLine(QPointF(x(now), plot.top()), QPointF(x(now), plot.bottom()));
        painter.drawText(QPointF(x(now) + 3, plot.top() + metrics.ascent()), tr("now"));
    }
}

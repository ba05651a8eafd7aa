// SPDX-License-Identifier: GPL-3.0-or-later
#include "skyplot.h"

#include "clockface.h"

#include "corvane.h"
#include "satellitereadout.h"
#include "satellitesession.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// Draws the sky as a polar plot and repaints it whole whenever the session reports a new pass or a
// clock tick, or a setter hands over rotator data. The setters only store their values and ask for
// a repaint; the pass, its path and the time are read from the session while painting. Directions
// reach the widget through one projection, so the grid, track, plan, cross and satellite mark line
// up. Painting runs from back to front, and without a pass it stops after the grid, the note and
// the rotator's cross.
constexpr double kPi = 3.14159265358979323846;
} // namespace

// The session is kept as a bare pointer and read at every paint, so it must outlive the plot.
SkyPlot::SkyPlot(SatelliteSession *session, QWidget *parent)
    : QWidget(parent)
    , session(session)
{
    setObjectName(QStringLiteral("skyPlot"));
    setAccessibleName(tr("Sky plot of the pass"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // QWidget::update has several overloads; the empty qOverload picks the one without arguments,
    // and the signal's own arguments, if it has some, are dropped.
    connect(session, &SatelliteSession::passChanged, this, qOverload<>(&QWidget::update));
    connect(session, &SatelliteSession::ticked, this, qOverload<>(&QWidget::update));
}

// An empty path leaves out the dashed line, and an empty text gives its line back to the sky,
// which is then drawn larger. Repaint requests made before the next paint are merged into one.
void SkyPlot::setRotatorPlan(const std::vector<RotatorPlan::Pointing> &path, const QString &text)
{
    rotatorPlan = path;
    note = text;
    update();
}

void SkyPlot::setRotatorPosition(const std::optional<RotatorPlan::Pointing> &direction)
{
    rotatorAt = direction;
    update();
}

// Elevation sets the distance from the centre linearly: 90° gives 0, 0° the full radius, and a
// negative elevation more than that. With a radius of 90, azimuth 90° and elevation 30° land 60 to
// the right of the centre. Past 90° the distance turns negative and the point falls on the
// opposite side.
QPointF SkyPlot::project(double azimuthDeg, double elevationDeg, const QPointF &centre,
                         double radius)
{
    const double r = radius * (90 - elevationDeg) / 90;
    const double a = azimuthDeg * kPi / 180;
    // Azimuth runs clockwise from north while the widget's y grows downwards, hence sine for x and
    // a subtracted cosine for y.
    return {centre.x() + r * std::sin(a), centre.y() - r * std::cos(a)};
}

void SkyPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const QFontMetricsF metrics(font());
    const double margin = metrics.height() * 1.2;
    // The note's line under the sky, clear of the south mark.
    const double noteRoom = note.isEmpty() ? 0 : metrics.height();
    // The margin holds the direction letters outside the circle. A 320 by 320 widget with a font
    // 15 high and no note has a margin of 18 and a radius of 142. The floor of 10 keeps the radius
    // positive on a tiny widget, as it is a divisor below.
    const double radius
            = std::max(10.0, std::min(double(width()), height() - noteRoom) / 2.0 - margin);
    const QPointF centre(width() / 2.0, (height() - noteRoom) / 2.0);

    // The sky: the horizon, 30° and 60°, and the four directions.
    painter.setPen(QPen(colours.color(QPalette::Mid), 1));
    painter.setBrush(colours.color(QPalette::Base));
    painter.drawEllipse(centre, radius, radius);
    // No brush from here until both paths are drawn: a filled painter path would cover the sky
    // between its curve and its chord.
    painter.setBrush(Qt::NoBrush);
    for (const double el : {30.0, 60.0})
        painter.drawEllipse(centre, radius * (90 - el) / 90, radius * (90 - el) / 90);
    painter.drawLine(project(0, 0, centre, radius), project(180, 0, centre, radius));
    painter.drawLine(project(90, 0, centre, radius), project(270, 0, centre, radius));
    painter.setPen(colours.color(QPalette::WindowText));
    const QString directions[] = {tr("N"), tr("E"), tr("S"), tr("W")};
    for (int i = 0; i < 4; ++i) {
        // The elevation is chosen so that the projection gives the radius plus half a margin: with
        // 18 and 142 it is about -5.7°, which lands at 151, midway across the margin.
        const QPointF at = project(90.0 * i, -margin / 2 / radius * 90, centre, radius);
        painter.drawText(QRectF(at.x() - margin, at.y() - margin / 2, 2 * margin, margin),
                         Qt::AlignCenter, directions[i]);
    }

    if (!note.isEmpty())
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, note);
    // Where the antenna looks: a cross, under the satellite's mark.
    if (rotatorAt) {
        // Below the horizon the cross stays on the circle, at its azimuth.
        const QPointF at = project(rotatorAt->azimuthDeg, std::max(0.0, rotatorAt->elevationDeg),
                                   centre, radius);
        painter.setPen(QPen(colours.color(QPalette::WindowText), 2));
        painter.drawLine(at - QPointF(8, 0), at + QPointF(8, 0));
        painter.drawLine(at - QPointF(0, 8), at + QPointF(0, 8));
    }

    const auto &path = session->passPath();
    const auto &pass = session->pass();
    // Everything after this relies on a pass and at least one path point, for the ends of the path
    // and the AOS and LOS times.
    if (!pass || path.empty()) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         session->track() ? tr("No pass in the next 24 hours")
                                          : tr("No satellite chosen"));
        return;
    }
    // The track, a dot each minute from AOS, and its ends.
    QPainterPath track;
    track.moveTo(project(path.front().look.azimuthDeg, path.front().look.elevationDeg, centre,
                         radius));
    for (const SatelliteSession::PathPoint &point : path)
        track.lineTo(project(point.look.azimuthDeg, std::max(0.0, point.look.elevationDeg),
                             centre, radius));
    const QColor trackColour = colours.color(QPalette::Highlight);
    painter.setPen(QPen(trackColour, 2));
    painter.drawPath(track);
    // The rotator's plan, dashed over the track: apart from it where the rotator waits at its
    // stop or holds its lowest elevation.
    if (!rotatorPlan.empty()) {
        QPainterPath plan;
        plan.moveTo(project(rotatorPlan.front().azimuthDeg,
                            std::max(0.0, rotatorPlan.front().elevationDeg), centre, radius));
        for (const RotatorPlan::Pointing &point : rotatorPlan)
            plan.lineTo(project(point.azimuthDeg, std::max(0.0, point.elevationDeg), centre,
                                radius));
        QPen dashes(colours.color(QPalette::WindowText), 1);
        // Dash lengths count in pen widths, so at width 1 these are 4 on and 4 off.
        dashes.setDashPattern({4, 4}); // the track shows between the dashes
        painter.setPen(dashes);
        painter.drawPath(plan);
    }
    painter.setBrush(trackColour);
    const int perMinute = int(60 / SatelliteSession::kPathStepSeconds);
    // The dots leave out both ends, which carry labels instead. With a step of 10 seconds, say,
    // every sixth point gets one, and of 61 points the last dot is at 54. The step must not exceed
    // 60 seconds, or the increment would be 0 and the loop would not end.
    for (size_t i = perMinute; i + 1 < path.size(); i += perMinute)
        painter.drawEllipse(project(path[i].look.azimuthDeg, path[i].look.elevationDeg, centre,
                                    radius),
                            2.5, 2.5);
    painter.setPen(colours.color(QPalette::WindowText));
    const auto label = [&](const SatelliteSession::PathPoint &point, const QString &text) {
        const QPointF at = project(point.look.azimuthDeg, std::max(0.0, point.look.elevationDeg),
                                   centre, radius);
        const QRectF box = metrics.boundingRect(text);
        // Inside the circle, towards the centre, so that the text stays on the widget.
        const QPointF inward = centre - at;
        // At the zenith the point is the centre itself; the floor of 1 avoids a division by zero
        // and the text is then centred on it.
        const double length = std::max(1.0, std::hypot(inward.x(), inward.y()));
        // Moved by half the text's width plus 4: a text 60 wide at the eastern horizon is centred
        // 34 to the left, its edge 4 from the point.
        const QPointF middle = at + inward / length * (box.width() / 2 + 4);
        painter.drawText(QRectF(middle.x() - box.width() / 2, middle.y() - box.height() / 2,
                                box.width(), box.height()),
                         Qt::AlignCenter, text);
    };
    label(path.front(), tr("AOS %1").arg(ClockFace::time(pass->aosJd)));
    label(path.back(), tr("LOS %1").arg(ClockFace::time(pass->losJd)));

    // The satellite now, if it is up.
    const double now = session->julianDateNow();
    const SatelliteTrack *current = session->track();
    // The track is tested apart from the pass, since it is dereferenced here. Both ends of the
    // pass count as up.
    if (current && now >= pass->aosJd && now <= pass->losJd) {
        // Computed for this moment rather than taken from the path, so the mark moves between path
        // points too.
        const Observer::Look look = current->look(now);
        const QPointF at = project(look.azimuthDeg, std::max(0.0, look.elevationDeg), centre,
                                   radius);
        painter.setPen(QPen(colours.color(QPalette::WindowText), 1.5));
        painter.setBrush(colours.color(QPalette::BrightText));
        painter.drawEllipse(at, 6, 6);
    }
}

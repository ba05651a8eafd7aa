// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotatorplan.h"

#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

class SatelliteSession;

// The sky seen from the operator's place, as a polar plot: the zenith in the middle, the
// horizon on the circle, north up and east to the right, as on a map. It shows the pass the
// session has chosen (its track with a mark each minute, where it rises and sets) and the
// satellite now; with a rotator, its plan for the pass and where it points.
class SkyPlot : public QWidget
{
    Q_OBJECT

public:
    explicit SkyPlot(SatelliteSession *session, QWidget *parent = nullptr);

    // Where a direction lands on a plot of the horizon's `radius` about `centre`; below the
    // horizon, outside the circle.
    static QPointF project(double azimuthDeg, double elevationDeg, const QPointF &centre,
                           double radius);

    // The rotator's plan for the pass, as the antenna will look along it, and a line under
    // the plot saying how it takes the pass; empty, none.
    void setRotatorPlan(const std::vector<RotatorPlan::Pointing> &path, const QString &note);
    // Where the antenna looks, as the rotator reads back; none while it is not there.
    void setRotatorPosition(const std::optional<RotatorPlan::Pointing> &direction);

    QSize sizeHint() const override { return {320, 320}; }
    QSize minimumSizeHint() const override { return {150, 150}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SatelliteSession *session;
    std::vector<RotatorPlan::Pointing> rotatorPlan;
    QString note;
    std::optional<RotatorPlan::Pointing> rotatorAt;
};

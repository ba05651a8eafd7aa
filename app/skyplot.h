// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QWidget>

class SatelliteSession;

// The sky seen from the operator's place, as a polar plot: the zenith in the middle, the
// horizon on the circle, north up and east to the right, as on a map. It shows the pass the
// session has chosen (its track with a mark each minute, where it rises and sets) and the
// satellite now.
class SkyPlot : public QWidget
{
    Q_OBJECT

public:
    explicit SkyPlot(SatelliteSession *session, QWidget *parent = nullptr);

    // Where a direction lands on a plot of the horizon's `radius` about `centre`; below the
    // horizon, outside the circle.
    static QPointF project(double azimuthDeg, double elevationDeg, const QPointF &centre,
                           double radius);

    // A line under the plot: how the rotator takes this pass, for one.
    void setNote(const QString &text);

    QSize sizeHint() const override { return {320, 320}; }
    QSize minimumSizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SatelliteSession *session;
    QString note;
};

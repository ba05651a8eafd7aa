// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotatordialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>

#include <cmath>

namespace {
using Settings = RotatorFollower::Settings;

// Turns the rotator's settings into widgets and back. The constructor fills the boxes from the
// settings it is given, and settings() builds a new value from whatever the boxes hold; accepting
// the dialog applies nothing by itself, so the caller reads settings() afterwards. Each range and
// number of decimals is set before the value, because a spin box limits and rounds what it is
// given. The cycle is shown in seconds but stored in milliseconds.
QDoubleSpinBox *degrees(QWidget *parent, const char *name, double low, double high)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral("°"));
    return box;
}
} // namespace

RotatorDialog::RotatorDialog(const Settings &settings, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rotatorDialog"));
    setWindowTitle(tr("Rotator"));
    tolerance = degrees(this, "rotatorToleranceSpin", Settings::kMinToleranceDeg,
                        Settings::kMaxToleranceDeg);
    tolerance->setValue(settings.toleranceDeg);
    tolerance->setToolTip(tr("Move the rotator only once the satellite is this far from where "
                             "it points: fewer, larger moves wear it less."));
    cycle = new QDoubleSpinBox(this);
    cycle->setObjectName(QStringLiteral("rotatorCycleSpin"));
    // Dividing by 1000.0 keeps the fraction: 2500 ms shows as 2.5 s. With one decimal the box
    // works in steps of 100 ms, so 2540 ms also shows as 2.5 and comes back as 2500.
    cycle->setRange(Settings::kMinCycleMs / 1000.0, Settings::kMaxCycleMs / 1000.0);
    cycle->setDecimals(1);
    cycle->setSingleStep(0.5);
    cycle->setSuffix(tr(" s"));
    cycle->setValue(settings.cycleMs / 1000.0);
    cycle->setToolTip(tr("At most one move in this time."));
    lead = new QSpinBox(this);
    lead->setObjectName(QStringLiteral("rotatorLeadSpin"));
    lead->setRange(0, int(Settings::kMaxLeadSeconds));
    lead->setSingleStep(10);
    lead->setSuffix(tr(" s"));
    // The box holds whole seconds, so a lead of 89.6 s shows, and comes back, as 90.
    lead->setValue(int(std::lround(settings.leadSeconds)));
    lead->setToolTip(tr("Turn to where the satellite rises this long before it does."));
    parks = new QCheckBox(tr("Between passes"), this);
    parks->setObjectName(QStringLiteral("rotatorParkBox"));
    parks->setChecked(settings.park.has_value());
    // These are the rotator's own angles, which may lie below 0° or past 360° in azimuth and
    // beyond the zenith in elevation.
    parkAzimuth = degrees(this, "rotatorParkAzimuthSpin", -180, 450);
    parkAzimuth->setAccessibleName(tr("Park azimuth"));
    parkElevation = degrees(this, "rotatorParkElevationSpin", 0, 180);
    parkElevation->setAccessibleName(tr("Park elevation"));
    if (settings.park) {
        parkAzimuth->setValue(settings.park->azimuthDeg);
        parkElevation->setValue(settings.park->elevationDeg);
    }
    // toggled fires only on a change, so the first state has to be set by hand.
    parkAzimuth->setEnabled(parks->isChecked());
    parkElevation->setEnabled(parks->isChecked());
    connect(parks, &QCheckBox::toggled, parkAzimuth, &QWidget::setEnabled);
    connect(parks, &QCheckBox::toggled, parkElevation, &QWidget::setEnabled);

    auto *park = new QHBoxLayout;
    park->addWidget(parks);
    park->addWidget(parkAzimuth);
    park->addWidget(parkElevation);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Tolerance"), tolerance);
    form->addRow(tr("Cycle"), cycle);
    form->addRow(tr("Before AOS"), lead);
    form->addRow(tr("Park"), park);
    form->addRow(buttons);
}

RotatorFollower::Settings RotatorDialog::settings() const
{
    Settings chosen;
    chosen.toleranceDeg = tolerance->value();
    // Rounding matters because a product just under a whole number would lose a millisecond in a
    // plain cast.
    chosen.cycleMs = int(std::lround(cycle->value() * 1000));
    chosen.leadSeconds = lead->value();
    // The angles count only while the box is ticked; otherwise they are dropped and `park` keeps
    // its default.
    if (parks->isChecked())
        chosen.park = RotatorPlan::Pointing {parkAzimuth->value(), parkElevation->value()};
    return chosen;
}

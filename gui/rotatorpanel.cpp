// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotatorpanel.h"

#include "rotatordialog.h"
#include "rotatorsetup.h"
#include "rotctldclient.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

// Lets the operator say where rotctld runs, switch following on and open the settings, and shows
// where the rotator points. Input goes to the setup, whose changed signal brings the widgets back
// in line through showSetup(); the client's signals drive the position label. What the setup turns
// down is reported through refused(). The setup is kept by reference and must outlive the panel,
// while the client is used only in the constructor and its connections.
RotatorPanel::RotatorPanel(RotatorSetup &setup, RotctldClient &rotator, QWidget *parent)
    : QWidget(parent)
    , setup(setup)
{
    whereEdit = new QLineEdit(this);
    whereEdit->setObjectName(QStringLiteral("rotctldEdit"));
    whereEdit->setPlaceholderText(tr("rotctld's host[:port], such as localhost"));
    whereEdit->setAccessibleName(tr("rotctld"));
    whereEdit->setToolTip(tr("Where Hamlib's rotctld runs for your rotator; port 4533 unless "
                             "given. Empty: no rotator."));
    connect(whereEdit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when the field merely loses the focus, so text that names the
        // same place is not submitted again.
        if (whereEdit->text().trimmed() == this->setup.where())
            return;
        if (!this->setup.setWhere(whereEdit->text())) {
            emit refused(tr("\"%1\" is not where a rotctld can be: give HOST or HOST:PORT.")
                                 .arg(whereEdit->text()));
            // Puts the last accepted place back. setText() does not emit editingFinished, so this
            // does not come round again.
            whereEdit->setText(this->setup.where());
        }
    });
    position = new QLabel(this);
    position->setObjectName(QStringLiteral("rotatorPositionLabel"));
    position->setAccessibleName(tr("Where the rotator points"));
    follow = new QCheckBox(tr("Follow with the rotator"), this);
    follow->setObjectName(QStringLiteral("followBox"));
    follow->setToolTip(tr("Point the rotator at the satellite: the AOS azimuth before AOS, then "
                          "along the pass, never unwinding mid-pass."));
    connect(follow, &QCheckBox::toggled, this, [this](bool on) { this->setup.setFollowing(on); });
    settingsButton = new QPushButton(tr("Settings…"), this);
    settingsButton->setObjectName(QStringLiteral("rotatorSettingsButton"));
    settingsButton->setAccessibleName(tr("Rotator settings"));
    connect(settingsButton, &QPushButton::clicked, this, &RotatorPanel::editSettings);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(whereEdit, 1);
    row->addWidget(position);
    row->addWidget(follow);
    row->addWidget(settingsButton);

    connect(&setup, &RotatorSetup::changed, this, &RotatorPanel::showSetup);
    connect(&rotator, &RotctldClient::ready, this, [this](const RotatorPlan::Limits &limits) {
        position->setText(tr("connected"));
        const QString reach = tr("The rotator reaches azimuth %1° to %2°, elevation %3° to %4°.")
                                      .arg(limits.minAzimuthDeg, 0, 'f', 0)
                                      .arg(limits.maxAzimuthDeg, 0, 'f', 0)
                                      .arg(limits.minElevationDeg, 0, 'f', 0)
                                      .arg(limits.maxElevationDeg, 0, 'f', 0);
        // A lost connection changes only the label's text, so the last known reach can still be
        // read here.
        position->setToolTip(reach);
        position->setAccessibleDescription(reach);
    });
    connect(&rotator, &RotctldClient::lost, this, [this] { position->setText(tr("not there")); });
    connect(&rotator, &RotctldClient::position, this, [this](double az, double el) {
        // As the satellite's position is given, and in the rotator's own terms where they
        // differ (past 360°, below 0°, over the zenith).
        const RotatorPlan::Pointing sky = RotatorPlan::skyDirection({az, el});
        QString text = tr("points %1° %2°").arg(sky.azimuthDeg, 0, 'f', 0)
                               .arg(sky.elevationDeg, 0, 'f', 0);
        // Half a degree suits a display in whole degrees. At azimuth 370° and elevation 45° the
        // label reads "points 10° 45° (its own 370° 45°)".
        if (std::fabs(sky.azimuthDeg - az) >= 0.5 || std::fabs(sky.elevationDeg - el) >= 0.5)
            text += tr(" (its own %1° %2°)").arg(az, 0, 'f', 0).arg(el, 0, 'f', 0);
        position->setText(text);
    });
    // Has to run before the test below: for a place that is set it writes "connecting", which
    // would overwrite "connected". A client that is ready already may not signal it again soon, so
    // it is asked directly.
    showSetup();
    if (rotator.isReady())
        position->setText(tr("connected"));
}

void RotatorPanel::followInTabOrder(QWidget *before)
{
    QWidget::setTabOrder(before, whereEdit);
    QWidget::setTabOrder(whereEdit, follow);
    QWidget::setTabOrder(follow, settingsButton);
}

void RotatorPanel::showSetup()
{
    // The position text starts afresh only when the place has changed; a change of following or of
    // the settings leaves the last position standing.
    if (shownWhere != setup.where()) {
        shownWhere = setup.where();
        if (whereEdit->text().trimmed() != setup.where())
            whereEdit->setText(setup.where());
        position->setText(setup.where().isEmpty() ? QString() : tr("connecting"));
    }
    // Without this, setting the box from the setup would emit toggled and call setFollowing() from
    // within the setup's own notification.
    const QSignalBlocker quiet(follow);
    follow->setChecked(setup.following());
    // Without a place there is nothing to follow with, so the box is greyed out, though it still
    // shows the setup's state.
    follow->setEnabled(!setup.where().isEmpty());
}

void RotatorPanel::editSettings()
{
    // The dialog starts from the current settings and lives only for this call; exec() returns
    // once it is closed, and cancelling leaves the setup untouched.
    RotatorDialog dialog(setup.settings(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!setup.setSettings(dialog.settings()))
        emit refused(tr("The rotator cannot be moved that way: the settings are as they were."));
}

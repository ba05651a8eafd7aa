// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotatorstatus.h"

#include "rotatorsetup.h"
#include "rotctldclient.h"

// Keeps a status-bar label in step with the rotator: the constructor wires the client's signals
// and the setup's `changed` to lambdas, and all later work happens in those. Readiness, loss and
// refusals are worded and sent out through `message`, while positions only rewrite the label.
// `shownFor` holds the address the label's text belongs to; an empty one hides the label.
RotatorStatus::RotatorStatus(RotctldClient &rotator, RotatorSetup &setup, QWidget *parent)
    : QLabel(parent)
    , setup(setup)
{
    setObjectName(QStringLiteral("rotatorLabel"));
    setText(tr("rotator off"));
    setAccessibleName(tr("Rotator"));
    shownFor = setup.where();
    setVisible(!shownFor.isEmpty());
    connect(&setup, &RotatorSetup::changed, this, [this] {
        // A change that leaves the address alone must not put "rotator off" over a position still
        // being read back.
        if (this->setup.where() == shownFor)
            return;
        shownFor = this->setup.where();
        setText(tr("rotator off"));
        setVisible(!shownFor.isEmpty());
    });
    connect(&rotator, &RotctldClient::ready, this, [this](const RotatorPlan::Limits &limits) {
        setText(tr("rotator on"));
        emit message(tr("Rotator on %1: azimuth %2° to %3°, elevation %4° to %5°.")
                             .arg(this->setup.where())
                             .arg(limits.minAzimuthDeg, 0, 'f', 0)
                             .arg(limits.maxAzimuthDeg, 0, 'f', 0)
                             .arg(limits.minElevationDeg, 0, 'f', 0)
                             .arg(limits.maxElevationDeg, 0, 'f', 0));
    });
    connect(&rotator, &RotctldClient::lost, this, [this](const QString &why) {
        setText(tr("rotator off"));
        emit message(tr("Rotator on %1: %2. Trying again; the radio is not affected.")
                             .arg(this->setup.where(), why));
    });
    connect(&rotator, &RotctldClient::refused, this, [this](const QString &command, int code) {
        emit message(tr("The rotator refused %1 (RPRT %2).").arg(command).arg(code));
    });
    // Takes the place of "rotator on" from the first reading: 123.6 and 4.2 show as "rotator 124°
    // 4°".
    connect(&rotator, &RotctldClient::position, this, [this](double az, double el) {
        setText(tr("rotator %1° %2°").arg(az, 0, 'f', 0).arg(el, 0, 'f', 0));
    });
}

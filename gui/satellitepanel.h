// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "aosannouncer.h"

#include <QTimer>
#include <QWidget>

#include <utility>

class CalibrationPanel;
class Corvane;
class QComboBox;
class QLabel;
class QPushButton;
class QFormLayout;
class RotatorFollower;
class RotatorSetup;
class RotctldClient;
class SatelliteSession;
class SatelliteSetup;
class SkyPlot;
class TuningPanel;

// The satellite window: which satellite Corvane tracks through, where it is, and how its
// Doppler shift and transponder stand. A view of the satellite session, which holds what is
// chosen; the orbit engine computes, the controller tracks.
class SatellitePanel : public QWidget
{
    Q_OBJECT

public:
    explicit SatellitePanel(SatelliteSession *session, QWidget *parent = nullptr);
    ~SatellitePanel() override;

    // The window's own message line: whole texts, where the operator is looking.
    void showMessage(const QString &text);

    // How an AOS is announced (tests put their own hooks in).
    void setAnnouncer(AosAnnouncer::Hooks hooks) { announcer->setHooks(std::move(hooks)); }
    // The rotator's row under the satellite's position, and its plan on the sky plot.
    void showRotator(RotatorSetup *setup, RotatorFollower *follower, RotctldClient *rotator);

signals:
    // The window refused something the operator did, with the reason.
    void refused(const QString &why);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refuse(const QString &text);
    void build();
    void populate();
    void showChosen();
    void relabel();
    void refresh();
    void onChosen(int index);

    SatelliteSession *session;
    Corvane *controller;
    bool populating = false;
    QTimer relabelClock;

    QComboBox *satelliteBox = nullptr;
    QLabel *passLabel = nullptr;
    QLabel *lookLabel = nullptr;
    QLabel *dopplerLabel = nullptr;
    TuningPanel *tuning = nullptr;
    AosAnnouncer *announcer = nullptr;
    QFormLayout *form = nullptr;
    SkyPlot *sky = nullptr;
    CalibrationPanel *calibration = nullptr;
    QLabel *clockLabel = nullptr;
    QLabel *timeLabel = nullptr;
    SatelliteSetup *setup = nullptr;
    QLabel *messageLine = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "observerplace.h"
#include "satellitechoice.h"
#include "satellitetrack.h"
#include "tledownload.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class Corvane;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The satellite window: which satellite Corvane tracks through, where it is, and how its
// Doppler shift and transponder stand. Choosing none gives the controller back the nominal
// pair. What is chosen is SatelliteChoice's, the observer's place ObserverPlace's; the orbit
// engine computes, the controller tracks.
class SatellitePanel : public QWidget
{
    Q_OBJECT

public:
    explicit SatellitePanel(Corvane *controller, QWidget *parent = nullptr);
    ~SatellitePanel() override;

    // Each false, with the reason in `why`, when it cannot be done; nothing changes then.
    bool useTleFile(const QString &path, QString *why);
    // "LAT,LON[,ALT]" or a Maidenhead locator: the operator's place, remembered for the next
    // start, in force until he chooses the radio's GPS.
    bool setObserver(const QString &text, QString *why);
    bool setLocator(const QString &locator, QString *why);
    // The radio's GPS has a fix: its place is used if the operator chose it, or gave none (not
    // remembered: the radio tells it again).
    void takeRadioPosition(double latitudeDeg, double longitudeDeg, double altitudeM);
    bool placeFromGps() const { return place.source() == ObserverPlace::Source::Gps; }
    // By name or catalogue number; empty: none, the nominal pair again.
    bool choose(const QString &nameOrNumber, QString *why);
    // Where "Update TLEs" downloads from; tests serve their own.
    void setTleSource(const QUrl &url) { tleSource = url; }

    const SatelliteTrack *track() const { return choice.track().get(); }
    QString satelliteName() const { return choice.name(); }

signals:
    // A message for the status bar.
    void message(QString text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void build();
    void loadObserver();
    void showPlace();
    void placeChanged();
    void populate();
    void refresh();
    // Where the downlink sits in the passband: at every move of the knob, so cheaply.
    void showPassband();
    void updateTles();
    void calibrate();
    void onChosen(int index);
    bool engage(const CatalogueSatellite &satellite, int transponder, QString *why);
    void retrack(const Observer &place, const SatelliteTrack::Calibration &calibration);

    Corvane *controller;
    SatelliteChoice choice;
    ObserverPlace place;
    TleDownload download;
    QUrl tleSource;
    QTimer clock;
    bool populating = false;

    QComboBox *satelliteBox = nullptr;
    QLabel *passLabel = nullptr;
    QLabel *lookLabel = nullptr;
    QLabel *dopplerLabel = nullptr;
    QProgressBar *passband = nullptr;
    QLabel *passbandWarning = nullptr;
    QLabel *tleLabel = nullptr;
    QPushButton *updateButton = nullptr;
    QLineEdit *observerEdit = nullptr;
    QLabel *placeSource = nullptr;
    QCheckBox *gpsBox = nullptr;
    QCheckBox *correctDownlink = nullptr;
    QPushButton *calibrateButton = nullptr;
};

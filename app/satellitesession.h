// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "observerplace.h"
#include "satellitechoice.h"
#include "satellitetrack.h"
#include "tledownload.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class Corvane;

// The satellite in use and all that goes with it: the catalogue and the element sets, the
// operator's place, the satellite and transponder chosen, and their calibration. The command
// line and the satellite window both drive it and the window's views show it; the controller
// is told of each choice here, and nowhere else. Knows no widgets.
class SatelliteSession : public QObject
{
    Q_OBJECT

public:
    explicit SatelliteSession(Corvane *controller, QObject *parent = nullptr);
    ~SatelliteSession() override;

    // Each false, with the reason in `why`, when it cannot be done; nothing changes then.
    bool useTleFile(const QString &path, QString *why);
    // "LAT,LON[,ALT]" or a Maidenhead locator: the operator's place, remembered for the next
    // start, in force until he chooses the radio's GPS.
    bool setObserver(const QString &text, QString *why);
    // Use the radio's GPS place whenever it has a fix, or the operator's again.
    void setPreferGps(bool on);
    // The radio's GPS has a fix: its place is used if the operator chose it, or gave none (not
    // remembered: the radio tells it again).
    void takeRadioPosition(double latitudeDeg, double longitudeDeg, double altitudeM);
    // By name or catalogue number; empty: none, the nominal pair again.
    bool choose(const QString &nameOrNumber, QString *why);
    // A transponder of a catalogue satellite; number 0: none.
    bool choose(int catalogNumber, int transponder, QString *why);

    // Where "Update TLEs" downloads from; tests serve their own.
    void setTleSource(const QUrl &url) { tleSource = url; }
    void updateTles();
    bool downloading() const { return download.running(); }

    // The operator, Sync released, tuned the downlink to where he hears himself: returns the
    // offset kept, in Hz.
    double calibrate();

    // The window is open: the radio's GPS is asked for the place, and asked again each time
    // the radio is back while the window is open or a satellite is chosen.
    void setWindowOpen(bool open);

    const SatelliteChoice &choice() const { return m_choice; }
    const ObserverPlace &place() const { return m_place; }
    const SatelliteTrack *track() const { return m_choice.track().get(); }
    QString satelliteName() const { return m_choice.name(); }
    bool placeFromGps() const { return m_place.source() == ObserverPlace::Source::Gps; }
    Corvane *controller() const { return m_controller; }

signals:
    // Something to tell the operator.
    void message(QString text);
    // The place in force, or where it comes from, changed.
    void placeChanged();
    // The element sets changed, or the list of choices would read differently.
    void elementsChanged();
    // Another satellite, transponder or calibration; or none.
    void trackChanged();
    void downloadProgress(qint64 received, qint64 total);
    void downloadFinished();

private:
    bool engage(const CatalogueSatellite &satellite, int transponder, QString *why);
    void onPlaceChanged();
    void retrack(const Observer &place, const SatelliteTrack::Calibration &calibration);

    Corvane *m_controller;
    SatelliteChoice m_choice;
    ObserverPlace m_place;
    TleDownload download;
    QUrl tleSource;
    bool windowOpen = false;
};

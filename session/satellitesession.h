// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clockcheck.h"
#include "comingpasses.h"
#include "observerplace.h"
#include "satellitechoice.h"
#include "satellitetrack.h"
#include "aosannouncement.h"
#include "satelliteupdate.h"
#include "tledownload.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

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
    // A pass of the coming passes' table: its satellite (the transponder in use, if it is the
    // one chosen already, or its first) and that pass for the sky plot and the curve.
    bool choosePass(int catalogNumber, double aosJd, QString *why);
    // The pass the views show: the one chosen from the table until its LOS, otherwise the one
    // under way or the next in 24 hours; none without a satellite or a place.
    const std::optional<PassFinder::Pass> &pass() const { return m_pass; }
    // That pass as seen from the place, AOS to LOS, every kPathStepSeconds and at LOS.
    struct PathPoint
    {
        double jd;
        Observer::Look look;
    };
    static constexpr double kPathStepSeconds = 10;
    const std::vector<PathPoint> &passPath() const { return path; }

    // The next two days of every satellite with elements, searched while the window is open.
    ComingPasses &comingPasses() { return passes; }
    // The computer's clock against the radio's GPS, measured when the window opens and each
    // time the radio is back while it is open.
    const ClockCheck &clockCheck() const { return m_clockCheck; }

    // Inactive satellites in the list and the coming passes too; kept for the next start.
    void setShowInactive(bool on);
    bool showsInactive() const { return withInactive; }

    // Where "Update TLEs" downloads from; tests serve their own.
    void setTleSource(const QUrl &url) { tleSource = url; }
    void updateTles();
    // "Update satellites": SatNOGS DB merged into the operator's satellites.json; tests serve
    // their own and allow this computer's HTTP.
    void updateSatellites();
    void setSatelliteSource(const QUrl &api, bool localHttp)
    {
        satelliteSource = api;
        satelliteUpdate.setLocalHttpAllowed(localHttp);
    }
    bool downloading() const { return download.running(); }

    // Sync was pressed: with the satellite below the horizon, the operator is told, and told
    // again when it sets while Sync tracks. Tracking goes on either way: operators get ready
    // before AOS.
    void syncStarted();

    // Calibration, kept per satellite and radio. Each false, with the reason, when it cannot
    // be done now; each says what it did. By the beacon: Sync released, the dial on the beacon.
    bool calibrateByBeacon(QString *why);
    // A partner's report, "you are heard `heardHighHz` high" (negative: low); Sync may track
    // meanwhile: the uplink moves at once.
    bool calibrateByReport(double heardHighHz, QString *why);
    void resetCalibration();
    // The calibration a reset took away, back; false when there is none to give back (another
    // satellite chosen, or calibrated since).
    bool undoCalibrationReset();
    bool calibrationResetUndoable() const
    {
        return resetFrom && resetFrom->catalogNumber == m_choice.number();
    }

    // The window is open: the radio's GPS is asked for the place, and asked again each time
    // the radio is back while the window is open or a satellite is chosen; the passes are
    // searched and the clock ticks only while it is open.
    void setWindowOpen(bool open);
    double julianDateNow() const;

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
    void satellitesUpdated(bool ok);
    // Another pass to show.
    void passChanged();
    // A second went by, while the window is open.
    void ticked();
    // The clock check has a figure.
    void clockMeasured();
    // The chosen satellite's AOS is `secondsLeft` away (0: now), as the announcement asks:
    // once at the time set before it, once at AOS.
    void aosComing(QString satellite, int secondsLeft);

public:
    // Whether the chosen satellite's AOS is announced, and how long before it (and at AOS
    // itself); kept for the next run.
    void setAosAnnouncement(bool on, int leadSeconds) { m_aos.set(on, leadSeconds); }
    bool announcesAos() const { return m_aos.enabled(); }
    int aosLeadSeconds() const { return m_aos.leadSeconds(); }

private:
    bool engage(const CatalogueSatellite &satellite, int transponder, QString *why);
    void onPlaceChanged();
    void retrack(const Observer &place, const SatelliteTrack::Calibration &calibration);
    void searchPasses();
    SatelliteChoice::Moment moment() const;
    void calibrated(const QString &said);
    // What the last reset took away, while it can be given back: its satellite, the offsets.
    struct ResetCalibration
    {
        int catalogNumber = 0;
        SatelliteTrack::Calibration calibration;
    };
    std::optional<ResetCalibration> resetFrom;
    void findPass();
    void tick();
    void watchHorizon();

    Corvane *m_controller;
    SatelliteChoice m_choice;
    ObserverPlace m_place;
    TleDownload download;
    SatelliteUpdate satelliteUpdate;
    QUrl satelliteSource;
    QUrl tleSource;
    bool windowOpen = false;
    bool withInactive = false;
    ComingPasses passes;
    double searchedJd = 0;
    std::optional<PassFinder::Pass> m_pass;
    std::vector<PathPoint> path;
    double chosenAosJd = 0; // from the table; 0: the next pass
    QTimer windowTick; // a second, while the window is open
    ClockCheck m_clockCheck;
    QTimer horizonWatch;
    bool wasUp = false;
    AosAnnouncement m_aos;
};

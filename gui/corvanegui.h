// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "corvane.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>

class MessageLog;
class QHostAddress;
class QLabel;
class RigServer;
class RotatorFollower;
class RotatorSetup;
class RotatorStatus;
class RotctldClient;
class SatellitePanel;
class SatelliteSession;
namespace Ui {
class CorvaneGui;
}

// Corvane's only window: the receive and transmit panels with the nominal frequencies the
// operator sets and the actual ones the radio reports, "Get" and the sync button between them.
// Owns its form; shows and drives the controller it is given, and words what it reports.
class CorvaneGui : public QMainWindow
{
    Q_OBJECT

public:
    // `controller` must outlive the window. Start it (Corvane::init) once the window is built,
    // so that the window hears how the start went.
    explicit CorvaneGui(Corvane *controller, QWidget *parent = nullptr);
    ~CorvaneGui() override;

    // 145,800,000 Hz reads 145.800.00: megahertz, kilohertz and tens of hertz, ten characters
    // for the display's ten digits.
    static QString formatFrequency(int hz);

    // How long a passing status message stays; tests shorten it.
    void setStatusMessageTimeout(int ms) { statusMessageTimeout = ms; }

    // Shows the rig server (listening, and not owned) in the status bar with the number of its
    // clients, and passes on what it has to say; or why it could not listen.
    void showRigServer(RigServer *server);
    void showRigServerFailure(const QHostAddress &address, quint16 port, const QString &error);
    // The rotator's own place in the status bar, its news in the status line, and its row in
    // the satellite window.
    void showRotator(RotatorStatus *status, RotatorSetup *setup, RotatorFollower *follower,
                     RotctldClient *rotator);
    // The port it listens on (the one the system chose for port 0), or 0 when it is off.
    quint16 rigServerPort() const;

    // The satellite window, opened by the status bar's "Satellite" button.
    SatellitePanel *satellitePanel();
    // What the satellite window shows: the satellite chosen, its elements, the place.
    SatelliteSession *satelliteSession() const { return session; }
    // The "Messages" window, hidden until asked for.
    MessageLog *messageLog() const { return messages; }

private slots:
    void on_syncButton_toggled(bool checked);
    void onInitDone(bool success, QString message);
    void onActualRxFrequencyChanged();
    void onActualTxFrequencyChanged();
    void onNominalRxFrequencyChanged();
    void onNominalTxFrequencyChanged();
    void on_readNominalButton_clicked();
    void onConnectionLost();
    void onSyncReleased(Corvane::Release why, qint64 hz);
    void onKnobNotReported();
    void onConnectionRestored(QString portName);
    void onRadioBusy(QString portName);
    void onRadioAtOtherAddress(QString portName, int address);

private:
    QString baseTitle; // the form's own title, before a satellite's name is put in front
    // Shows the actual frequencies now if the displays have rested for a repaint interval,
    // else once the interval is over: the knob moves the radio up to hundreds of times a
    // second, an eye reads a few values a second, and painting the displays was most of what
    // a step cost. The last value always reaches them.
    void scheduleActualFrequencies();
    void showActualFrequencies();
    // Shows `message` in the status bar (0 ms: until the next one) and logs it, so that an
    // operator can read after a pass what Corvane told them.
    void showStatus(const QString &message, int timeoutMs);
    void showTracked();

    Ui::CorvaneGui *form = nullptr;
    Corvane *controller = nullptr;
    // Whether the operator edited a nominal box since it last showed the controller's value.
    // The boxes hold 10 Hz steps; unedited, the controller keeps the radio's exact hertz.
    bool nominalRxEdited = false;
    bool nominalTxEdited = false;
    bool showingNominals = false; // the boxes are being set from the controller
    QTimer repaintTimer;
    RigServer *rigServer = nullptr;
    SatelliteSession *session = nullptr;
    MessageLog *messages = nullptr; // what the status bar said
    // main's: the rotator's setup, its follower and its client, for the satellite window.
    RotatorSetup *rotatorSetup = nullptr;
    RotatorFollower *rotatorFollower = nullptr;
    RotctldClient *rotator = nullptr;
    SatellitePanel *satellites = nullptr;
    QLabel *rigServerLabel = nullptr;
    bool rxPending = false; // a new actual frequency waits for the next picture
    bool txPending = false;
    int statusMessageTimeout = 3000; // ms
};

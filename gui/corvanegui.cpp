// SPDX-License-Identifier: GPL-3.0-or-later
#include "corvanegui.h"
#include "ui_corvanegui.h"

#include "corvane.h"
#include "formaccessibility.h"
#include "formfontfit.h"
#include "messagelog.h"
#include "rigserver.h"
#include "rotatorstatus.h"
#include "satellitepanel.h"
#include "satellitesession.h"
#include "statusbarfit.h"
#include "syncreleasetext.h"

#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QLatin1Char>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace {
constexpr double kHzPerKHz = 1000.0;
// Five pictures a second: digits are read, not watched, and faster they blur; every picture
// costs more than a knob step.
constexpr int kRepaintIntervalMs = 200;
} // namespace

// Every status-bar message, word for word: what the operator was told, and when.
Q_LOGGING_CATEGORY(lcStatus, "corvane.status")

CorvaneGui::CorvaneGui(Corvane *controller, QWidget *parent)
    : QMainWindow(parent)
    , form(new Ui::CorvaneGui)
    , controller(controller)
{
    form->setupUi(this);
    FormFontFit::fit(this);
    FormAccessibility::apply(*form);
    messages = new MessageLog(this);
    // Its own icon in the title bar and the task switcher; drawn ahead, for Qt reads no SVG
    // without a module Corvane does without.
    Q_INIT_RESOURCE(corvane); // in a static library the linker would leave it out
    QIcon icon;
    for (const int size : {32, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/corvane-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);

    // Filled, the displays hide what lies beneath them: a new value repaints the display
    // alone, not the group box around it as well.
    form->actualRxFrequency->setAutoFillBackground(true);
    form->actualTxFrequency->setAutoFillBackground(true);
    repaintTimer.setSingleShot(true);
    repaintTimer.setInterval(kRepaintIntervalMs);
    connect(&repaintTimer, &QTimer::timeout, this, &CorvaneGui::showActualFrequencies);

    connect(controller, &Corvane::initDone, this, &CorvaneGui::onInitDone);
    connect(controller, &Corvane::rxFrequencyChanged, this,
            &CorvaneGui::onActualRxFrequencyChanged);
    connect(controller, &Corvane::txFrequencyChanged, this,
            &CorvaneGui::onActualTxFrequencyChanged);
    connect(controller, &Corvane::nominalRxFrequencyChanged, this,
            &CorvaneGui::onNominalRxFrequencyChanged);
    connect(controller, &Corvane::nominalTxFrequencyChanged, this,
            &CorvaneGui::onNominalTxFrequencyChanged);

    connect(controller, &Corvane::connectionLost, this, &CorvaneGui::onConnectionLost);
    connect(controller, &Corvane::syncReleased, this, &CorvaneGui::onSyncReleased);
    connect(controller, &Corvane::connectionRestored, this, &CorvaneGui::onConnectionRestored);
    connect(controller, &Corvane::radioBusy, this, &CorvaneGui::onRadioBusy);
    connect(controller, &Corvane::radioNotPermitted, this, [this](const QString &portName) {
        showStatus(Corvane::notPermittedMessage(portName), 0);
    });
    connect(controller, &Corvane::knobNotReported, this, &CorvaneGui::onKnobNotReported);
    connect(controller, &Corvane::transmitterRepaired, this, [this](qint64 wasHz, qint64 nowHz) {
        showStatus(tr("The key went down just as Corvane wrote to the IC705, and it transmitted "
                      "on %1 MHz: the uplink is back on %2 MHz.")
                           .arg(QString::number(double(wasHz) / 1e6, 'f', 6),
                                QString::number(double(nowHz) / 1e6, 'f', 6)),
                   0);
    });
    connect(controller, &Corvane::receiverRepaired, this, [this](qint64 wasHz, qint64 nowHz) {
        showStatus(tr("The key went down just as Corvane wrote to the IC705, and it received "
                      "on %1 MHz: the downlink is back on %2 MHz.")
                           .arg(QString::number(double(wasHz) / 1e6, 'f', 6),
                                QString::number(double(nowHz) / 1e6, 'f', 6)),
                   0);
    });
    connect(controller, &Corvane::knobReportedAgain, this, [this] {
        showStatus(tr("CI-V Transceive is on again on the IC705: Corvane hears its knob."),
                   statusMessageTimeout);
    });
    connect(controller, &Corvane::radioAtOtherAddress, this, &CorvaneGui::onRadioAtOtherAddress);
    connect(form->nominalRxFrequency, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this] { nominalRxEdited = nominalRxEdited || !showingNominals; });
    connect(form->nominalTxFrequency, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this] { nominalTxEdited = nominalTxEdited || !showingNominals; });

    // The satellite window is the operator's to open: without a satellite the form is all.
    session = new SatelliteSession(controller, this);
    connect(session, &SatelliteSession::message, this,
            [this](const QString &text) { showStatus(text, 0); });
    connect(session, &SatelliteSession::trackChanged, this, &CorvaneGui::showTracked);
    auto *satelliteButton = new QToolButton(this);
    satelliteButton->setObjectName(QStringLiteral("satelliteButton"));
    satelliteButton->setText(tr("Satellite"));
    satelliteButton->setAutoRaise(true);
    connect(satelliteButton, &QToolButton::clicked, this, [this] {
        SatellitePanel *panel = satellitePanel();
        panel->show();
        panel->raise();
        panel->activateWindow();
    });
    FormAccessibility::describeSatelliteButton(*satelliteButton);
    statusBar()->addPermanentWidget(satelliteButton);
    auto *messagesButton = new QToolButton(this);
    messagesButton->setObjectName(QStringLiteral("messagesButton"));
    messagesButton->setText(tr("Messages"));
    messagesButton->setAutoRaise(true);
    FormAccessibility::describeMessagesButton(*messagesButton);
    connect(messagesButton, &QToolButton::clicked, this, [this] {
        messages->show();
        messages->raise();
        messages->activateWindow();
    });
    statusBar()->addPermanentWidget(messagesButton);
    // The form is 490 px wide and many messages are longer: shown whole as far as they go,
    // the first sentence whole, and the whole text on hover.
    new StatusBarFit(form->statusbar);
    connect(form->statusbar, &QStatusBar::messageChanged, form->statusbar,
            &QStatusBar::setToolTip);
}

// Built when first wanted: without satellites in use, Corvane starts as light as it always did.
SatellitePanel *CorvaneGui::satellitePanel()
{
    if (!satellites) {
        satellites = new SatellitePanel(session, this);
        // Kept with every other message, though the status bar is for the main window's own.
        connect(satellites, &SatellitePanel::refused, this, [this](const QString &why) {
            qCInfo(lcStatus).noquote() << why;
            messages->add(why);
        });
        if (rotatorSetup)
            satellites->showRotator(rotatorSetup, rotatorFollower, rotator);
    }
    return satellites;
}

CorvaneGui::~CorvaneGui()
{
    delete form;
}

void CorvaneGui::showRigServer(RigServer *server)
{
    rigServer = server;
    // Beside the status messages, outside the form: on for as long as the server is.
    rigServerLabel = new QLabel(this);
    rigServerLabel->setObjectName(QStringLiteral("rigServerLabel"));
    statusBar()->addPermanentWidget(rigServerLabel);
    auto showClients = [this, server](int count) {
        rigServerLabel->setText(tr("rigctld %1:%2, %n client(s)", nullptr, count)
                                        .arg(server->address().toString())
                                        .arg(server->port()));
    };
    connect(server, &RigServer::clientCountChanged, rigServerLabel, showClients);
    connect(server, &RigServer::message, this, [this](const QString &text) { showStatus(text, 0); });
    connect(server, &QObject::destroyed, this, [this] { rigServer = nullptr; });
    showClients(0);
}

void CorvaneGui::showRotator(RotatorStatus *status, RotatorSetup *setup,
                             RotatorFollower *follower, RotctldClient *client)
{
    rotatorSetup = setup;
    rotatorFollower = follower;
    rotator = client;
    if (satellites)
        satellites->showRotator(setup, follower, client);
    statusBar()->addPermanentWidget(status);
    connect(status, &RotatorStatus::message, this,
            [this](const QString &text) { showStatus(text, 0); });
}

void CorvaneGui::showRigServerFailure(const QHostAddress &address, quint16 port,
                                      const QString &error)
{
    showStatus(tr("Error: the rig server cannot listen on %1 port %2: %3")
                       .arg(address.toString())
                       .arg(port)
                       .arg(error),
               0);
    // The radio's status comes next and takes the message's place: this stays in view.
    rigServerLabel = new QLabel(tr("rigctld off: port %1 taken").arg(port), this);
    rigServerLabel->setObjectName(QStringLiteral("rigServerLabel"));
    statusBar()->addPermanentWidget(rigServerLabel);
}

quint16 CorvaneGui::rigServerPort() const
{
    return rigServer ? rigServer->port() : 0;
}

QString CorvaneGui::formatFrequency(int hz)
{
    return QStringLiteral("%1.%2.%3")
            .arg(hz / 1000000, 3, 10, QLatin1Char('0'))
            .arg((hz % 1000000) / 1000, 3, 10, QLatin1Char('0'))
            .arg((hz % 1000) / 10, 2, 10, QLatin1Char('0'));
}

void CorvaneGui::onInitDone(bool success, QString message)
{
    disconnect(controller, &Corvane::initDone, this, &CorvaneGui::onInitDone);
    if (success) {
        form->syncButton->setEnabled(true);
        form->readNominalButton->setEnabled(true);
        showStatus(message, statusMessageTimeout);
    } else {
        showStatus(message, 0);
    }
}

void CorvaneGui::onActualRxFrequencyChanged()
{
    rxPending = true;
    scheduleActualFrequencies();
}

void CorvaneGui::onActualTxFrequencyChanged()
{
    txPending = true;
    scheduleActualFrequencies();
}

void CorvaneGui::scheduleActualFrequencies()
{
    if (!repaintTimer.isActive())
        showActualFrequencies();
}

// From the controller's values as they are now: whatever changed in between is superseded.
void CorvaneGui::showActualFrequencies()
{
    if (!rxPending && !txPending)
        return;
    if (rxPending) {
        form->actualRxFrequency->display(formatFrequency(controller->rxFrequency()));
        FormAccessibility::describeReadout(*form->actualRxFrequency, controller->rxFrequency());
    }
    if (txPending) {
        form->actualTxFrequency->display(formatFrequency(controller->txFrequency()));
        FormAccessibility::describeReadout(*form->actualTxFrequency, controller->txFrequency());
    }
    rxPending = txPending = false;
    repaintTimer.start();
}

void CorvaneGui::onNominalRxFrequencyChanged()
{
    showingNominals = true;
    form->nominalRxFrequency->setValue(controller->nominalRxFrequency() / kHzPerKHz);
    showingNominals = false;
    nominalRxEdited = false;
}

void CorvaneGui::onNominalTxFrequencyChanged()
{
    showingNominals = true;
    form->nominalTxFrequency->setValue(controller->nominalTxFrequency() / kHzPerKHz);
    showingNominals = false;
    nominalTxEdited = false;
}

void CorvaneGui::on_readNominalButton_clicked()
{
    controller->setNominalRxFrequency(controller->rxFrequency());
    controller->setNominalTxFrequency(controller->txFrequency());
    // The controller announces only a change; a spin box the operator edited since must still
    // come back to the actual frequency, or Sync would track from the edited value.
    onNominalRxFrequencyChanged();
    onNominalTxFrequencyChanged();
}

void CorvaneGui::on_syncButton_toggled(bool checked)
{
    form->readNominalButton->setEnabled(!checked);
    form->nominalRxFrequency->setEnabled(!checked);
    form->nominalTxFrequency->setEnabled(!checked);
    if (checked) {
        // Truncated, not rounded: 2.03 kHz is 2029.99... Hz in double precision and gives 2029.
        // A box the operator left alone keeps the controller's exact value, which the box can
        // show only to 10 Hz: taken back from it, the uplink would be up to 17 Hz off.
        if (nominalRxEdited)
            controller->setNominalRxFrequency(int(form->nominalRxFrequency->value() * kHzPerKHz));
        if (nominalTxEdited)
            controller->setNominalTxFrequency(int(form->nominalTxFrequency->value() * kHzPerKHz));
        controller->startSync();
        session->syncStarted();
    } else {
        controller->stopSync();
    }
}

// The radio is gone: say so until it is back, and offer nothing that would look as if it still
// worked.
void CorvaneGui::onConnectionLost()
{
    form->syncButton->setChecked(false);
    form->syncButton->setEnabled(false);
    form->readNominalButton->setEnabled(false);
    showStatus(tr("Error: connection to IC705 lost!"), 0);
}

// Tracking stopped on the controller's side: the button comes up and the boxes unlock, and the
// reason stays in view until something else is said.
void CorvaneGui::onSyncReleased(Corvane::Release why, qint64 hz)
{
    form->syncButton->setChecked(false);
    // With a satellite chosen there is no nominal window: its passband is the limit.
    if (why == Corvane::Release::DownlinkOutsideWindow && controller->satellite()) {
        showStatus(tr("Sync released: the downlink jumped to %1 MHz, far outside %2's passband. "
                      "Band or VFO changed?")
                           .arg(QString::number(double(hz) / 1e6, 'f', 6),
                                QString::fromStdString(controller->satellite()->elements().name)),
                   0);
        return;
    }
    if (why == Corvane::Release::UplinkNotTunable && controller->satellite() && hz < 0) {
        showStatus(tr("Sync released: no uplink follows from this downlink through %1. Check "
                      "its calibration.")
                           .arg(QString::fromStdString(controller->satellite()->elements().name)),
                   0);
        return;
    }
    showStatus(SyncReleaseText::of(why, hz, controller->nominalRxFrequency()), 0);
}

void CorvaneGui::onKnobNotReported()
{
    showStatus(tr("CI-V Transceive is off on the IC705: Corvane reads the knob instead. Switch it "
                  "on: MENU, SET, Connectors, CI-V, CI-V Transceive."),
               0);
}

// Back, or there at last after a start without it. Sync stays up until the operator presses
// it: the radio may have come back in another state.
void CorvaneGui::onConnectionRestored(QString portName)
{
    form->syncButton->setEnabled(true);
    form->readNominalButton->setEnabled(true);
    showStatus(tr("Communication established on %1.").arg(portName), statusMessageTimeout);
}

void CorvaneGui::onRadioAtOtherAddress(QString portName, int address)
{
    showStatus(Corvane::otherAddressMessage(portName, address, controller->radioAddress()), 0);
}

void CorvaneGui::onRadioBusy(QString portName)
{
    showStatus(tr("Error: %1 is in use by another program.").arg(portName), 0);
}

// The window says what it tracks: the satellite in its title, and the nominal pair, which a
// satellite's transponder replaces, as not in use. The form's controls stay as they are.
void CorvaneGui::showTracked()
{
    const QString name = session->satelliteName();
    if (baseTitle.isEmpty())
        baseTitle = windowTitle();
    setWindowTitle(name.isEmpty() ? baseTitle : tr("%1 — %2").arg(name, baseTitle));
    const QString unused = name.isEmpty()
            ? QString()
            : tr("Not in use while a satellite is chosen: %1's transponder gives the uplink.")
                      .arg(name);
    form->nominalRxFrequency->setToolTip(unused);
    form->nominalTxFrequency->setToolTip(unused);
}

void CorvaneGui::showStatus(const QString &message, int timeoutMs)
{
    qCInfo(lcStatus).noquote() << message;
    if (!message.isEmpty())
        messages->add(message);
    form->statusbar->showMessage(message, timeoutMs);
}

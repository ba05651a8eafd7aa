/*
 * Connects the window's widgets to the sync controller. Frequencies travel from the controller as
 * change signals without a value; the slots then read the current figure and show it. The
 * operator's nominal frequencies go the other way only when Sync is switched on or the actual ones
 * are copied. The controller counts in whole hertz, the spin boxes in kilohertz. Signals are
 * connected before the controller is started, and the sync button's state decides which controls
 * can be used.
 */
#include "corvanegui.h"
#include "ui_corvanegui.h"

#include "corvane.h"

#include <QLatin1Char>

namespace {
constexpr int kStatusMessageTimeout = 3000; // ms
constexpr double kHzPerKHz = 1000.0;
} // namespace

CorvaneGui::CorvaneGui(QWidget *parent, IICOMcomm *link)
    : QMainWindow(parent)
    , form(new Ui::CorvaneGui)
    , controller(new Corvane(link))
{
    // Comes before the connections because the slots write to these widgets. It also connects the
    // on_..._... slots by object name, so renaming a button in the form silently cuts its slot
    // off.
    form->setupUi(this);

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

    // Last, so that signals sent during start-up already find their slots.
    controller->init();
}

CorvaneGui::~CorvaneGui()
{
    disconnect(controller, &Corvane::rxFrequencyChanged, this,
               &CorvaneGui::onActualRxFrequencyChanged);
    disconnect(controller, &Corvane::txFrequencyChanged, this,
               &CorvaneGui::onActualTxFrequencyChanged);
    disconnect(controller, &Corvane::nominalRxFrequencyChanged, this,
               &CorvaneGui::onNominalRxFrequencyChanged);
    disconnect(controller, &Corvane::nominalTxFrequencyChanged, this,
               &CorvaneGui::onNominalTxFrequencyChanged);
    disconnect(controller, &Corvane::connectionLost, this, &CorvaneGui::onConnectionLost);
    // Before the form, whose widgets the controller's slots write to.
    delete controller;
    delete form;
}

QString CorvaneGui::formatFrequency(int hz)
{
    // Integer division cuts the last digit off: 145,800,129 Hz gives 145, 800 and 12, so
    // 145.800.12. Zero padding holds the width, as in 007.074.00 for 7,074,000 Hz.
    return QStringLiteral("%1.%2.%3")
            .arg(hz / 1000000, 3, 10, QLatin1Char('0'))
            .arg((hz % 1000000) / 1000, 3, 10, QLatin1Char('0'))
            .arg((hz % 1000) / 10, 2, 10, QLatin1Char('0'));
}

void CorvaneGui::onInitDone(bool success, QString message)
{
    // Start-up reports once; later reports would not be shown.
    disconnect(controller, &Corvane::initDone, this, &CorvaneGui::onInitDone);
    if (success) {
        form->syncButton->setEnabled(true);
        form->readNominalButton->setEnabled(true);
        form->statusbar->showMessage(message, kStatusMessageTimeout);
    } else {
        // A timeout of 0 leaves the reason standing until another message replaces it.
        form->statusbar->showMessage(message, 0);
    }
}

void CorvaneGui::onActualRxFrequencyChanged()
{
    form->actualRxFrequency->display(formatFrequency(controller->rxFrequency()));
}

void CorvaneGui::onActualTxFrequencyChanged()
{
    form->actualTxFrequency->display(formatFrequency(controller->txFrequency()));
}

void CorvaneGui::onNominalRxFrequencyChanged()
{
    form->nominalRxFrequency->setValue(controller->nominalRxFrequency() / kHzPerKHz);
}

void CorvaneGui::onNominalTxFrequencyChanged()
{
    form->nominalTxFrequency->setValue(controller->nominalTxFrequency() / kHzPerKHz);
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
    // The nominal values are taken over once, below, so they are locked while syncing.
    form->readNominalButton->setEnabled(!checked);
    form->nominalRxFrequency->setEnabled(!checked);
    form->nominalTxFrequency->setEnabled(!checked);
    if (checked) {
        // Truncated, not rounded: 2.03 kHz is 2029.99... Hz in double precision and gives 2029.
        controller->setNominalRxFrequency(int(form->nominalRxFrequency->value() * kHzPerKHz));
        controller->setNominalTxFrequency(int(form->nominalTxFrequency->value() * kHzPerKHz));
        controller->startSync();
    } else {
        controller->stopSync();
    }
}

// The radio is gone for the rest of the run: say so for good and offer nothing that would look
// as if it still worked.
void CorvaneGui::onConnectionLost(QString message)
{
    // Unchecking comes first: if sync was on, it runs on_syncButton_toggled(), which stops the
    // sync but also enables the read button again. The lines below then disable it for good.
    form->syncButton->setChecked(false);
    form->syncButton->setEnabled(false);
    form->readNominalButton->setEnabled(false);
    form->statusbar->showMessage(message, 0);
}

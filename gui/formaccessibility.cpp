// SPDX-License-Identifier: GPL-3.0-or-later
#include "formaccessibility.h"

#include "ui_corvanegui.h"

#include <QKeySequence>
#include <QLocale>
#include <QToolButton>

// Gives the main window's controls their spoken names, descriptions and shortcuts. apply() handles
// the widgets the form created, so the form must be set up before it is called, and it starts both
// displays as not read yet. The two button functions do the same for buttons the caller made. A
// display's description does not follow its digits, so describeReadout() has to be called again
// with each new value. Nothing is stored here.
void FormAccessibility::apply(Ui::CorvaneGui &form)
{
    form.nominalRxFrequency->setAccessibleName(tr("Nominal receive frequency"));
    form.nominalRxFrequency->setAccessibleDescription(
            tr("The downlink of the nominal pair, in kHz"));
    form.nominalTxFrequency->setAccessibleName(tr("Nominal transmit frequency"));
    form.nominalTxFrequency->setAccessibleDescription(
            tr("The uplink of the nominal pair, in kHz"));
    form.actualRxFrequency->setAccessibleName(tr("Actual receive frequency"));
    form.actualTxFrequency->setAccessibleName(tr("Actual transmit frequency"));
    describeReadout(*form.actualRxFrequency, -1);
    describeReadout(*form.actualTxFrequency, -1);
    form.syncButton->setAccessibleName(tr("Sync"));
    form.syncButton->setAccessibleDescription(
            tr("Keep the uplink where the rule says as the downlink moves (Ctrl+S)"));
    // The description above spells out the same keys, so a changed shortcut, or a translated one,
    // has to be changed in both texts.
    form.syncButton->setShortcut(QKeySequence(tr("Ctrl+S")));
    form.readNominalButton->setAccessibleName(tr("Get"));
    form.readNominalButton->setAccessibleDescription(
            tr("Take the radio's actual frequencies as the nominal pair (Ctrl+G)"));
    form.readNominalButton->setShortcut(QKeySequence(tr("Ctrl+G")));
    form.statusbar->setAccessibleName(tr("Status"));
    // Left to right along the top, then the button beneath.
    QWidget::setTabOrder(form.nominalRxFrequency, form.readNominalButton);
    // Each call puts its second widget right after its first, so the pairs form one chain and must
    // be made in this order.
    QWidget::setTabOrder(form.readNominalButton, form.nominalTxFrequency);
    QWidget::setTabOrder(form.nominalTxFrequency, form.syncButton);
}

void FormAccessibility::describeSatelliteButton(QToolButton &button)
{
    button.setAccessibleName(tr("Satellite window"));
    button.setAccessibleDescription(tr("Coming passes, the sky plot and where to tune (Ctrl+T)"));
    // The tooltip reuses the description, so the shortcut is shown to mouse users too.
    button.setToolTip(button.accessibleDescription());
    button.setShortcut(QKeySequence(tr("Ctrl+T")));
}

void FormAccessibility::describeMessagesButton(QToolButton &button)
{
    button.setAccessibleName(tr("Messages"));
    button.setAccessibleDescription(tr("Everything the status bar said, with times (Ctrl+M)"));
    button.setToolTip(button.accessibleDescription());
    button.setShortcut(QKeySequence(tr("Ctrl+M")));
}

// The number as the desktop's language writes it, in the form's unit.
void FormAccessibility::describeReadout(QLCDNumber &display, int hz)
{
    // A double keeps the division from dropping the tens of hertz: 145,812,340 Hz becomes
    // 145812.34 kHz.
    constexpr double kHzPerKHz = 1000.0;
    display.setAccessibleDescription(
            hz < 0 ? tr("Not read yet")
                   : tr("%1 kHz").arg(QLocale().toString(hz / kHzPerKHz, 'f', 2)));
}

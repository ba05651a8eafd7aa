// SPDX-License-Identifier: GPL-3.0-or-later
#include "aosannouncer.h"

#include "satellitereadout.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

#include <utility>

// Turns a satellite's name and the seconds left into one text, then runs three replaceable hooks
// in order: sound, window alert, notification. The constructor fills them with desktop defaults,
// and an empty hook is skipped. The tray icon is made at the first notification and reused after
// that.
AosAnnouncer::AosAnnouncer(QWidget *window)
    : QObject(window)
    , window(window)
{
    m_hooks.sound = [] { QApplication::beep(); };
    m_hooks.alert = [](QWidget *w) { QApplication::alert(w); };
    m_hooks.notify = [this](const QString &text) { notify(text); };
}

void AosAnnouncer::notify(const QString &text)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return;
    if (!tray) {
        tray = new QSystemTrayIcon(window->windowIcon(), this);
        tray->setToolTip(QStringLiteral("Corvane"));
    }
    tray->show();
    tray->showMessage(QStringLiteral("Corvane"), text);
}

void AosAnnouncer::announce(const QString &satellite, int secondsLeft)
{
    // The countdown is passed in days, hence the floating division: 21600 s gives 0.25. Zero or
    // less reads as now.
    const QString text = secondsLeft > 0
            ? tr("%1: AOS in %2.").arg(satellite, SatelliteReadout::countdown(secondsLeft / 86400.0))
            : tr("%1 rises: AOS now.").arg(satellite);
    if (m_hooks.sound)
        m_hooks.sound();
    if (m_hooks.alert)
        m_hooks.alert(window->window());
    if (m_hooks.notify)
        m_hooks.notify(text);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSystemTrayIcon;
class QWidget;

// How an AOS is announced: a sound, the window's alert (the taskbar entry flashes, or the window
// is raised, as the desktop does it), and a desktop notification where there is one. No sound
// library is needed for one sound: the system's beep works without a network, a notification
// service or audio set up for Qt Multimedia, and on every platform Qt runs. Tests put their own
// hooks in.
class AosAnnouncer : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void()> sound;
        std::function<void(QWidget *window)> alert;
        std::function<void(const QString &text)> notify;
    };

    // Announces in `window`'s name.
    explicit AosAnnouncer(QWidget *window);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void announce(const QString &satellite, int secondsLeft);

private:
    void notify(const QString &text);

    QWidget *window;
    Hooks m_hooks;
    QSystemTrayIcon *tray = nullptr; // made for the first notification
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

// The chosen pass's AOS, announced: once at the time set before it, once at AOS itself. Looks
// every second while a pass is chosen and the announcement is wanted, by the clock it is given
// (which tests and the rehearsal replace); silent otherwise. What to do about it (a sound, the
// window's alert) is the window's.
class AosAnnouncement : public QObject
{
    Q_OBJECT

public:
    explicit AosAnnouncement(std::function<double()> julianDateNow, QObject *parent = nullptr);

    // As kept from the last run.
    bool enabled() const { return on; }
    int leadSeconds() const { return lead; }
    // Kept for the next run, and said.
    void set(bool enabled, int leadSeconds);
    // The pass to announce (none: nothing to announce), of the satellite `name`; another pass
    // is announced afresh.
    void setPass(std::optional<double> aosJd, double losJd, const QString &name);

signals:
    void message(QString text);
    // `secondsLeft` to AOS; 0: now.
    void coming(QString satellite, int secondsLeft);

private:
    void look();
    void keepLooking();

    std::function<double()> clock;
    QTimer timer;
    bool on = true;
    int lead = 120;
    std::optional<double> aos;
    double los = 0;
    QString satellite;
    bool leadSaid = false;
    bool riseSaid = false;
};

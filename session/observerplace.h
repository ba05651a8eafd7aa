// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "observer.h"

#include <QString>

#include <optional>

// The operator's place and where it comes from. What the operator gave (--observer,
// --locator, the window's field, or the place he gave last time) is his word and stays in
// force; the radio's GPS replaces it only when he chose "from the radio's GPS", or gave no
// place at all, and only with a real fix. Kept between runs in the application's settings.
class ObserverPlace
{
public:
    enum class Source { None, Operator, Gps };
    // What became of a GPS fix.
    enum class GpsOutcome {
        Used,
        UsedFarFromYours, // in force, though far from the place the operator gave
        Kept, // the operator's place stays: he did not choose the GPS
        NoFix, // 0 N 0 E, or out of range: a receiver without a fix, not a place
    };

    // A GPS place this far from the operator's is said before it is used.
    static constexpr double kFarKm = 50;

    // The place and the choice kept from the last run; false, with the reason, when the kept
    // place no longer reads.
    bool load(QString *why);
    // "LAT,LON[,ALT]" or a Maidenhead locator: the operator's word, kept. Taken even when it
    // cannot be kept (a full disk, a settings file that cannot be written): `*notKept` then
    // says so.
    bool set(const QString &text, QString *why, QString *notKept = nullptr);
    GpsOutcome takeGps(double latitudeDeg, double longitudeDeg, double altitudeM);
    void setPreferGps(bool on);
    bool prefersGps() const { return preferGps; }

    const std::optional<Observer> &place() const { return current; }
    QString text() const { return currentText; }
    Source source() const { return currentSource; }
    // From the operator's place to the GPS fix last used, km (0 without either).
    double gpsDistanceKm() const { return distanceKm; }

private:
    std::optional<Observer> current;
    QString currentText;
    Source currentSource = Source::None;
    std::optional<Observer> yours; // the operator's, also while the GPS is in force
    bool preferGps = false;
    double distanceKm = 0;
};

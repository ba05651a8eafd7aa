// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitereadout.h"

#include "doppler.h"
#include "tlestore.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSecondsPerDay = 86400;
// Julian days begin at noon, so the Unix epoch, a midnight, falls on a half: JD 2440588.0 is
// 1970-01-01 12:00 UTC.
constexpr double kUnixEpochJd = 2440587.5;
constexpr double kMsPerDay = 86'400'000.0;

// Only the plus is added by hand, since a negative number brings its own minus: 3400 Hz gives
// "+3.40 kHz", -3400 Hz "-3.40 kHz".
QString kilohertz(double hz)
{
    return QStringLiteral("%1%2 kHz")
            .arg(hz >= 0 ? QStringLiteral("+") : QString())
            .arg(hz / 1000, 0, 'f', 2);
}
} // namespace

QDateTime SatelliteReadout::dateTimeOf(double jd)
{
    // Rounded, not cut: a Julian date in a double is rarely exact to the millisecond, and cutting
    // could show 12:40:40.999 for 12:40:41.
    return QDateTime::fromMSecsSinceEpoch(std::llround((jd - kUnixEpochJd) * kMsPerDay), Qt::UTC);
}

QString SatelliteReadout::csvTime(double jd)
{
    return dateTimeOf(jd).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString SatelliteReadout::timeOfDay(double jd, bool utc, bool seconds)
{
    const QDateTime at = dateTimeOf(jd);
    // The format cuts rather than rounds, so 12:34:59 without seconds reads "12:34".
    return (utc ? at : at.toLocalTime())
            .toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

QString SatelliteReadout::countdown(double days)
{
    // Rounding to whole seconds comes before the choice of format, so 3599.6 s becomes 3600 and
    // reads "1:00:00", not "60:00". A moment already past counts as 0 and reads "0:00".
    const qint64 seconds = std::max<qint64>(0, std::llround(days * kSecondsPerDay));
    const QChar zero = QLatin1Char('0');
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
                .arg(seconds / 3600)
                .arg(seconds / 60 % 60, 2, 10, zero)
                .arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
}

QString SatelliteReadout::pass(const QString &name, const std::optional<PassFinder::Pass> &pass,
                               double nowJd)
{
    if (!pass)
        return tr("%1: no pass in the next 24 hours").arg(name);
    // A pass whose AOS is now or earlier is taken as under way, so the countdown turns to its LOS.
    if (pass->aosJd <= nowJd)
        return tr("%1: LOS in %2, culminates at %3°")
                .arg(name, countdown(pass->losJd - nowJd))
                .arg(pass->maxElevationDeg, 0, 'f', 0);
    return tr("%1: AOS in %2, culminates at %3°")
            .arg(name, countdown(pass->aosJd - nowJd))
            .arg(pass->maxElevationDeg, 0, 'f', 0);
}

QString SatelliteReadout::look(const Observer::Look &look)
{
    return tr("Azimuth %1°, elevation %2°")
            .arg(look.azimuthDeg, 0, 'f', 0)
            .arg(look.elevationDeg, 0, 'f', 0);
}

QString SatelliteReadout::doppler(const Transponder &t, double rangeRateKmS)
{
    // The edges are converted before they are added: two of 1.27 GHz sum to 2.54e9, more than a
    // 32-bit int holds.
    const double down = (double(t.downlinkLowHz) + double(t.downlinkHighHz)) / 2;
    const double up = (double(t.uplinkLowHz) + double(t.uplinkHighHz)) / 2;
    return tr("downlink %1, uplink %2")
            .arg(kilohertz(Doppler::downlink(down, rangeRateKmS) - down),
                 kilohertz(Doppler::uplink(up, rangeRateKmS) - up));
}

QString SatelliteReadout::elementAge(double days)
{
    return days > TleStore::kStaleDays ? tr("%1 days old: press Update TLEs").arg(days, 0, 'f', 1)
                                       : tr("%1 days old").arg(days, 0, 'f', 1);
}

QString SatelliteReadout::catalogueAge(const SatelliteCatalogue &catalogue)
{
    const CatalogueSatellite *checked = nullptr; // the entry checked last by hand
    QString updated; // the last update from SatNOGS DB
    for (const CatalogueSatellite &satellite : catalogue.satellites()) {
        // Entries from an update count for the second date alone, so they cannot pass for ones
        // checked by hand. Dates are compared as text, which puts them in order of time when the
        // year comes first; an empty one sorts before all others.
        if (satellite.source.startsWith(QLatin1String("SatNOGS DB")))
            updated = std::max(updated, satellite.checked);
        else if (!satellite.checked.isEmpty() && (!checked || satellite.checked > checked->checked))
            checked = &satellite;
    }
    QString text = checked ? tr("Satellites from %1, checked %2").arg(checked->source, checked->checked)
                           : tr("Satellites as listed, unchecked");
    if (!updated.isEmpty())
        text += tr("; brought up to date from SatNOGS DB %1").arg(updated);
    return text + QLatin1Char('.');
}

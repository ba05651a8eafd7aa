// SPDX-License-Identifier: GPL-3.0-or-later
#include "clockface.h"

#include "satellitereadout.h"

#include <QRegularExpression>
#include <QSettings>

#include <cstdlib>
#include <optional>

namespace {
const QString kUtcKey = QStringLiteral("display/utc");
std::optional<bool> chosen; // read once from the settings

QString formatted(const QDateTime &at, bool seconds)
{
    // Prints the time in the zone `at` already carries; callers convert it first.
    return at.toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}
} // namespace

bool ClockFace::utc()
{
    // Loaded at the first call and not at program start, since QSettings may need the
    // application's names set before it finds its place.
    if (!chosen)
        chosen = QSettings().value(kUtcKey, true).toBool();
    return *chosen;
}

void ClockFace::setUtc(bool utc)
{
    // Updates the cached choice along with the kept one, as utc() does not read the settings
    // again.
    chosen = utc;
    QSettings().setValue(kUtcKey, utc);
}

QString ClockFace::localZone(const QDateTime &at)
{
    const QDateTime local = at.toLocalTime();
    // Windows names its zones in words ("W. Europe Standard Time"): the offset says more.
    static const QRegularExpression abbreviation(QStringLiteral("^[A-Z]{2,5}$"));
    // Names that are not two to five capitals, such as "+03", fail the pattern and fall through to
    // the offset.
    const QString name = local.timeZoneAbbreviation();
    if (abbreviation.match(name).hasMatch())
        return name;
    // In minutes east of UTC. Hours and minutes are taken from the absolute value and the sign is
    // written apart: 19800 s is 330 minutes and gives "UTC+5:30", -12600 s gives "UTC-3:30". Whole
    // hours leave the minutes out, as in "UTC+3".
    const int offset = local.offsetFromUtc() / 60;
    const int hours = std::abs(offset) / 60;
    const int minutes = std::abs(offset) % 60;
    return QStringLiteral("UTC%1%2%3")
            .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            .arg(hours)
            .arg(minutes ? QStringLiteral(":%1").arg(minutes, 2, 10, QLatin1Char('0')) : QString());
}

QString ClockFace::zone(const QDateTime &at)
{
    // The local name depends on `at`, because summer time can change it between two dates.
    return utc() ? QStringLiteral("UTC") : localZone(at);
}

QString ClockFace::time(const QDateTime &at, bool seconds)
{
    const QDateTime shown = utc() ? at.toUTC() : at.toLocalTime();
    return formatted(shown, seconds) + QLatin1Char(' ') + zone(at);
}

QString ClockFace::time(double jd, bool seconds)
{
    return time(SatelliteReadout::dateTimeOf(jd), seconds);
}

QString ClockFace::bothTimes(const QDateTime &at)
{
    const QString utcText = formatted(at.toUTC(), true) + QStringLiteral(" UTC");
    // Both tests are needed: a zone at offset 0 with another name, such as GMT, still gets both
    // times shown.
    if (at.toLocalTime().offsetFromUtc() == 0 && localZone(at) == QLatin1String("UTC"))
        return utcText;
    const QString localText = formatted(at.toLocalTime(), true) + QLatin1Char(' ') + localZone(at);
    return utc() ? utcText + QStringLiteral(" · ") + localText
                 : localText + QStringLiteral(" · ") + utcText;
}

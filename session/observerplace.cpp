// SPDX-License-Identifier: GPL-3.0-or-later
#include "observerplace.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <cmath>

namespace {
const QString kPlaceKey = QStringLiteral("observer/place");
const QString kGpsKey = QStringLiteral("observer/fromGps");

QString tr(const char *text)
{
    return QCoreApplication::translate("SatellitePanel", text);
}

// Great-circle distance on a sphere of the Earth's mean radius: enough to tell 1 km from 50.
double distanceKm(const Observer &a, const Observer &b)
{
    constexpr double kEarthKm = 6371.0;
    constexpr double kRad = 3.14159265358979323846 / 180.0; // M_PI is POSIX's, not C++'s
    const double dLat = (b.latitudeDeg() - a.latitudeDeg()) * kRad;
    const double dLon = (b.longitudeDeg() - a.longitudeDeg()) * kRad;
    const double h = std::pow(std::sin(dLat / 2), 2)
            + std::cos(a.latitudeDeg() * kRad) * std::cos(b.latitudeDeg() * kRad)
                    * std::pow(std::sin(dLon / 2), 2);
    return 2 * kEarthKm * std::asin(std::min(1.0, std::sqrt(h)));
}

// "LAT,LON[,ALT]" with commas, spaces or both between the numbers, or a Maidenhead locator.
// A text that looks like neither is told so, not called a wrong locator.
std::optional<Observer> parse(const QString &text, QString *why)
{
    static const QRegularExpression separators(QStringLiteral("\\s*,\\s*|\\s+"));
    // Two letters and a digit, then letters and digits: what a locator, right or wrong, is.
    static const QRegularExpression locatorLike(QStringLiteral("^[A-Za-z]{2}[0-9][A-Za-z0-9]*$"));
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]"));
    std::string reason;
    if (locatorLike.match(text).hasMatch()) {
        const auto place = Observer::fromLocator(text.toStdString(), &reason);
        if (!place)
            *why = tr("Locator %1: %2").arg(text, QString::fromStdString(reason));
        return place;
    }
    const QStringList fields = text.split(separators);
    bool ok = number.match(text).hasMatch() && (fields.size() == 2 || fields.size() == 3);
    double values[3] = {0, 0, 0};
    for (int i = 0; ok && i < fields.size(); ++i)
        values[i] = fields.at(i).toDouble(&ok);
    const auto place = ok ? Observer::fromCoordinates(values[0], values[1], values[2], &reason)
                          : std::nullopt;
    if (!place)
        *why = tr("Observer %1: %2")
                       .arg(text, ok ? QString::fromStdString(reason)
                                     : tr("give a locator (such as JO62qm) or latitude, "
                                          "longitude[, altitude m]"));
    return place;
}
} // namespace

bool ObserverPlace::load(QString *why)
{
    QSettings settings;
    preferGps = settings.value(kGpsKey, false).toBool();
    const QString saved = settings.value(kPlaceKey).toString();
    if (saved.isEmpty())
        return true;
    const auto place = parse(saved, why);
    if (!place)
        return false;
    current = yours = place;
    currentText = saved;
    currentSource = Source::Operator;
    return true;
}

bool ObserverPlace::set(const QString &text, QString *why, QString *notKept)
{
    const auto place = parse(text.trimmed(), why);
    if (!place)
        return false;
    current = yours = place;
    currentText = text.trimmed();
    currentSource = Source::Operator;
    QSettings settings;
    settings.setValue(kPlaceKey, currentText);
    settings.sync();
    if (settings.status() != QSettings::NoError && notKept)
        *notKept = tr("Your place is used, but could not be kept for the next run: %1 cannot "
                      "be written.")
                           .arg(settings.fileName());
    return true;
}

ObserverPlace::GpsOutcome ObserverPlace::takeGps(double latitudeDeg, double longitudeDeg,
                                                 double altitudeM)
{
    // A receiver without a fix reports zeros; nobody operates from that point in the Gulf of
    // Guinea closely enough to miss it.
    constexpr double kNoFixDeg = 1e-6;
    if (std::fabs(latitudeDeg) < kNoFixDeg && std::fabs(longitudeDeg) < kNoFixDeg)
        return GpsOutcome::NoFix;
    const auto place = Observer::fromCoordinates(latitudeDeg, longitudeDeg, altitudeM);
    if (!place)
        return GpsOutcome::NoFix;
    if (yours && !preferGps)
        return GpsOutcome::Kept;
    current = place;
    currentSource = Source::Gps;
    currentText = QStringLiteral("%1,%2,%3")
                          .arg(latitudeDeg, 0, 'f', 5)
                          .arg(longitudeDeg, 0, 'f', 5)
                          .arg(altitudeM, 0, 'f', 0);
    distanceKm = yours ? ::distanceKm(*yours, *place) : 0;
    return distanceKm > kFarKm ? GpsOutcome::UsedFarFromYours : GpsOutcome::Used;
}

// Switched off, the operator's own place is in force again.
void ObserverPlace::setPreferGps(bool on)
{
    preferGps = on;
    QSettings().setValue(kGpsKey, on);
    if (!on && yours && currentSource == Source::Gps) {
        current = yours;
        currentText = QSettings().value(kPlaceKey).toString();
        currentSource = Source::Operator;
    }
}

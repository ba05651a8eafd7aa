// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitesky.h"

#include "satellitecatalogue.h"
#include "tle.h"

#include <QStringList>

#include <cmath>

namespace {
constexpr double kLightKmS = 299792.458;
} // namespace

std::unique_ptr<SatelliteSky> SatelliteSky::create(const QString &tleText,
                                                   const QString &satellite,
                                                   const QString &observerText,
                                                   const QString &transponderText, QString *why)
{
    const TleFile sets = TleFile::parse(tleText.toStdString());
    if (!sets.ok()) {
        *why = QString::fromStdString(sets.error.text());
        return nullptr;
    }
    std::string reason;
    const Tle *tle = sets.find(satellite.toStdString(), &reason);
    if (!tle) {
        *why = QString::fromStdString(reason);
        return nullptr;
    }
    const QStringList place = observerText.split(QLatin1Char(','));
    std::optional<Observer> observer;
    if (place.size() == 2)
        observer = Observer::fromCoordinates(place.at(0).toDouble(), place.at(1).toDouble(), 0,
                                             &reason);
    if (!observer) {
        *why = QStringLiteral("--observer needs LAT,LON");
        return nullptr;
    }
    const QStringList edges = transponderText.split(QLatin1Char(','));
    Transponder transponder;
    if (edges.size() != 5
        || (edges.at(4) != QLatin1String("inv") && edges.at(4) != QLatin1String("noninv"))) {
        *why = QStringLiteral("--transponder needs DL,DH,UL,UH,inv|noninv");
        return nullptr;
    }
    transponder.downlinkLowHz = edges.at(0).toLongLong();
    transponder.downlinkHighHz = edges.at(1).toLongLong();
    transponder.uplinkLowHz = edges.at(2).toLongLong();
    transponder.uplinkHighHz = edges.at(3).toLongLong();
    transponder.inverting = edges.at(4) == QLatin1String("inv");
    return std::unique_ptr<SatelliteSky>(new SatelliteSky(*tle, *observer, transponder));
}

SatelliteSky::SatelliteSky(const Tle &tle, const Observer &observer,
                           const Transponder &transponder)
    : orbit(tle)
    , observer(observer)
    , transponder(transponder)
    , stationHz((double(transponder.downlinkLowHz) + double(transponder.downlinkHighHz)) / 2)
{ }

double SatelliteSky::rangeRateKmS(double jd) const
{
    return observer.look(orbit.at(jd, 0), jd, 0).rangeRateKmS;
}

// A signal from a source that recedes at v arrives lower by the factor 1 / (1 + v/c); a
// receiver that recedes at v hears a signal lower by (1 - v/c).
int SatelliteSky::dialFor(double jd, int stepHz) const
{
    return int(std::lround(heardStation(jd) / stepHz)) * stepHz;
}

double SatelliteSky::heardStation(double jd) const
{
    return heardFrom(stationHz, jd);
}

double SatelliteSky::sentAt(double dialHz, double jd) const
{
    return dialHz * (1 + rangeRateKmS(jd) / kLightKmS);
}

double SatelliteSky::heardFrom(double sentHz, double jd) const
{
    return sentHz / (1 + rangeRateKmS(jd) / kLightKmS);
}

double SatelliteSky::atSatellite(double uplinkHz, double jd) const
{
    return uplinkHz * (1 - rangeRateKmS(jd) / kLightKmS);
}

double SatelliteSky::heardAt(double uplinkHz, double jd) const
{
    const double received = atSatellite(uplinkHz, jd);
    double sent;
    if (transponder.downlinkLowHz == transponder.downlinkHighHz)
        sent = double(transponder.downlinkLowHz); // a repeater: its channel, whatever it hears
    else if (transponder.inverting)
        sent = double(transponder.downlinkHighHz) - (received - double(transponder.uplinkLowHz));
    else
        sent = double(transponder.downlinkLowHz) + (received - double(transponder.uplinkLowHz));
    return sent / (1 + rangeRateKmS(jd) / kLightKmS);
}

// The satellite's first transponder in the catalogue Corvane ships, as --transponder spells it.
QString SatelliteSky::shippedTransponder(const QString &satellite)
{
    const SatelliteCatalogue catalogue = SatelliteCatalogue::shipped();
    const CatalogueSatellite *found = catalogue.find(satellite.section(QLatin1Char(' '), 0, 0));
    if (!found || found->transponders.isEmpty())
        return {};
    const ::Transponder &t = found->transponders.first();
    return QStringLiteral("%1,%2,%3,%4,%5")
            .arg(t.downlinkLowHz)
            .arg(t.downlinkHighHz)
            .arg(t.uplinkLowHz)
            .arg(t.uplinkHighHz)
            .arg(t.inverting ? QStringLiteral("inv") : QStringLiteral("noninv"));
}

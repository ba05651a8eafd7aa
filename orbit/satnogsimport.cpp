// SPDX-License-Identifier: GPL-3.0-or-later
#include "satnogsimport.h"

#include "cataloguejson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using CatalogueJson::hertz;
using CatalogueJson::lineOf;

// Builds a catalogue from SatNOGS's JSON list of transmitters. Each transmitter passes a row of
// checks, becomes one transponder, and is tested by SatelliteCatalogue::unworkable before it joins
// the satellite with its number or starts a new one. A transmitter that fails is skipped with a
// reason in `rejected`, which must point to a list, and the rest go on. `names` supplies the
// satellites' names, and `known`, which may be null, fills in missing tones.
SatelliteCatalogue SatnogsImport::transmitters(const QByteArray &json,
                                               const QHash<int, QString> &names,
                                               QStringList *rejected,
                                               const SatelliteCatalogue *known)
{
    QList<CatalogueSatellite> found;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        rejected->append(error.error != QJsonParseError::NoError
                                 ? QStringLiteral("line %1: %2")
                                           .arg(lineOf(json, error.offset))
                                           .arg(error.errorString())
                                 : QStringLiteral("not a list of transmitters"));
        return {};
    }
    // Two or three digits, at most one decimal, then Hz in any case: "67.0 Hz" gives 67.0. In "435
    // MHz" the M stands between the number and Hz, so a frequency in megahertz is not taken for a
    // tone. Being static, the pattern is built once.
    static const QRegularExpression toneInText(QStringLiteral("(\\d{2,3}(?:\\.\\d)?)\\s*Hz"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (const QJsonValue &value : document.array()) {
        const QJsonObject o = value.toObject();
        const int number = o.value(QLatin1String("norad_cat_id")).toInt(0);
        // The description alone may be empty or shared by several transmitters, so the number and
        // uuid go into each reason as well.
        const QString what = QStringLiteral("%1 (NORAD %2, %3)")
                                     .arg(o.value(QLatin1String("description")).toString(),
                                          QString::number(number),
                                          o.value(QLatin1String("uuid")).toString());
        const auto reject = [&](const QString &why) { rejected->append(what + QStringLiteral(": ") + why); };
        if (number <= 0) {
            reject(QStringLiteral("no catalogue number"));
            continue;
        }
        // Both fields must agree, and a missing one counts as not active.
        if (!o.value(QLatin1String("alive")).toBool(false)
            || o.value(QLatin1String("status")).toString() != QLatin1String("active")) {
            reject(QStringLiteral("not active"));
            continue;
        }
        const QString type = o.value(QLatin1String("type")).toString();
        const QString mode = o.value(QLatin1String("mode")).toString().toUpper();
        Transponder t;
        t.name = o.value(QLatin1String("description")).toString().toStdString();
        const qint64 dl = hertz(o.value(QLatin1String("downlink_low")));
        const qint64 ul = hertz(o.value(QLatin1String("uplink_low")));
        // Both directions are needed, so a beacon or telemetry transmitter with no uplink ends
        // here.
        if (dl <= 0 || ul <= 0) {
            reject(QStringLiteral("no uplink or no downlink: nothing to work"));
            continue;
        }
        // A value such as 145950 is probably kilohertz; it is refused rather than scaled by a
        // guess.
        if (dl < 1'000'000 || ul < 1'000'000) {
            reject(QStringLiteral("a frequency below 1 MHz: not in hertz?"));
            continue;
        }
        if (type == QLatin1String("Transponder")) {
            const qint64 dh = hertz(o.value(QLatin1String("downlink_high")));
            const qint64 uh = hertz(o.value(QLatin1String("uplink_high")));
            // The invert flag must be present as a real boolean: a default would put the uplink on
            // the wrong sideband and run the tuning the wrong way for half of the cases.
            const QJsonValue invert = o.value(QLatin1String("invert"));
            if (dh <= 0 || uh <= 0 || !invert.isBool()) {
                reject(QStringLiteral("a transponder without both passbands' edges, or without "
                                      "saying whether it inverts"));
                continue;
            }
            t.downlinkLowHz = dl;
            t.downlinkHighHz = dh;
            t.uplinkLowHz = ul;
            t.uplinkHighHz = uh;
            t.inverting = invert.toBool() && !t.isChannel();
            t.downlinkMode = Transponder::Mode::Usb;
            // An inverting transponder mirrors the spectrum, so an LSB signal sent up comes down
            // as USB. The downlink is USB in both cases.
            t.uplinkMode = t.inverting ? Transponder::Mode::Lsb : Transponder::Mode::Usb;
        } else if (type == QLatin1String("Transceiver") && mode.startsWith(QLatin1String("FM"))) {
            t.downlinkLowHz = t.downlinkHighHz = dl;
            t.uplinkLowHz = t.uplinkHighHz = ul;
            t.downlinkMode = t.uplinkMode = Transponder::Mode::Fm;
            const QRegularExpressionMatch tone = toneInText.match(
                    o.value(QLatin1String("description")).toString());
            // Without a match the tone stays 0, which the search in `known` below takes as
            // missing. "67.0" becomes 670 tenths of a hertz.
            if (tone.hasMatch())
                t.toneDecihertz = int(std::lround(tone.captured(1).toDouble() * 10));
        } else {
            reject(QStringLiteral("%1 %2: neither a linear transponder nor an FM repeater")
                           .arg(type, mode));
            continue;
        }
        const QString why = SatelliteCatalogue::unworkable(t);
        if (!why.isEmpty()) {
            reject(why);
            continue;
        }
        // SatNOGS's descriptions often leave the tone out; one Corvane knows for this channel is
        // kept rather than lost.
        if (t.isChannel() && t.toneDecihertz == 0 && known) {
            // The satellite is looked up by number, as its name may differ between sources.
            // Comparing the low edges is enough, since both sides are channels.
            if (const CatalogueSatellite *was = known->find(QString::number(number)))
                for (const Transponder &k : was->transponders)
                    if (k.isChannel() && k.downlinkLowHz == t.downlinkLowHz
                        && k.uplinkLowHz == t.uplinkLowHz)
                        t.toneDecihertz = k.toneDecihertz;
        }
        CatalogueSatellite imported;
        // A satellite missing from `names` is still imported, under a name made from its number,
        // such as "NORAD 12345".
        imported.name = names.value(number, QStringLiteral("NORAD %1").arg(number));
        imported.catalogNumber = number;
        imported.transponders = {t};
        imported.source = QStringLiteral("SatNOGS DB");
        // Several transmitters of one satellite: its transponders together, unless one
        // contradicts another on the same passband.
        auto same = std::find_if(found.begin(), found.end(), [number](const CatalogueSatellite &s) {
            return s.catalogNumber == number;
        });
        // The first transmitter accepted for a number creates the satellite; later ones add only
        // their transponder to it.
        if (same == found.end()) {
            found.append(imported);
            continue;
        }
        const auto contradicted = std::find_if(
                same->transponders.cbegin(), same->transponders.cend(), [&t](const Transponder &k) {
                    // Two ranges overlap when each begins no later than the other ends. The edges
                    // count, so 145.950 to 145.970 MHz overlaps 145.970 to 145.990.
                    const bool overlap = k.downlinkLowHz <= t.downlinkHighHz
                            && t.downlinkLowHz <= k.downlinkHighHz;
                    // Channels are left out of this test, as they have no sense to invert, so a
                    // repeater inside a passband is no contradiction.
                    return overlap && !k.isChannel() && !t.isChannel()
                            && k.inverting != t.inverting;
                });
        // The order of the list decides which of the two stays. The name is read from the stored
        // transponder before anything is appended, since appending could make the iterator
        // invalid.
        if (contradicted != same->transponders.cend()) {
            reject(QStringLiteral("contradicts %1 on the same passband: one inverts, the other "
                                  "not; the first is kept")
                           .arg(QString::fromStdString(contradicted->name)));
            continue;
        }
        same->transponders.append(t);
    }
    // This constructor checks nothing, but each transponder here has already passed unworkable. A
    // satellite whose transmitters were all rejected does not appear.
    return SatelliteCatalogue(found);
}

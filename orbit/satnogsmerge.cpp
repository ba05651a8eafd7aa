// SPDX-License-Identifier: GPL-3.0-or-later
#include "satnogsmerge.h"

#include "satnogsimport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

namespace {
using Status = CatalogueSatellite::Status;

// What SatNOGS DB says of one satellite.
struct Record
{
    QString name;
    Status status = Status::Unknown;
    QString updated; // YYYY-MM-DD
    QString citation;
};

// SatNOGS DB's word for a satellite: alive, dead, re-entered, future. A decay date is
// re-entry, whatever the status says.
Status statusOf(const QJsonObject &record)
{
    // A missing key reads as undefined and a JSON null as null, so both are ruled out before the
    // field counts as a decay date. The test comes first because it has to win over the status
    // word.
    if (!record.value(QLatin1String("decayed")).isNull()
        && !record.value(QLatin1String("decayed")).isUndefined())
        return Status::ReEntered;
    const QString status = record.value(QLatin1String("status")).toString();
    if (status == QLatin1String("alive"))
        return Status::Active;
    if (status == QLatin1String("dead"))
        return Status::Inactive;
    if (status == QLatin1String("re-entered"))
        return Status::ReEntered;
    // "future", an absent status and words not handled above end here. merge() then treats the
    // satellite like an "alive" one: without imported transmitters it is passed over.
    return Status::Unknown;
}

// The name operators use: the OSCAR designation among its names (RS-44 for DOSAAF-85), else
// SatNOGS DB's own.
QString nameOf(const QJsonObject &record)
{
    // The first match in the list of names wins. The word boundary keeps longer names out:
    // DOSAAF-85 does not match as AAF-85, because no boundary stands before the second A. Being
    // static, the expression is compiled once.
    static const QRegularExpression oscar(QStringLiteral("\\b([A-Z]{2,3}-\\d{1,3})\\b"));
    const QRegularExpressionMatch match
            = oscar.match(record.value(QLatin1String("names")).toString());
    return match.hasMatch() ? match.captured(1) : record.value(QLatin1String("name")).toString();
}

// Rounded to whole kilohertz for reading: 435612300 Hz becomes "435.612". Comparisons go through
// passbandsKey(), which keeps the hertz, so two bands can differ there and still read the same
// here.
QString megahertz(std::int64_t hz)
{
    return QString::number(double(hz) / 1e6, 'f', 3);
}

QString bandsOf(const QList<Transponder> &transponders)
{
    QStringList bands;
    for (const Transponder &t : transponders) {
        // Equal edges mean a single channel, written as one frequency instead of a range.
        const auto band = [](std::int64_t low, std::int64_t high) {
            return low == high ? megahertz(low)
                               : QStringLiteral("%1-%2").arg(megahertz(low), megahertz(high));
        };
        bands.append(QStringLiteral("%1 down %2, up %3%4")
                             .arg(QString::fromStdString(t.name), band(t.downlinkLowHz, t.downlinkHighHz),
                                  band(t.uplinkLowHz, t.uplinkHighHz),
                                  t.inverting ? QStringLiteral(" inverting") : QString()));
    }
    return bands.join(QStringLiteral("; "));
}

// The passbands and channels, in order, as a key that two entries share when they agree.
QString passbandsKey(const QList<Transponder> &transponders)
{
    // Only the four edges and the inverting flag go into the key. Entries that differ merely in a
    // transponder's name therefore agree.
    QStringList keys;
    for (const Transponder &t : transponders)
        keys.append(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(t.downlinkLowHz)
                            .arg(t.downlinkHighHz)
                            .arg(t.uplinkLowHz)
                            .arg(t.uplinkHighHz)
                            .arg(t.inverting));
    // Sorting makes the key independent of the order in which a source lists its transponders.
    // Text order is enough, as both sides are sorted alike.
    keys.sort();
    return keys.join(QLatin1Char('|'));
}

// Recognises merge()'s own entries by the prefix that merge() writes into `source`; the two texts
// must change together, or entries of earlier updates would count as the operator's and never be
// replaced. An empty source counts as hand-written.
bool handWritten(const CatalogueSatellite &entry)
{
    return entry.pinned || !entry.source.startsWith(QLatin1String("SatNOGS DB"));
}
} // namespace

// Starts from a copy of the operator's entries and decides once for each number that is shipped or
// imported; entries with other numbers pass through untouched. `why` is written on the two failing
// returns only, and must point to a string then.
std::optional<SatnogsMerge::Result> SatnogsMerge::merge(const SatelliteCatalogue &shipped,
                                                        const SatelliteCatalogue &operators,
                                                        const QByteArray &transmittersJson,
                                                        const QByteArray &satellitesJson,
                                                        const QString &today, QString *why)
{
    const QJsonDocument satellites = QJsonDocument::fromJson(satellitesJson);
    if (!satellites.isArray()) {
        *why = QStringLiteral("SatNOGS DB's satellites are no list of satellites");
        return std::nullopt;
    }
    QHash<int, Record> records;
    QHash<int, QString> names;
    for (const QJsonValue &value : satellites.array()) {
        const QJsonObject o = value.toObject();
        // toInt(0) gives 0 for a missing, null or non-integer number. Such records are skipped,
        // since the number is what joins them to the transmitters and catalogues.
        const int number = o.value(QLatin1String("norad_cat_id")).toInt(0);
        if (number <= 0)
            continue;
        // The first ten characters of a timestamp are its date: "2024-03-05T10:20:30Z" gives
        // "2024-03-05". When a number occurs twice, the later record replaces the earlier one here
        // and in `names` alike.
        records.insert(number, {nameOf(o), statusOf(o),
                                o.value(QLatin1String("updated")).toString().left(10),
                                o.value(QLatin1String("citation")).toString()});
        names.insert(number, nameOf(o));
    }
    Result result;
    if (!QJsonDocument::fromJson(transmittersJson).isArray()) {
        *why = QStringLiteral("SatNOGS DB's transmitters are no list of transmitters");
        return std::nullopt;
    }
    // This has to follow the loop above, which fills `names`. The shipped catalogue serves as the
    // source of missing tones.
    const SatelliteCatalogue imported
            = SatnogsImport::transmitters(transmittersJson, names, &result.rejected, &shipped);

    // The operator's file, by number, as it will be written.
    QMap<int, CatalogueSatellite> file;
    for (const CatalogueSatellite &entry : operators.satellites())
        file.insert(entry.catalogNumber, entry);
    // Shipped numbers come first, then those only the import has. A number without imported
    // transmitters is thus a shipped one, which is what lets the loop below fall back on `*base`.
    QList<int> numbers;
    for (const CatalogueSatellite &entry : shipped.satellites())
        numbers.append(entry.catalogNumber);
    for (const CatalogueSatellite &entry : imported.satellites())
        if (!numbers.contains(entry.catalogNumber))
            numbers.append(entry.catalogNumber);

    for (const int number : numbers) {
        const CatalogueSatellite *base = shipped.find(QString::number(number));
        const CatalogueSatellite *fromTransmitters = imported.find(QString::number(number));
        const auto record = records.constFind(number);
        if (!fromTransmitters && record == records.cend())
            continue; // SatNOGS DB says nothing of it
        // A record that says "alive" without a working transmitter says nothing of the
        // transponder (JO-97 is alive, its transponder off): only dead or gone is news then.
        if (!fromTransmitters
            && (record->status == Status::Active || record->status == Status::Unknown))
            continue;
        // What SatNOGS DB makes of it: its active transmitters, or the shipped ones with its
        // status when it lists none that work and says the satellite is dead or gone.
        CatalogueSatellite candidate = fromTransmitters ? *fromTransmitters : *base;
        // A shipped satellite keeps its shipped name, and the import's name is used for new ones
        // only.
        candidate.name = base ? base->name : candidate.name;
        // Transmitters without a satellite record still count as a working satellite, because the
        // import takes active ones only.
        candidate.status = record != records.cend() ? record->status : Status::Active;
        candidate.updated = record != records.cend() ? record->updated : QString();
        candidate.citation = record != records.cend() ? record->citation : QString();
        // Both forms begin with the prefix handWritten() tests, so the next update may replace
        // this entry.
        candidate.source = candidate.updated.isEmpty()
                ? QStringLiteral("SatNOGS DB")
                : QStringLiteral("SatNOGS DB, updated %1").arg(candidate.updated);
        candidate.checked = today;
        // A candidate copied from the shipped entry would bring its note and pin along. A pin left
        // set would shield the entry from later updates.
        candidate.note.clear();
        candidate.pinned = false;

        const auto mine = file.constFind(number);
        // A kept entry stays in the file whatever follows, but the comparison still runs so that a
        // disagreement is reported.
        const bool kept = mine != file.cend() && handWritten(*mine);
        if (!base) {
            if (!kept && candidate.status != Status::ReEntered) {
                // An entry from an earlier update is refreshed without being announced as new.
                if (mine == file.cend())
                    result.added.append(candidate.name);
                file.insert(number, candidate);
            }
            continue;
        }
        // The comparison is with the shipped entry, not with the operator's file, so what an
        // earlier update wrote does not sway the result. A candidate copied from `*base` has the
        // same bands and can differ in status only.
        const bool sameStatus = candidate.status == base->status;
        const bool sameBands = passbandsKey(candidate.transponders) == passbandsKey(base->transponders);
        if (sameStatus && sameBands) {
            ++result.agreeing;
            if (!kept)
                file.remove(number); // the shipped entry says it all
            continue;
        }
        QStringList theirs;
        QStringList ours;
        if (!sameStatus) {
            theirs.append(CatalogueSatellite::statusName(candidate.status));
            ours.append(CatalogueSatellite::statusName(base->status));
        }
        if (!sameBands) {
            theirs.append(bandsOf(candidate.transponders));
            ours.append(bandsOf(base->transponders));
        }
        // Dates as YYYY-MM-DD sort as text: "2024-05-02" is above "2024-04-30". Equal dates leave
        // the shipped entry in force, and so does an empty `updated`, which sorts below any date.
        const bool newer = candidate.updated > base->checked;
        const QString inForce = kept ? QStringLiteral("your own entry")
                : newer             ? QStringLiteral("SatNOGS DB's, the newer")
                                    : QStringLiteral("the shipped one, the newer");
        // All texts go into one arg() call, which fills the places in a single pass; a "%1" inside
        // a name would not be taken for a place.
        result.disagreements.append(
                QStringLiteral("%1: SatNOGS DB (updated %2) says %3; the shipped catalogue "
                               "(checked %4) says %5. In force: %6.")
                        .arg(base->name, candidate.updated.isEmpty() ? QStringLiteral("?") : candidate.updated,
                             theirs.join(QStringLiteral(", ")), base->checked,
                             ours.join(QStringLiteral(", ")), inForce));
        if (kept)
            continue;
        // Removing what an earlier update wrote lets the shipped entry stand again.
        if (newer)
            file.insert(number, candidate);
        else
            file.remove(number);
    }
    result.file = SatelliteCatalogue(file.values());
    return result;
}

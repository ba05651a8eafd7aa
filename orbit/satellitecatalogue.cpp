// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitecatalogue.h"

#include "cataloguejson.h"
#include "datafolder.h"
#include "ic705bands.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
using CatalogueJson::hertz;
using CatalogueJson::lineOf;

// Reads satellite catalogues from JSON, checks them, lays one over another and writes them back.
// The shipped catalogue and the operator's file both pass through parse, which hands each
// transponder to readTransponder and so to unworkable, the check other importers can share. Faults
// travel as text: an empty string means the transponder is good, and a reason goes into the
// caller's problem list while reading continues with the next entry. load starts from the shipped
// entries and merges the operator's over them by catalogue number.
bool receives(qint64 hz)
{
    return Ic705Bands::receives(hz);
}

bool transmits(qint64 hz)
{
    return Ic705Bands::transmits(hz);
}

// [low, high] or one channel.
bool readRange(const QJsonValue &value, std::int64_t *low, std::int64_t *high)
{
    // An array of two gives the edges of a passband; a plain number sets both edges to the same
    // value, which is how a single channel is stored.
    if (value.isArray() && value.toArray().size() == 2) {
        *low = hertz(value.toArray().at(0));
        *high = hertz(value.toArray().at(1));
    } else {
        *low = *high = hertz(value);
    }
    return *low > 0 && *high > 0;
}

// The value must be a string before modeFromName sees it, so a number or a missing key fails here
// and the caller reports it.
bool readMode(const QJsonValue &value, Transponder::Mode *mode)
{
    return value.isString() && Transponder::modeFromName(value.toString().toStdString(), mode);
}

// One transponder of the catalogue, or the reason it is none.
QString readTransponder(const QJsonObject &object, Transponder *t)
{
    // A missing name is not a fault: it becomes an empty string, and a later problem line then has
    // nothing to show in its place.
    t->name = object.value(QLatin1String("name")).toString().toStdString();
    if (!readRange(object.value(QLatin1String("downlink")), &t->downlinkLowHz, &t->downlinkHighHz)
        || !readRange(object.value(QLatin1String("uplink")), &t->uplinkLowHz, &t->uplinkHighHz))
        return QStringLiteral("downlink and uplink need whole hertz: a number, or [low, high]");
    // A channel is heard where it is sent: it has no sense to turn, and none is written out.
    t->inverting = object.value(QLatin1String("inverting")).toBool(false) && !t->isChannel();
    // A plain "mode" serves both directions and takes precedence: when it is present, downlinkMode
    // and uplinkMode are not looked at. Without it both of those are required.
    if (object.contains(QLatin1String("mode"))) {
        if (!readMode(object.value(QLatin1String("mode")), &t->downlinkMode))
            return QStringLiteral("mode must be USB, LSB, CW or FM");
        t->uplinkMode = t->downlinkMode;
    } else if (!readMode(object.value(QLatin1String("downlinkMode")), &t->downlinkMode)
               || !readMode(object.value(QLatin1String("uplinkMode")), &t->uplinkMode)) {
        return QStringLiteral("downlinkMode and uplinkMode must be USB, LSB, CW or FM");
    }
    const QJsonValue tone = object.value(QLatin1String("tone"));
    // Missing and null both mean no tone, which leaves toneDecihertz at its default.
    if (!tone.isUndefined() && !tone.isNull()) {
        if (!tone.isDouble())
            return QStringLiteral("tone must be a number of hertz");
        // Tones are kept in whole tenths of a hertz, so 88.5 becomes 885. Rounding, rather than a
        // plain cast, keeps a product that lands just under a whole number from losing a tenth.
        t->toneDecihertz = int(std::lround(tone.toDouble() * 10));
    }
    const QJsonValue data = object.value(QLatin1String("data"));
    // Unlike tone and beacon, an explicit null is refused here; only leaving the key out means
    // false.
    if (!data.isUndefined() && !data.isBool())
        return QStringLiteral("data must be true or false");
    t->dataMode = data.toBool(false);
    const QJsonValue beacon = object.value(QLatin1String("beacon"));
    if (!beacon.isUndefined() && !beacon.isNull()) {
        t->beaconHz = hertz(beacon);
        if (t->beaconHz <= 0)
            return QStringLiteral("beacon needs whole hertz");
    }
    // This check comes last because it needs the frequencies and modes filled in above; its
    // answer, empty or not, becomes the result of the whole read.
    return SatelliteCatalogue::unworkable(*t);
}

// The counterpart of readRange: equal edges are written as one number, different ones as [low,
// high]. Hertz values go out as doubles, which hold whole numbers of this size exactly.
QJsonValue rangeJson(qint64 low, qint64 high)
{
    if (low == high)
        return double(low);
    return QJsonArray {double(low), double(high)};
}

} // namespace

QString CatalogueSatellite::statusName(Status status)
{
    switch (status) {
    case Status::Active:
        return QStringLiteral("active");
    case Status::Inactive:
        return QStringLiteral("inactive");
    case Status::ReEntered:
        return QStringLiteral("re-entered");
    // Unknown leaves the switch for the return below, which also gives a string for a value
    // outside the enumeration. parse compares against these same strings, so changing one changes
    // the file format in both directions.
    case Status::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// The transponder's own fault is reported first, ahead of what the radio can do. For a passband
// only the two edges are tested against the radio's ranges, not the frequencies between them.
QString SatelliteCatalogue::unworkable(const Transponder &t)
{
    const std::string fault = t.fault();
    if (!fault.empty())
        return QString::fromStdString(fault);
    if (!receives(t.downlinkLowHz) || !receives(t.downlinkHighHz))
        return QStringLiteral("the IC705 cannot receive the downlink");
    if (!transmits(t.uplinkLowHz) || !transmits(t.uplinkHighHz))
        return QStringLiteral("the IC705 cannot transmit on the uplink");
    return {};
}

// `problems` is written to without a test, so it must point to a list. Text that is not JSON, or
// has no "satellites" array, gives an empty catalogue and one problem; a fault in a single
// satellite costs that satellite alone.
SatelliteCatalogue SatelliteCatalogue::parse(const QByteArray &json, const QString &source,
                                             QStringList *problems)
{
    SatelliteCatalogue catalogue;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        problems->append(QStringLiteral("%1, line %2: %3")
                                 .arg(source)
                                 .arg(lineOf(json, error.offset))
                                 .arg(error.errorString()));
        return catalogue;
    }
    const QJsonValue list = document.object().value(QLatin1String("satellites"));
    if (!list.isArray()) {
        problems->append(QStringLiteral("%1: no \"satellites\" list").arg(source));
        return catalogue;
    }
    int index = 0;
    for (const QJsonValue &value : list.toArray()) {
        // Counted before any check, so the number in a label is the entry's place in the file,
        // starting at 1, even after earlier entries were left out.
        ++index;
        const QJsonObject object = value.toObject();
        CatalogueSatellite satellite;
        satellite.name = object.value(QLatin1String("name")).toString();
        // toInt gives 0 for a missing key, and also for a number written as a string, so both are
        // caught by the check for a positive number below.
        satellite.catalogNumber = object.value(QLatin1String("catalogNumber")).toInt(0);
        const QString label = satellite.name.isEmpty()
                ? QStringLiteral("%1, satellite %2").arg(source).arg(index)
                : QStringLiteral("%1, %2").arg(source, satellite.name);
        if (satellite.name.isEmpty() || satellite.catalogNumber <= 0) {
            problems->append(label + QStringLiteral(": needs a name and a catalogNumber"));
            continue;
        }
        // A file may leave the status out, and the satellite then counts as active; toJson relies
        // on this when it omits that status.
        const QString status = object.value(QLatin1String("status")).toString(QStringLiteral("active"));
        bool known = false;
        // The text is matched against statusName for each status, Unknown included, so "unknown"
        // is a valid word while a misspelt one is a problem.
        for (const auto one : {CatalogueSatellite::Status::Active, CatalogueSatellite::Status::Inactive,
                               CatalogueSatellite::Status::ReEntered,
                               CatalogueSatellite::Status::Unknown}) {
            if (status == CatalogueSatellite::statusName(one)) {
                satellite.status = one;
                known = true;
            }
        }
        if (!known) {
            problems->append(label
                             + QStringLiteral(": status must be active, inactive, re-entered or "
                                              "unknown"));
            continue;
        }
        satellite.source = object.value(QLatin1String("source")).toString();
        satellite.checked = object.value(QLatin1String("checked")).toString();
        satellite.note = object.value(QLatin1String("note")).toString();
        satellite.updated = object.value(QLatin1String("updated")).toString();
        satellite.citation = object.value(QLatin1String("citation")).toString();
        satellite.pinned = object.value(QLatin1String("pinned")).toBool(false);
        // An empty date is allowed and means not yet checked; a date that does not exist, such as
        // 2024-02-30, is refused together with its satellite.
        if (!satellite.checked.isEmpty()
            && !QDate::fromString(satellite.checked, Qt::ISODate).isValid()) {
            problems->append(label + QStringLiteral(": checked must be a date, YYYY-MM-DD"));
            continue;
        }
        // A faulty transponder is left out and reported by itself. With three listed and one at
        // fault the satellite is kept with two; it is dropped below when none remains.
        for (const QJsonValue &entry : object.value(QLatin1String("transponders")).toArray()) {
            Transponder transponder;
            const QString why = readTransponder(entry.toObject(), &transponder);
            if (why.isEmpty())
                satellite.transponders.append(transponder);
            else
                problems->append(QStringLiteral("%1, %2: %3")
                                         .arg(label, QString::fromStdString(transponder.name),
                                              why));
        }
        if (satellite.transponders.isEmpty()) {
            problems->append(label + QStringLiteral(": no transponder an IC705 can work"));
            continue;
        }
        catalogue.entries.append(satellite);
    }
    // One number listed twice is a mistake in the file, and which entry is right nobody can
    // tell: neither is used (the shipped entry, if there is one, stays in force), and both
    // are named.
    QMap<int, QStringList> named; // in order, so that the problems are
    // Only entries that passed the checks above are counted. If one of two entries with the same
    // number was already refused, the other stands alone and is used.
    for (const CatalogueSatellite &satellite : catalogue.entries)
        named[satellite.catalogNumber].append(satellite.name);
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        problems->append(QStringLiteral("%1: catalogue number %2 is listed %3 times (%4): none of "
                                        "them is used")
                                 .arg(source)
                                 .arg(it.key())
                                 .arg(it.value().size())
                                 .arg(it.value().join(QStringLiteral(", "))));
        const int number = it.key();
        // remove_if moves the kept entries forward in their order and erase cuts off the rest.
        // `named` is a separate map, so its loop is not disturbed by changing the entries.
        catalogue.entries.erase(std::remove_if(catalogue.entries.begin(), catalogue.entries.end(),
                                               [number](const CatalogueSatellite &satellite) {
                                                   return satellite.catalogNumber == number;
                                               }),
                                catalogue.entries.end());
    }
    return catalogue;
}

// The shipped catalogue is a resource of a static library: registered by hand.
static void registerShippedCatalogue()
{
    // The macro declares a function of its own, so Qt needs it used outside any namespace; that is
    // why the function around it stands after the unnamed namespace has closed.
    Q_INIT_RESOURCE(satellites);
}

// Problems in the shipped catalogue go into a local list and are dropped. If the resource cannot
// be opened the result is an empty catalogue, not an error.
SatelliteCatalogue SatelliteCatalogue::shipped()
{
    registerShippedCatalogue();
    QFile file(QStringLiteral(":/corvane/satellites.json"));
    QStringList problems;
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll(), QStringLiteral("the shipped catalogue"), &problems);
}

QString SatelliteCatalogue::userFile()
{
    return DataFolder::filePath(QStringLiteral("satellites.json"));
}

// The operator's file can only add to or replace what is shipped: if it is missing, unreadable,
// too large or malformed, the shipped catalogue is returned. A missing file is normal and adds no
// problem, while the other cases do.
SatelliteCatalogue SatelliteCatalogue::load(const QString &userFile, QStringList *problems)
{
    SatelliteCatalogue catalogue = shipped();
    QFile file(userFile);
    if (!file.exists())
        return catalogue;
    if (!file.open(QIODevice::ReadOnly)) {
        problems->append(QStringLiteral("%1: %2").arg(userFile, file.errorString()));
        return catalogue;
    }
    // As for element sets: a catalogue is some kilobytes, and anything this large is another
    // file, not read into memory whole.
    constexpr qint64 kLargest = 16 * 1024 * 1024;
    // The size is tested before readAll; a file of exactly 16777216 bytes still passes.
    if (file.size() > kLargest) {
        problems->append(QStringLiteral("%1: too large for a satellite catalogue").arg(userFile));
        return catalogue;
    }
    catalogue.merge(parse(file.readAll(), userFile, problems));
    return catalogue;
}

void SatelliteCatalogue::merge(const SatelliteCatalogue &other)
{
    for (const CatalogueSatellite &satellite : other.entries) {
        auto same = std::find_if(entries.begin(), entries.end(), [&](const CatalogueSatellite &s) {
            return s.catalogNumber == satellite.catalogNumber;
        });
        // The whole entry is replaced, not field by field, so an operator's entry must list all
        // the transponders he wants to keep. It takes the old entry's place in the list, and new
        // ones go to the end.
        if (same != entries.end())
            *same = satellite;
        else
            entries.append(satellite);
    }
}

// The pointer leads into `entries`, so it must not be kept once the catalogue is merged into,
// replaced or destroyed. Text that reads as a number is still compared with the names too, and the
// first entry in list order that matches either way is returned.
const CatalogueSatellite *SatelliteCatalogue::find(const QString &nameOrNumber) const
{
    bool isNumber = false;
    const int number = nameOrNumber.toInt(&isNumber);
    for (const CatalogueSatellite &satellite : entries) {
        if ((isNumber && satellite.catalogNumber == number)
            || satellite.name.compare(nameOrNumber.trimmed(), Qt::CaseInsensitive) == 0)
            return &satellite;
    }
    return nullptr;
}

// Values equal to what parse assumes for a missing key are left out, so the text stays short and
// still reads back to the same entry.
QByteArray SatelliteCatalogue::toJson() const
{
    QJsonArray list;
    for (const CatalogueSatellite &satellite : entries) {
        QJsonArray transponders;
        for (const Transponder &t : satellite.transponders) {
            QJsonObject object {{QStringLiteral("name"), QString::fromStdString(t.name)},
                                {QStringLiteral("downlink"), rangeJson(t.downlinkLowHz, t.downlinkHighHz)},
                                {QStringLiteral("uplink"), rangeJson(t.uplinkLowHz, t.uplinkHighHz)}};
            // One mode for a channel that keeps it both ways; a channel heard in one mode and
            // worked in another keeps both, as a passband does.
            if (t.isChannel() && t.downlinkMode == t.uplinkMode) {
                object.insert(QStringLiteral("mode"), QString::fromLatin1(Transponder::modeName(t.downlinkMode)));
            } else {
                if (!t.isChannel())
                    object.insert(QStringLiteral("inverting"), t.inverting);
                object.insert(QStringLiteral("downlinkMode"), QString::fromLatin1(Transponder::modeName(t.downlinkMode)));
                object.insert(QStringLiteral("uplinkMode"), QString::fromLatin1(Transponder::modeName(t.uplinkMode)));
            }
            // Tenths of a hertz go back to hertz: 885 is written as 88.5, which readTransponder
            // turns into 885 again. Zero means no tone and is not written.
            if (t.toneDecihertz != 0)
                object.insert(QStringLiteral("tone"), t.toneDecihertz / 10.0);
            if (t.beaconHz != 0)
                object.insert(QStringLiteral("beacon"), double(t.beaconHz));
            if (t.dataMode)
                object.insert(QStringLiteral("data"), true);
            transponders.append(object);
        }
        // The entry takes the transponder array as it is now, so the loop above has to be finished
        // first.
        QJsonObject entry {{QStringLiteral("name"), satellite.name},
                           {QStringLiteral("catalogNumber"), satellite.catalogNumber},
                           {QStringLiteral("transponders"), transponders}};
        if (satellite.status != CatalogueSatellite::Status::Active)
            entry.insert(QStringLiteral("status"), CatalogueSatellite::statusName(satellite.status));
        if (!satellite.source.isEmpty())
            entry.insert(QStringLiteral("source"), satellite.source);
        if (!satellite.checked.isEmpty())
            entry.insert(QStringLiteral("checked"), satellite.checked);
        if (!satellite.note.isEmpty())
            entry.insert(QStringLiteral("note"), satellite.note);
        if (!satellite.updated.isEmpty())
            entry.insert(QStringLiteral("updated"), satellite.updated);
        if (!satellite.citation.isEmpty())
            entry.insert(QStringLiteral("citation"), satellite.citation);
        if (satellite.pinned)
            entry.insert(QStringLiteral("pinned"), true);
        list.append(entry);
    }
    return QJsonDocument(QJsonObject {{QStringLiteral("satellites"), list}}).toJson();
}

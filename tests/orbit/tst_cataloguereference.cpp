// SPDX-License-Identifier: GPL-3.0-or-later
#include "satellitecatalogue.h"

#include <QtTest>

#include <cmath>

// Every satellite Corvane ships, checked against the field's own lists as published on a known
// day (JE9PEL's frequency list, SatNOGS DB's records): it is still in the sky, its status is the
// lists', and each transponder's passbands are a row of JE9PEL's, to the kilohertz.
class TestCatalogueReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTransponderIsListed_data();
    void everyTransponderIsListed();
    void noReenteredSatelliteIsShipped();

private:
    QJsonObject reference; // catalogue number -> {"satnogs": {...}, "je9pel": [...]}
};

namespace {
using Status = CatalogueSatellite::Status;

// One side of a JE9PEL row, in kHz: "145.935-145.995", "435.670-435.610" (an inverting
// transponder's downlink, written high to low), "145.825/145.880" (several channels), with its
// stars (the main one) and stray spaces.
struct Band
{
    qint64 fromKhz;
    qint64 toKhz;
};

QList<Band> bandsOf(const QString &text)
{
    QList<Band> bands;
    for (QString part : text.split(QLatin1Char('/'))) {
        part.remove(QLatin1Char('*')).remove(QLatin1Char(' '));
        const QStringList ends = part.split(QLatin1Char('-'));
        bool fromOk = false;
        bool toOk = false;
        const double from = ends.first().toDouble(&fromOk);
        const double to = ends.last().toDouble(&toOk);
        if (fromOk && toOk && ends.size() <= 2)
            bands.append({std::llround(from * 1000), std::llround(to * 1000)});
    }
    return bands;
}

Status statusOfJe9pel(const QString &status)
{
    if (status == QLatin1String("active") || status == QLatin1String("operational"))
        return Status::Active;
    if (status == QLatin1String("inactive"))
        return Status::Inactive;
    if (status == QLatin1String("re-entered"))
        return Status::ReEntered;
    return Status::Unknown;
}

// SatNOGS DB says whether the satellite is there and alive, not which transponder works.
Status statusOfSatnogs(const QString &status)
{
    if (status == QLatin1String("alive"))
        return Status::Active;
    if (status == QLatin1String("dead"))
        return Status::Inactive;
    if (status == QLatin1String("re-entered"))
        return Status::ReEntered;
    return Status::Unknown;
}

// Whether a JE9PEL row is this transponder: the same passbands (or channels), and written high
// to low exactly where the transponder inverts.
bool rowIs(const QJsonObject &row, const Transponder &t)
{
    const auto khz = [](std::int64_t hz) { return std::llround(double(hz) / 1000); };
    const auto matches = [&](const QString &side, std::int64_t low, std::int64_t high,
                             bool inverted) {
        for (const Band &band : bandsOf(row.value(side).toString())) {
            const qint64 lo = std::min(band.fromKhz, band.toKhz);
            const qint64 hi = std::max(band.fromKhz, band.toKhz);
            if (lo == khz(low) && hi == khz(high) && (lo == hi || (band.fromKhz > band.toKhz) == inverted))
                return true;
        }
        return false;
    };
    return matches(QStringLiteral("downlink"), t.downlinkLowHz, t.downlinkHighHz, t.inverting)
            && matches(QStringLiteral("uplink"), t.uplinkLowHz, t.uplinkHighHz, false);
}
} // namespace

void TestCatalogueReference::initTestCase()
{
    QFile file(QStringLiteral(CORVANE_REFERENCE_SATELLITES));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    reference = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("satellites")).toObject();
    QVERIFY(!reference.isEmpty());
}

Q_DECLARE_METATYPE(CatalogueSatellite)
Q_DECLARE_METATYPE(Transponder)

void TestCatalogueReference::everyTransponderIsListed_data()
{
    QTest::addColumn<CatalogueSatellite>("satellite");
    QTest::addColumn<Transponder>("transponder");
    const SatelliteCatalogue shipped = SatelliteCatalogue::shipped();
    for (const CatalogueSatellite &satellite : shipped.satellites()) {
        for (const Transponder &t : satellite.transponders)
            QTest::addRow("%s, %s", qPrintable(satellite.name), t.name.c_str()) << satellite << t;
    }
}

void TestCatalogueReference::everyTransponderIsListed()
{
    QFETCH(CatalogueSatellite, satellite);
    QFETCH(Transponder, transponder);
    // Where it comes from, and when it was checked.
    QVERIFY(satellite.source.contains(QLatin1String("JE9PEL"))
            && satellite.source.contains(QLatin1String("SatNOGS DB"))
            && satellite.source.contains(QLatin1String("2026-08-08")));
    QVERIFY(QDate::fromString(satellite.checked, Qt::ISODate).isValid());

    const QJsonObject listed = reference.value(QString::number(satellite.catalogNumber)).toObject();
    QVERIFY2(!listed.isEmpty(), "not in the reference rows: run scripts/reference-satellites");
    const QJsonObject satnogs = listed.value(QLatin1String("satnogs")).toObject();
    QVERIFY2(!satnogs.isEmpty(), "SatNOGS DB has no record of this number");
    const Status inSatnogs = statusOfSatnogs(satnogs.value(QLatin1String("status")).toString());
    QVERIFY(inSatnogs != Status::ReEntered && satnogs.value(QLatin1String("decayed")).isNull());

    QList<Status> inJe9pel;
    QStringList rows;
    for (const QJsonValue &value : listed.value(QLatin1String("je9pel")).toArray()) {
        const QJsonObject row = value.toObject();
        rows.append(QStringLiteral("%1: up %2, down %3, %4")
                            .arg(row.value(QLatin1String("name")).toString(),
                                 row.value(QLatin1String("uplink")).toString(),
                                 row.value(QLatin1String("downlink")).toString(),
                                 row.value(QLatin1String("status")).toString()));
        if (rowIs(row, transponder))
            inJe9pel.append(statusOfJe9pel(row.value(QLatin1String("status")).toString()));
    }
    QVERIFY2(!inJe9pel.isEmpty(),
             qPrintable(QStringLiteral("no JE9PEL row has these passbands; its rows:\n")
                        + rows.join(QLatin1Char('\n'))));
    // JE9PEL's word for the transponder; where its rows disagree, SatNOGS DB's for the satellite.
    const bool agree = std::all_of(inJe9pel.cbegin(), inJe9pel.cend(),
                                   [&](Status s) { return s == inJe9pel.first(); });
    const Status expected = agree ? inJe9pel.first() : inSatnogs;
    QCOMPARE(CatalogueSatellite::statusName(satellite.status), CatalogueSatellite::statusName(expected));
    if (!agree)
        QVERIFY2(!satellite.note.isEmpty(), "the lists disagree: the entry says which it follows");
}

// Satellites once shipped, and satellites an operator may ask for, that are no longer in the sky.
void TestCatalogueReference::noReenteredSatelliteIsShipped()
{
    const SatelliteCatalogue shipped = SatelliteCatalogue::shipped();
    int gone = 0;
    for (auto it = reference.constBegin(); it != reference.constEnd(); ++it) {
        const QJsonObject satnogs = it.value().toObject().value(QLatin1String("satnogs")).toObject();
        if (statusOfSatnogs(satnogs.value(QLatin1String("status")).toString()) != Status::ReEntered)
            continue;
        ++gone;
        QVERIFY2(!shipped.find(it.key()), qPrintable(it.key()));
    }
    // EO-88, XW-2A to F (but E), CAS-4A and B, FO-118 and FO-99.
    QCOMPARE(gone, 10);
    QVERIFY(shipped.find(QStringLiteral("AO-123")));
}

QTEST_GUILESS_MAIN(TestCatalogueReference)
#include "tst_cataloguereference.moc"

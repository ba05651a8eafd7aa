// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the satellite catalogue's reader with any bytes, as the operator's own satellites.json
// may hold, and SatNOGS DB's transmitter export with any bytes (the first byte chooses which).
// Every entry kept is one an IC-705 can work: each edge of the downlink where it receives and of
// the uplink where it transmits (the bands written out here), low below high, a tone either none
// or a CTCSS tone; and what is kept, written and read again, is read again the same and whole.

#include "fuzzcheck.h"
#include "satellitecatalogue.h"
#include "satnogsimport.h"

#include <QHash>
#include <QStringList>

#include <cstdint>
#include <cstdio>

namespace {
struct Band
{
    qint64 low, high;
};
// The IC-705's receiver, and the amateur bands it transmits on (regions 1 and 2).
constexpr Band kReceives[] = {{30'000, 199'999'999}, {400'000'000, 470'000'000}};
constexpr Band kTransmits[]
        = {{1'800'000, 1'999'999},    {3'500'000, 3'999'999},   {5'255'000, 5'405'000},
           {7'000'000, 7'300'000},    {10'100'000, 10'150'000}, {14'000'000, 14'350'000},
           {18'068'000, 18'168'000},  {21'000'000, 21'450'000}, {24'890'000, 24'990'000},
           {28'000'000, 29'700'000},  {50'000'000, 54'000'000}, {144'000'000, 148'000'000},
           {430'000'000, 450'000'000}};

template<size_t N> bool within(const Band (&bands)[N], qint64 low, qint64 high)
{
    for (const Band &band : bands) {
        if (low >= band.low && high <= band.high)
            return true;
    }
    return false;
}

void checkWorkable(const SatelliteCatalogue &catalogue)
{
    for (const CatalogueSatellite &satellite : catalogue.satellites()) {
        check(satellite.catalogNumber > 0);
        check(!satellite.transponders.isEmpty());
        for (const Transponder &t : satellite.transponders) {
            check(t.downlinkLowHz <= t.downlinkHighHz && t.uplinkLowHz <= t.uplinkHighHz);
            check(within(kReceives, t.downlinkLowHz, t.downlinkHighHz));
            check(within(kTransmits, t.uplinkLowHz, t.uplinkHighHz));
            // CTCSS tones run from 67.0 to 254.1 Hz.
            check(t.toneDecihertz == 0 || (t.toneDecihertz >= 670 && t.toneDecihertz <= 2541));
        }
    }
}

bool same(const SatelliteCatalogue &a, const SatelliteCatalogue &b)
{
    if (a.satellites().size() != b.satellites().size())
        return false;
    for (int i = 0; i < a.satellites().size(); ++i) {
        const CatalogueSatellite &x = a.satellites().at(i);
        const CatalogueSatellite &y = b.satellites().at(i);
        if (x.name != y.name || x.catalogNumber != y.catalogNumber
            || x.transponders.size() != y.transponders.size())
            return false;
        for (int j = 0; j < x.transponders.size(); ++j) {
            const Transponder &s = x.transponders.at(j);
            const Transponder &t = y.transponders.at(j);
            if (s.downlinkLowHz != t.downlinkLowHz || s.downlinkHighHz != t.downlinkHighHz
                || s.uplinkLowHz != t.uplinkLowHz || s.uplinkHighHz != t.uplinkHighHz
                || s.inverting != t.inverting || s.toneDecihertz != t.toneDecihertz
                || s.downlinkMode != t.downlinkMode || s.uplinkMode != t.uplinkMode)
                return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray json(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    QStringList problems;
    const SatelliteCatalogue read = data[0] % 2 == 0
            ? SatelliteCatalogue::parse(json, QStringLiteral("fuzz"), &problems)
            : SatnogsImport::transmitters(json, {{44909, QStringLiteral("RS-44")}}, &problems);
    for (const QString &problem : problems)
        check(!problem.isEmpty());
    checkWorkable(read);
    QStringList again;
    const SatelliteCatalogue reread
            = SatelliteCatalogue::parse(read.toJson(), QStringLiteral("again"), &again);
    if (!again.isEmpty() || !same(read, reread))
        std::fprintf(stderr, "kept:\n%s\nread again:\n%s\n%s\n", read.toJson().constData(),
                     reread.toJson().constData(), qPrintable(again.join('\n')));
    check(again.isEmpty());
    check(same(read, reread));
    return 0;
}

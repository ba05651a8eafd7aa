// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the element-set reader with any text, as a download or the operator's file may hold:
// two- and three-line sets in any mix, any line endings. A text either reads whole, every set
// with its fields in their ranges and each line's checksum as written, or is refused with a
// line and column inside the text; and a set that reads is either propagated to a finite place
// or refused by SGP4 with a reason, never turned into NaN, and tracked through a transponder it
// gives an uplink the radio transmits on, or a refusal.

#include "fuzzcheck.h"
#include "satelliterule.h"
#include "satellitetrack.h"
#include "sgp4.h"
#include "tle.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace {
// The checksum as the format defines it, summed here again: the digits of columns 1 to 68, a
// minus sign counting one, modulo ten, in column 69.
bool checksumHolds(const std::string &line)
{
    int sum = 0;
    for (size_t i = 0; i < 68; ++i)
        sum += line[i] >= '0' && line[i] <= '9' ? line[i] - '0' : line[i] == '-' ? 1 : 0;
    return line[68] == char('0' + sum % 10);
}

bool finite(const std::array<double, 3> &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const TleFile file = TleFile::parse(text);
    if (!file.ok()) {
        int lines = 1;
        for (const char c : text)
            lines += c == '\n';
        check(file.sets.empty() || !file.error.message.empty());
        check(file.error.line >= 1 && file.error.line <= lines + 1);
        check(file.error.column >= 1 && file.error.column <= 70);
        return 0;
    }
    // In a text that reads, every line that begins as an element line is one, whole.
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(begin, end - begin);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (line.size() >= 2 && (line[0] == '1' || line[0] == '2') && line[1] == ' ') {
            check(line.size() == 69);
            check(checksumHolds(line));
        }
        begin = end + 1;
    }
    for (const Tle &tle : file.sets) {
        check(tle.catalogNumber >= 0 && tle.catalogNumber <= 99999);
        check(tle.epochYear >= 1957 && tle.epochYear <= 2056);
        check(tle.epochDay >= 1 && tle.epochDay < 367);
        check(tle.inclination >= 0 && tle.inclination <= 180);
        check(tle.eccentricity >= 0 && tle.eccentricity < 1);
        check(tle.meanMotion > 0 && std::isfinite(tle.meanMotion));
        for (const double value :
             {tle.raan, tle.argumentOfPerigee, tle.meanAnomaly, tle.meanMotionDot,
              tle.meanMotionDdot, tle.bstar, tle.epochJd, tle.epochJdFraction})
            check(std::isfinite(value));
        const Sgp4 orbit(tle);
        if (orbit.error() != Sgp4::Error::None)
            continue;
        // Tracked through RS-44's transponder from Berlin: the look is finite, and the uplink
        // for the passband's middle is either refused or one the IC-705 transmits on (2 m).
        const SatelliteTrack track(tle, *Observer::fromCoordinates(52.52, 13.40, 40),
                                   {"Linear", 435'610'000, 435'670'000, 145'935'000, 145'995'000,
                                    true, Transponder::Mode::Usb, Transponder::Mode::Lsb, 0},
                                   {});
        if (track.error() == Sgp4::Error::None) {
            const Observer::Look look = track.look(tle.epochJd + tle.epochJdFraction);
            check(std::isfinite(look.rangeRateKmS) && std::isfinite(look.elevationDeg));
            const TrackingRule::Verdict verdict
                    = SatelliteRule::uplinkFor(track, 435'640'000, 145'965'000, look.rangeRateKmS);
            check(verdict.refusal != TrackingRule::Refusal::None
                  || (verdict.uplinkHz >= 144'000'000 && verdict.uplinkHz <= 148'000'000));
        }
        for (const double minutes : {0.0, 90.0, 1440.0}) {
            const Sgp4::State state = orbit.at(tle.epochJd, tle.epochJdFraction + minutes / 1440);
            if (state.error == Sgp4::Error::None)
                check(finite(state.position) && finite(state.velocity));
            else
                check(std::string(Sgp4::describe(state.error)).size() > 0);
        }
    }
    return 0;
}

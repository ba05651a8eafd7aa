// SPDX-License-Identifier: GPL-3.0-or-later
// The orbit engine's cost: one propagation with the look from the ground (what tracking needs
// at every knob report), and the next ten passes of thirty satellites over one observer (what
// a satellite list sorted by the next pass needs), the table of coming passes (48 hours of
// thirty satellites, each pass with the Sun on it, on one core), and the orbit work the
// satellite window's own thread does.

#include "observer.h"
#include "passfinder.h"
#include "sgp4.h"
#include "sunlight.h"
#include "tle.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr double kEpochJd = 2460660.0; // 2024-12-15 12:00 UTC

// Thirty low orbits like the amateur satellites': five inclinations and mean motions, six
// nodes each.
std::vector<Tle> satellites()
{
    const double orbits[][3] = {
            {51.64, 15.50, 0.0007}, {82.52, 12.80, 0.0216}, {98.55, 13.53, 0.0350},
            {64.55, 14.80, 0.0047}, {101.98, 12.54, 0.0012}};
    std::vector<Tle> sets;
    for (int i = 0; i < 30; ++i) {
        Tle tle;
        tle.catalogNumber = 90000 + i;
        tle.epochYear = 2024;
        tle.epochDay = 350.5;
        tle.epochJd = kEpochJd - 350.5;
        tle.epochJdFraction = 350.5;
        tle.bstar = 1e-4;
        tle.inclination = orbits[i % 5][0];
        tle.meanMotion = orbits[i % 5][1];
        tle.eccentricity = orbits[i % 5][2];
        tle.raan = 60.0 * (i / 5);
        tle.argumentOfPerigee = 90;
        tle.meanAnomaly = 37.0 * i;
        sets.push_back(tle);
    }
    return sets;
}

std::vector<Sgp4> thirtyOrbits()
{
    std::vector<Sgp4> orbits;
    for (const Tle &tle : satellites())
        orbits.emplace_back(tle);
    return orbits;
}

void propagateAndLook(benchmark::State &state)
{
    const Sgp4 orbit(satellites().front());
    const auto observer = Observer::fromLocator("JO62qm");
    double fraction = 0;
    for (auto _ : state) {
        const Observer::Look look = observer->look(orbit.at(kEpochJd, fraction), kEpochJd, fraction);
        benchmark::DoNotOptimize(look);
        fraction += 1.0 / 86400;
    }
}

void tenPassesOfThirty(benchmark::State &state)
{
    const std::vector<Sgp4> orbits = thirtyOrbits();
    const auto observer = Observer::fromLocator("JO62qm");
    for (auto _ : state) {
        size_t passes = 0;
        for (const Sgp4 &orbit : orbits)
            passes += PassFinder(orbit, *observer).find(kEpochJd, 72, 0, 10).size();
        benchmark::DoNotOptimize(passes);
        if (passes != 300)
            state.SkipWithError("not ten passes each within three days");
    }
}

void twoDaysOfThirty(benchmark::State &state)
{
    const std::vector<Sgp4> orbits = thirtyOrbits();
    const auto observer = Observer::fromLocator("JO62qm");
    for (auto _ : state) {
        size_t lit = 0;
        for (const Sgp4 &orbit : orbits)
            for (const PassFinder::Pass &pass : PassFinder(orbit, *observer).find(kEpochJd, 48, 0))
                lit += Sunlight::across(orbit, pass.aosJd, pass.losJd).atAos ? 1 : 0;
        benchmark::DoNotOptimize(lit);
    }
}

// What the satellite window's thread does with orbits, at most once per refresh: the next pass
// of every satellite for its list, and the chosen pass's track for the plots (a look every 10 s
// across twenty minutes).
void windowThreadWork(benchmark::State &state)
{
    const std::vector<Sgp4> orbits = thirtyOrbits();
    const auto observer = Observer::fromLocator("JO62qm");
    for (auto _ : state) {
        size_t passes = 0;
        for (const Sgp4 &orbit : orbits)
            passes += PassFinder(orbit, *observer).find(kEpochJd, 24, 0, 1).size();
        double sum = 0;
        for (int i = 0; i < 120; ++i) {
            const double fraction = i * 10.0 / 86400;
            sum += observer->look(orbits.front().at(kEpochJd, fraction), kEpochJd, fraction)
                           .elevationDeg;
        }
        benchmark::DoNotOptimize(passes);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(propagateAndLook)->Unit(benchmark::kNanosecond);
BENCHMARK(tenPassesOfThirty)->Unit(benchmark::kMillisecond);
BENCHMARK(twoDaysOfThirty)->Unit(benchmark::kMillisecond);
BENCHMARK(windowThreadWork)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

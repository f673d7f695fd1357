// Ellipsoidal KPs of a long line: the line transformation's recomputation
// against the bare inverses it calls on the datum transformation. The
// recomputation should cost little beyond its inverses (at most 1.2 times).

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "geometry/CSurveyLine.h"
#include "session/CProjectSettings.h"
#include "session/CSurveyLineTransformation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace
{

constexpr int kSections = 10000;

using legacy_datum_test::Utm31North;

std::vector<SectionRecord> Zigzag()
{
    std::vector<SectionRecord> records(kSections);
    double x = 450000, y = 5700000;
    for (int i = 0; i < kSections; ++i)
    {
        const double nx = x + 40.0 + (i % 7), ny = y + ((i % 2) ? 25.0 : -15.0);
        records[static_cast<std::size_t>(i)] = {x, y, 0, nx, ny, 0, 0, 0, 0, 0, 0};
        x = nx, y = ny;
    }
    return records;
}

void RecomputeKpEllipsoidal(benchmark::State& state)
{
    sDatumTrafoSetup setup = Utm31North();
    CDatumTrafo datum(&setup, 0, 0);
    CProjectSettings settings(0, 0);
    settings.SetOption(6, 0);
    CSurveyLineTransformation transformation(datum, settings);
    CSurveyLine line("/l/a.pro", "Long", CSurveyLine::KindRoute, 1, 0);
    const auto records = Zigzag();
    line.SetSections(&records);
    line.SetFlags(line.Flags() & ~CSurveyLineTransformation::FlagUserScaledKp);
    for (auto _ : state)
        benchmark::DoNotOptimize(transformation.RecomputeKp(&line, 0, true));
}

void DatumTrafoInverses(benchmark::State& state)
{
    sDatumTrafoSetup setup = Utm31North();
    CDatumTrafo datum(&setup, 0, 0);
    const auto records = Zigzag();
    for (auto _ : state)
    {
        double sum = 0.0;
        for (const SectionRecord& r : records)
        {
            double distance = 0.0, azimuth = 0.0;
            datum.GridInverse(r.startX, r.startY, 0.0, r.endX, r.endY, 0.0, 0, false, distance, azimuth);
            sum += distance;
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(RecomputeKpEllipsoidal)->Unit(benchmark::kMillisecond);
BENCHMARK(DatumTrafoInverses)->Unit(benchmark::kMillisecond);

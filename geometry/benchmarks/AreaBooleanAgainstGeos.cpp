// The four area boolean operations against GEOS, called in-process on the
// same rings, the two alternating within each iteration so that a loaded
// machine slows both alike, at 10^4, 10^5 and 10^6 vertices per operand, on
// three inputs: a pair of wavy rings (the subject with a hole; input 0),
// n / 100 rings of 100 vertices against a ring of n (input 1), and n / 100
// axis-aligned squares of 100 vertices against a ring of n, whose vertical
// sides make parallel neighbours (input 2); and three whose operands share
// many edges exactly (inputs 3 to 6, at the end). "speed" is
// GEOS's median time over ours (target: at least 0.5, and within a factor
// of 2 over the sizes); "area_diff" the relative difference of the result
// areas (within 1e-9).
#ifdef KVE_HAVE_GEOS
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <cmath>
#include <utility>
#include <vector>

#include "BenchInputs.h"

namespace
{
void Ignore(const char*, void*) {}

class Geos
{
public:
    Geos() : m_context(GEOS_init_r())
    {
        GEOSContext_setNoticeMessageHandler_r(m_context, Ignore, nullptr);
        GEOSContext_setErrorMessageHandler_r(m_context, Ignore, nullptr);
    }
    ~Geos() { GEOS_finish_r(m_context); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;
    GEOSContextHandle_t operator*() const { return m_context; }

    GEOSGeometry* Ring(const Kve::cg::area::edge& ring) const
    {
        const auto& v = ring.vertices;
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(m_context, static_cast<unsigned>(v.size() + 1), 2);
        for (std::size_t i = 0; i <= v.size(); ++i) {
            const auto& p = v[i % v.size()];
            GEOSCoordSeq_setXY_r(m_context, s, static_cast<unsigned>(i), p.x, p.y);
        }
        return GEOSGeom_createLinearRing_r(m_context, s);
    }

    /// The area's first ring as the shell and the others as its holes, or
    /// with `separate` each ring a polygon of its own.
    GEOSGeometry* Polygon(const Kve::cg::area& a, bool separate = false) const
    {
        if (separate) {
            std::vector<GEOSGeometry*> parts;
            for (const auto& ring : a.rings)
                parts.push_back(GEOSGeom_createPolygon_r(m_context, Ring(ring), nullptr, 0));
            return GEOSGeom_createCollection_r(m_context, GEOS_MULTIPOLYGON, parts.data(),
                                               static_cast<unsigned>(parts.size()));
        }
        std::vector<GEOSGeometry*> holes;
        for (std::size_t i = 1; i < a.rings.size(); ++i)
            holes.push_back(Ring(a.rings[i]));
        return GEOSGeom_createPolygon_r(m_context, Ring(a.rings[0]), holes.data(),
                                        static_cast<unsigned>(holes.size()));
    }

    GEOSGeometry* Run(int operation, const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        switch (operation) {
        case Kve::cg::area_op_intersection: return GEOSIntersection_r(m_context, a, b);
        case Kve::cg::area_op_difference: return GEOSDifference_r(m_context, a, b);
        case Kve::cg::area_op_xor: return GEOSSymDifference_r(m_context, a, b);
        default: return GEOSUnion_r(m_context, a, b);
        }
    }

private:
    GEOSContextHandle_t m_context;
};

// The processor time of this thread: on a loaded machine the time others
// take from it would otherwise count against whichever side it fell on.
double ThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

std::pair<Kve::cg::area, Kve::cg::area> Input(std::int64_t input, std::size_t n)
{
    switch (input) {
    case 0: return bench::RingPair(n, 7);
    case 1: return bench::ManyRings(n, 7);
    case 2: return bench::ManySquares(n, 7);
    case 3: return bench::CoincidentHoles(n, 7, false);
    case 4: return bench::CoincidentHoles(n, 7, true);
    case 5: return bench::RotatedCheckerboards(n);
    default: {
        auto [a, b] = bench::CoincidentHoles(n, 7, false);
        return {a, a};
    }
    }
}

void BM_AreaBooleanAgainstGeos(benchmark::State& state)
{
    const int operation = static_cast<int>(state.range(0));
    const auto n = static_cast<std::size_t>(state.range(1));
    const auto input = state.range(2);
    const auto [a, b] = Input(input, n);
    Geos geos;
    GEOSGeometry* ga = geos.Polygon(a, input == 1 || input == 2 || input == 5);
    GEOSGeometry* gb = geos.Polygon(b, input == 5);
    std::vector<double> ours, theirs;
    double measure = 0.0, geosArea = 0.0;
    for (auto _ : state) {
        const auto t0 = ThreadMilliseconds();
        {
            Kve::cg::area r;
            Kve::cg::area_binary_operation(operation, a, b, r);
            measure = Kve::cg::area_measure(r);
            benchmark::DoNotOptimize(measure);
        }
        const auto t1 = ThreadMilliseconds();
        GEOSGeometry* g = geos.Run(operation, ga, gb);
        if (g == nullptr || !GEOSArea_r(*geos, g, &geosArea))
            state.SkipWithError("GEOS failed");
        GEOSGeom_destroy_r(*geos, g);
        const auto t2 = ThreadMilliseconds();
        ours.push_back(t1 - t0);
        theirs.push_back(t2 - t1);
    }
    GEOSGeom_destroy_r(*geos, ga);
    GEOSGeom_destroy_r(*geos, gb);
    state.counters["ours_ms"] = Median(ours);
    state.counters["geos_ms"] = Median(theirs);
    state.counters["speed"] = Median(theirs) / Median(ours);
    state.counters["area_diff"] = std::fabs(measure - geosArea) / std::fabs(geosArea);
}
// Operation codes: 0 intersection, 1 difference, 2 exclusive or, 3 union.
BENCHMARK(BM_AreaBooleanAgainstGeos)
    ->ArgsProduct({{0, 1, 2, 3}, {10000, 100000, 1000000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
// Inputs whose operands coincide along many edges, where the active list
// holds bundles at nearly every boundary: 3 shared wavy holes, 4 shared
// square holes, 5 two checkerboards on one turned lattice, 6 the subject of
// 3 with itself.
BENCHMARK(BM_AreaBooleanAgainstGeos)
    ->ArgsProduct({{0, 1, 2, 3}, {10000, 100000, 1000000}, {3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
} // namespace
#endif

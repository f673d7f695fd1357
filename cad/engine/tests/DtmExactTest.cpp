// Terrain models of soundings on straight survey lines and of a circle round
// a lone centre, through the project: every triangle checked exactly
// (rational orientation and in-circle on the stored coordinates), heights
// against linear interpolation in the triangle found by brute force, and
// the locator's memory under a limit.
#include "ProjectTestSupport.h"
#include "cad/engine/TMDtm.h"
#include "geometry/tests/ExactDelaunayCheck.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

using namespace EngineTest;

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr int kPerLine = 1000; // the sanitizer build samples the sweep
#else
constexpr int kPerLine = 10000;
#endif

using Pt = Kve::vertex<double>;

/// Soundings at random distances along `lines` lines at 45 degrees, 50 m
/// apart, 500 m long, at UTM coordinates: on each line exactly as far as
/// doubles hold.
std::vector<Pt> SurveyLines(int lines, int perLine, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> along(0.0, 500.0);
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    std::vector<Pt> p;
    for (int k = 0; k < lines; ++k)
        for (int i = 0; i < perLine; ++i)
        {
            const double u = along(rng), v = 50.0 * k;
            p.push_back({450000 + u * c - v * s, 6100000 + u * s + v * c});
        }
    return p;
}

/// A smooth sea floor.
double Floor(double x, double y)
{
    const double u = x - 450000, v = y - 6100000;
    return -20.0 + 3.0 * std::sin(u / 37.0) + 2.0 * std::cos(v / 53.0) + 1e-4 * u * v / 50.0;
}

struct Model
{
    std::vector<Pt> xy;
    std::vector<double> z;
    std::vector<int> number;
    std::vector<std::uint32_t> triangles; // counter-clockwise
};

Model ModelOf(CTMProjectFile& p, int layer)
{
    Model m;
    const Kve::TM::TMDtm* dtm = p.Engine().Dtm(layer);
    if (!dtm)
        return m;
    for (const auto& n : dtm->Nodes())
    {
        m.xy.push_back({n.x, n.y});
        m.z.push_back(n.z);
        m.number.push_back(n.pointNumber);
    }
    m.triangles = dtm->Triangles();
    return m;
}

/// The exact check; empty when the model is the Delaunay triangulation of
/// its nodes, else what is wrong.
std::string ExactFaults(const Model& m)
{
    const ExactCheck::Result r = ExactCheck::Check(m.xy, m.triangles, false);
    std::ostringstream out;
    if (r.folded)
        out << r.folded << " folded; ";
    if (r.badEdges)
        out << r.badEdges << " overlapping edges; ";
    if (r.nonDelaunay)
        out << r.nonDelaunay << " not Delaunay; ";
    if (!r.boundaryConvex)
        out << "boundary not convex; ";
    if (r.distinctUsed != r.distinctPoints)
        out << r.distinctPoints - r.distinctUsed << " points left out; ";
    if (r.triangles != 2 * r.distinctPoints - 2 - r.hullPoints)
        out << r.triangles << " triangles where Euler counts " << 2 * r.distinctPoints - 2 - r.hullPoints << "; ";
    return out.str();
}

/// Heights at random points of the box (outside the model: none) against
/// linear interpolation in the triangle that holds the point by the exact
/// test, found by trying every triangle. The count of heights that differ.
int HeightFaults(CTMProjectFile& p, int handle, const Model& m, int queries, unsigned seed, std::string* first)
{
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const Pt& v : m.xy)
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    const std::size_t count = m.triangles.size() / 3;
    std::vector<double> box(4 * count);
    for (std::size_t t = 0; t < count; ++t)
    {
        const Pt &a = m.xy[m.triangles[3 * t]], &b = m.xy[m.triangles[3 * t + 1]], &c = m.xy[m.triangles[3 * t + 2]];
        box[4 * t] = std::min({a.x, b.x, c.x});
        box[4 * t + 1] = std::max({a.x, b.x, c.x});
        box[4 * t + 2] = std::min({a.y, b.y, c.y});
        box[4 * t + 3] = std::max({a.y, b.y, c.y});
    }
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1);
    int faults = 0;
    for (int i = 0; i < queries; ++i)
    {
        const Pt q{ux(rng), uy(rng)};
        std::size_t holder = count;
        for (std::size_t t = 0; t < count && holder == count; ++t)
        {
            if (q.x < box[4 * t] || q.x > box[4 * t + 1] || q.y < box[4 * t + 2] || q.y > box[4 * t + 3])
                continue;
            const Pt &a = m.xy[m.triangles[3 * t]], &b = m.xy[m.triangles[3 * t + 1]],
                     &c = m.xy[m.triangles[3 * t + 2]];
            if (ExactCheck::Turn(a, b, q) >= 0 && ExactCheck::Turn(b, c, q) >= 0 && ExactCheck::Turn(c, a, q) >= 0)
                holder = t;
        }
        double z = 0.0;
        const bool inside = p.GetDtmElevation(handle, q.x, q.y, &z);
        double expected = 0.0;
        if (holder < count)
        {
            const std::uint32_t ia = m.triangles[3 * holder], ib = m.triangles[3 * holder + 1],
                                ic = m.triangles[3 * holder + 2];
            const Pt &a = m.xy[ia], &b = m.xy[ib], &c = m.xy[ic];
            const long double det = (long double)(b.x - a.x) * (c.y - a.y) - (long double)(b.y - a.y) * (c.x - a.x);
            const long double wb = ((long double)(q.x - a.x) * (c.y - a.y) - (long double)(q.y - a.y) * (c.x - a.x)) / det;
            const long double wc = ((long double)(b.x - a.x) * (q.y - a.y) - (long double)(b.y - a.y) * (q.x - a.x)) / det;
            expected = static_cast<double>(m.z[ia] + wb * (m.z[ib] - m.z[ia]) + wc * (m.z[ic] - m.z[ia]));
        }
        const bool right = inside == (holder < count) &&
                           (!inside || std::fabs(z - expected) <= 1e-9 * std::max(1.0, std::fabs(expected)));
        if (!right && faults++ == 0 && first)
        {
            std::ostringstream out;
            out.precision(17);
            out << "at " << q.x << " " << q.y << ": " << (inside ? std::to_string(z) : "none") << " against "
                << (holder < count ? std::to_string(expected) : "none");
            *first = out.str();
        }
    }
    return faults;
}

class DtmExact : public ::testing::Test
{
protected:
    TempDir dir;
    CTMProjectFile p{dir.File("exact.pro").c_str(), 1, 0, 1};

    int AddLayer(const std::string& name, const std::vector<Pt>& xy, const std::vector<double>& z)
    {
        std::vector<double> xs, ys;
        for (const Pt& v : xy)
            xs.push_back(v.x), ys.push_back(v.y);
        const int layer = p.FindOrCreateLayer(name.c_str());
        std::vector<double> zs = z;
        p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), layer);
        p.SetLinkSettings(0.0, 0.0, true);
        return layer;
    }
};

std::vector<double> Heights(const std::vector<Pt>& xy)
{
    std::vector<double> z;
    for (const Pt& v : xy)
        z.push_back(Floor(v.x, v.y));
    return z;
}

} // namespace

// Ten lines of soundings (10^5 points; seeds 1 and 2 gave folded and
// overlapping triangles, and wrong heights, before the signs were exact).
TEST_F(DtmExact, SoundingsOnStraightSurveyLinesGiveTheDelaunayModelAndItsHeights)
{
    for (unsigned seed : {1u, 2u})
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const std::vector<Pt> xy = SurveyLines(10, kPerLine, seed);
        const int layer = AddLayer("LINES" + std::to_string(seed), xy, Heights(xy));
        int handle = -1;
        ASSERT_TRUE(p.LinkDtm(layer, &handle));
        const Model m = ModelOf(p, layer);
        ASSERT_EQ(m.xy.size(), xy.size());
        EXPECT_EQ(ExactFaults(m), "");
        std::string first;
        EXPECT_EQ(HeightFaults(p, handle, m, 500, seed, &first), 0) << first;
    }
}

// A set that the exact check found failing before (one neighbour's corner
// inside a circle, a hull bending inwards), kept as it was generated.
TEST_F(DtmExact, AKeptSurveyLineSetIsExactlyDelaunay)
{
    std::ifstream in(std::string(KVE_TEST_DATA_DIR) + "/survey-lines-45deg.txt");
    ASSERT_TRUE(in) << "survey-lines-45deg.txt";
    std::vector<Pt> xy;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Pt v;
        fields >> v.x >> v.y;
        xy.push_back(v);
    }
    ASSERT_EQ(xy.size(), 15000u);
    const int layer = AddLayer("KEPT", xy, Heights(xy));
    int handle = -1;
    ASSERT_TRUE(p.LinkDtm(layer, &handle));
    const Model m = ModelOf(p, layer);
    EXPECT_EQ(ExactFaults(m), "");
    std::string first;
    EXPECT_EQ(HeightFaults(p, handle, m, 500, 9, &first), 0) << first;
}

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCirclePoints = 20000; // and no memory limit: the sanitizer reserves far more
#else
constexpr int kCirclePoints = 329999;
#endif

/// Points on a 1 km circle at UTM coordinates and its centre, linked and
/// asked for heights; the exit status is the number of faults (at most
/// 100), the first described on standard error.
int CircleAndCentre(const std::string& path)
{
    CTMProjectFile p(path.c_str(), 1, 0, 1);
    std::vector<double> xs{500000.0}, ys{4000000.0}, zs{-30.0};
    for (int i = 0; i < kCirclePoints; ++i)
    {
        const double a = 2 * M_PI * i / kCirclePoints;
        xs.push_back(500000.0 + 1000.0 * std::cos(a));
        ys.push_back(4000000.0 + 1000.0 * std::sin(a));
        zs.push_back(-10.0 + 2.0 * std::sin(3 * a));
    }
    const int layer = p.FindOrCreateLayer("TERRAIN");
    p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), layer);
    p.SetLinkSettings(0.0, 0.0, true);
    int handle = -1;
    if (!p.LinkDtm(layer, &handle))
    {
        std::fprintf(stderr, "the circle did not link\n");
        return 100;
    }
    const Model m = ModelOf(p, layer);
    const std::string exact = ExactFaults(m);
    if (!exact.empty())
    {
        std::fprintf(stderr, "%s\n", exact.c_str());
        return 100;
    }
    std::string first;
    const int faults = HeightFaults(p, handle, m, 200, 5, &first);
    if (faults)
        std::fprintf(stderr, "%d heights wrong, first %s\n", faults, first.c_str());
    return std::min(faults, 100);
}

int UnderMemoryLimit(const std::string& path)
{
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit limit{2ull << 30, 2ull << 30};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 101;
#endif
    return CircleAndCentre(path);
}
} // namespace

// Each triangle of the fan reaches from the centre to the circle: listed in
// every cell it covers, the grid of the old locator overflowed its 32-bit
// counts (SIGSEGV). Linked and answered under a 2 GB limit of memory.
TEST_F(DtmExact, ACircleRoundItsCentreAnswersHeightsUnderAMemoryLimit)
{
    const std::string path = dir.File("circle.pro");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(UnderMemoryLimit(path)), testing::ExitedWithCode(0), "");
}

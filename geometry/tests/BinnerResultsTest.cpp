// The binner's results, bit for bit, on inputs that reach every way a cell
// can be found or made: points along survey lines (consecutive points in one
// cell), scattered points in random order, points on cell boundaries on both
// sides of the origin, clusters millions of cells apart, and a set that grows
// outwards in every direction. The digests were taken from the binner as it
// stood before its cell store was rewritten for speed; a store that finds,
// orders or combines cells differently changes them.
#include "geometry/testing/Lcg.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/CBinner.h"

namespace {

struct Point {
    double x, y, z;
};

using Lcg = Kve::Testing::Lcg;

// Cells of 0.75 centred on (1000.3, 2000.7); the origin is (999.925, 2000.325).
constexpr double kCx = 1000.3, kCy = 2000.7, kSize = 0.75;

std::vector<Point> SurveyLines()
{
    Lcg rng(11);
    std::vector<Point> p;
    for (int line = 0; line < 12; ++line)
        for (int k = 0; k < 400; ++k) {
            double along = (line % 2 == 0 ? k : 399 - k) * 0.11;
            p.push_back({kCx - 20 + along, kCy - 8 + line * 1.3 + 0.05 * std::sin(k * 0.1),
                         -10 + rng.Next()});
        }
    return p;
}

std::vector<Point> Scattered()
{
    Lcg rng(12);
    std::vector<Point> p(6000);
    for (auto& q : p)
        q = {kCx - 60 + 150 * rng.Next(), kCy - 40 + 110 * rng.Next(), -20 + 5 * rng.Next()};
    return p;
}

std::vector<Point> OnBoundaries()
{
    const double ox = kCx - kSize / 2, oy = kCy - kSize / 2;
    std::vector<Point> p;
    int n = 0;
    for (int i = -6; i <= 6; ++i)
        for (int j = -6; j <= 6; ++j, ++n)
            p.push_back({ox + i * kSize, oy + j * kSize, std::fmod(n * 0.37, 3.0)});
    for (int i = -6; i <= 6; ++i)
        p.push_back({ox + i * kSize, kCy, -i * 0.5}); // cell centres in y
    return p;
}

std::vector<Point> FarApart()
{
    Lcg rng(13);
    std::vector<Point> p;
    const double offsets[][2] = {{0, 0}, {1.0e6, -2.0e5}, {-3.0e6, 4.0e6}, {2.0e3, 1.0e3}};
    for (int k = 0; k < 2000; ++k) {
        const auto& o = offsets[k % 4];
        p.push_back({kCx + o[0] * kSize + 12 * rng.Next(), kCy + o[1] * kSize + 12 * rng.Next(),
                     rng.Next()});
    }
    return p;
}

std::vector<Point> Spiral()
{
    std::vector<Point> p;
    for (int k = 0; k < 3000; ++k) {
        double t = k * 0.05, r = 0.02 * k;
        p.push_back({kCx + r * std::cos(t), kCy + r * std::sin(t), std::cos(3 * t)});
    }
    return p;
}

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n)
{
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ULL;
    return h;
}

// One digest over every mode and spread (modes 0, 1, 2 and a count-only
// mode; spreads 1 to 3) of the cells as GetCells hands them out.
// With `kept`, one binner serves every set through Reset, in between also
// binning the set about another centre with other cells.
std::uint64_t Digest(const std::vector<Point>& points, std::size_t& cellTotal, CBinner* kept = nullptr)
{
    std::uint64_t h = 14695981039346656037ULL;
    cellTotal = 0;
    std::vector<CBinner::Cell> cells;
    for (std::int32_t mode : {0, 1, 2, 5})
        for (std::int32_t spread : {1, 2, 3}) {
            std::optional<CBinner> fresh;
            if (kept) {
                kept->Reset(kCx + 37.1, kCy - 11.9, kSize * 2.5, 2, 3);
                for (std::size_t i = 0; i < points.size(); i += 3)
                    kept->Add(points[i].x, points[i].y, points[i].z, static_cast<std::int32_t>(i));
                kept->Reset(kCx, kCy, kSize, mode, spread);
            } else {
                fresh.emplace(kCx, kCy, kSize, mode, spread);
            }
            CBinner& binner = kept ? *kept : *fresh;
            for (std::size_t i = 0; i < points.size(); ++i)
                binner.Add(points[i].x, points[i].y, points[i].z, static_cast<std::int32_t>(i));
            if (kept)
                binner.TakeCells(cells);
            else
                binner.GetCells(cells);
            cellTotal += cells.size();
            h = Fnv(h, cells.data(), cells.size() * sizeof(CBinner::Cell));
        }
    return h;
}

} // namespace

TEST(Binner, ResultsArePinnedOnEveryWayToReachACell)
{
    struct Case {
        std::string name;
        std::function<std::vector<Point>()> points;
        std::size_t cells;
        std::uint64_t digest;
    };
    const Case cases[] = {
        {"survey lines", SurveyLines, 10128, 0xe67cc51667fc2cc1ULL},
        {"scattered", Scattered, 97907, 0x4a7e7a183b11acf5ULL},
        {"on boundaries", OnBoundaries, 2193, 0x37b61c1ec23caf8fULL},
        {"far apart", FarApart, 11831, 0xb0c05a53c74a7ddULL},
        {"spiral", Spiral, 54532, 0xb0635f8aaca9dfc8ULL},
    };
    for (const Case& c : cases) {
        std::size_t cells = 0;
        std::uint64_t digest = Digest(c.points(), cells);
        EXPECT_EQ(cells, c.cells) << c.name;
        EXPECT_EQ(digest, c.digest) << c.name << std::hex << " digest 0x" << digest;
    }
    // A binner started over keeps its storage and nothing else, whatever
    // the sets before it left in its grid or hash map.
    CBinner kept(0, 0, 1, 0, 1);
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            std::size_t cells = 0;
            std::uint64_t digest = Digest(c.points(), cells, &kept);
            EXPECT_EQ(cells, c.cells) << c.name << " after a reset";
            EXPECT_EQ(digest, c.digest) << c.name << " after a reset" << std::hex << " digest 0x" << digest;
        }
}

TEST(Binner, CellsComeInKeyOrderWhereverTheyLie)
{
    // Cells added far apart and in reverse order still come out by x index,
    // then y index, each with its own centre.
    CBinner b(0, 0, 1, 0, 1);
    const double xs[] = {5e6, -4e6, 3, -2, 0};
    const double ys[] = {-7e5, 8e6, -1, 2, 0};
    for (int k = 0; k < 5; ++k)
        for (int m = 0; m < 5; ++m)
            b.Add(xs[k], ys[m], k + m, k * 5 + m);
    std::vector<CBinner::Cell> cells;
    b.GetCells(cells);
    ASSERT_EQ(cells.size(), 25u);
    for (std::size_t n = 1; n < cells.size(); ++n) {
        const auto& p = cells[n - 1];
        const auto& q = cells[n];
        EXPECT_TRUE(p.centreX < q.centreX || (p.centreX == q.centreX && p.centreY < q.centreY)) << n;
    }
}

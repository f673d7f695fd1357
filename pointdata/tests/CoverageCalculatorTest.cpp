// The coverage calculator's incremental convex outline, checked against the
// convex hull of shapely.

#include "pointdata/ywd2/CoverageCalculator.h"
#include "pointdata/IProgress.h"
#include "pointdata/tests/RunTool.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/tests/TempDir.h"
#include "pointdata/ywd2/CYWD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

using namespace Kve::YWD2;
using namespace PointDataTest;
using Outline2 = CoverageCalculator::CoverageOutline;

namespace
{

// Copies the vertices in outline order, so comparing two results also checks where the list starts
// and which way it runs.
std::vector<std::pair<double, double>> Pairs(const Outline2& o)
{
    std::vector<std::pair<double, double>> v;
    for (const OutlineVertex& p : o.Vertices())
        v.emplace_back(p.x, p.y);
    return v;
}

struct Counter : IProgress
{
    std::vector<std::string> captions;
    bool Report(double, std::string caption, std::string message) override
    {
        captions.push_back(caption + " / " + message);
        return false; // the calculation cannot be stopped
    }
};

} // namespace

TEST(CoverageCalculator, OutlineStartsFromThreeDistinctPoints)
{
    Outline2 o;
    o.AddPoint(0, 0);
    o.AddPoint(0, 0);
    o.AddPoint(4, 0);
    // The repeated (0, 0) does not count, so three calls have given only two distinct points and
    // no outline yet.
    EXPECT_TRUE(o.Vertices().empty());
    o.AddPoint(0, 4);
    EXPECT_EQ(o.Vertices().size(), 3u);
    // The centre is the mean of the three corners: (0 + 4 + 0) / 3.
    EXPECT_DOUBLE_EQ(o.CentreX(), 4.0 / 3);
    const auto before = Pairs(o);
    o.AddPoint(1, 1); // inside
    o.AddPoint(2, 0); // on an edge
    EXPECT_EQ(Pairs(o), before);
    // The expected list runs counter-clockwise, with the new corner between (4, 0) and (0, 4).
    o.AddPoint(10, 10); // far outside; the list starts nearest east of the centre
    EXPECT_EQ(Pairs(o), (std::vector<std::pair<double, double>>{{10, 10}, {0, 4}, {0, 0}, {4, 0}}));
}

TEST(CoverageCalculator, SingleBeamPingsSpreadAcrossTheHeading)
{
    CPing p = SyntheticPing(1, 1, 0, 1);
    // With zero offsets and no beam origins, only the reference position places the beam.
    p.beams[0].offset[0] = p.beams[0].offset[1] = p.beams[0].offset[2] = 0;
    p.beamOrigins.clear();
    p.tpuInput.heading = 0;
    // At heading 0 the beam is spread to the west and east of (100, 200), which gives two points
    // and is not enough for an outline. The second ping, 10 further along y, adds two more and
    // completes a rectangle.
    p.SetReferencePosition(3, 100, 200, 0);
    CoverageCalculator c;
    c.AddPing(1, 1, p);
    CYWDCoverageContainer stored;
    c.StoreInto(stored, {});
    EXPECT_TRUE(stored.outlines[1][1].empty()); // two points: no vertices yet
    p.SetReferencePosition(3, 100, 210, 0);
    c.AddPing(1, 1, p);
    // The callback runs once for each outline stored, and there is one system with one transducer.
    int calls = 0;
    c.StoreInto(stored,
                [&](Outline& o)
                {
                    ++calls;
                    EXPECT_EQ(o.size(), 4u); // the rectangle of both pings
                });
    EXPECT_EQ(calls, 1);
    bool sawWest = false;
    // Exact comparison works because 99.5 has an exact binary form.
    for (const OutlinePoint& q : stored.outlines[1][1])
        sawWest |= q.x == 99.5 && q.y == 200;
    EXPECT_TRUE(sawWest);
}

TEST(CoverageCalculator, OutlineEqualsTheConvexHullOfShapely)
{
    std::mt19937 rng(5);
    std::normal_distribution<double> d(0, 100);
    Outline2 o;
    std::ostringstream points;
    // Seventeen significant digits bring a double back unchanged, so the script works on the very
    // same points.
    points.precision(17);
    for (int i = 0; i < 2000; ++i)
    {
        // The 0.1 * i term slides the cloud up by about 200 over the run, so late points still
        // fall outside the outline and keep extending it.
        const double x = d(rng), y = d(rng) * 0.3 + 0.1 * i;
        o.AddPoint(x, y);
        points << x << " " << y << "\n";
    }
    TempDir dir;
    const std::string input = dir.File("points.txt");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // script reads it.
    std::ofstream(input) << points.str();
    int rc = -1;
    const std::string hull =
        RunTool("/usr/bin/python3 " KVE_TEST_DATA_DIR "/convex_hull.py < " + input + " 2>&1", &rc);
    // The script's error output is merged into hull, so a failure shows its message here.
    ASSERT_EQ(rc, 0) << hull;
    auto mine = Pairs(o);
    // Sorting by x, then y removes the start and direction of the outline from the comparison. The
    // script's points are taken as they come, so it has to print them in this order.
    std::sort(mine.begin(), mine.end());
    std::istringstream in(hull);
    std::vector<std::pair<double, double>> theirs;
    double x, y;
    while (in >> x >> y)
        theirs.emplace_back(x, y);
    // Hull corners are input points, not computed ones, so exact equality can be asked for.
    EXPECT_EQ(mine, theirs);
}

TEST(CoverageCalculator, ComputeWalksCountedSystemsWithProgress)
{
    CYWD file;
    // Two systems with three pings each, of which only type 2 is to be counted: the captions say 3
    // pings, not 6, and system 5 gets no outline.
    for (int type : {2, 5})
    {
        auto s = std::make_unique<CSystem>();
        s->systemId = type;
        s->systemType = type;
        CTransducer t;
        t.systemId = type;
        t.transducerId = 1;
        for (int i = 0; i < 3; ++i)
            t.pings.push_back(SyntheticPing(type, 1, i, 6));
        s->AddTransducer(t);
        file.systems.push_back(std::move(s));
    }
    CoverageCalculator c;
    Counter progress;
    c.Compute(file, progress);
    EXPECT_EQ(progress.captions,
              (std::vector<std::string>{"Processing ping 1 of 3 / Determining coverage",
                                        "Processing ping 2 of 3 / Determining coverage",
                                        "Processing ping 3 of 3 / Determining coverage"}));
    EXPECT_EQ(c.Outlines().size(), 1u);
    EXPECT_GE(c.Outlines().at(2).at(1).Vertices().size(), 3u);

    // A file without systems must give neither a progress report nor an outline.
    CYWD none;
    CoverageCalculator empty;
    Counter quiet;
    empty.Compute(none, quiet);
    EXPECT_TRUE(quiet.captions.empty());
    EXPECT_TRUE(empty.Outlines().empty());
}

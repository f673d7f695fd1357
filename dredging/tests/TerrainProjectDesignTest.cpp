// The terrain-project design on projects written with the terrain engine's
// own writer: a plane and a cone of survey points, design heights at the
// footprints, footprints outside the model and layers without one.
#include <gtest/gtest.h>

#include "cad/engine/CTMProjectFile.h"
#include "dredging/CDesignCalculator.h"
#include "dredging/CTerrainProjectDesign.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Kve::Dredging;
namespace fs = std::filesystem;

namespace {

// Height of a sloping plane that is -12 at (5000, 7000). Being linear, it is reproduced by any
// triangulation of its points, so it can be compared between the points as well.
double Plane(double x, double y) { return -12.0 + 0.02 * (x - 5000.0) - 0.035 * (y - 7000.0); }

// A cone of apex (5000, 7000, -5) falling 0.1 per metre of distance.
double Cone(double x, double y) { return -5.0 - 0.1 * std::hypot(x - 5000.0, y - 7000.0); }

// Writes a fresh project with a plane, a cone and an empty layer for each test and removes it
// afterwards. The process id in the folder name keeps test processes that run at the same time
// apart.
struct TerrainProjectDesignFixture : ::testing::Test
{
    fs::path dir = fs::temp_directory_path() / ("kve-terrain-design-" + std::to_string(::getpid()));
    // Built from dir, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    std::string path = (dir / "design.pro").string();
    int planeLayer = -1, coneLayer = -1, emptyLayer = -1;
    std::vector<double> coneX, coneY;

    void SetUp() override
    {
        fs::create_directories(dir);
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        ASSERT_EQ(p.m_nLastError, 0);
        planeLayer = p.FindOrCreateLayer("PLANE");
        coneLayer = p.FindOrCreateLayer("CONE");
        emptyLayer = p.FindOrCreateLayer("EMPTY");
        std::vector<double> xs, ys, zs;
        // An 11 x 11 grid with 2 m spacing, which covers x from 4990 to 5010 and y from 6990 to
        // 7010.
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                xs.push_back(4990.0 + 2.0 * i);
                ys.push_back(6990.0 + 2.0 * j);
                zs.push_back(Plane(xs.back(), ys.back()));
            }
        ASSERT_EQ(p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), planeLayer),
                  static_cast<int>(xs.size()));
        // Rings around the apex: the cone's own vertices.
        xs = {5000.0};
        ys = {7000.0};
        // Three rings of 12 points at 3, 6 and 9 m make 37 points with the apex. Flat triangles
        // match a curved cone exactly just at these points, which is why their positions are kept
        // for the cone test.
        for (int ring = 1; ring <= 3; ++ring)
            for (int k = 0; k < 12; ++k) {
                const double a = k * M_PI / 6.0;
                xs.push_back(5000.0 + 3.0 * ring * std::cos(a));
                ys.push_back(7000.0 + 3.0 * ring * std::sin(a));
            }
        zs.clear();
        for (std::size_t i = 0; i < xs.size(); ++i)
            zs.push_back(Cone(xs[i], ys[i]));
        ASSERT_EQ(p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), coneLayer),
                  static_cast<int>(xs.size()));
        coneX = xs;
        coneY = ys;
        // The calculator opens the project by its path, so the layers have to be on disk before a
        // test starts.
        ASSERT_TRUE(p.Write(nullptr, 0, 0));
    }
    void TearDown() override { fs::remove_all(dir); }

    // The tolerances decide the states expected below: up to 0.2 above or 0.3 below the design is
    // still on target.
    CDredgingSetup Design(int layer) const
    {
        CDredgingSetup s;
        s.design.type = TerrainProject;
        s.design.fileName = path;
        s.design.layerIndex = layer;
        s.design.toleranceAbove = 0.2;
        s.design.toleranceBelow = 0.3;
        return s;
    }
};

} // namespace

TEST_F(TerrainProjectDesignFixture, PlaneHeightsAtFootprints)
{
    CDesignCalculator calc;
    ASSERT_TRUE(calc.SetDesign(Design(planeLayer), nullptr));
    CModelCalcResult f;
    // One footprint per 0.075 cell; measured heights above, on and below the design.
    const double offsets[] = {0.5, 0.0, -0.5};
    // The track ends near (5009.0, 7006.3), so all 30 footprints stay inside the plane's points.
    for (int k = 0; k < 30; ++k) {
        const double x = 4991.3 + 0.61 * k, y = 6992.7 + 0.47 * k;
        f.footprints.push_back({x, y, Plane(x, y) + offsets[k % 3]});
    }
    f.referenceIndex = 0;
    std::vector<DesignFootprintResult> out;
    ASSERT_TRUE(calc.Compute(f, out));
    ASSERT_EQ(out.size(), f.footprints.size());
    // In the order of the offsets: +0.5 exceeds the 0.2 allowed above, 0 is on target and -0.5
    // exceeds the 0.3 allowed below.
    const std::int32_t states[] = {Above, OnTarget, OverDredge};
    for (const auto& r : out) {
        EXPECT_NEAR(r.designHeight, Plane(r.x, r.y), 1e-9) << r.x << " " << r.y;
        // The index is recovered from x, so the check does not rely on results coming back in the
        // order of the footprints.
        const int k = static_cast<int>(std::lround((r.x - 4991.3) / 0.61));
        EXPECT_EQ(r.designState, states[k % 3]) << k;
        EXPECT_NEAR(r.difference, offsets[k % 3], 1e-9);
    }
}

TEST_F(TerrainProjectDesignFixture, ConeHeightsAtItsVerticesAndOutsideTheModel)
{
    CDesignCalculator calc;
    ASSERT_TRUE(calc.SetDesign(Design(coneLayer), nullptr));
    CModelCalcResult f;
    for (std::size_t i = 0; i < coneX.size(); ++i)
        f.footprints.push_back({coneX[i], coneY[i], -6.0});
    f.footprints.push_back({5100.0, 7000.0, -6.0}); // far outside the model
    f.referenceIndex = 0;
    std::vector<DesignFootprintResult> out;
    ASSERT_TRUE(calc.Compute(f, out));
    ASSERT_EQ(out.size(), f.footprints.size());
    int outside = 0;
    for (const auto& r : out) {
        // Picks out the one far footprint, since the cone's points end at x = 5009.
        if (r.x > 5050.0) {
            ++outside;
            EXPECT_EQ(r.designState, NotUsed) << "a footprint outside the model is kept as not used";
            EXPECT_EQ(r.designHeight, 0.0);
            EXPECT_EQ(r.measuredHeight, -6.0);
            continue;
        }
        EXPECT_NEAR(r.designHeight, Cone(r.x, r.y), 1e-9) << r.x << " " << r.y;
    }
    EXPECT_EQ(outside, 1);

    DesignFootprintResult single;
    // The return value and the state say different things: a point without a design height still
    // returns true, so a caller must look at designState before using the height.
    EXPECT_TRUE(calc.ComputePoint(5100.0, 7000.0, -6.0, single)) << "the computation itself succeeds";
    EXPECT_EQ(single.designState, NotUsed);
    ASSERT_TRUE(calc.ComputePoint(5000.0, 7000.0, -4.0, single));
    EXPECT_NEAR(single.designHeight, -5.0, 1e-9);
    // Measured -4 against a design of -5 is 1.0 too high, more than the 0.2 allowed.
    EXPECT_EQ(single.designState, Above);
}

TEST_F(TerrainProjectDesignFixture, FailuresEmptyTheResult)
{
    CModelCalcResult f;
    f.footprints.push_back({5000.0, 7000.0, -6.0});
    f.referenceIndex = 0;
    std::vector<DesignFootprintResult> out;
    CDesignCalculator calc;

    ASSERT_TRUE(calc.SetDesign(Design(emptyLayer), nullptr));
    // Stale entries go in so that the check below shows a failing Compute clearing them.
    out.resize(3);
    EXPECT_FALSE(calc.Compute(f, out)) << "a layer without points has no model";
    EXPECT_TRUE(out.empty());
    for (int layer : {-1, 999}) {
        // SetDesign accepts a layer that does not exist; the failure comes out in Compute.
        ASSERT_TRUE(calc.SetDesign(Design(layer), nullptr));
        EXPECT_FALSE(calc.Compute(f, out)) << layer;
    }

    ASSERT_TRUE(calc.SetDesign(Design(planeLayer), nullptr));
    f.referenceIndex = -1;
    EXPECT_FALSE(calc.Compute(f, out)) << "no reference footprint";
    f.referenceIndex = 0;
    // The same calculator works again once the reference is valid, so an earlier failure does not
    // stick.
    EXPECT_TRUE(calc.Compute(f, out));

    // A missing project fails and is not created in its place.
    CDredgingSetup missing = Design(planeLayer);
    missing.design.fileName = (dir / "missing.pro").string();
    ASSERT_TRUE(calc.SetDesign(missing, nullptr));
    EXPECT_FALSE(calc.Compute(f, out));
    // Opening for reading must not leave a new, empty project behind under a mistyped name.
    EXPECT_FALSE(fs::exists(missing.design.fileName));
    EXPECT_EQ(CTerrainProjectDesign::Open(missing.design.fileName), nullptr);

    // A file that is no project is refused.
    const std::string junk = (dir / "junk.pro").string();
    { std::ofstream(junk) << "not a project"; }
    // The temporary stream above is closed at the end of its statement, so the text is on disk by
    // the time Open reads it.
    EXPECT_EQ(CTerrainProjectDesign::Open(junk), nullptr);
    missing.design.fileName = junk;
    ASSERT_TRUE(calc.SetDesign(missing, nullptr));
    EXPECT_FALSE(calc.Compute(f, out));
}

TEST_F(TerrainProjectDesignFixture, ReopensOnlyForAnotherFile)
{
    CDesignCalculator calc;
    ASSERT_TRUE(calc.SetDesign(Design(planeLayer), nullptr));
    DesignFootprintResult r;
    ASSERT_TRUE(calc.ComputePoint(5000.0, 7000.0, 0.0, r));
    EXPECT_NEAR(r.designHeight, Plane(5000.0, 7000.0), 1e-9);
    // Switching layers keeps the project open and links the other model.
    ASSERT_TRUE(calc.SetDesign(Design(coneLayer), nullptr));
    ASSERT_TRUE(calc.ComputePoint(5000.0, 7000.0, 0.0, r));
    // The plane has -12 at this same point, so a model left over from the previous layer would be
    // noticed.
    EXPECT_NEAR(r.designHeight, -5.0, 1e-9);
    double resolution = 0.0;
    EXPECT_TRUE(calc.GetResolution(resolution));
    EXPECT_EQ(resolution, CDesignCalculator::kSurfaceCellSize);
}

TEST_F(TerrainProjectDesignFixture, AnArcOnTheCentreLineLeavesTheDesignAsItsPointsMakeIt)
{
    // The centre line across the plane's points bends in an arc whose centre lies 30 m away,
    // outside the points: the centre is drawn, not dredged to.
    {
        // The inner block ends the life of this project object before the calculator opens the
        // same file.
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        ASSERT_EQ(p.m_nLastError, 0);
        const double x[] = {4994.0, 5000.0, 5006.0}, y[] = {6996.0, 7004.0, 6996.0};
        // The line's heights lie on the plane, so adding it to the layer does not change the
        // surface.
        const double z[] = {Plane(x[0], y[0]), Plane(x[1], y[1]), Plane(x[2], y[2])};
        const int line = p.AddSet(x, y, z, 3, "CENTRE", planeLayer, -1);
        ASSERT_GT(line, 0);
        TMPointData v = {};
        // The vertex is read first and written back with a new radius, which keeps its other
        // values.
        ASSERT_TRUE(p.GetPolylineVertex(line, &v, 1));
        v.radius1 = 30.0;
        ASSERT_TRUE(p.SetPolylineVertex(line, &v, 1));
        ASSERT_EQ(p.RecomputeRadiusPoints(line), 1);
        ASSERT_EQ(p.GetRadiusPointCount(line), 1);
        ASSERT_TRUE(p.Write(nullptr, 0, 0));
    }
    CDesignCalculator calc;
    ASSERT_TRUE(calc.SetDesign(Design(planeLayer), nullptr));
    CModelCalcResult f;
    // 300 footprints from (4961.3, 6962.1) to (5037.3, 7036.3) cover the 20 m square of points and
    // more than 26 m on each side of it. A surface stretched towards the arc's centre would give
    // heights out there.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j)
            f.footprints.push_back({4961.3 + 4.0 * i, 6962.1 + 5.3 * j, -20.0});
    f.referenceIndex = 0;
    std::vector<DesignFootprintResult> out;
    ASSERT_TRUE(calc.Compute(f, out));
    ASSERT_EQ(out.size(), f.footprints.size());
    int inside = 0, wrong = 0;
    for (const auto& r : out) {
        const bool in = r.x > 4990.0 && r.x < 5010.0 && r.y > 6990.0 && r.y < 7010.0;
        inside += in ? 1 : 0;
        // Inside the square a footprint is wrong if its height leaves the plane; outside it is
        // wrong if it has any state but NotUsed.
        if (in ? std::abs(r.designHeight - Plane(r.x, r.y)) > 1e-9 : r.designState != NotUsed)
            ++wrong;
    }
    // Guards against a check that passes without testing a height; the grid puts 5 x 4 = 20
    // footprints inside the square.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(wrong, 0) << "of " << out.size() << " footprints";
}

// Terrain models: elevations and kept triangles against scipy, the point
// links, contours on known surfaces and against gdal_contour, quick
// profiles, picking and the adapter's DTM bookkeeping.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

using namespace EngineTest;

namespace
{

// Called with a point file (number x y z per line), a query file (x y per line), the largest angle
// in radians and the longest edge. It prints one elevation per query, then the word "triangles",
// then one triple of point numbers per kept triangle. LinearNDInterpolator gives nan outside the
// convex hull, and repr keeps every digit of the rest. A limit of 0 turns that filter off. The
// angle comes from atan2 of |cross| and dot, so it lies between 0 and pi.
const char* const kScipyScript = R"(
import sys, math
import numpy as np
from scipy.spatial import Delaunay
from scipy.interpolate import LinearNDInterpolator
pts = np.loadtxt(sys.argv[1])
queries = np.loadtxt(sys.argv[2])
max_angle, max_edge = float(sys.argv[3]), float(sys.argv[4])
tri = Delaunay(pts[:, 1:3])
f = LinearNDInterpolator(tri, pts[:, 3])
for z in f(queries):
    print("nan" if math.isnan(z) else repr(float(z)))
def dropped(s):
    a, b, c = (pts[i, 1:3] for i in s)
    edges = [np.linalg.norm(b - a), np.linalg.norm(c - b), np.linalg.norm(a - c)]
    if max_edge > 0 and max(edges) > max_edge:
        return True
    if max_angle > 0:
        for p, q, r in ((a, b, c), (b, c, a), (c, a, b)):
            u, v = q - p, r - p
            ang = math.atan2(abs(u[0] * v[1] - u[1] * v[0]), u @ v)
            if ang > max_angle:
                return True
    return False
print("triangles")
for s in tri.simplices:
    if not dropped(s):
        print(" ".join(str(int(pts[i, 0])) for i in sorted(s, key=lambda i: pts[i, 0])))
)";

// gtest builds a new fixture for each TEST_F, so every test starts with its own directory and an
// empty project, and nothing linked in one test reaches another.
class Dtm : public ::testing::Test
{
protected:
    // Must stay above `p`: members are initialised in order of declaration, and the project's path
    // is taken from this directory. On destruction the project goes first, then the directory.
    TempDir dir;
    CTMProjectFile p{dir.File("dtm.pro").c_str(), 1, 0, 1};

    // Adds n points with x and y in [0, size) and z in [0, 50), and returns the layer. The same
    // seed gives the same points. `out` is filled from what the project holds afterwards, not from
    // the generated arrays, because callers need the point numbers the project gave.
    int AddRandomPoints(int n, unsigned seed, double size, std::vector<NumberedPoint>* out)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> xy(0.0, size), z(0.0, 50.0);
        std::vector<double> xs, ys, zs;
        for (int i = 0; i < n; ++i)
        {
            xs.push_back(xy(rng));
            ys.push_back(xy(rng));
            zs.push_back(z(rng));
        }
        const int layer = p.FindOrCreateLayer("TERRAIN");
        p.AddPoints(xs.data(), ys.data(), zs.data(), n, layer);
        *out = PointsOfLayer(p, layer);
        return layer;
    }

    /// scipy's elevations at the queries ("nan" outside) and its triangles
    /// (sorted point numbers) after the same filter.
    void Scipy(const std::vector<NumberedPoint>& points, const std::vector<std::pair<double, double>>& queries,
               double maxAngle, double maxEdge, std::vector<std::string>* z, std::set<std::vector<int>>* triangles)
    {
        // 17 significant digits carry a double through text unchanged, so scipy triangulates
        // exactly the coordinates that the project holds. With fewer digits, nearly cocircular
        // points could be joined differently on the two sides.
        std::ostringstream a, b;
        a.precision(17);
        b.precision(17);
        for (const NumberedPoint& pt : points)
            a << pt.number << " " << pt.x << " " << pt.y << " " << pt.z << "\n";
        for (auto [x, y] : queries)
            b << x << " " << y << "\n";
        WriteBytes(dir.File("pts.txt"), a.str());
        WriteBytes(dir.File("q.txt"), b.str());
        WriteBytes(dir.File("dtm.py"), kScipyScript);
        // std::to_string writes six decimals, so a limit of 150 degrees reaches the script as
        // 2.617994 rad. Coordinates are not passed this way; they go through the files at full
        // precision.
        std::istringstream out(RunProgram("/usr/bin/python3 " + dir.File("dtm.py") + " " + dir.File("pts.txt") + " " +
                                          dir.File("q.txt") + " " + std::to_string(maxAngle) + " " +
                                          std::to_string(maxEdge)));
        std::string line;
        // Everything before the marker is an elevation, kept as text so that "nan" can be told
        // from a number. If the marker never comes, the loop ends with the output and the caller's
        // size check has to notice.
        while (std::getline(out, line) && line != "triangles")
            z->push_back(line);
        int i, j, k;
        // The script prints each triple in ascending order, the same order that OurTriangles sorts
        // its corners into, so the two sets can be compared directly.
        while (out >> i >> j >> k)
            triangles->insert({i, j, k});
    }

    // Triangles() is a flat array with three node indices per triangle: triangle t uses entries
    // 3t, 3t+1 and 3t+2. Sorting the corners' point numbers drops orientation and starting corner,
    // which scipy is free to choose differently. A layer without a model gives an empty set.
    std::set<std::vector<int>> OurTriangles(int layer)
    {
        std::set<std::vector<int>> out;
        const Kve::TM::TMDtm* dtm = p.Engine().Dtm(layer);
        if (!dtm)
            return out;
        for (std::size_t t = 0; t < dtm->TriangleCount(); ++t)
        {
            std::vector<int> corners;
            for (int k = 0; k < 3; ++k)
                corners.push_back(dtm->Nodes()[dtm->Triangles()[3 * t + k]].pointNumber);
            std::sort(corners.begin(), corners.end());
            out.insert(corners);
        }
        return out;
    }
};

} // namespace

TEST_F(Dtm, ElevationsAndFilteredTrianglesMatchScipy)
{
    std::vector<NumberedPoint> points;
    const int layer = AddRandomPoints(400, 7, 1000.0, &points);
    std::mt19937 rng(11);
    // The queries reach 50 beyond each side of the 1000 by 1000 square, so both the inside and the
    // outside answer are exercised.
    std::uniform_real_distribution<double> q(-50.0, 1050.0);
    std::vector<std::pair<double, double>> queries;
    for (int i = 0; i < 500; ++i)
        queries.emplace_back(q(rng), q(rng));

    // A zero means no limit. The cases run no filter, edge length only, angle only, and both
    // together.
    struct Case
    {
        double angleDeg, distance;
    } cases[] = {{0.0, 0.0}, {0.0, 80.0}, {150.0, 0.0}, {120.0, 100.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.angleDeg << " " << c.distance);
        const double angle = c.angleDeg * M_PI / 180.0;
        // The limits are set before linking, and the same layer is linked again in every round, so
        // each round also proves that a model linked earlier does not survive with the old limits.
        p.SetLinkSettings(angle, c.distance, true);
        int handle = -1;
        ASSERT_TRUE(p.LinkDtm(layer, &handle));
        std::vector<std::string> z;
        std::set<std::vector<int>> triangles;
        Scipy(points, queries, angle, c.distance, &z, &triangles);
        // Has to be fatal: the loop below indexes z by query, and a script that failed would leave
        // it short.
        ASSERT_EQ(z.size(), queries.size());
        EXPECT_EQ(OurTriangles(layer), triangles);
        if (c.distance != 0.0 || c.angleDeg != 0.0)
            continue; // scipy's interpolation knows no filter
        int inside = 0;
        for (std::size_t i = 0; i < queries.size(); ++i)
        {
            // Starts at a value that is neither 0 nor a terrain height, so the check for 0.0 on
            // outside points shows that a failed query really writes its output.
            double ours = -1.0;
            const bool in = p.GetDtmElevation(handle, queries[i].first, queries[i].second, &ours);
            if (z[i] == "nan")
            {
                EXPECT_FALSE(in) << i;
                EXPECT_EQ(ours, 0.0);
            }
            else
            {
                inside += 1;
                EXPECT_TRUE(in) << i;
                EXPECT_NEAR(ours, std::stod(z[i]), 1e-9) << i;
            }
        }
        // The square covers about 83 % of the query area, so some 410 of the 500 queries should
        // fall inside. The bound keeps the test from passing on outside points alone.
        EXPECT_GT(inside, 300);
    }
}

// Uses just the numbers of links at a point and the linked points themselves to rebuild the
// triangles, then compares their number with the engine's own count. It therefore checks that the
// links are complete and agree with the triangulation.
TEST_F(Dtm, TheLinkWalkOfTheTerrainReaderRebuildsTheTriangles)
{
    std::vector<NumberedPoint> points;
    const int layer = AddRandomPoints(300, 3, 500.0, &points);
    std::map<int, NumberedPoint> byNumber;
    for (const NumberedPoint& pt : points)
        byNumber[pt.number] = pt;
    int linkedHandle = -1;
    // Before the first LinkDtm the layer must report no model; otherwise the handle compared below
    // could come from somewhere else.
    ASSERT_TRUE(p.CheckDtm(layer, &linkedHandle) == false);
    ASSERT_TRUE(p.LinkDtm(layer, &linkedHandle));
    int a = 0, handle = -1, triangles = 0, has = 0;
    Kve::TM::CTMEngine& engine = p.Engine();
    ASSERT_EQ(engine.TM_CheckDtm(layer, &a, &handle, &triangles, &has), 0);
    ASSERT_EQ(has, 1);
    EXPECT_EQ(handle, linkedHandle);

    // Breadth first from the model's start point; neighbours sorted by angle.
    const int start = engine.Dtm(layer)->StartPoint();
    std::map<int, std::vector<std::pair<int, double>>> m;
    std::deque<int> queue{start};
    while (!queue.empty())
    {
        const int pt = queue.front();
        queue.pop_front();
        int n = 0;
        // A point can be queued several times before its turn comes, once by each neighbour
        // already visited; m.count drops the repeats. n is set by the call in the middle, so the
        // order of the three conditions matters.
        if (m.count(pt) || engine.TM_NumLinksAtPnt(pt, &n) != 0 || n <= 0)
            continue;
        std::vector<std::pair<int, double>> list;
        // Links are counted from 1, so the last valid index is n itself.
        for (int k = 1; k <= n; ++k)
        {
            int q = 0;
            ASSERT_EQ(engine.TM_LinkPnt(pt, k, &q), 0);
            list.emplace_back(q, std::atan2(byNumber[q].y - byNumber[pt].y, byNumber[q].x - byNumber[pt].x));
            if (!m.count(q))
                queue.push_back(q);
        }
        // atan2 gives angles in (-pi, pi], so ascending order runs counter-clockwise round the
        // point, with the jump from pi to -pi between the last entry and the first.
        std::sort(list.begin(), list.end(), [](auto& l, auto& r) { return l.second < r.second; });
        m[pt] = list;
    }
    EXPECT_EQ(m.size(), points.size());
    // Triangles at their lowest point: consecutive neighbours that are
    // linked and turn counter-clockwise by less than half a turn.
    int found = 0;
    // Looks the link up from u's side. Using m[u] while the loop below iterates over m is allowed,
    // since inserting into a std::map leaves iterators and references valid.
    auto linked = [&](int u, int v) {
        for (auto& [w, angle] : m[u])
            if (w == v)
                return true;
        return false;
    };
    // Each triangle is seen from all three corners but counted only at the one with the lowest
    // number: 4-7-9 counts at 4, while at 7 and at 9 the test `u > pt && v > pt` fails.
    for (auto& [pt, list] : m)
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const auto& [u, au] = list[i];
            // The modulus pairs the last neighbour with the first, which closes the circle round
            // an interior point.
            const auto& [v, av] = list[(i + 1) % list.size()];
            double turn = av - au;
            // Carries the turn across the jump of atan2: from 3.0 to -3.0 the difference is -6.0,
            // and adding 2 pi gives 0.283. A point with a single neighbour gets a full turn and is
            // rejected below.
            if (turn <= 0.0)
                turn += 2.0 * M_PI;
            // The limit of half a turn rejects the open side of a point on the model's border,
            // where two consecutive neighbours may well be linked but have no triangle between
            // them on that side.
            if (u > pt && v > pt && turn < M_PI && linked(u, v))
                ++found;
        }
    EXPECT_EQ(found, triangles);
}

// Linear interpolation inside triangles reproduces a plane exactly, whatever the triangulation, so
// every contour vertex can be held to 1e-9. On the cone the wanted levels pass through the nodes
// themselves, so the vertices must lie on circles.
TEST_F(Dtm, ContoursOfAPlaneAreStraightAndOfAConeAreCircles)
{
    // Plane z = 0.02 x - 0.01 y + 5 over scattered points.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> xy(0.0, 200.0);
    std::vector<double> xs, ys, zs;
    for (int i = 0; i < 300; ++i)
    {
        xs.push_back(xy(rng));
        ys.push_back(xy(rng));
        // Over the 200 by 200 square the heights stay between 3 and 9, so the levels 3.25, 3.75 up
        // to 8.75 are the ones that can occur.
        zs.push_back(0.02 * xs.back() - 0.01 * ys.back() + 5.0);
    }
    const int plane = p.FindOrCreateLayer("PLANE");
    p.AddPoints(xs.data(), ys.data(), zs.data(), 300, plane);
    ASSERT_TRUE(p.GenerateContours(plane, 0.0, 0.0, 0.5, 0.25));
    const int cont = p.FindLayer("CONT");
    ASSERT_GT(cont, 0);
    int plines = 0;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        // Contours are the records of type 3 on the layer "CONT". Deleted or otherwise unreadable
        // records make GetRecordInfo fail and are passed over.
        if (!p.GetRecordInfo(rec, &info) || info.layer != cont || info.type != 3)
            continue;
        ++plines;
        int count = 0;
        double station = 0.0, level = 0.0;
        ASSERT_EQ(p.Engine().TM_PlineGetHeader(rec, &count, &station, &level), 0);
        // Levels must be 0.25 plus a multiple of 0.5. fmod keeps the sign of its first argument,
        // so 1000, itself a multiple of 0.5, is added to keep that positive: level 3.25 gives
        // fmod(1003.0, 0.5) = 0.
        EXPECT_NEAR(std::fmod(level - 0.25 + 1000.0, 0.5), 0.0, 1e-9);
        // Polyline vertices are counted from 1 to count inclusive.
        for (int i = 1; i <= count; ++i)
        {
            double x = 0.0, y = 0.0;
            p.Engine().TM_PlineGetCp(rec, i, &x, &y);
            EXPECT_NEAR(0.02 * x - 0.01 * y + 5.0, level, 1e-9);
        }
    }
    // Every level from the lowest to the highest crossing is one open line.
    EXPECT_GE(plines, 5);

    // A cone z = r over rings of points at whole radii.
    const int cone = p.FindOrCreateLayer("CONE");
    xs.clear(), ys.clear(), zs.clear();
    xs.push_back(0.0), ys.push_back(0.0), zs.push_back(0.0);
    // 12 rings of 360 points, one degree apart. Each ring is turned by a further 0.37 degrees, so
    // the points of neighbouring rings do not line up on one ray from the centre.
    for (int ring = 1; ring <= 12; ++ring)
        for (int k = 0; k < 360; ++k)
        {
            const double angle = (k + 0.37 * ring) * M_PI / 180.0;
            xs.push_back(ring * std::cos(angle));
            ys.push_back(ring * std::sin(angle));
            zs.push_back(ring);
        }
    p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), cone);
    ASSERT_TRUE(p.GenerateContours(cone, 0.0, 0.0, 2.0, 0.0));
    // Looked up again instead of reusing `cont`, so the test does not depend on the layer keeping
    // its number when contours are generated a second time.
    const int cont2 = p.FindLayer("CONT");
    std::map<double, double> worst;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        if (!p.GetRecordInfo(rec, &info) || info.layer != cont2 || info.type != 3)
            continue;
        int count = 0;
        double station = 0.0, level = 0.0;
        p.Engine().TM_PlineGetHeader(rec, &count, &station, &level);
        for (int i = 1; i <= count; ++i)
        {
            double x = 0.0, y = 0.0;
            p.Engine().TM_PlineGetCp(rec, i, &x, &y);
            // Keeps the largest distance between a vertex's radius and its level, which are equal
            // on this cone. operator[] starts a new level at 0. Only vertices are measured, not
            // the chords between them.
            worst[level] = std::max(worst[level], std::abs(std::hypot(x, y) - level));
        }
    }
    // An exact count also shows that the plane's contours are gone from the layer: a leftover
    // level such as 3.25 would add a seventh entry.
    ASSERT_EQ(worst.size(), 6u); // 2, 4, .., 12
    for (auto [level, error] : worst)
        EXPECT_LT(error, 0.001) << level;
}

// Samples the linked model into a raster, lets gdal_contour draw lines on it, and compares the
// total length per level with the lines drawn from the triangles. The length is compared because
// the two tools cut and order their lines differently.
TEST_F(Dtm, ContourLengthsAgreeWithGdalContourOnASampledRaster)
{
    std::vector<NumberedPoint> points;
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> xy(0.0, 100.0);
    std::vector<double> xs, ys, zs;
    for (int i = 0; i < 200; ++i)
    {
        xs.push_back(xy(rng));
        ys.push_back(xy(rng));
        zs.push_back(10.0 + 5.0 * std::sin(xs.back() / 20.0) + 4.0 * std::cos(ys.back() / 15.0));
    }
    // Corner points make the model cover the whole raster.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {0.0, 100.0}, {100.0, 100.0}})
        xs.push_back(x), ys.push_back(y), zs.push_back(10.0 + 5.0 * std::sin(x / 20.0) + 4.0 * std::cos(y / 15.0));
    const int layer = p.FindOrCreateLayer("TIN");
    p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), layer);
    int handle = -1;
    ASSERT_TRUE(p.LinkDtm(layer, &handle));
    const double cell = 0.25;
    // 400 cells along each side, 160000 elevation queries in all.
    const int n = static_cast<int>(100.0 / cell);
    std::ostringstream grid;
    grid.precision(12);
    grid << "ncols " << n << "\nnrows " << n << "\nxllcorner 0\nyllcorner 0\ncellsize " << cell
         << "\nNODATA_value -9999\n";
    for (int row = 0; row < n; ++row)
    {
        for (int col = 0; col < n; ++col)
        {
            double z = 0.0;
            // The ASCII grid lists its rows from the top, and each value belongs to the centre of
            // its cell. Row 0, column 0 is therefore sampled at x = 0.125, y = 99.875. Using row *
            // cell as y would mirror the surface.
            const bool in = p.GetDtmElevation(handle, (col + 0.5) * cell, 100.0 - (row + 0.5) * cell, &z);
            // Outside the model the NODATA value declared in the header is written, so gdal does
            // not take the 0.0 of a failed query for a height.
            grid << (in ? z : -9999.0) << " ";
        }
        grid << "\n";
    }
    WriteBytes(dir.File("tin.asc"), grid.str());
    // The three levels are fixed so that both sides are compared on the same ones. The attribute
    // name elev becomes the CSV column that the length script reads, next to the WKT column.
    RunProgram("gdal_contour -q -a elev -fl 8 10 12 " + dir.File("tin.asc") + " " + dir.File("c.csv") +
               " -f CSV -lco GEOMETRY=AS_WKT 2>&1");
    ASSERT_TRUE(p.GenerateContours(layer, 0.0, 0.0, 2.0, 0.0));
    const int cont = p.FindLayer("CONT");
    std::ostringstream ours;
    ours.precision(17);
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        if (!p.GetRecordInfo(rec, &info) || info.layer != cont || info.type != 3)
            continue;
        int count = 0;
        double station = 0.0, lv = 0.0;
        p.Engine().TM_PlineGetHeader(rec, &count, &station, &lv);
        // One line of text per contour: the level, then x and y in turn. The script takes v[0] as
        // the level, v[1::2] as x and v[2::2] as y.
        ours << lv;
        for (int i = 1; i <= count; ++i)
        {
            double x = 0.0, y = 0.0;
            p.Engine().TM_PlineGetCp(rec, i, &x, &y);
            ours << " " << x << " " << y;
        }
        ours << "\n";
    }
    WriteBytes(dir.File("ours.txt"), ours.str());
    // Both sets of lines summed per level, away from the long flat triangles
    // along the model's edge that the raster samples only in part.
    const char* script = R"(
import csv, sys
from shapely import wkt
from shapely.geometry import LineString, box
csv.field_size_limit(1 << 30)
clip = box(2.0, 2.0, 98.0, 98.0)
gdal, ours = {}, {}
for row in csv.DictReader(open(sys.argv[1])):
    lv = float(row["elev"])
    gdal[lv] = gdal.get(lv, 0.0) + wkt.loads(row["WKT"]).intersection(clip).length
for line in open(sys.argv[2]):
    v = [float(t) for t in line.split()]
    if v[0] in gdal:
        ours[v[0]] = ours.get(v[0], 0.0) + LineString(list(zip(v[1::2], v[2::2]))).intersection(clip).length
for k in sorted(gdal): print(k, repr(gdal[k]), repr(ours.get(k, 0.0)))
)";
    // The script raises the csv field limit because one long contour as WKT can exceed the
    // default. It skips our levels that gdal was not asked for, and prints 0 for a level that we
    // lack, so that a missing contour fails the comparison and is not passed over.
    WriteBytes(dir.File("len.py"), script);
    std::istringstream out(
        RunProgram("/usr/bin/python3 " + dir.File("len.py") + " " + dir.File("c.csv") + " " + dir.File("ours.txt")));
    double level, theirs, mine;
    int levels = 0;
    while (out >> level >> theirs >> mine)
    {
        SCOPED_TRACE(level);
        ++levels;
        // Keeps two empty or nearly empty sums from agreeing with each other.
        EXPECT_GT(theirs, 50.0);
        EXPECT_NEAR(mine, theirs, cell);
    }
    // Also catches a script or gdal run that printed nothing, in which case the loop above would
    // not check anything.
    EXPECT_EQ(levels, 3);
}

// Follows the project's two sets of layers, those with a DTM and those known to have none, through
// linking, asking and reopening.
TEST_F(Dtm, LinkingAndTheCachedSets)
{
    std::vector<NumberedPoint> points;
    const int layer = AddRandomPoints(20, 1, 100.0, &points);
    int h = -1;
    EXPECT_TRUE(p.LinkDtm(layer, &h));
    // Linking a layer a second time must succeed and leave a single entry for it.
    EXPECT_TRUE(p.LinkDtm(layer, &h));
    EXPECT_EQ(p.m_dtmLayers.count(layer), 1u);
    EXPECT_EQ(p.m_dtmLayers.size(), 1u);
    EXPECT_TRUE(p.HasDtm(layer));
    EXPECT_TRUE(p.IsLayerDtmLinked(layer));
    // A layer without points: no DTM, remembered as such.
    const int empty = p.FindOrCreateLayer("EMPTY");
    // A negative answer is recorded too: merely asking puts the layer into m_noDtmLayers, which
    // the next line checks.
    EXPECT_FALSE(p.HasDtm(empty));
    EXPECT_EQ(p.m_noDtmLayers.count(empty), 1u);
    // Created only now, so the count of one message below covers just the failed EnsureDtmLinked
    // call.
    MessageCatcher catcher;
    EXPECT_FALSE(p.EnsureDtmLinked(empty));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0], "Could not link DTM layer EMPTY");
    // A handle of no model: the query fails, z stays clear of the no-data value.
    double z = 7.0;
    EXPECT_FALSE(p.GetDtmElevation(999999, 1.0, 1.0, &z));
    EXPECT_EQ(z, 0.0);
    // The link switch rebuilds the model after reopening.
    p.SetLayerLinkFlag(layer, true);
    // The second project reads the same path, so the link switch and the points have to be on disk
    // before it is opened.
    ASSERT_TRUE(p.Write(nullptr, 0, 0));
    CTMProjectFile again(dir.File("dtm.pro").c_str(), 1, 0, 1);
    int handle = -1;
    // `again` never calls LinkDtm: a model here can only come from the switch stored with the
    // layer.
    EXPECT_TRUE(again.CheckDtm(layer, &handle));
    EXPECT_GT(handle, 0);
}

// Covers what happens to the "CONT" layer when contours are generated: as layer 0 it must stay,
// with its old content replaced, and as a layer numbered above the DTM layer it must not disturb
// the layer being contoured.
TEST_F(Dtm, ContoursOnLayerZeroNamedContKeepTheLayer)
{
    ASSERT_TRUE(p.SetLayerName(0, "CONT"));
    std::vector<NumberedPoint> points;
    const int layer = AddRandomPoints(50, 2, 100.0, &points);
    ASSERT_TRUE(p.AddPolyline(1.0, 1.0, 2.0, 2.0, 0)); // an old object on "CONT"
    // Taken after all layers of the first half exist, so an unchanged count means that no second
    // "CONT" was created.
    const int layers = p.GetLayerCount();
    ASSERT_TRUE(p.GenerateContours(layer, 0.0, 0.0, 5.0, 0.0));
    EXPECT_EQ(p.GetLayerCount(), layers);
    EXPECT_EQ(p.FindLayer("CONT"), 0);
    int onZero = 0;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        if (p.GetRecordInfo(rec, &info) && info.layer == 0)
        {
            ++onZero;
            int count = 0;
            double station = 0.0, level = 0.0;
            p.Engine().TM_PlineGetHeader(rec, &count, &station, &level);
            EXPECT_NEAR(std::fmod(level, 5.0), 0.0, 1e-9); // the old line is gone
        }
    }
    EXPECT_GT(onZero, 0);
    // A "CONT" above the DTM layer goes and comes back; the DTM layer's
    // contours are still made.
    ASSERT_TRUE(p.SetLayerName(0, "BASE"));
    // With layer 0 renamed the name is free again, so this creates a new layer. The check below
    // confirms that its number lies above the DTM layer's, the arrangement this half needs.
    const int cont = p.FindOrCreateLayer("CONT");
    ASSERT_GT(cont, layer);
    ASSERT_TRUE(p.GenerateContours(layer, 0.0, 0.0, 5.0, 0.0));
    int made = 0;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        // "CONT" is looked up by name for the generated result, because its number may no longer
        // be the one held in `cont`. && binds tighter than ?:, so each record adds 1 or 0.
        made += p.GetRecordInfo(rec, &info) && info.layer == p.FindLayer("CONT") && info.type == 3 ? 1 : 0;
    }
    EXPECT_GT(made, 0);
}

// The terrain is a plane, so the height at any place on a profile is known in closed form,
// wherever the profile crosses the triangle edges.
TEST_F(Dtm, QuickProfilesFollowThePlaneAndLeaveNoRecords)
{
    std::vector<double> xs, ys, zs;
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> jitter(-2.0, 2.0);
    // An 11 by 11 grid with spacing 10, each point moved by up to 2 in x and y. The height is
    // computed from the moved position, so the points still lie exactly on the plane.
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j)
        {
            xs.push_back(i * 10.0 + jitter(rng));
            ys.push_back(j * 10.0 + jitter(rng));
            zs.push_back(2.0 + 0.1 * xs.back() + 0.05 * ys.back());
        }
    const int layer = p.FindOrCreateLayer("T");
    p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), layer);
    int h = -1;
    ASSERT_TRUE(p.LinkDtm(layer, &h));
    // The number of records before any profile is made; whatever is numbered above it later was
    // added by the profile calls.
    const int records = p.GetObjectCount();
    // u is the distance along the line and v the height there. For the line below, from (5, 5) to
    // (95, 60), the height runs from 2.75 at u = 0 to 14.5 at u = 105.5. The ASSERT leaves only
    // the lambda, not the test.
    auto check = [](const TMProfileLine& line) {
        ASSERT_GE(line.points.size(), 2u);
        const double length = std::hypot(line.x2 - line.x1, line.y2 - line.y1);
        for (const sProfileAttr& a : line.points)
        {
            const double x = line.x1 + (line.x2 - line.x1) * a.u / length;
            const double y = line.y1 + (line.y2 - line.y1) * a.u / length;
            EXPECT_NEAR(a.v, 2.0 + 0.1 * x + 0.05 * y, 1e-9);
        }
        EXPECT_NEAR(line.points.front().u, 0.0, 1e-9);

    };
    TMProfileLine line;
    line.x1 = 5.0, line.y1 = 5.0, line.x2 = 95.0, line.y2 = 60.0;
    ASSERT_TRUE(p.QuickProfile(line));
    check(line);
    TMProfileLine selected = line;
    ASSERT_TRUE(p.QuickProfileSelected(selected));
    check(selected);
    TMProfileLine marked = line;
    ASSERT_TRUE(p.QuickProfileMarked(marked));
    check(marked);
    // This form takes the end points and returns one line per model it finds; with one linked
    // layer that is a single line.
    const auto lines = p.QuickProfileLines(line.x1, line.y1, line.x2, line.y2);
    ASSERT_EQ(lines.size(), 1u);
    check(lines[0]);
    // Profile records are deleted once read.
    for (int rec = records + 1; rec <= p.GetObjectCount(); ++rec)
        EXPECT_FALSE(p.IsValidRecord(rec)) << rec;
    // A line that misses the model: nothing made, still true.
    TMProfileLine outside;
    // The terrain ends near 102, so this line lies wholly outside it. Finding nothing is a success
    // with an empty point list, not an error.
    outside.x1 = 500.0, outside.y1 = 500.0, outside.x2 = 600.0, outside.y2 = 600.0;
    EXPECT_TRUE(p.QuickProfile(outside));
    EXPECT_TRUE(outside.points.empty());
}

TEST_F(Dtm, TriangleOwnersArePickedAndAreasMeasured)
{
    const int a = AddLine(p, {{0, 0}, {100, 0}}, "A");
    const int b = AddLine(p, {{0, 50}, {100, 50}}, "B");
    int owners[3] = {};
    double z = 0.0;
    // The triangle between the two parallel lines has two corners on one and one on the other, so
    // its three owners form a set of just two records.
    ASSERT_TRUE(p.GetDtmTriangleOwners(50.0, 25.0, &z, -1, owners));
    std::set<int> set(owners, owners + 3);
    EXPECT_EQ(set, (std::set<int>{a, b}));
    // y = 75 lies beyond the upper line at y = 50, outside every triangle, so there are no owners
    // to report.
    EXPECT_FALSE(p.GetDtmTriangleOwners(50.0, 75.0, &z, -1, owners));

    // A square with an arc bulging outwards on one side.
    const int square = AddLine(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, "Q");
    double area = 0.0, length = 0.0;
    ASSERT_TRUE(p.GetPolylineArea(square, &area, &length));
    EXPECT_NEAR(area, 100.0, 1e-9);
    EXPECT_NEAR(length, 40.0, 1e-9);

    // The pick radius follows from the view: 1 % of a width of 200 is 2. Line A ends at (100, 0),
    // so x = 101.9 is 1.9 away and hits, while x = 102.1 misses.
    p.SetViewWindow(0.0, 0.0, 200.0, 200.0);
    int count = 0, nearest = 0;
    EXPECT_TRUE(p.PickObjects(101.9, 0.0, &count, &nearest)); // 2 m around
    TMPointData vertex = {};
    // The nearest record may be the line itself or the point record of its end vertex; the latter
    // refers back to the line through setrec.
    EXPECT_TRUE(nearest == a || (p.GetPointXyz(nearest, &vertex) && vertex.setrec == a)) << nearest;
    EXPECT_FALSE(p.PickObjects(102.1, 0.0, &count, &nearest)); // beyond 1 % of the 200 m view
    EXPECT_EQ(count, 0);
}

// Moves the ridge once as a whole and once vertex by vertex, without linking again in between. The
// heights show whether the triangles were rebuilt or the old ones still answer.
TEST_F(Dtm, MovingASetOrItsPointsRetriangulatesTheLinkedModel)
{
    // Four corners at 0 and a ridge line at 100: the ridge moved from x 400-500 to
    // 600-700 must carry the model with it.
    enum class Move { Set, EachPoint };
    for (Move move : {Move::Set, Move::EachPoint})
    {
        SCOPED_TRACE(move == Move::Set ? "ShiftSet" : "ShiftPoint");
        TempDir here;
        CTMProjectFile q(here.File("move.pro").c_str(), 1, 0, 1);
        const int layer = q.FindOrCreateLayer("TERRAIN");
        const double cx[] = {0, 1000, 0, 1000}, cy[] = {0, 0, 1000, 1000}, cz[] = {0, 0, 0, 0};
        q.AddPoints(cx, cy, cz, 4, layer);
        const double sx[] = {400, 500}, sy[] = {500, 500}, sz[] = {100, 100};
        const int set = q.AddSet(sx, sy, sz, 2, "RIDGE", layer, -1);
        ASSERT_GT(set, 0);
        int handle = -1;
        ASSERT_TRUE(q.LinkDtm(layer, &handle));
        double z = 0.0;
        ASSERT_TRUE(q.GetDtmElevation(handle, 700, 500, &z));
        // (700, 500) lies between the ridge end at x = 500, height 100, and the edge x = 1000,
        // height 0: 100 * (1000 - 700) / (1000 - 500) = 60.
        EXPECT_NEAR(z, 60.0, 1e-9);

        if (move == Move::Set)
            ASSERT_TRUE(q.ShiftSet(set, 200, 0));
        else
            for (const TMPointData& v : Vertices(q, set))
                ASSERT_TRUE(q.ShiftPoint(v.rec, 200, 0));

        ASSERT_TRUE(q.CheckDtm(layer, &handle));
        ASSERT_TRUE(q.GetDtmElevation(handle, 700, 500, &z));
        EXPECT_NEAR(z, 100.0, 1e-9);
        ASSERT_TRUE(q.GetDtmElevation(handle, 500, 500, &z));
        // The ridge now starts at x = 600, so (500, 500) lies on the slope up from the edge x = 0:
        // 100 * 500 / 600 = 500 / 6. On the old model this spot was the ridge end, with height
        // 100.
        EXPECT_NEAR(z, 500.0 / 6.0, 1e-9);
    }
}

namespace
{

/// A terrain of plain points and two SETs on layer "TERRAIN", its model linked.
struct EditedTerrain
{
    // Declared before the project that lives in it, as in the fixture, so that it is created first
    // and removed last.
    TempDir dir;
    CTMProjectFile p{dir.File("edit.pro").c_str(), 1, 0, 1};
    int layer = 0;
    // The constructor leaves this at -1. The test sets it when it links the layer, either by
    // LinkDtm or through the layer's switch.
    int handle = -1;
    std::vector<int> plainRecs;
    int sets[2] = {};

    EditedTerrain()
    {
        layer = p.FindOrCreateLayer("TERRAIN");
        std::mt19937 rng(79);
        std::uniform_real_distribution<double> xy(0.0, 1000.0), z(0.0, 80.0);
        for (int i = 0; i < 40; ++i)
        {
            // The compiler may evaluate these draws in any order, so x and y can change places
            // between builds. The tests do not mind, as they read the points back from the
            // project.
            p.AddPoint(xy(rng), xy(rng), z(rng), 0.0, false, layer);
            // A new record is appended at the end, so the object count right after adding is its
            // record number.
            plainRecs.push_back(p.GetObjectCount());
        }
        const double ax[] = {200, 450, 700}, ay[] = {300, 350, 320}, az[] = {120, 150, 110};
        const double bx[] = {300, 500, 800}, by[] = {700, 650, 720}, bz[] = {-20, -40, -10};
        sets[0] = p.AddSet(ax, ay, az, 3, "A", layer, -1);
        sets[1] = p.AddSet(bx, by, bz, 3, "B", layer, -1);
    }
};

/// Every terrain point of the layer: its POINT records and its SETs' vertices, less the arc
/// centres that any SET draws through.
std::vector<NumberedPoint> TerrainPoints(CTMProjectFile& p, int layer)
{
    // The centres are collected over all layers and before any point is taken: a SET on another
    // layer can have its arc centre on this one, and a centre's record may come before or after
    // its SET's.
    std::set<int> centres;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        if (p.GetRecordInfo(rec, &info) && info.type == 5)
            for (const TMPointData& v : Vertices(p, rec))
                if (v.isRadiusPoint)
                    centres.insert(v.rec);
    }
    // Keyed by record, so a point that is both a POINT record on the layer and a vertex of one of
    // its SETs is taken once. A duplicate would put two nodes in the same place.
    std::map<int, NumberedPoint> byRec;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        TMPointData pt = {};
        if (!p.GetRecordInfo(rec, &info) || info.layer != layer || centres.count(rec))
            continue;
        // The `number` field holds the record number here, not the project's point number; it
        // merely identifies the point, and FreshTerrain uses only the coordinates.
        if (info.type == 1 && p.GetPointXyz(rec, &pt))
            byRec[rec] = {rec, pt.x, pt.y, pt.z};
        else if (info.type == 5)
            for (const TMPointData& v : Vertices(p, rec))
                if (!v.isRadiusPoint)
                    byRec[v.rec] = {v.rec, v.x, v.y, v.z};
    }
    std::vector<NumberedPoint> out;
    for (const auto& [rec, pt] : byRec)
        out.push_back(pt);
    return out;
}

/// Per contour level: the number of lines and their length.
std::map<double, std::pair<int, double>> ContourSummary(CTMProjectFile& p, int contourLayer)
{
    std::map<double, std::pair<int, double>> out;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        int count = 0;
        double station = 0.0, level = 0.0;
        // The header call comes last in the condition because it is meaningful only for a polyline
        // record, and it fills count and level for the code below.
        if (!p.GetRecordInfo(rec, &info) || info.type != 3 || info.layer != contourLayer ||
            p.Engine().TM_PlineGetHeader(rec, &count, &station, &level) != 0)
            continue;
        double length = 0.0, x0 = 0.0, y0 = 0.0;
        for (int n = 1; n <= count; ++n)
        {
            double x = 0.0, y = 0.0;
            p.Engine().TM_PlineGetCp(rec, n, &x, &y);
            if (n > 1)
                length += std::hypot(x - x0, y - y0);
            x0 = x, y0 = y;
        }
        // A new level starts at zero lines and zero length. The level is a double used as an exact
        // key, so two summaries match only where both projects computed the same value.
        ++out[level].first;
        out[level].second += length;
    }
    return out;
}

/// A project made afresh from the terrain points of one layer of another, its model linked:
/// what the edited project must answer as.
struct FreshTerrain
{
    TempDir dir;
    CTMProjectFile p{dir.File("fresh.pro").c_str(), 1, 0, 1};
    // Depends on `p` being constructed already, so it has to be declared after it.
    int layer = p.FindOrCreateLayer("TERRAIN");
    int handle = -1;
    bool linked = false;

    FreshTerrain(CTMProjectFile& from, int fromLayer)
    {
        std::vector<double> xs, ys, zs;
        for (const NumberedPoint& pt : TerrainPoints(from, fromLayer))
            xs.push_back(pt.x), ys.push_back(pt.y), zs.push_back(pt.z);
        p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), layer);
        // gtest's fatal assertions cannot be used in a constructor, so the outcome is kept in
        // `linked` and each test asserts it before relying on the model.
        linked = p.LinkDtm(layer, &handle);
    }

    /// The samples at which the heights through `handles` differ from this model's (a
    /// position inside one and outside the other counts too).
    int WrongHeights(CTMProjectFile& edited, const std::vector<int>& handles,
                     const std::vector<std::pair<double, double>>& samples)
    {
        // Counts pairs of handle and sample: one bad position asked through two handles counts
        // twice.
        int wrong = 0;
        for (int h : handles)
            for (auto [x, y] : samples)
            {
                double ours = 0.0, expected = 0.0;
                const bool in = edited.GetDtmElevation(h, x, y, &ours);
                // Without a linked model every position counts as outside with height 0, so an
                // edited project that still answers there is reported as wrong.
                const bool freshIn = linked && p.GetDtmElevation(handle, x, y, &expected);
                if (in != freshIn || std::abs(ours - expected) > 1e-9)
                    ++wrong;
            }
        return wrong;
    }
};

// Samples the centres of n by n cells: for n = 20 and size 1000 they lie at 25, 75, up to 975.
// None falls on the border of the square, where inside and outside would hang on rounding.
std::vector<std::pair<double, double>> Grid(int n, double size)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            out.emplace_back(size * (i + 0.5) / n, size * (j + 0.5) / n);
    return out;
}

/// The point records that SETs refer to: as vertices (`centres` false) or as arc centres.
std::set<int> SetPointRecords(CTMProjectFile& p, bool centres)
{
    // A set, so a point used by several SETs appears once. The layer of the SET does not matter
    // here.
    std::set<int> out;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        if (p.GetRecordInfo(rec, &info) && info.type == 5)
            for (const TMPointData& v : Vertices(p, rec))
                if ((v.isRadiusPoint != 0) == centres)
                    out.insert(v.rec);
    }
    return out;
}

} // namespace

TEST_F(Dtm, EveryEditOfATerrainPointReachesHeightsContoursAndProfiles)
{
    // Each edit is made after the model is linked and queried; the edited project must then
    // answer as one built directly from the edited points, through the handle it had and the
    // one it reports now.
    using Edit = std::function<bool(EditedTerrain&)>;
    // Each edit gets a terrain that is already linked and returns whether the project accepted it.
    // None links the layer again: bringing the model up to date is what is being tested.
    const std::pair<const char*, Edit> edits[] = {
        {"SetPointXyz of a point",
         [](EditedTerrain& t) {
             TMPointData pt = {};
             t.p.GetPointXyz(t.plainRecs[5], &pt);
             pt.x += 150, pt.y -= 220, pt.z += 60;
             return t.p.SetPointXyz(t.plainRecs[5], &pt);
         }},
        {"SetPointXyz, height only",
         [](EditedTerrain& t) {
             TMPointData pt = {};
             // x and y stay as they are, so the triangles need not change; only the stored height
             // of the node has to follow.
             t.p.GetPointXyz(t.plainRecs[9], &pt);
             pt.z -= 200;
             return t.p.SetPointXyz(t.plainRecs[9], &pt);
         }},
        {"ShiftPoint of a point", [](EditedTerrain& t) { return t.p.ShiftPoint(t.plainRecs[12], 120, 90); }},
        {"ShiftPoint of a SET's vertex 2",
         [](EditedTerrain& t) { return t.p.ShiftPoint(Vertices(t.p, t.sets[0])[1].rec, 0, 200); }},
        {"ShiftPoint of a SET's vertex 1",
         [](EditedTerrain& t) { return t.p.ShiftPoint(Vertices(t.p, t.sets[1])[0].rec, 100, -300); }},
        {"SetPolylineVertex of a SET",
         [](EditedTerrain& t) {
             TMPointData v = {};
             // Vertices are counted from 1, so this is the last of the SET's three. It is read
             // first so that its other fields are written back as they were.
             t.p.GetPolylineVertex(t.sets[0], &v, 3);
             v.x -= 250, v.y += 150, v.z = 60;
             return t.p.SetPolylineVertex(t.sets[0], &v, 3);
         }},
        {"ShiftSet", [](EditedTerrain& t) { return t.p.ShiftSet(t.sets[1], -80, 140); }},
        {"DeleteRecord of a point", [](EditedTerrain& t) { return t.p.DeleteRecord(t.plainRecs[20]); }},
        {"AddPoint on the layer",
         [](EditedTerrain& t) { return t.p.AddPoint(510.0, 480.0, 300.0, 0.0, false, t.layer); }},
        {"DeleteVertices of a SET", [](EditedTerrain& t) { return t.p.DeleteVertices(t.sets[1], 2, 2); }},
        {"a point moved to another layer",
         [](EditedTerrain& t)
         { return t.p.Engine().TM_SetRecInfo(t.plainRecs[30], 1024, t.p.FindOrCreateLayer("OTHER")) == 0; }},
        {"Undo of a move after a height",
         [](EditedTerrain& t) {
             t.p.InitUndo(5);
             t.p.BeginUndoStep();
             double z = 0.0;
             // The height query between the move and Undo makes the project answer with the moved
             // point. Undo must then replace that state too, not just the record.
             if (!t.p.ShiftPoint(t.plainRecs[3], 200, 200) || !t.p.GetDtmElevation(t.handle, 500, 500, &z))
                 return false;
             t.p.Undo();
             return true;
         }},
    };
    std::vector<std::pair<double, double>> samples;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            samples.emplace_back(25.0 + 50.0 * i, 25.0 + 50.0 * j);
    p.SetContourSettings(10.0, 0.0);

    // A layer can be linked by an explicit LinkDtm or by its switch followed by CheckDtm. Both
    // ways must keep up with every edit.
    for (const bool bySwitch : {false, true})
    {
        for (const auto& [name, edit] : edits)
        {
            SCOPED_TRACE(std::string(name) + (bySwitch ? ", linked by the layer's switch" : ", linked"));
            // A new terrain for each edit, so that no edit builds on the result of another and a
            // failure points to one operation.
            EditedTerrain t;
            if (bySwitch)
            {
                t.p.SetLayerLinkFlag(t.layer, true);
                ASSERT_TRUE(t.p.CheckDtm(t.layer, &t.handle));
            }
            else
                ASSERT_TRUE(t.p.LinkDtm(t.layer, &t.handle));
            double z = 0.0;
            // The query before the edit makes sure that a model has been built and used, so
            // outdated triangles would show up afterwards.
            ASSERT_TRUE(t.p.GetDtmElevation(t.handle, 500, 500, &z));
            const int oldHandle = t.handle;
            ASSERT_TRUE(edit(t));

            // Built after the edit from the points the edited project now holds, so both sides
            // work on the same input and differ only in how their models came about.
            FreshTerrain model(t.p, t.layer);
            ASSERT_TRUE(model.linked);
            CTMProjectFile& fresh = model.p;
            const int freshLayer = model.layer;

            int handle = -1;
            ASSERT_TRUE(t.p.CheckDtm(t.layer, &handle));
            // The handle obtained before the edit must stay valid, since a caller may still hold
            // it; the one reported now must give the same heights.
            EXPECT_EQ(model.WrongHeights(t.p, {handle, oldHandle}, samples), 0);

            // The contours go to a layer of their own, so that ContourSummary sees only lines made
            // after the edit.
            const int contours = t.p.FindOrCreateLayer("C"), freshContours = fresh.FindOrCreateLayer("C");
            ASSERT_EQ(t.p.Engine().TM_GenerateContours(0, t.layer, contours, contours), 0);
            ASSERT_EQ(fresh.Engine().TM_GenerateContours(0, freshLayer, freshContours, freshContours), 0);
            const auto ours = ContourSummary(t.p, contours), expected = ContourSummary(fresh, freshContours);
            // Together with the lookup of every expected level below, equal sizes also rule out
            // extra levels in the edited project.
            EXPECT_EQ(ours.size(), expected.size());
            for (const auto& [level, lines] : expected)
                if (auto it = ours.find(level); it == ours.end())
                    ADD_FAILURE() << "no contour at " << level;
                else
                {
                    EXPECT_EQ(it->second.first, lines.first) << level;
                    EXPECT_NEAR(it->second.second, lines.second, 1e-6) << level;
                }

            const auto profile = t.p.QuickProfileLines(40, 60, 960, 910);
            const auto freshProfile = fresh.QuickProfileLines(40, 60, 960, 910);
            ASSERT_EQ(profile.size(), freshProfile.size());
            for (std::size_t k = 0; k < profile.size(); ++k)
            {
                EXPECT_EQ(profile[k].points.size(), freshProfile[k].points.size());
                // The size check above does not stop the test, so the shorter list limits the loop
                // and a difference in length is not read past the end.
                for (std::size_t i = 0; i < std::min(profile[k].points.size(), freshProfile[k].points.size()); ++i)
                {
                    EXPECT_NEAR(profile[k].points[i].u, freshProfile[k].points[i].u, 1e-9);
                    EXPECT_NEAR(profile[k].points[i].v, freshProfile[k].points[i].v, 1e-9);
                }
            }
        }
    }
}

// The number of nodes decides: 40 points, 3 vertices and the point named "RP" make 44. An arc
// centre taken as terrain would give 45, and leaving out points by their name would give 43.
TEST_F(Dtm, ArcCentresAreNoTerrainNodesWhateverTheirLayerOrName)
{
    // 40 points and a SET of three vertices; an arc of radius 200 from vertex 1 puts its centre
    // into the project as a POINT on the vertex's layer. A point that only has the centre's name
    // is terrain.
    struct Case
    {
        const char* name;
        bool setOnOtherLayer; // the SET on LINES through TERRAIN's points
        int nodes;            // 40 points, 3 vertices, the point named "RP"
    };
    for (const Case& c : {Case{"SET on the terrain layer", false, 44}, Case{"SET on another layer", true, 44}})
    {
        SCOPED_TRACE(c.name);
        TempDir here;
        CTMProjectFile q(here.File("arc.pro").c_str(), 1, 0, 1);
        const int terrain = q.FindOrCreateLayer("TERRAIN");
        std::mt19937 rng(94);
        std::uniform_real_distribution<double> xy(0.0, 1000.0), z(0.0, 80.0);
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(q.AddPoint(xy(rng), xy(rng), z(rng), 0.0, false, terrain));
        ASSERT_TRUE(q.AddPoint(480.0, 520.0, 33.0, "RP", 0.0, false, terrain));
        const double sx[] = {300, 500, 700}, sy[] = {400, 450, 420}, sz[] = {120, 150, 110};
        int set = 0;
        if (c.setOnOtherLayer)
        {
            // AddPoints appends its records, so the three new ones are the last three of the
            // project, from GetObjectCount() - 2 to GetObjectCount().
            ASSERT_EQ(q.AddPoints(sx, sy, sz, 3, terrain), 3);
            std::vector<int> numbers;
            for (int rec = q.GetObjectCount() - 2; rec <= q.GetObjectCount(); ++rec)
            {
                int number = 0;
                // CreateSet takes point numbers, not record numbers, so each record is translated
                // first.
                q.Engine().TM_PtRec2PtNum(rec, &number);
                numbers.push_back(number);
            }
            ASSERT_EQ(q.CreateSet(numbers.data(), 3, q.FindOrCreateLayer("LINES")), 1);
            set = q.GetObjectCount();
        }
        else
            set = q.AddSet(sx, sy, sz, 3, "A", terrain, -1);
        ASSERT_GT(set, 0);
        TMPointData v = {};
        ASSERT_TRUE(q.GetPolylineVertex(set, &v, 1));
        // Vertices 1 and 2 are about 206 apart. A radius of 200 is more than half of that, so a
        // circle through both exists and has a centre to store.
        v.radius1 = 200.0;
        ASSERT_TRUE(q.SetPolylineVertex(set, &v, 1));
        // Setting the radius alone is not enough for this test: the centre has to exist as a
        // record, and the two checks after this one confirm that there is exactly one.
        ASSERT_EQ(q.RecomputeRadiusPoints(set), 1);
        ASSERT_EQ(q.GetRadiusPointCount(set), 1);
        ASSERT_EQ(SetPointRecords(q, true).size(), 1u);

        int handle = -1;
        ASSERT_TRUE(q.LinkDtm(terrain, &handle));
        int points = 0;
        ASSERT_TRUE(q.GetDtmEdge(terrain, 0, &points));
        EXPECT_EQ(points, c.nodes);
        FreshTerrain model(q, terrain);
        ASSERT_TRUE(model.linked);
        // The right number of nodes could still hide a wrong one, so the heights are compared as
        // well, against a model made without the centre.
        EXPECT_EQ(model.WrongHeights(q, {handle}, Grid(20, 1000.0)), 0);
    }
}

// Both handles are taken once at the start and used to the end, while points change layers and are
// deleted, including the point each time at which TERRAIN's model starts.
TEST_F(Dtm, EachLinkedLayerAnswersThroughItsOwnHandleAfterEveryEdit)
{
    // LINES' SET runs through TERRAIN's points: both models share point numbers, so a point
    // number cannot tell them apart.
    const int terrain = p.FindOrCreateLayer("TERRAIN");
    const int lines = p.FindOrCreateLayer("LINES");
    std::mt19937 rng(308);
    std::uniform_real_distribution<double> xy(0.0, 1000.0), z(-60.0, 20.0);
    std::vector<int> numbers;
    for (int i = 0; i < 40; ++i)
    {
        ASSERT_TRUE(p.AddPoint(xy(rng), xy(rng), z(rng), 0.0, false, terrain));
        int number = 0;
        p.Engine().TM_PtRec2PtNum(p.GetObjectCount(), &number);
        numbers.push_back(number);
    }
    // Every third point, and the first of all (where TERRAIN's model starts).
    std::vector<int> through;
    // Indices 0, 3, up to 39 give 14 shared points. Index 0 makes the first point of TERRAIN part
    // of LINES' SET too.
    for (std::size_t i = 0; i < numbers.size(); i += 3)
        through.push_back(numbers[i]);
    ASSERT_EQ(p.CreateSet(through.data(), static_cast<int>(through.size()), lines), 1);
    // LINES' own points, far above the terrain.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(p.AddPoint(xy(rng), xy(rng), 70.0 + i, 0.0, false, lines));

    int terrainHandle = -1, linesHandle = -1;
    ASSERT_TRUE(p.LinkDtm(terrain, &terrainHandle));
    ASSERT_TRUE(p.LinkDtm(lines, &linesHandle));
    EXPECT_NE(terrainHandle, linesHandle);
    int again = -1;
    ASSERT_TRUE(p.LinkDtm(lines, &again));
    EXPECT_EQ(again, linesHandle) << "a layer linked again keeps its handle";
    ASSERT_TRUE(p.CheckDtm(terrain, &again));
    EXPECT_EQ(again, terrainHandle);
    const auto samples = Grid(18, 1000.0);
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        for (auto [layer, handle] : {std::pair{terrain, terrainHandle}, std::pair{lines, linesHandle}})
        {
            // The reference is rebuilt in every step from the layer's current points, so the same
            // check serves after any edit.
            FreshTerrain model(p, layer);
            ASSERT_TRUE(model.linked);
            EXPECT_EQ(model.WrongHeights(p, {handle}, samples), 0) << p.GetLayerName(layer);
        }
    };
    check("linked");

    // The first point of TERRAIN's model moves to LINES.
    int first = 0;
    // StartPoint gives a point number, and the record functions need a record number, hence the
    // translation.
    ASSERT_EQ(p.Engine().TM_PtNum2PtRec(p.Engine().Dtm(terrain)->StartPoint(), &first), 0);
    ASSERT_EQ(p.Engine().TM_SetRecInfo(first, 1024, lines), 0);
    check("the first point moved to the other layer");

    // The first point of TERRAIN's model now is deleted: the model is still there.
    ASSERT_EQ(p.Engine().TM_PtNum2PtRec(p.Engine().Dtm(terrain)->StartPoint(), &first), 0);
    // The point to be deleted must not be a vertex of any SET, so that the step removes a plain
    // terrain point and leaves LINES' SET as it is.
    ASSERT_EQ(SetPointRecords(p, false).count(first), 0u);
    ASSERT_TRUE(p.DeleteRecord(first));
    check("the first point deleted");

    // A handle never given out, and that of a deleted layer, name no model.
    double h = 0.0;
    // One above the larger of the two handles equals neither of them, and so names no model given
    // out so far.
    EXPECT_FALSE(p.GetDtmElevation(std::max(terrainHandle, linesHandle) + 1, 500, 500, &h));
    const int other = p.FindOrCreateLayer("OTHER");
    // i % 2 and i / 2 run through the four corners of a 100 by 100 square at height 1, with (50,
    // 50) inside it.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(p.AddPoint(100.0 * (i % 2), 100.0 * (i / 2), 1.0, 0.0, false, other));
    int otherHandle = -1;
    ASSERT_TRUE(p.LinkDtm(other, &otherHandle));
    ASSERT_TRUE(p.GetDtmElevation(otherHandle, 50, 50, &h));
    MessageCatcher messages;
    ASSERT_TRUE(p.DeleteLayer(other, false));
    EXPECT_FALSE(p.GetDtmElevation(otherHandle, 50, 50, &h));
    check("another layer deleted");
}

TEST_F(Dtm, RandomEditsWithArcsOnTwoLayersSharingPointsKeepEveryHandleRight)
{
    // Random edits of two linked layers whose SETs share point numbers: points shifted, raised,
    // deleted, added and moved between the layers, arcs put on and taken off SET vertices,
    // the models' first points deleted, the layers linked again. After each one, every handle
    // either layer was ever given must answer as a model made afresh from the layer's terrain
    // points.
    const auto samples = Grid(15, 1000.0);
    int checked = 0, wrong = 0;
    for (unsigned seed : {11u, 94u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir here;
        CTMProjectFile q(here.File("random.pro").c_str(), 1, 0, 1);
        const int layers[2] = {q.FindOrCreateLayer("TERRAIN"), q.FindOrCreateLayer("LINES")};
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> xy(0.0, 1000.0), z(-40.0, 40.0), unit(0.0, 1.0);
        // n must be greater than 0, as the remainder of a division by zero is undefined; case 2
        // therefore checks `plain` before picking from it.
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        for (int i = 0; i < 50; ++i)
            q.AddPoint(xy(rng), xy(rng), z(rng), 0.0, false, layers[0]);
        for (int k = 0; k < 2; ++k)
        {
            const double sx[] = {xy(rng), xy(rng), xy(rng), xy(rng)}, sy[] = {xy(rng), xy(rng), xy(rng), xy(rng)};
            const double sz[] = {z(rng), z(rng), z(rng), z(rng)};
            ASSERT_GT(q.AddSet(sx, sy, sz, 4, "S" + std::to_string(k), layers[0], -1), 0);
        }
        std::vector<int> through;
        // The project was empty, so the 50 points added first have the records 1 to 50. Every
        // fourth one, 1, 5, up to 49, is shared with the SET on the second layer.
        for (int rec = 1; rec <= 50; rec += 4)
        {
            int number = 0;
            q.Engine().TM_PtRec2PtNum(rec, &number);
            through.push_back(number);
        }
        ASSERT_EQ(q.CreateSet(through.data(), static_cast<int>(through.size()), layers[1]), 1);
        for (int i = 0; i < 6; ++i)
            q.AddPoint(xy(rng), xy(rng), z(rng), 0.0, false, layers[1]);

        std::vector<int> handles[2];
        auto link = [&](int k) {
            int h = -1;
            ASSERT_TRUE(q.LinkDtm(layers[k], &h));
            // Collects every distinct handle a layer was ever given, as the older ones must keep
            // answering after the layer is linked again.
            if (std::find(handles[k].begin(), handles[k].end(), h) == handles[k].end())
                handles[k].push_back(h);
        };
        link(0);
        link(1);

        for (int step = 0; step < 70; ++step)
        {
            // The lists are rebuilt in every step, because the previous one may have added or
            // deleted points or created and removed arc centres.
            std::vector<int> points, sets;
            for (int rec = 1; rec <= q.GetObjectCount(); ++rec)
            {
                TMRecordInfo info = {};
                if (q.GetRecordInfo(rec, &info) && (info.type == 1 || info.type == 5))
                    (info.type == 1 ? points : sets).push_back(rec);
            }
            const std::set<int> vertices = SetPointRecords(q, false);
            std::vector<int> plain;
            // Plain points are neither a vertex nor an arc centre of any SET, so they can be
            // deleted without changing a SET.
            for (int rec : points)
                if (!vertices.count(rec) && !SetPointRecords(q, true).count(rec))
                    plain.push_back(rec);
            const int k = static_cast<int>(pick(2));
            std::string what;
            switch (pick(8))
            {
            case 0:
                what = "shift";
                ASSERT_TRUE(q.ShiftPoint(points[pick(points.size())], 200 * unit(rng) - 100, 200 * unit(rng) - 100));
                break;
            case 1:
            {
                what = "height";
                TMPointData pt = {};
                const int rec = points[pick(points.size())];
                ASSERT_TRUE(q.GetPointXyz(rec, &pt));
                pt.z = z(rng);
                ASSERT_TRUE(q.SetPointXyz(rec, &pt));
                break;
            }
            case 2:
                what = "delete";
                if (!plain.empty())
                {
                    ASSERT_TRUE(q.DeleteRecord(plain[pick(plain.size())]));
                }
                break;
            case 3:
                what = "add";
                ASSERT_TRUE(q.AddPoint(xy(rng), xy(rng), z(rng), 0.0, false, layers[k]));
                break;
            case 4:
                what = "other layer"; // a radius point too: it stays no terrain
                // Any point may be chosen, vertices and arc centres included, and the target may
                // be the layer it is already on.
                ASSERT_EQ(q.Engine().TM_SetRecInfo(points[pick(points.size())], 1024, layers[pick(2)]), 0);
                break;
            case 5:
            {
                what = "arc";
                const int set = sets[pick(sets.size())];
                const std::vector<TMPointData> v = Vertices(q, set);
                std::vector<int> starts; // vertices that start a segment
                // The last vertex starts no segment, so the loop stops one short of the end. The
                // lists here are counted from 0 and the project's vertices from 1, hence n + 1.
                for (std::size_t n = 0; n + 1 < v.size(); ++n)
                    if (!v[n].isRadiusPoint)
                        starts.push_back(static_cast<int>(n + 1));
                const int n = starts[pick(starts.size())];
                TMPointData a = v[n - 1];
                // With n counted from 1, v[n] is the entry after the start vertex. If an arc is
                // already there, that entry is its centre and the segment ends one further on: in
                // vertex, centre, vertex with n = 1, the end is v[2].
                const TMPointData& b = v[n].isRadiusPoint ? v[n + 1] : v[n];
                const double chord = std::hypot(b.x - a.x, b.y - a.y);
                // In one case out of five the radius is 0, which takes the arc away; otherwise it
                // is 0.3 to 3 times the chord, with either sign. Below half the chord no circle
                // passes through both ends, so radii that cannot be drawn are covered too.
                a.radius1 = (unit(rng) < 0.2 ? 0.0 : chord * (0.3 + 2.7 * unit(rng))) * (unit(rng) < 0.5 ? -1 : 1);
                ASSERT_TRUE(q.SetPolylineVertex(set, &a, n));
                ASSERT_EQ(q.RecomputeRadiusPoints(set), 1);
                break;
            }
            case 6:
            {
                what = "first point";
                const Kve::TM::TMDtm* dtm = q.Engine().Dtm(layers[k]);
                int rec = 0;
                if (dtm && q.Engine().TM_PtNum2PtRec(dtm->StartPoint(), &rec) == 0)
                {
                    // The start point is deleted where no SET uses it and shifted otherwise.
                    // Either way the model loses the place it started from.
                    const bool alone = std::find(plain.begin(), plain.end(), rec) != plain.end();
                    ASSERT_TRUE(alone ? q.DeleteRecord(rec) : q.ShiftPoint(rec, 37.0, -41.0));
                }
                break;
            }
            default:
                what = "link";
                link(k);
                break;
            }
            SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
            // Both layers are checked after every step, even if only one was edited, since shared
            // points let an edit reach the other model.
            for (int l = 0; l < 2; ++l)
            {
                FreshTerrain model(q, layers[l]);
                ASSERT_TRUE(model.linked);
                int handle = -1;
                ASSERT_TRUE(q.CheckDtm(layers[l], &handle));
                std::vector<int> all = handles[l];
                // The handle reported now is added to the ones collected earlier. It is usually
                // among them already, in which case its samples are simply counted twice.
                all.push_back(handle);
                const int bad = model.WrongHeights(q, all, samples);
                EXPECT_EQ(bad, 0) << q.GetLayerName(layers[l]);
                wrong += bad;
                checked += static_cast<int>(all.size() * samples.size());
            }
        }
    }
    // Writes the number of compared heights into gtest's report, so a run that checked far fewer
    // than before can be noticed.
    RecordProperty("heights", checked);
    EXPECT_EQ(wrong, 0) << "of " << checked << " heights";
}

// Compares the contours segment by segment with a reference that cuts each triangle on its own.
// Levels passing exactly through nodes are the hard case: an edge on the level belongs to two
// triangles, and several lines can meet in one node.
TEST_F(Dtm, ContoursThroughPointsOnTheLevelAgreeWithMarchingTriangles)
{
    // Two of three heights sit exactly on a 2 m level: lines run through nodes and along
    // edges, and flat triangles lie on the level.
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> xy(0.0, 1000.0), z(0.0, 50.0);
    std::vector<double> xs, ys, zs;
    for (int i = 0; i < 400; ++i)
    {
        xs.push_back(xy(rng));
        ys.push_back(xy(rng));
        // Indices not divisible by 3 are rounded to an even height: 17.3 becomes 18. The others
        // keep a height that hardly ever meets a level.
        zs.push_back(i % 3 ? 2.0 * std::round(z(rng) / 2.0) : z(rng));
    }
    // A flat patch and a ridge edge lying on one level.
    for (auto [x, y, h] : {std::tuple{1100.0, 0.0, 10.0}, {1100.0, 40.0, 10.0}, {1140.0, 20.0, 10.0},
                           {1100.0, 300.0, 20.0}, {1100.0, 400.0, 20.0}})
        xs.push_back(x), ys.push_back(y), zs.push_back(h);
    const int layer = p.FindOrCreateLayer("ROUNDED");
    p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), layer);
    ASSERT_TRUE(p.GenerateContours(layer, 0.0, 0.0, 2.0, 0.0));
    const int cont = p.FindLayer("CONT");

    // Segments as "level x0 y0 x1 y1", ends ordered, to micrometres.
    auto key = [](double level, double x0, double y0, double x1, double y1) {
        // Rounding to whole micrometres lets coordinates that differ in their last bits give the
        // same key: 12.3456789 becomes 12345679. The ends are put in order so that the direction
        // of drawing does not matter.
        auto r = [](double v) { return std::llround(v * 1e6); };
        std::array<long long, 2> a{r(x0), r(y0)}, b{r(x1), r(y1)};
        if (b < a)
            std::swap(a, b);
        std::ostringstream s;
        s << level << " " << a[0] << " " << a[1] << " " << b[0] << " " << b[1];
        return s.str();
    };
    // A multiset, not a set, so that a segment drawn twice is still there twice for the check
    // further down.
    std::multiset<std::string> ours;
    int zeroLength = 0, lines = 0;
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        if (!p.GetRecordInfo(rec, &info) || info.layer != cont || info.type != 3)
            continue;
        ++lines;
        int count = 0;
        double station = 0.0, level = 0.0;
        p.Engine().TM_PlineGetHeader(rec, &count, &station, &level);
        double px = 0.0, py = 0.0;
        for (int i = 1; i <= count; ++i)
        {
            double x = 0.0, y = 0.0;
            p.Engine().TM_PlineGetCp(rec, i, &x, &y);
            if (i > 1)
            {
                // Counts steps between identical vertices, which could easily arise where a line
                // passes through a node and is cut there by two triangles.
                zeroLength += x == px && y == py ? 1 : 0;
                ours.insert(key(level, px, py, x, y));
            }
            px = x, py = y;
        }
    }
    EXPECT_EQ(zeroLength, 0);

    std::ostringstream pts;
    pts.precision(17);
    for (std::size_t i = 0; i < xs.size(); ++i)
        pts << xs[i] << " " << ys[i] << " " << zs[i] << "\n";
    WriteBytes(dir.File("rounded.txt"), pts.str());
    // A triangle wholly on the level draws nothing, one touching it with a single corner has one
    // end and is dropped, and an edge on the level is drawn once for its two triangles. The number
    // of lines follows from the points where an odd number of segments meet: three segments
    // meeting in one point leave four such points, so two lines, while a ring has none and counts
    // as one.
    const char* script = R"(
import sys, math
import numpy as np
from scipy.spatial import Delaunay
pts = np.loadtxt(sys.argv[1])
tri = Delaunay(pts[:, :2])
out, flat_edges = [], set()
for level in np.arange(0.0, pts[:, 2].max() + 1.0, 2.0):
    for s in tri.simplices:
        z = [pts[i, 2] - level for i in s]
        sign = [0 if d == 0 else (1 if d > 0 else -1) for d in z]
        if sign.count(0) == 3:
            continue
        ends = []
        for k in range(3):
            i, j = s[k], s[(k + 1) % 3]
            if sign[k] == 0:
                ends.append(pts[i, :2])
            elif sign[k] * sign[(k + 1) % 3] < 0:
                t = (level - pts[i, 2]) / (pts[j, 2] - pts[i, 2])
                ends.append(pts[i, :2] + t * (pts[j, :2] - pts[i, :2]))
        if len(ends) != 2:
            continue
        if sign.count(0) == 2:
            e = tuple(sorted(s[k] for k in range(3) if sign[k] == 0))
            if e in flat_edges:
                continue
            flat_edges.add(e)
        out.append((level, ends[0], ends[1]))
# The fewest lines that draw the segments: per connected piece of each level, half its
# odd-degree points, or one for a piece of rings.
parent, degree = {}, {}
def find(k):
    while parent[k] != k:
        parent[k] = parent[parent[k]]
        k = parent[k]
    return k
for level, a, b in out:
    ka, kb = [(float(level), round(p[0] * 1e6), round(p[1] * 1e6)) for p in (a, b)]
    for k in (ka, kb):
        parent.setdefault(k, k)
        degree[k] = degree.get(k, 0) + 1
    parent[find(ka)] = find(kb)
odd = {}
for k, d in degree.items():
    odd[find(k)] = odd.get(find(k), 0) + d % 2
print("lines", sum(max(1, n // 2) for n in odd.values()))
for level, a, b in out:
    print(repr(float(level)), repr(float(a[0])), repr(float(a[1])), repr(float(b[0])), repr(float(b[1])))
)";
    WriteBytes(dir.File("march.py"), script);
    // The first line of the output holds the word "lines" and the fewest lines possible; it has to
    // be read before the segments, which follow as five numbers each.
    std::istringstream in(RunProgram("/usr/bin/python3 " + dir.File("march.py") + " " + dir.File("rounded.txt")));
    std::string word;
    int fewestLines = 0;
    in >> word >> fewestLines;
    // Lines that meet at a point are one line.
    EXPECT_EQ(lines, fewestLines);
    std::multiset<std::string> theirs;
    double level, x0, y0, x1, y1;
    while (in >> level >> x0 >> y0 >> x1 >> y1)
        theirs.insert(key(level, x0, y0, x1, y1));
    // Makes sure that the reference really produced segments, so the comparisons below are not
    // made against an empty set.
    ASSERT_GT(theirs.size(), 500u);
    std::vector<std::string> doubled;
    // upper_bound jumps past all equal keys, so each repeated segment is listed once however often
    // it was drawn.
    for (auto it = ours.begin(); it != ours.end(); it = ours.upper_bound(*it))
        if (ours.count(*it) > 1)
            doubled.push_back(*it);
    // gtest evaluates the streamed message only when the check fails, and then the list has an
    // element for front() to return. The two checks at the end rely on the same rule.
    EXPECT_TRUE(doubled.empty()) << doubled.size() << " segments drawn more than once, e.g. " << doubled.front();
    std::vector<std::string> onlyOurs, onlyTheirs;
    // Multisets are sorted, as set_difference requires. It respects repeats: a segment that we
    // draw twice and the reference once remains in onlyOurs once.
    std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
    std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(onlyTheirs));
    EXPECT_TRUE(onlyOurs.empty()) << onlyOurs.size() << " of ours unknown to the reference, e.g. " << onlyOurs.front();
    EXPECT_TRUE(onlyTheirs.empty()) << onlyTheirs.size() << " missing, e.g. " << onlyTheirs.front();
}

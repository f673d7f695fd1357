// Offset lines with arcs against python3-shapely's parallel offset of the
// densified source line.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace EngineTest;

namespace
{

const char* const kScript = R"(
import math, sys
# Shapely offsets the chords of the densified line: fine steps keep its
# own error at the ends of arcs (offset times half a step angle) well
# below a millimetre.
from shapely.geometry import LineString
def read(path):
    rows = [l.split() for l in open(path) if l.strip()]
    return [(float(r[0]), float(r[1]), int(r[2])) for r in rows]
def densify(src, steps):
  pts = []
  i = 0
  while i < len(src):
      x, y, centre = src[i]
      if centre:
          i += 1
          continue
      pts.append((x, y))
      if i + 2 < len(src) and src[i + 1][2]:
          cx, cy = src[i + 1][0], src[i + 1][1]
          ex, ey = src[i + 2][0], src[i + 2][1]
          a1 = math.atan2(x - cx, y - cy)
          a2 = math.atan2(ex - cx, ey - cy)
          d = a2 - a1
          while d > math.pi: d -= 2 * math.pi
          while d < -math.pi: d += 2 * math.pi
          r = math.hypot(x - cx, y - cy)
          for k in range(1, steps):
              a = a1 + d * k / steps
              pts.append((cx + r * math.sin(a), cy + r * math.cos(a)))
      i += 1
  return pts
offset = float(sys.argv[3])
side = 'right' if offset > 0 else 'left'
expected = LineString(densify(read(sys.argv[1]), 8000)).parallel_offset(abs(offset), side, join_style=2, mitre_limit=100)
ours = LineString(densify(read(sys.argv[2]), 500))
print('%.9f' % expected.hausdorff_distance(ours))
)";

std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

} // namespace

namespace
{

struct Route
{
    std::vector<std::pair<double, double>> xy;
    std::vector<std::pair<int, double>> radii; // vertex, radius
    std::vector<double> offsets;
};

/// A right-turning arc of radius 80 and 60 degrees that leaves (250, 200)
/// along the bearing of the line that ends there.
std::pair<double, double> TangentArcEnd()
{
    const double b = std::atan2(100.0, 50.0);
    const double cx = 250.0 + 80.0 * std::cos(b);
    const double cy = 200.0 - 80.0 * std::sin(b);
    const double end = b - M_PI / 2.0 + M_PI / 3.0;
    return {cx + 80.0 * std::sin(end), cy + 80.0 * std::cos(end)};
}

} // namespace

TEST(OffsetLine, MatchesShapelyParallelOffsetWithinAMillimetre)
{
    TempDir dir;
    CTMProjectFile p(dir.File("o.pro").c_str(), 1, 0, 1);
    WriteBytes(dir.File("offset.py"), kScript);
    const Route routes[] = {
        // East, a left-turning quarter circle, north, a sharp corner, then a
        // right-turning arc that leaves the corner's line along its bearing:
        // offsets to both sides.
        {{{0, 0}, {100, 0}, {150, 50}, {150, 150}, {250, 200}, TangentArcEnd()}, {{2, -50.0}, {5, 80.0}}, {10.0, -7.5}},
        // An arc that leaves a line at an angle, on the inner side of the
        // bend, where the shifted line and arc are cut at their crossing.
        {{{0, 0}, {100, 0}, {150, 50}, {150, 150}, {250, 200}, {300, 250}}, {{2, -50.0}, {5, 80.0}}, {-7.5}},
    };
    for (const Route& route : routes)
    {
        const int set = AddLine(p, route.xy, "Route");
        for (auto [n, r] : route.radii)
        {
            TMPointData v = {};
            ASSERT_TRUE(p.GetPolylineVertex(set, &v, n));
            v.radius1 = r;
            ASSERT_TRUE(p.SetPolylineVertex(set, &v, n));
        }
        ASSERT_EQ(p.RecomputeRadiusPoints(set), 1);
        ASSERT_EQ(p.GetRadiusPointCount(set), 2);
        for (double offset : route.offsets)
        {
            SCOPED_TRACE(offset);
            const int off = p.CreateOffsetLine(set, offset, "", -1, -1);
            ASSERT_GT(off, 0);
            EXPECT_EQ(p.GetRadiusPointCount(off), 2);
            std::ostringstream source, ours;
            source.precision(17);
            ours.precision(17);
            for (const TMPointData& s : Vertices(p, set))
                source << s.x << " " << s.y << " " << s.isRadiusPoint << "\n";
            for (const TMPointData& o : Vertices(p, off))
                ours << o.x << " " << o.y << " " << o.isRadiusPoint << "\n";
            WriteBytes(dir.File("source.txt"), source.str());
            WriteBytes(dir.File("ours.txt"), ours.str());
            const std::string out = RunCommand("/usr/bin/python3 " + dir.File("offset.py") + " " + dir.File("source.txt") + " " +
                                        dir.File("ours.txt") + " " + std::to_string(offset));
            ASSERT_FALSE(out.empty());
            EXPECT_LT(std::stod(out), 0.001) << out << ours.str();
        }
    }
}

#pragma once
// Checks a map projection against PROJ on a lattice of points: forward
// positions (proj), round trips through the reverse object, and grid
// convergence and point scale (proj -V); or both directions through cct,
// which also takes PROJ pipelines. Shared by the tests of every projection
// family.

#include "core/tests/ExternalTool.h"
#include "geodesy/projections/map_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace projection_oracle
{

inline constexpr double deg = std::numbers::pi / 180.0;

struct lattice_bounds
{
    double lat0, lat1, lon0, lon1;
    int steps = 9;
};

struct factor_checks
{
    bool convergence = true;
    bool k = true;
    bool h = false;
    double convergence_degrees = 2e-5;
    double scale = 2e-7;
};

inline std::vector<std::pair<double, double>> Lattice(const lattice_bounds& b)
{
    std::vector<std::pair<double, double>> points; // (lat, lon) degrees
    for (int i = 0; i < b.steps; ++i)
        for (int j = 0; j < b.steps; ++j)
            points.push_back({b.lat0 + (b.lat1 - b.lat0) * i / (b.steps - 1),
                              b.lon0 + (b.lon1 - b.lon0) * j / (b.steps - 1)});
    return points;
}

inline std::vector<std::string> LonLatLines(const std::vector<std::pair<double, double>>& points)
{
    std::vector<std::string> lines;
    for (auto [lat, lon] : points)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%.12f %.12f", lon, lat);
        lines.push_back(line);
    }
    return lines;
}

/// The PROJ string of an EPSG projected system (projinfo), without its
/// datum shift, axis order and CRS markers, ready for `proj`.
inline std::string ProjStringOfEpsg(int code)
{
    const auto out = RunTool("projinfo -o PROJ -q EPSG:" + std::to_string(code), {});
    std::string text;
    for (const auto& line : out)
        text += line + " ";
    std::istringstream words(text);
    std::string word, kept;
    while (words >> word)
        if (word.rfind("+towgs84", 0) != 0 && word.rfind("+axis", 0) != 0 && word != "+type=crs" &&
            word != "+no_defs" && word != "+units=m")
            kept += word + " ";
    return kept;
}

/// Forward within `tolerance` metres of PROJ (x and y multiplied by the
/// signs for grids counted westwards or southwards), round trip within
/// 1e-9 degrees.
inline void CheckPositions(const Kve::geo2::map_projection& projection, const std::string& proj,
                           const lattice_bounds& bounds, double tolerance = 1e-3, double x_sign = 1,
                           double y_sign = 1)
{
    const auto points = Lattice(bounds);
    const auto input = LonLatLines(points);
    const auto out = RunTool("proj -f %.6f " + proj, input);
    ASSERT_EQ(out.size(), points.size()) << "proj must be installed (scripts/setup.sh)";
    std::unique_ptr<Kve::geo2::transform> reverse(projection.create_inverse());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto xy = Numbers(out[i]);
        ASSERT_EQ(xy.size(), 2u) << out[i];
        const auto [lat, lon] = points[i];
        const Kve::geo2::vertex3d grid = projection.apply({lon * deg, lat * deg, 5.0});
        EXPECT_NEAR(grid.x, x_sign * xy[0], tolerance) << proj << " at " << input[i];
        EXPECT_NEAR(grid.y, y_sign * xy[1], tolerance) << proj << " at " << input[i];
        EXPECT_EQ(grid.z, 5.0);
        const Kve::geo2::vertex3d back = reverse->apply(grid);
        EXPECT_NEAR(back.y / deg, lat, 1e-9) << proj << " at " << input[i];
        if (std::fabs(lat) < 89.999)
        {
            EXPECT_NEAR(std::remainder(back.x / deg - lon, 360.0), 0.0, 1e-9) << proj << " at " << input[i];
        }
        EXPECT_EQ(back.z, 5.0);
    }
}

/// Convergence and scale factors of the object (and of its reverse) against proj -V.
inline void CheckFactors(const Kve::geo2::map_projection& projection, const std::string& proj,
                         const lattice_bounds& bounds, const factor_checks& checks = {})
{
    std::vector<std::pair<double, double>> points;
    for (auto p : Lattice(bounds))
        if (std::fabs(p.first) <= 88.0)
            points.push_back(p);
    const auto input = LonLatLines(points);
    const auto out = RunTool("proj -V " + proj, input);
    std::vector<double> convergence, k, h;
    for (const auto& line : out)
    {
        if (line.rfind("Convergence", 0) == 0)
            convergence.push_back(std::stod(line.substr(line.find('[') + 1)));
        if (line.rfind("Parallel scale (k)", 0) == 0)
            k.push_back(std::stod(line.substr(line.find(':') + 1)));
        if (line.rfind("Meridian scale (h)", 0) == 0)
            h.push_back(std::stod(line.substr(line.find(':') + 1)));
    }
    ASSERT_EQ(convergence.size(), points.size()) << proj;
    ASSERT_EQ(k.size(), points.size());
    ASSERT_EQ(h.size(), points.size());
    std::unique_ptr<Kve::geo2::map_projection> reverse(
        dynamic_cast<Kve::geo2::map_projection*>(projection.create_inverse()));
    ASSERT_NE(reverse, nullptr);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const Kve::geo2::vertex p{points[i].second * deg, points[i].first * deg};
        for (const Kve::geo2::map_projection* object : {&projection, static_cast<const Kve::geo2::map_projection*>(reverse.get())})
        {
            if (checks.convergence)
            {
                EXPECT_NEAR(std::remainder(object->convergence(p) / deg - convergence[i], 360.0), 0.0,
                            checks.convergence_degrees)
                    << proj << " at " << input[i];
            }
            const Kve::geo2::vertex factors = object->scale_factors(p);
            if (checks.k)
            {
                EXPECT_NEAR(factors.x, k[i], checks.scale) << proj << " at " << input[i];
            }
            if (checks.h)
            {
                EXPECT_NEAR(factors.y, h[i], checks.scale) << proj << " at " << input[i];
            }
        }
    }
}

/// Forward against `cct` and reverse against `cct -I` on PROJ's grid
/// points, within `tolerance` metres (the reverse as arc lengths; PROJ's
/// own reverse may be the coarser one: `reverse_tolerance`, 0 for the same),
/// and the round trip through our reverse within `round_trip` degrees.
/// `proj` may be a pipeline (input longitude and latitude in degrees).
inline void CheckBothDirections(const Kve::geo2::map_projection& projection, const std::string& proj,
                                const lattice_bounds& bounds, double tolerance = 1e-3, double round_trip = 1e-9,
                                double reverse_tolerance = 0.0)
{
    const auto points = Lattice(bounds);
    std::vector<std::string> input;
    for (const std::string& line : LonLatLines(points))
        input.push_back(line + " 0 0");
    const auto grid = RunTool("cct -d 9 " + proj, input);
    ASSERT_EQ(grid.size(), points.size()) << "cct must be installed (scripts/setup.sh)";
    std::vector<std::string> grid_input;
    for (const auto& line : grid)
    {
        const auto v = Numbers(line);
        char text[96];
        std::snprintf(text, sizeof text, "%.6f %.6f 0 0", v.size() >= 2 ? v[0] : 0.0, v.size() >= 2 ? v[1] : 0.0);
        grid_input.push_back(text);
    }
    const auto back = RunTool("cct -I -d 12 " + proj, grid_input);
    ASSERT_EQ(back.size(), points.size());
    const std::unique_ptr<Kve::geo2::transform> reverse(projection.create_inverse());
    const double arc = projection.get_ellipsoid().semi_major_axis() * deg;
    const double reverse_limit = (reverse_tolerance > 0 ? reverse_tolerance : tolerance) / arc;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto [lat, lon] = points[i];
        SCOPED_TRACE(proj + " at " + input[i]);
        const auto expected = Numbers(grid[i]);
        const auto expected_back = Numbers(back[i]);
        ASSERT_GE(expected.size(), 2u) << grid[i];
        ASSERT_GE(expected_back.size(), 2u) << back[i];
        const Kve::geo2::vertex3d ours = projection.apply({lon * deg, lat * deg, 5.0});
        EXPECT_NEAR(ours.x, expected[0], tolerance);
        EXPECT_NEAR(ours.y, expected[1], tolerance);
        EXPECT_EQ(ours.z, 5.0);
        const Kve::geo2::vertex3d g = reverse->apply({expected[0], expected[1], 5.0});
        EXPECT_NEAR(g.y / deg, expected_back[1], reverse_limit);
        EXPECT_NEAR(std::remainder(g.x / deg - expected_back[0], 360.0) * std::cos(lat * deg), 0.0, reverse_limit);
        EXPECT_EQ(g.z, 5.0);
        const Kve::geo2::vertex3d round = reverse->apply(ours);
        EXPECT_NEAR(round.y / deg, lat, round_trip);
        EXPECT_NEAR(std::remainder(round.x / deg - lon, 360.0), 0.0, round_trip);
    }
}

} // namespace projection_oracle

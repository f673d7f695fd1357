#pragma once
// A projection against PROJ on a lattice of points: the forward against
// `cct`, the reverse against `cct -I` on the same grid points, our own
// round trip, and (where PROJ knows the method as a plain projection) the
// convergence and point scale against pyproj's get_factors. Positions are
// compared in metres: the reverse as arc lengths on the ellipsoid.

#include "geodesy/legacy_projections/tests/ExternalTool.h"
#include "geodesy/projections/map_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace ProjectionOracle
{

using namespace Kve::geo2;

inline constexpr double deg = std::numbers::pi / 180.0;

struct Lattice
{
    double lon0, lon1, lat0, lat1; // degrees
    int steps = 4;
};

struct Limits
{
    double forward_m = 1e-3;   // forward and reverse against PROJ
    double round_trip_deg = 1e-9;
    double convergence_rad = 0.0; // 0: not compared
    double scale = 0.0;           // 0: not compared
    double reverse_m = 0.0;       // reverse against PROJ; 0: as forward_m
};

inline std::vector<std::pair<double, double>> Points(const Lattice& l)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= l.steps; ++i)
        for (int j = 0; j <= l.steps; ++j)
            points.emplace_back(l.lon0 + (l.lon1 - l.lon0) * i / l.steps, l.lat0 + (l.lat1 - l.lat0) * j / l.steps);
    return points;
}

inline std::string Line(double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.12f %.12f 0 0", a, b);
    return text;
}

/// forward: the forward projection (lattices of non-conformal methods put a
/// column on the central meridian for the scale comparison); proj: a PROJ string or pipeline of the
/// same grid (input longitude, latitude in degrees); factors_proj: a plain
/// PROJ projection string for get_factors, empty to skip.
inline void Check(const char* label, const map_projection& forward, const std::string& proj, const Lattice& lattice,
                  const Limits& limits, const std::string& factors_proj = {})
{
    SCOPED_TRACE(label);
    const std::unique_ptr<transform> reverse(forward.create_inverse());
    const auto points = Points(lattice);
    std::vector<std::string> geographic;
    for (const auto& [lon, lat] : points)
        geographic.push_back(Line(lon, lat));
    const auto grid = RunTool("cct -d 9 " + proj, geographic);
    ASSERT_EQ(grid.size(), points.size()) << "cct is missing";
    std::vector<std::string> grid_lines;
    for (const auto& line : grid)
    {
        const auto v = Numbers(line);
        grid_lines.push_back(v.size() >= 2 ? Line(v[0], v[1]) : "0 0 0 0");
    }
    const auto back = RunTool("cct -I -d 12 " + proj, grid_lines);
    ASSERT_EQ(back.size(), points.size());
    const double a = forward.get_ellipsoid().semi_major_axis();
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto [lon, lat] = points[i];
        SCOPED_TRACE(Line(lon, lat));
        const auto expected = Numbers(grid[i]);
        ASSERT_GE(expected.size(), 2u);
        const vertex3d ours = forward.apply({lon * deg, lat * deg, 12.5});
        EXPECT_NEAR(ours.x, expected[0], limits.forward_m);
        EXPECT_NEAR(ours.y, expected[1], limits.forward_m);
        EXPECT_EQ(ours.z, 12.5);

        const auto proj_back = Numbers(back[i]);
        ASSERT_GE(proj_back.size(), 2u);
        const vertex3d g = reverse->apply({expected[0], expected[1], 12.5});
        const double reverse_m = limits.reverse_m > 0 ? limits.reverse_m : limits.forward_m;
        EXPECT_NEAR(g.y / deg, proj_back[1], reverse_m / a / deg);
        const double dlon = std::remainder(g.x / deg - proj_back[0], 360.0);
        EXPECT_NEAR(dlon * std::cos(lat * deg), 0.0, reverse_m / a / deg);
        EXPECT_EQ(g.z, 12.5);

        const vertex3d round = reverse->apply(ours);
        EXPECT_NEAR(round.y / deg, lat, limits.round_trip_deg);
        EXPECT_NEAR(std::remainder(round.x / deg - lon, 360.0), 0.0, limits.round_trip_deg);
    }
    if (factors_proj.empty())
        return;
    std::vector<std::string> factor_input;
    for (const auto& [lon, lat] : points)
        factor_input.push_back(Line(lon, lat));
    const auto factors = RunTool(
        "/usr/bin/python3 -c 'import sys, pyproj\n"
        "p = pyproj.Proj(sys.argv[1])\n"
        "for line in sys.stdin:\n"
        "    v = [float(x) for x in line.split()]\n"
        "    f = p.get_factors(v[0], v[1])\n"
        "    print(\"%.15f %.15f %.15f\" % (f.meridian_convergence, f.parallel_scale, f.meridional_scale))' '" +
            factors_proj + "'",
        factor_input);
    ASSERT_EQ(factors.size(), points.size()) << "pyproj is missing";
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto [lon, lat] = points[i];
        SCOPED_TRACE(Line(lon, lat));
        const auto f = Numbers(factors[i]);
        ASSERT_EQ(f.size(), 3u);
        const vertex p{lon * deg, lat * deg};
        if (limits.convergence_rad > 0)
        {
            // pi and -pi are the same convergence.
            const double two_pi = 2 * std::numbers::pi;
            EXPECT_NEAR(std::remainder(forward.convergence(p) - f[0] * deg, two_pi), 0.0, limits.convergence_rad);
            const auto& reverse_projection = static_cast<const map_projection&>(*reverse);
            EXPECT_NEAR(std::remainder(reverse_projection.convergence(p) - f[0] * deg, two_pi), 0.0,
                        limits.convergence_rad);
        }
        // The grid-step factors of a non-conformal method are the scales
        // along grid lines: they are those along the parallel and the
        // meridian only where the meridian runs grid north.
        const bool meridian_runs_north = std::fabs(lon * deg - forward.get_origin().first) < 1e-12;
        if (limits.scale > 0 && (forward.is_conformal() || meridian_runs_north))
        {
            const vertex k = forward.scale_factors(p);
            EXPECT_NEAR(k.x, f[1], limits.scale);
            EXPECT_NEAR(k.y, f[2], limits.scale);
        }
    }
}

} // namespace ProjectionOracle

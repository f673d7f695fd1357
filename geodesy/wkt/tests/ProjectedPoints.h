#pragma once
// What the tests that project points of the dataset's projected systems
// share: PROJ's points of a system's area and the distance of a
// coordinate manager's projection of them from PROJ's, forward and back.

#include "core/tests/ExternalTool.h"
#include "geodesy/operations/coordinate_manager.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace projected_points
{

using namespace Kve::geo2;

struct proj_point
{
    double lon, lat, x, y;
};

/// PROJ's five points of each code, in one python process.
inline std::map<epsg_code, std::vector<proj_point>> proj_points(const std::vector<epsg_code>& codes)
{
    std::vector<std::string> lines;
    for (const epsg_code code : codes)
        lines.push_back(std::to_string(code));
    std::map<epsg_code, std::vector<proj_point>> points;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_projected.py", lines))
        if (const auto v = Numbers(line); v.size() == 5)
            points[static_cast<epsg_code>(v[0])].push_back({v[1], v[2], v[3], v[4]});
    return points;
}

/// The largest distance in metres of our points from PROJ's, forward (grid)
/// and back (on the ellipsoid), through the system's own coordinate
/// manager from its datum in radians to its grid and back; infinity where a
/// side fails.
inline std::pair<double, double> worst_distances(coordinate_manager& m, const std::vector<proj_point>& points,
                                                 double metres_per_unit, double meridian, std::string& detail)
{
    constexpr double radians = M_PI / 180.0;
    const std::string datum = m.get_survey_datum() ? m.get_survey_datum()->name() : std::string();
    const coordinate_kind grid_kind = m.native_kind(true);
    double grid = 0.0, geographic = 0.0;
    for (const proj_point& p : points)
    {
        std::uint16_t status = 0; // a warning bit, for points far out too
        // The datum's longitudes count from its own prime meridian.
        m.set_source({(p.lon - meridian) * radians, p.lat * radians, 0.0}, datum, kinds::geographic_radian);
        // The manager's grid is in metres, PROJ's in the system's unit.
        const xyz q = m.get_target(datum, grid_kind, status);
        const double d = std::hypot(q.x - p.x * metres_per_unit, q.y - p.y * metres_per_unit);
        if (!(d <= grid))
        {
            grid = std::isnan(d) ? INFINITY : d;
            char text[200];
            std::snprintf(text, sizeof text, "(%.6f %.6f) ours %.4f %.4f PROJ %.4f %.4f", p.lon, p.lat, q.x, q.y, p.x,
                          p.y);
            detail = text;
        }
        m.set_source({p.x * metres_per_unit, p.y * metres_per_unit, 0.0}, datum, grid_kind);
        const xyz r = m.get_target(datum, kinds::geographic_radian, status);
        double dlon = r.x / radians + meridian - p.lon;
        if (dlon > 180.0)
            dlon -= 360.0;
        else if (dlon < -180.0)
            dlon += 360.0;
        const double g =
            std::hypot((r.y / radians - p.lat) * 110574.0, dlon * 111320.0 * std::cos(p.lat * radians));
        if (!(g <= geographic))
            geographic = std::isnan(g) ? INFINITY : g;
    }
    return {grid, geographic};
}

} // namespace projected_points

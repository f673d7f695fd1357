// Points that go through the coordinate managers take each side's
// transformation to WGS 84, which the dataset chose for the side's region.
// Beyond that transformation's area of use it is another region's, so the
// point is refused there, as PROJ has only its ballpark for it.

#include "geodesy/definitions/area_of_use.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_transformation.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2::wkt
{

// Turns the areas of use of the operations that completed each side to WGS 84 into a per-point
// test. The set-up method reads bounds and refusal texts from the dataset once, so that the test
// itself makes no queries. The test brings a source point to degrees from Greenwich and compares
// it with each stored area, the source side's first. Set-up has to run again whenever a side or
// its completion changes.
void crs_transformation::hold_to_completed_areas()
{
    m_held_areas.clear();
    m_held_source_inverse.reset();
    for (const transformation_endpoint* side : {m_source.get(), m_target.get()})
    {
        // A side that is WGS 84 already, or that no operation completed, sets no limit.
        if (!side || side->is_wgs84_geographic || side->completed_by == 0)
            continue;
        const epsg_code code = side->completed_by;
        const epsg_code area =
            m_dataset->select_code("coord_op_code", code, "area_of_use_code", "epsg_coordoperation", "");
        area_of_use<double> found;
        // An operation whose area is unknown does not restrict points either.
        if (area == 0 || !m_dataset->get_area(area, found))
            continue;
        const std::string name =
            m_dataset->select_text("coord_op_code", code, "coord_op_name", "epsg_coordoperation", "");
        const std::string area_name = m_dataset->select_text("area_code", area, "area_name", "epsg_area", "");
        m_held_areas.push_back({found.west(), found.east(), found.south(), found.north(),
                                "EPSG operation " + std::to_string(code) + " (" + name +
                                    ") is not for this point: its area of use is " + area_name});
    }
    const crs_description& source = m_source->description;
    // Bounds are in degrees, so a projected source needs its map projection undone first; the
    // inverse is built once and owned here.
    if (!m_held_areas.empty() && source.projected() && source.manager())
        if (const map_projection* map = source.manager()->get_map_projection())
            m_held_source_inverse.reset(map->create_inverse());
}

// True means the point is refused, with the reason in m_point_refusal; a false result leaves that
// text as it was.
bool crs_transformation::beyond_completed_areas(const vertex3d& p)
{
    if (m_held_areas.empty())
        return false;
    constexpr double degrees_per_radian = 180.0 / std::numbers::pi;
    const crs_description& source = m_source->description;
    vertex3d geographic = p;
    if (source.projected())
    {
        // Without an inverse the position cannot be compared with the areas, so the point is let
        // through.
        if (!m_held_source_inverse)
            return false;
        geographic = m_held_source_inverse->apply(p);
    }
    // Geographic coordinates are taken as radians, and the prime meridian is added in degrees.
    double longitude = geographic.x * degrees_per_radian + source.prime_meridian();
    // Wraps into the range of -180 to 180: 190 becomes 190 - 360 = -170.
    longitude -= 360.0 * std::round(longitude / 360.0);
    const double latitude = geographic.y * degrees_per_radian;
    for (const held_area& area : m_held_areas)
    {
        // West greater than east marks an area across the antimeridian: with west 170 and east
        // -170, both 175 and -175 are inside.
        const bool in_longitude = area.west <= area.east ? longitude >= area.west && longitude <= area.east
                                                         : longitude >= area.west || longitude <= area.east;
        if (!in_longitude || latitude < area.south || latitude > area.north)
        {
            m_point_refusal = area.refusal;
            return true;
        }
    }
    return false;
}

} // namespace Kve::geo2::wkt

#pragma once
// A coordinate transform from WGS 84 longitude, latitude (degrees) and
// ellipsoidal height to WGS 84 / UTM zone 31 north, set up as an application
// sets one up: a coordinate set-up whose survey datum is WGS 84 with the UTM
// projection, the transform between its geographic and projected systems.

#include <numbers>

#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/projections/transverse_mercator.h"

namespace Kve::cad::draw2d_tests
{
inline Kve::geo2::coordinate_transform wgs84_to_utm31n()
{
    using namespace Kve::geo2;
    constexpr double deg = std::numbers::pi / 180.0;
    coordinate_manager m;
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    m.select_datum("WGS 84");
    m.set_map_projection(new transverse_mercator(wgs84.ellipsoid(), {3 * deg, 0}, {500000, 0}, 0.9996), false);
    coordinate_transform t;
    t.add_manager(m);
    t.set_systems("WGS 84", kinds::geographic_degree, "WGS 84", kinds::projected_metre);
    return t;
}
} // namespace Kve::cad::draw2d_tests

#include "cad/draw2d/Wgs84Geodesics.h"

#include <cmath>

#include "geodesy/definitions/ellipsoid.h"
#include "geodesy/projections/geodesic.h"

namespace Kve::cad::draw2d
{
namespace
{
const Kve::geo2::ellipsoid& wgs84()
{
    static const Kve::geo2::ellipsoid e = Kve::geo2::ellipsoid::construct_from_flattening(6378137.0, 298.257223563);
    return e;
}
} // namespace

Kve::vertex<double> wgs84_direct(const Kve::vertex<double>& start, double distance, double azimuth)
{
    // The direct problem is asked in [0, 2 pi): range rings start at -pi,
    // where the library's series lose about 2e-6 of the distance.
    double turned = std::fmod(azimuth, 2.0 * M_PI);
    if (turned < 0.0)
        turned += 2.0 * M_PI;
    const Kve::geo2::vertex end = Kve::geo2::geodesic_direct(wgs84(), {start.x, start.y}, distance, turned);
    return {end.x, end.y};
}

std::pair<double, double> wgs84_inverse(const Kve::vertex<double>& a, const Kve::vertex<double>& b)
{
    return Kve::geo2::geodesic_inverse(wgs84(), {a.x, a.y}, {b.x, b.y});
}
} // namespace Kve::cad::draw2d

/*
 * Keeps one process-wide set of geodesic callbacks, replaced as a whole by the setter and checked
 * by each getter.
 */
#include "cad/draw2d/GeodesicHooks.h"

#include <stdexcept>

namespace Kve::cad::draw2d
{
namespace
{
geodesic_functions& installed()
{
    static geodesic_functions functions;
    return functions;
}
} // namespace

void set_geodesic_functions(geodesic_functions functions) { installed() = std::move(functions); }

const geodesic_functions& wgs84_geodesics()
{
    const geodesic_functions& f = installed();
    if (!f.direct || !f.inverse)
        throw std::logic_error("cad::draw2d: geodesic computations are not available");
    return f;
}

const std::function<Kve::vertex3d<double>(const Kve::vertex3d<double>&)>& default_mercator()
{
    const geodesic_functions& f = installed();
    // Each getter tests just the callbacks it serves, so Mercator previews work even while direct
    // and inverse are empty.
    if (!f.mercator)
        throw std::logic_error("cad::draw2d: the Mercator projection is not available");
    return f.mercator;
}
} // namespace Kve::cad::draw2d

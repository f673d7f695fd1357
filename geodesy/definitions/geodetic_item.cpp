/*
 * Replaces unusable units and areas with the defaults that the concrete item supplies through
 * virtual calls.
 */
#include "geodesy/definitions/geodetic_item.h"

#include <numbers>

namespace Kve::geo2
{

void unit_item::complete_unit()
{
    if (m_unit.factor() > unit_factor_epsilon)
    {
        if (m_unit.name_ref().empty())
            m_unit = find_predefined_unit(m_unit, m_unit.type());
        return;
    }
    // An override may set its unit and call complete_unit again; that recursion ends because the
    // default has a usable factor.
    set_default_unit();
}

area_item::area_item()
    : m_area(-std::numbers::pi, std::numbers::pi, -std::numbers::pi / 2, std::numbers::pi / 2)
{
}

// Equal bounds pass, so a box of zero width is kept, while west 3.0 with east -3.0 gets the
// default.
void area_item::check_area()
{
    // Written so that a NaN bound fails too.
    if (m_area.east() >= m_area.west() && m_area.north() >= m_area.south())
        return;
    set_default_area();
}

area_of_use<double> world_area()
{
    area_of_use<double> area("World", -std::numbers::pi, std::numbers::pi, -std::numbers::pi / 2,
                             std::numbers::pi / 2);
    area.set_authority(authority("EPSG", 1262));
    return area;
}

} // namespace Kve::geo2

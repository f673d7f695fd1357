#pragma once
// An area of use: a named, authorised box of four bounds (west, south,
// east, north), in degrees, radians or plain numbers as the owner decides.
// An area across the antimeridian has east > 180°: readers add 360 to an
// east bound below the west one; the area itself does not normalise.

#include "geodesy/definitions/item_bases.h"

namespace Kve::geo2
{

template <typename T = double>
class area_of_use : public authorized_alias_item
{
public:
    area_of_use() = default;
    /// Longitude range first, then the latitude range.
    area_of_use(std::string name, T west, T east, T south, T north)
        : authorized_alias_item(std::move(name), ""), m_west(west), m_south(south), m_east(east),
          m_north(north)
    {
    }
    area_of_use(T west, T east, T south, T north) : area_of_use("", west, east, south, north) {}
    /// No name, alias or authority; the four bounds.
    static area_of_use construct_bounds(T west, T east, T south, T north)
    {
        return area_of_use(west, east, south, north);
    }

    T west() const { return m_west; }
    T south() const { return m_south; }
    T east() const { return m_east; }
    T north() const { return m_north; }

    /// The bounds times the factor, the name kept; no alias, no authority.
    area_of_use<double> converted(double factor) const
    {
        return area_of_use<double>(name(), static_cast<double>(m_west) * factor,
                                   static_cast<double>(m_east) * factor,
                                   static_cast<double>(m_south) * factor,
                                   static_cast<double>(m_north) * factor);
    }

private:
    T m_west{};
    T m_south{};
    T m_east{};
    T m_north{};
};

} // namespace Kve::geo2

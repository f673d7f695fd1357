/*
 * Shared part of the concrete transformations: two end records carried beside the ellipsoids, and
 * a method name and authority that fall back to what the concrete class reports. Inverting here
 * swaps ellipsoids and ends together, so that both describe the same direction; a derived class
 * adds its own parameters on top.
 */
#include "geodesy/definitions/transformation.h"

namespace Kve::geo2
{

void swap_end_records(authorized_index_item& a, authorized_index_item& b)
{
    authorized_index_item temporary(std::move(a));
    a = std::move(b);
    b = std::move(temporary);
}

transformation::transformation() = default;

transformation::transformation(std::int32_t type, std::int32_t kind, const vertex3d& offsets, double scale)
    : transformation_item(type, kind, offsets, scale)
{
}

transformation::transformation(std::int32_t type, std::int32_t kind, const datum_ellipsoid& source,
                               const datum_ellipsoid& target, const vertex3d& offsets, double scale)
    : transformation_item(type, kind, source, target, offsets, scale)
{
}

// operation_builder starts out fresh instead of being copied, so no cached operation of other is
// taken along.
transformation::transformation(const transformation& other)
    : operation_builder(), transformation_item(other), m_source_end(other.m_source_end),
      m_target_end(other.m_target_end)
{
}

transformation& transformation::operator=(const transformation& other)
{
    if (this == &other)
        return *this;
    transformation_item::operator=(other);
    m_source_end = other.m_source_end;
    m_target_end = other.m_target_end;
    return *this;
}

void transformation::invert()
{
    swap_ellipsoids();
    swap_end_records(m_source_end, m_target_end);
}

std::string transformation::method_name() const
{
    // The qualified call reads the stored name; an unqualified one would dispatch back here and
    // recurse without end.
    const std::string stored = method_item::method_name();
    return stored.empty() ? get_method_name() : stored;
}

Kve::geo2::authority transformation::method_authority() const
{
    const Kve::geo2::authority stored = method_item::method_authority();
    if (stored.is_complete())
        return stored;
    return Kve::geo2::authority("EPSG", get_method_code());
}

} // namespace Kve::geo2

#pragma once
// Geographic offsets as a point transform: longitude, latitude (radians)
// and height (metres) each shifted by a constant.

#include "geodesy/projections/transform.h"

namespace Kve::geo2
{

class geographic_offset : public transform
{
public:
    geographic_offset(double dx, double dy, double dz) : m_offsets{dx, dy, dz} {}

    vertex3d apply(const vertex3d& p) const override
    {
        return {p.x + m_offsets.x, p.y + m_offsets.y, p.z + m_offsets.z};
    }
    geographic_offset* clone() const override { return new geographic_offset(*this); }
    geographic_offset* create_inverse() const override
    {
        return new geographic_offset(-m_offsets.x, -m_offsets.y, -m_offsets.z);
    }
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    /// 9619 (2D) only when dz is exactly 0; a NaN dz is 3D.
    std::int32_t method_code() const override { return m_offsets.z == 0.0 ? 9619 : 9660; }
    std::string name() const override
    {
        return m_offsets.z == 0.0 ? "Geographic2D Offsets" : "Geographic3D Offsets";
    }
    std::uint32_t tag() const override { return make_tag("goff"); }

    const vertex3d& offsets() const { return m_offsets; }

private:
    vertex3d m_offsets;
};

} // namespace Kve::geo2

/*
 * Adds a constant offset to each coordinate of a point, x being the longitude in radians.
 * create_inverse supplies the way back as a new object of the same class, so both directions run
 * through apply.
 */
#pragma once
// Adds a prime meridian's longitude to geographic coordinates (radians).

#include "geodesy/projections/transform.h"

namespace Kve::geo2
{

class longitude_rotation : public transform
{
public:
    longitude_rotation(double dx, double dy, double dz) : m_delta{dx, dy, dz} {}
    // The sum is not brought back into the range -pi to pi: 3.1 plus 0.1 gives 3.2.
    vertex3d apply(const vertex3d& p) const override { return {p.x + m_delta.x, p.y + m_delta.y, p.z + m_delta.z}; }
    longitude_rotation* clone() const override { return new longitude_rotation(*this); }
    /// Only the longitude is carried over, negated.
    longitude_rotation* create_inverse() const override { return new longitude_rotation(-m_delta.x, 0, 0); }
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return 9601; }
    std::string name() const override { return "Longitude Rotation"; }
    std::uint32_t tag() const override { return make_tag("long"); }

private:
    vertex3d m_delta;
};

} // namespace Kve::geo2

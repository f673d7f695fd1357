#pragma once
// The fold of the transverse-aspect series projections (polyconic,
// Cassini-Soldner): a point more than 90 degrees of longitude from the
// central meridian is mirrored onto the near side through the pole, and a
// reverse result beyond a pole is mirrored back.

#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/vertex.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

/// pi - a for a >= 0, -pi - a otherwise.
inline double mirror_through_pole(double a)
{
    return a >= 0 ? std::numbers::pi - a : -std::numbers::pi - a;
}

/// (dlambda, phi) of a geographic point relative to the central meridian,
/// folded onto the near side. Throws undefined_result for the point p when
/// dlambda is 90 degrees within 1e-8 rad, where the fold is undefined.
inline vertex near_side(const vertex3d& p, double central_meridian)
{
    double dlambda = normalize_longitude_strict(p.x - central_meridian);
    double phi = p.y;
    if (std::fabs(std::fabs(dlambda) - half_pi) <= tiny_angle)
        throw undefined_result({p.x, p.y, p.z}, result_not_defined_text);
    if (std::fabs(dlambda) > half_pi)
    {
        dlambda = mirror_through_pole(dlambda);
        phi = mirror_through_pole(phi);
    }
    return {dlambda, phi};
}

} // namespace Kve::geo2

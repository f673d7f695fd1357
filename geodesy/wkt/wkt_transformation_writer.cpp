// Transformation nodes: the Helmert matrix as the TOWGS84 of a DATUM.

#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"

#include <cmath>

namespace Kve::geo2::wkt
{

namespace
{

constexpr double radians_per_arcsecond = 4.84813681109536e-6;

/// The unit's factor, or the default's when the unit is unnamed or has none.
double factor_or(const unit_of_measure& unit, double fallback)
{
    return unit.name_ref().empty() || unit.factor() == 0.0 ? fallback : unit.factor();
}

} // namespace

bool wkt_writer::write_transformation(const transformation* value, bool as_towgs84,
                                      wkt_object& node) const
{
    if (value == nullptr || !as_towgs84)
        return false;
    // A time-dependent Helmert has no TOWGS84 form.
    if (dynamic_cast<const transformation_matrix_epoch*>(value) != nullptr)
        return false;
    const auto* matrix = dynamic_cast<const transformation_matrix*>(value);
    return matrix != nullptr && write_towgs84(*matrix, node);
}

bool wkt_writer::write_towgs84(const transformation_matrix& matrix, wkt_object& node) const
{
    const double metres = factor_or(matrix.linear_unit(), 1.0);
    const double arcseconds =
        factor_or(matrix.angular_unit(), unit_of_measure::degree().factor()) / radians_per_arcsecond;
    // TOWGS84 rotations follow the position vector convention.
    const double sign = matrix.rotation_conv() == position_vector_rotation ? 1.0 : -1.0;
    double ppm = matrix.scale_difference() * factor_or(matrix.scale_unit(), 1.0) / 1e-6;
    if (std::fabs(ppm) <= 2.220446049250313e-16)
        ppm = 0.0;

    wkt_object child;
    child.set_keyword(keywords::TOWGS84);
    const vertex3d& t = matrix.translation();
    const vertex3d& r = matrix.rotation();
    for (double v : {t.x * metres, t.y * metres, t.z * metres, sign * r.x * arcseconds,
                     sign * r.y * arcseconds, sign * r.z * arcseconds, ppm})
        child.add_value(format_number(v));
    node.add_child(std::move(child));
    return true;
}

} // namespace Kve::geo2::wkt

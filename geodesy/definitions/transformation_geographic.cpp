/*
 * Turns three offsets and a method variant into a point transform: plain geographic offsets, or
 * one of the Molodensky forms that also use both ellipsoids. The variant selects the transform,
 * the method code and the method name in three separate switches, which have to be kept in step.
 * create_operation wraps whatever create_transform yields, which is an identity when nothing would
 * change.
 */
#include "geodesy/definitions/transformation_geographic.h"

#include "geodesy/definitions/geographic_offset.h"
#include "geodesy/operations/transformation_operation.h"
#include "geodesy/projections/molodensky.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

// Absolute tolerance, equal to the gap between 1.0 and the next double, applied to angles and
// lengths alike.
constexpr double zero = 2.220446049250313e-16;

} // namespace

transformation_geographic::transformation_geographic(double dx, double dy, double dz)
    : transformation(transformation_types::geographic, kinds::geographic_radian, vertex3d{dx, dy, dz}, 1.0)
{
}

transformation_geographic::transformation_geographic(const datum_ellipsoid& source, const datum_ellipsoid& target,
                                                     double dx, double dy, double dz, bool abridged,
                                                     bool second_form)
    : transformation(transformation_types::geographic, kinds::geographic_radian, source, target,
                     vertex3d{dx, dy, dz}, 1.0)
{
    // second_form counts only together with abridged: (false, true) gives 1, (true, false) gives 2
    // and (true, true) gives 3.
    set_method_variant(!abridged ? 1 : second_form ? 3 : 2, false);
}

operation* transformation_geographic::create_operation() const
{
    return new transformation_geo_operation(create_transform());
}

transform* transformation_geographic::create_transform() const
{
    // Equal ellipsoids are part of this test, so zero offsets between different ellipsoids still
    // go on to the switch.
    if (is_identity())
        return new identity;
    const vertex3d& d = offsets();
    switch (method_variant())
    {
    case 0:
    {
        // The offsets stand in the item's units (a text gives degrees or
        // arc-seconds); the point transform works in radians and metres.
        const double angle = angular_unit().factor() > 0.0 ? angular_unit().factor() : 1.0;
        // As for the angle, a factor that is not positive is replaced by 1.0, which leaves the
        // value unscaled. With degrees as the angular unit, an x of 2 becomes about 2 * 0.0174533
        // = 0.0349066 radians.
        const double length = linear_unit().factor() > 0.0 ? linear_unit().factor() : 1.0;
        return new geographic_offset(d.x * angle, d.y * angle, d.z * length);
    }
    case 1: return new molodensky(source_ellipsoid(), target_ellipsoid(), d);
    case 3: return new molodensky_abridged(source_ellipsoid(), target_ellipsoid(), d, true);
    default: return new molodensky_abridged(source_ellipsoid(), target_ellipsoid(), d, false);
    }
}

bool transformation_geographic::is_identity() const
{
    const vertex3d& d = offsets();
    return std::fabs(d.x) <= zero && std::fabs(d.y) <= zero && std::fabs(d.z) <= zero &&
           source_ellipsoid() == target_ellipsoid();
}

void transformation_geographic::invert()
{
    transformation::invert();
    // The constructors set the scale to 1.0, its own reciprocal, so this has an effect only once
    // another scale has been set.
    swap_scale_and_reciprocal();
    const vertex3d& d = offsets();
    set_offsets({-d.x, -d.y, -d.z}, false);
    on_parameter_changed();
}

std::int32_t transformation_geographic::get_method_code() const
{
    switch (method_variant())
    {
    case 0: return std::fabs(offsets().z) <= zero ? 9619 : 9660;
    case 1: return 9604;
    case 2:
    case 3: return 9605;
    default: return -1;
    }
}

std::string transformation_geographic::get_method_name() const
{
    switch (method_variant())
    {
    case 0: return std::fabs(offsets().z) <= zero ? "Geographic2D Offsets" : "Geographic3D Offsets";
    case 1: return "Molodensky";
    case 2:
    case 3: return "Abridged Molodensky";
    default: return "unknown transformation";
    }
}

} // namespace Kve::geo2

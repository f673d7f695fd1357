/*
 * Stores the parameters of a map projection and gives access to them by typed setters or by
 * numeric id, as numbers or as text. Access by id is routed through get_kind and then through the
 * typed setters, so each change ends in mark, which records the bit and may notify the projection.
 * Derived classes recompute in on_parameter_changed, hence values are stored before mark is
 * called. The scale factor also feeds the axis scales and their reciprocals, which have to change
 * together.
 */
#include "geodesy/definitions/projection_item.h"

#include "core/StringUtilities.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

namespace
{

// The spacing of doubles at 1.0; scales this close to zero count as not given.
constexpr double scale_zero = 2.220446049250313e-16;

// Compares exactly, factor included, so two units whose factors differ in the last bit are
// different.
bool same_unit(const unit_of_measure& a, const unit_of_measure& b)
{
    return a.name_ref() == b.name_ref() && a.alias_ref() == b.alias_ref() &&
           a.authority_ref() == b.authority_ref() && a.type() == b.type() &&
           a.factor() == b.factor();
}

bool same_area(const area_of_use<double>& a, const area_of_use<double>& b)
{
    return a.name_ref() == b.name_ref() && a.authority_ref() == b.authority_ref() &&
           a.west() == b.west() && a.east() == b.east() && a.south() == b.south() &&
           a.north() == b.north();
}

} // namespace

projection_item::projection_item() : parameter_item(projection_parameter_count) {}

// Stores the values without setting any parameter bit, so is_set still answers false for them
// until a setter is called.
projection_item::projection_item(const datum_ellipsoid& ellipsoid,
                                 std::pair<double, double> origin, double false_easting,
                                 double false_northing, double scale_factor)
    : parameter_item(projection_parameter_count), m_ellipsoid(ellipsoid),
      m_longitude_of_origin(origin.first), m_latitude_of_origin(origin.second),
      m_false_easting(false_easting), m_false_northing(false_northing),
      m_scale_factor(scale_factor)
{
    // During construction this virtual call reaches the version of this class, not an override in
    // a derived projection.
    set_axis_scales({scale_factor, scale_factor, 1.0});
}

// Delegates with an ellipsoid made from the sphere's name and radius, so later code handles one
// type of body only.
projection_item::projection_item(const datum_sphere& sphere, std::pair<double, double> origin,
                                 double false_easting, double false_northing,
                                 double scale_factor)
    : projection_item(datum_ellipsoid(sphere.name(), sphere.radius(), 0.0), origin,
                      false_easting, false_northing, scale_factor)
{
}

projection_item& projection_item::operator=(const projection_item& other)
{
    if (this == &other)
        return *this;
    geodetic_method_item::operator=(other);
    // Brings over the bits too, so the copy reports the same parameters as set.
    parameter_item::operator=(other);
    m_ellipsoid = other.m_ellipsoid;
    m_longitude_of_origin = other.m_longitude_of_origin;
    m_latitude_of_origin = other.m_latitude_of_origin;
    m_false_easting = other.m_false_easting;
    m_false_northing = other.m_false_northing;
    m_scale_factor = other.m_scale_factor;
    m_axis_scales = other.m_axis_scales;
    m_reciprocal_scales = other.m_reciprocal_scales;
    m_values = other.m_values;
    m_accuracy = other.m_accuracy;
    m_variant = other.m_variant;
    m_orientation = other.m_orientation;
    // Comes last so that an override sees all the values copied above. A derived class whose
    // assignment calls this one first has not yet copied its own members at this point.
    on_parameter_changed();
    return *this;
}

// Floating-point members are compared without tolerance. The set-parameter bits are left out, so a
// default value that was set explicitly equals one that was never touched.
bool projection_item::operator==(const projection_item& o) const
{
    return status() == o.status() && name_ref() == o.name_ref() && code() == o.code() &&
           authority_ref().name_ref() == o.authority_ref().name_ref() &&
           method_name() == o.method_name() && method_authority() == o.method_authority() &&
           same_unit(linear_unit(), o.linear_unit()) &&
           same_unit(angular_unit(), o.angular_unit()) &&
           same_unit(scale_unit(), o.scale_unit()) && same_area(area(), o.area()) &&
           m_ellipsoid == o.m_ellipsoid && m_longitude_of_origin == o.m_longitude_of_origin &&
           m_latitude_of_origin == o.m_latitude_of_origin &&
           m_false_easting == o.m_false_easting && m_false_northing == o.m_false_northing &&
           m_scale_factor == o.m_scale_factor && m_values == o.m_values &&
           m_accuracy == o.m_accuracy && m_variant == o.m_variant &&
           m_orientation == o.m_orientation && m_axis_scales == o.m_axis_scales &&
           m_reciprocal_scales == o.m_reciprocal_scales;
}

// The replacements keep the reciprocals finite. For example {0.9996, 0, 0} becomes {0.9996,
// 0.9996, 1}; x must be settled first because y falls back on it.
void projection_item::set_axis_scales(const axis_scales& scales)
{
    const double x = std::fabs(scales[0]) <= scale_zero ? 1.0 : scales[0];
    const double y = std::fabs(scales[1]) <= scale_zero ? x : scales[1];
    const double z = std::fabs(scales[2]) <= scale_zero ? 1.0 : scales[2];
    m_axis_scales = {x, y, z};
    m_reciprocal_scales = {1.0 / x, 1.0 / y, 1.0 / z};
}

void projection_item::set_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify)
{
    m_ellipsoid = ellipsoid;
    mark({projection_ellipsoid}, notify);
}

// Marks both ids even when set_value changes only one of them and passes the other coordinate back
// in.
void projection_item::set_origin(std::pair<double, double> origin, bool notify)
{
    m_longitude_of_origin = origin.first;
    m_latitude_of_origin = origin.second;
    mark({projection_latitude_of_origin, projection_longitude_of_origin}, notify);
}

void projection_item::set_false_origin(std::pair<double, double> origin, bool notify)
{
    m_false_easting = origin.first;
    m_false_northing = origin.second;
    mark({projection_false_easting, projection_false_northing}, notify);
}

void projection_item::set_scale_factor(double k, bool notify)
{
    // Returns before anything is stored or marked, so the old factor and its bit stay as they
    // were.
    if (std::fabs(k) <= scale_zero)
        return;
    // Replaces all three axis scales by (k, k, 1), including a z scale set separately before.
    set_scale(k);
    m_scale_factor = k;
    mark({projection_scale_factor}, notify);
}

void projection_item::set_standard_parallels(std::pair<double, double> parallels, bool notify)
{
    m_values[0] = parallels.first;
    m_values[1] = parallels.second;
    mark({projection_standard_parallel_1, projection_standard_parallel_2}, notify);
}

// Takes only ids 12 to 18 and 25: any other would index outside m_values. Id 14, the azimuth,
// lands in element 2.
void projection_item::store(std::int32_t id, double value, bool notify)
{
    if (id == projection_accuracy)
        m_accuracy = value;
    else
        m_values[static_cast<std::size_t>(id - 12)] = value;
    mark({id}, notify);
}

void projection_item::set_variant(std::int32_t value, bool notify)
{
    // An unchanged value sets no bit, so giving 0 to a new projection leaves the variant unset.
    if (value == m_variant)
        return;
    m_variant = value;
    mark({projection_variant}, notify);
}

void projection_item::set_orientation(std::int32_t value, bool notify)
{
    if (value == m_orientation)
        return;
    m_orientation = value;
    mark({projection_orientation}, notify);
}

double projection_item::get_value(std::int32_t id) const
{
    switch (id)
    {
    case 7: return m_latitude_of_origin;
    case 8: return m_longitude_of_origin;
    case 9: return m_false_easting;
    case 10: return m_false_northing;
    case 11: return m_scale_factor;
    case 25: return m_accuracy;
    default: return id >= 12 && id <= 18 ? m_values[static_cast<std::size_t>(id - 12)] : 0.0;
    }
}

// Ids without a numeric setter are ignored, among them the variant and orientation, for which
// get_value returns 0.
void projection_item::set_value(std::int32_t id, double value, bool notify)
{
    switch (id)
    {
    case 7: set_origin({m_longitude_of_origin, value}, notify); break;
    case 8: set_origin({value, m_latitude_of_origin}, notify); break;
    case 9: set_false_origin({value, m_false_northing}, notify); break;
    case 10: set_false_origin({m_false_easting, value}, notify); break;
    case 11: set_scale_factor(value, notify); break;
    default:
        if ((id >= 12 && id <= 18) || id == projection_accuracy)
            store(id, value, notify);
    }
}

// Numbers are passed on as parsed, without applying the definition's units, so angles must be in
// radians and lengths in metres. Text for the ellipsoid, variant and orientation is ignored.
void projection_item::set_text(std::int32_t id, const std::string& text, bool notify)
{
    const std::int32_t kind = get_kind(id);
    if (kind == 1 || kind == 2)
        set_value(id, Kve::string_to_double(text, 0.0), notify);
    else if (kind == 3)
        set_value(id, Kve::string_to_double(text, 1.0), notify);
    else if (id != 6 && id != 26 && id != 27)
        set_common_text(*this, id, text, projection_linear_unit_name);
}

bool projection_item::is_set(std::int32_t id) const
{
    // Names, codes and units have no bits of their own here, so the shared function answers for
    // them first; a negative result means the id is not one of those and the bit decides.
    if (const int common = common_is_set(*this, id, projection_linear_unit_name); common >= 0)
        return common == 1;
    return parameter_item::is_set(id);
}

std::string projection_item::get_text(std::int32_t id) const
{
    std::string text;
    if (common_text(*this, id, projection_linear_unit_name, text))
        return text;
    switch (id)
    {
    case 6: return m_ellipsoid.name();
    case 26:
    {
        static const char* const variants[] = {"default", "A", "B", "C"};
        // The range test guards the array index, since set_variant accepts any number.
        return m_variant >= 1 && m_variant <= 3 ? variants[m_variant] : "default";
    }
    case 27:
    {
        static const char* const orientations[] = {"default", "E N", "W S", "W N"};
        return m_orientation >= 1 && m_orientation <= 3 ? orientations[m_orientation]
                                                        : "default";
    }
    default: break;
    }
    // Radians need many more digits than metres: 0.0001 rad is about 640 m on the ground, 0.0001 m
    // a tenth of a millimetre.
    switch (get_kind(id))
    {
    case 1: return Kve::double_to_string(get_value(id), 4);
    case 2: return Kve::double_to_string(get_value(id), 16);
    case 3: return Kve::double_to_string(get_value(id), 15);
    default: return "unknown parameter";
    }
}

// Both text functions branch on this result, so a new numeric id needs its kind here as well as a
// case in get_value and set_value. Zone width counts as an angle and accuracy as a length.
std::int32_t projection_item::get_kind(std::int32_t id) const
{
    switch (id)
    {
    case 7: case 8: case 12: case 13: case 14: case 15: case 16: return 2;
    case 9: case 10: case 17: case 18: case 25: return 1;
    case 11: return 3;
    default: return 0;
    }
}

void projection_item::set_method_units()
{
    set_linear_unit(unit_of_measure::meter());
    set_angular_unit(unit_of_measure::degree());
    set_scale_unit(unit_of_measure::unity());
}

void projection_item::set_default_area()
{
    set_area(world_area());
    // Takes no argument and so works on the area stored just before; the order matters.
    check_area();
}

} // namespace Kve::geo2

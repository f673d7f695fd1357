/*
 * Holds the parameters common to all transformations and gives access to them both by typed
 * setters and by numeric id, as value or text. Ids 12 to 14 are the offsets, 15 the scale, and 22
 * to 24 the extra length, method variant and extra integer; ids below 4 and the block from 16 to
 * 21 go to shared helpers for common fields. Setters store the value first and then mark its id,
 * passing on the notify flag. A new parameter therefore needs matching cases in the id switches,
 * the assignment and the comparison.
 */
#include "geodesy/definitions/transformation_item.h"

#include "core/StringUtilities.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{
namespace
{

// Start of the six ids, 16 to 21, that set_text passes to the common helper; 22 is already the
// extra length.
constexpr std::int32_t first_unit_id = 16;

// Bounds are compared exactly, without a tolerance, so areas that differ by rounding count as
// different.
bool SameArea(const area_of_use<double>& a, const area_of_use<double>& b)
{
    return a.name_ref() == b.name_ref() && a.west() == b.west() && a.east() == b.east() &&
           a.south() == b.south() && a.north() == b.north();
}

// Expects exactly one unit bit. A combination such as 0x0300 matches no case and gives a default
// unit.
unit_of_measure KindUnit(std::int32_t bits)
{
    switch (bits)
    {
    case 0x0100: return unit_of_measure::radian();
    case 0x0200: return unit_of_measure::degree();
    case 0x0400: return unit_of_measure::grad();
    case 0x1000: return unit_of_measure::meter();
    case 0x2000: return unit_of_measure::foot();
    case 0x4000: return unit_of_measure::us_survey_foot();
    case 0x8000: return unit_of_measure::survey_unit();
    default: return {};
    }
}

} // namespace

transformation_item::transformation_item() : parameter_item(count) {}

transformation_item::transformation_item(std::int32_t type, std::int32_t kind)
    : parameter_item(count), m_transformation_type(type), m_coordinate_kind(kind)
{
}

transformation_item::transformation_item(std::int32_t type, std::int32_t kind, const vertex3d& offsets,
                                         double scale)
    : parameter_item(count), m_transformation_type(type), m_coordinate_kind(kind), m_offsets(offsets)
{
    // Goes through the setter so that the reciprocal is computed along with the scale.
    set_scale(scale, false);
    mark({12, 13, 14, 15}, false);
}

transformation_item::transformation_item(std::int32_t type, std::int32_t kind, const datum_ellipsoid& source,
                                         const datum_ellipsoid& target, const vertex3d& offsets, double scale)
    : transformation_item(type, kind, offsets, scale)
{
    // The delegated constructor has already set offsets and scale; only the ellipsoids and their
    // ids 6 and 8 remain.
    m_source_ellipsoid = source;
    m_target_ellipsoid = target;
    mark({6, 8}, false);
}

transformation_item::transformation_item(const transformation_item& other) = default;

transformation_item& transformation_item::operator=(const transformation_item& other)
{
    if (this == &other)
        return *this;
    geodetic_method_item::operator=(other);
    parameter_item::operator=(other);
    m_source_ellipsoid = other.m_source_ellipsoid;
    m_target_ellipsoid = other.m_target_ellipsoid;
    m_transformation_type = other.m_transformation_type;
    m_coordinate_kind = other.m_coordinate_kind;
    m_offsets = other.m_offsets;
    m_extra_length = other.m_extra_length;
    m_method_variant = other.m_method_variant;
    m_extra_integer = other.m_extra_integer;
    // Recomputes the reciprocal from the copied scale. It passes false because the single
    // on_parameter_changed below comes after all fields are in place, so an override sees no
    // half-assigned item.
    set_scale(other.m_scale, false);
    on_parameter_changed();
    return *this;
}

// Method name and authority are compared through their accessors, so a value a class falls back to
// equals the same value stored explicitly. Units need only be equivalent, while offsets, scale and
// extra length must match exactly. The reciprocal is left out because it follows from the scale.
bool transformation_item::operator==(const transformation_item& o) const
{
    return status() == o.status() && name_ref() == o.name_ref() && code() == o.code() &&
           authority_ref().name_ref() == o.authority_ref().name_ref() && method_name() == o.method_name() &&
           method_authority() == o.method_authority() && linear_unit().is_equivalent(o.linear_unit()) &&
           angular_unit().is_equivalent(o.angular_unit()) && scale_unit().is_equivalent(o.scale_unit()) &&
           SameArea(area(), o.area()) && m_source_ellipsoid == o.m_source_ellipsoid &&
           m_target_ellipsoid == o.m_target_ellipsoid && m_transformation_type == o.m_transformation_type &&
           m_coordinate_kind == o.m_coordinate_kind && m_offsets.x == o.m_offsets.x &&
           m_offsets.y == o.m_offsets.y && m_offsets.z == o.m_offsets.z && m_scale == o.m_scale &&
           m_extra_length == o.m_extra_length && m_method_variant == o.m_method_variant &&
           m_extra_integer == o.m_extra_integer;
}

void transformation_item::set_source_ellipsoid(const datum_ellipsoid& value, bool notify)
{
    m_source_ellipsoid = value;
    mark({6}, notify);
}

void transformation_item::set_target_ellipsoid(const datum_ellipsoid& value, bool notify)
{
    m_target_ellipsoid = value;
    mark({8}, notify);
}

void transformation_item::set_transformation_type(std::int32_t value, bool notify)
{
    m_transformation_type = value;
    mark({10}, notify);
}

void transformation_item::set_coordinate_kind(std::int32_t value, bool notify)
{
    m_coordinate_kind = value;
    mark({11}, notify);
}

void transformation_item::set_offsets(const vertex3d& value, bool notify)
{
    m_offsets = value;
    // The three offsets are marked together, even when set_value has changed just one of them.
    mark({12, 13, 14}, notify);
}

void transformation_item::set_scale(double value, bool notify)
{
    m_scale = value;
    // Scale and reciprocal have to change together: 1.25 gives 0.8. Writing m_scale directly would
    // leave the old reciprocal behind.
    m_reciprocal_scale = 1.0 / value;
    mark({15}, notify);
}

void transformation_item::set_extra_length(double value, bool notify)
{
    m_extra_length = value;
    mark({22}, notify);
}

void transformation_item::set_method_variant(std::int32_t value, bool notify)
{
    // An unchanged variant returns before mark, so it neither marks the id nor notifies, unlike
    // the setters above.
    if (value == m_method_variant)
        return;
    m_method_variant = value;
    mark({23}, notify);
}

void transformation_item::set_extra_integer(std::int32_t value, bool notify)
{
    if (value == m_extra_integer)
        return;
    m_extra_integer = value;
    mark({24}, notify);
}

// An id without a numeric value gives 0.0, which cannot be told apart from a parameter that is
// zero.
double transformation_item::get_value(std::int32_t id) const
{
    switch (id)
    {
    case 12: return m_offsets.x;
    case 13: return m_offsets.y;
    case 14: return m_offsets.z;
    case 15: return m_scale;
    case 22: return m_extra_length;
    default: return 0.0;
    }
}

void transformation_item::set_value(std::int32_t id, double value, bool notify)
{
    // Works on a copy so that one component can be replaced and the vector stored in a single
    // call. With offsets (1, 2, 3), id 13 and value 5 store (1, 5, 3).
    vertex3d offsets = m_offsets;
    switch (id)
    {
    case 12: offsets.x = value; break;
    case 13: offsets.y = value; break;
    case 14: offsets.z = value; break;
    case 15: set_scale(value, notify); return;
    case 22: set_extra_length(value, notify); return;
    default: return;
    }
    set_offsets(offsets, notify);
}

void transformation_item::set_text(std::int32_t id, const std::string& text, bool notify)
{
    if (is_length_parameter(id) || is_angle_parameter(id))
        return set_value(id, Kve::string_to_double(text, 0.0), notify);
    // The default is 1.0 here, not 0.0 as for lengths and angles, because 1.0 is the scale that
    // changes nothing.
    if (is_scale_parameter(id))
        return set_value(id, Kve::string_to_double(text, 1.0), notify);
    switch (id)
    {
    // An authority is replaced as a whole, so the half not given is taken from method_authority,
    // which may be the fallback. With nothing stored and a method code of 9604, the text "X"
    // stores ("X", 9604).
    case 4: set_method_authority(Kve::geo2::authority(text, method_authority().code())); return;
    case 5: set_method_authority(Kve::geo2::authority(method_authority().name(), Kve::string_to_int(text, 0))); return;
    case 10: set_transformation_type(Kve::string_to_int(text, 0), notify); return;
    case 11: set_coordinate_kind(Kve::string_to_int(text, 0), notify); return;
    default: break;
    }
    // Keeps ids outside the common ranges away from the helper; other ids that reach this point
    // are ignored.
    if (id < 4 || (id >= first_unit_id && id < first_unit_id + 6))
        set_common_text(*this, id, text, first_unit_id);
}

bool transformation_item::is_set(std::int32_t id) const
{
    // Both ellipsoids are plain members that hold a value from construction on, so they count as
    // set whether or not they were marked.
    if (id == 6 || id == 8)
        return true;
    if (id == 4 || id == 5) // the stored authority, not the method's fallback
        return method().authority_ref().is_complete();
    const int common = common_is_set(*this, id, first_unit_id);
    // A negative result means that the helper does not know the id, and the question goes on to
    // the marks in parameter_item.
    if (common >= 0)
        return common != 0;
    return parameter_item::is_set(id);
}

std::string transformation_item::get_text(std::int32_t id) const
{
    switch (id)
    {
    // Shows the effective authority, fallback included, so there can be text here while is_set
    // reports false for the same id.
    case 4: return method_authority().name();
    case 5: return Kve::int_to_string(method_authority().code());
    case 6: return m_source_ellipsoid.name();
    case 8: return m_target_ellipsoid.name();
    case 10: return Kve::int_to_string(m_transformation_type);
    case 11: return Kve::int_to_string(m_coordinate_kind);
    case 12:
    case 13:
    case 14:
    case 22: return Kve::double_to_string(get_value(id), 4);
    case 15: return Kve::double_to_string(m_scale, 15);
    case 23: return Kve::int_to_string(m_method_variant);
    case 24: return Kve::int_to_string(m_extra_integer);
    default: break;
    }
    // Reached by ids without a case above. The range check and the helper both have to accept the
    // id, otherwise the unknown text is returned; id 7, for example, fails the range check.
    std::string text;
    if ((id < 4 || id >= first_unit_id) && common_text(*this, id, first_unit_id, text))
        return text;
    return "unknown parameter";
}

// Gives the offsets x and y as angles and z as a length. An id that carries no unit, such as the
// method variant, is unit_type_unset.
std::int32_t transformation_item::get_kind(std::int32_t id) const
{
    switch (id)
    {
    case 12:
    case 13: return unit_type_angle;
    case 14:
    case 22: return unit_type_length;
    case 15: return unit_type_scale;
    default: return unit_type_unset;
    }
}

void transformation_item::set_method_units()
{
    // Only the high byte of the low 16 bits names the unit. A kind of 0x0201 is reduced to 0x0200
    // and sets degrees as the angular unit.
    const std::int32_t bits = m_coordinate_kind & 0xff00;
    const unit_of_measure unit = KindUnit(bits);
    // Just one of the two units is replaced and the other stays. With no unit bit, or several,
    // neither changes, so the default unit from KindUnit is not stored.
    if (bits == 0x0100 || bits == 0x0200 || bits == 0x0400)
        set_angular_unit(unit);
    else if (bits == 0x1000 || bits == 0x2000 || bits == 0x4000 || bits == 0x8000)
        set_linear_unit(unit);
}

void transformation_item::set_default_area()
{
    // The area is replaced before check_area runs, so the check works on the world area and not on
    // the previous one.
    set_area(world_area());
    check_area();
}

} // namespace Kve::geo2

#include "geodesy/definitions/transformation_matrix.h"

#include "geodesy/operations/transformation_operation.h"
#include "geodesy/projections/helmert.h"
#include "geodesy/projections/helmert_affine.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

constexpr double zero = 2.220446049250313e-16;

bool IsZero(const vertex3d& v) { return std::fabs(v.x) <= zero && std::fabs(v.y) <= zero && std::fabs(v.z) <= zero; }

vertex3d Scaled(const vertex3d& v, double f) { return {v.x * f, v.y * f, v.z * f}; }

} // namespace

transformation_matrix::transformation_matrix()
    : transformation(transformation_types::matrix, kinds::geocentric_metre, vertex3d{}, 1.0)
{
    linear_unit_ref() = unit_of_measure::meter();
    angular_unit_ref() = unit_of_measure::arcsecond();
    scale_unit_ref() = unit_of_measure::part_per_million();
}

transformation_matrix::transformation_matrix(const vertex3d& translation, const unit_of_measure& linear)
    : transformation_matrix()
{
    m_translation = translation;
    linear_unit_ref() = linear;
    set_method_variant(matrix_methods::translations, false);
}

transformation_matrix::transformation_matrix(const vertex3d& translation, const vertex3d& rotation,
                                             double scale_difference, const unit_of_measure& linear,
                                             const unit_of_measure& angular, const unit_of_measure& scale,
                                             std::int32_t rotation_conv, std::int32_t matrix_variant)
    : transformation_matrix(translation, rotation, vertex3d{}, scale_difference, linear, angular, scale,
                            rotation_conv, matrix_variant)
{
    set_method_variant(matrix_methods::seven_parameters, false);
}

transformation_matrix::transformation_matrix(const vertex3d& translation, const vertex3d& rotation,
                                             const vertex3d& origin, double scale_difference,
                                             const unit_of_measure& linear, const unit_of_measure& angular,
                                             const unit_of_measure& scale, std::int32_t rotation_conv,
                                             std::int32_t matrix_variant)
    : transformation_matrix()
{
    m_translation = translation;
    m_rotation = rotation;
    m_origin = origin;
    m_scale_difference = scale_difference;
    m_rotation_conv = rotation_conv;
    m_matrix_variant = matrix_variant;
    linear_unit_ref() = linear;
    angular_unit_ref() = angular;
    scale_unit_ref() = scale;
    set_method_variant(matrix_methods::ten_parameters, false);
    complete_units();
}

operation* transformation_matrix::create_operation() const
{
    return new transformation_matrix_operation(create_transform());
}

transform* transformation_matrix::create_transform() const
{
    if (is_identity())
        return new identity;
    const double linear = linear_unit().factor();
    const double sign = m_rotation_conv == position_vector_rotation ? -1.0 : 1.0;
    return new helmert_affine(Scaled(m_origin, linear), Scaled(m_translation, linear),
                              Scaled(m_rotation, sign * angular_unit().factor()),
                              m_scale_difference * scale_unit().factor(), m_matrix_variant);
}

bool transformation_matrix::is_identity() const
{
    return IsZero(m_translation) && IsZero(m_rotation) && std::fabs(m_scale_difference) <= zero;
}

void transformation_matrix::invert()
{
    transformation::invert();
    invert_parameters();
}

void transformation_matrix::invert_parameters()
{
    invert_helmert_units(m_origin, m_translation, m_rotation, m_scale_difference, linear_unit().factor(),
                         angular_unit().factor(), scale_unit().factor(), m_rotation_conv, m_matrix_variant);
}

void transformation_matrix::reset()
{
    set_method_variant(matrix_methods::identity, false);
    m_translation = {};
    m_rotation = {};
    m_scale_difference = 0.0;
}

std::string transformation_matrix::matrix_method_name() const
{
    const bool pv = m_rotation_conv != 0;
    switch (method_variant())
    {
    case matrix_methods::identity: return "Identity";
    case matrix_methods::translations: return "Geocentric Translations";
    case matrix_methods::seven_parameters: return pv ? "Position Vector" : "Coordinate Frame";
    case matrix_methods::ten_parameters:
        return pv ? "Molodensky-Badekas Position Vector" : "Molodensky-Badekas Coordinate Frame";
    case matrix_methods::coordinate_frame: return "Coordinate Frame";
    default: return "unknown transformation";
    }
}

std::int32_t transformation_matrix::matrix_method_code() const
{
    const bool pv = m_rotation_conv != 0;
    switch (method_variant())
    {
    case matrix_methods::identity: return 0;
    case matrix_methods::translations: return 1031;
    case matrix_methods::seven_parameters: return pv ? 1033 : 1032;
    case matrix_methods::ten_parameters: return pv ? 1061 : 1034;
    case matrix_methods::coordinate_frame: return 1032;
    default: return -1;
    }
}

std::int32_t transformation_matrix::get_method_code() const { return matrix_method_code(); }

std::string transformation_matrix::get_method_name() const { return matrix_method_name(); }

void transformation_matrix::rescale(std::int32_t type, double factor)
{
    if (type == unit_type_length)
    {
        m_translation = Scaled(m_translation, factor);
        m_origin = Scaled(m_origin, factor);
    }
    else if (type == unit_type_angle)
        m_rotation = Scaled(m_rotation, factor);
    else
        m_scale_difference *= factor;
}

void transformation_matrix::replace_unit(std::int32_t type, const unit_of_measure& unit)
{
    const unit_of_measure old = type == unit_type_length  ? linear_unit()
                                : type == unit_type_angle ? angular_unit()
                                                          : scale_unit();
    if (type == unit_type_length)
        transformation::set_linear_unit(unit);
    else if (type == unit_type_angle)
        transformation::set_angular_unit(unit);
    else
        transformation::set_scale_unit(unit);
    const unit_of_measure& now = type == unit_type_length  ? linear_unit()
                                 : type == unit_type_angle ? angular_unit()
                                                           : scale_unit();
    if (!now.is_equivalent(old))
        rescale(type, std::fabs(old.factor()) / now.factor());
}

namespace
{
unit_of_measure NamedUnit(const std::string& name, double factor, std::int32_t type)
{
    unit_of_measure unit(factor, type);
    unit.set_name(name);
    return unit;
}
} // namespace

void transformation_matrix::set_linear_unit(const std::string& name, double factor)
{
    replace_unit(unit_type_length, NamedUnit(name, factor, unit_type_length));
}

void transformation_matrix::set_linear_unit(const unit_of_measure& unit) { replace_unit(unit_type_length, unit); }

void transformation_matrix::set_angular_unit(const std::string& name, double factor)
{
    replace_unit(unit_type_angle, NamedUnit(name, factor, unit_type_angle));
}

void transformation_matrix::set_angular_unit(const unit_of_measure& unit) { replace_unit(unit_type_angle, unit); }

void transformation_matrix::set_scale_unit(const std::string& name, double factor)
{
    replace_unit(unit_type_scale, NamedUnit(name, factor, unit_type_scale));
}

void transformation_matrix::set_scale_unit(const unit_of_measure& unit) { replace_unit(unit_type_scale, unit); }

void transformation_matrix::complete_angular_unit()
{
    const double factor = angular_unit().factor();
    if (factor < 0.0 && -factor > unit_factor_epsilon)
    {
        angular_unit_ref().set_factor(-factor);
        m_rotation_conv = position_vector_rotation;
    }
    transformation::complete_angular_unit();
}

} // namespace Kve::geo2

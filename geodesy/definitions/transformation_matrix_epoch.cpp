#include "geodesy/definitions/transformation_matrix_epoch.h"

#include "core/CKVETime.h"

namespace Kve::geo2
{
namespace
{

vertex3d Scaled(const vertex3d& v, double f) { return {v.x * f, v.y * f, v.z * f}; }

vertex3d Sum(const vertex3d& a, const vertex3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

} // namespace

void epoch_item::start(std::int32_t type, double reference, double target)
{
    epoch_type = type;
    reference_epoch = reference;
    if (type == epoch_types::time_specific)
        target_epoch = effective_epoch = reference;
    else if (target != 0.0)
        target_epoch = effective_epoch = target;
    else
    {
        target_epoch = 0.0;
        effective_epoch = type != epoch_types::no_epoch && reference != 0.0 ? GetCurrentEpoch() : 0.0;
    }
}

transformation_matrix_epoch::transformation_matrix_epoch(
    std::int32_t type, double reference, double target, const vertex3d& translation, const vertex3d& rotation,
    const vertex3d& origin, double scale_difference, const helmert_rates& rates, const unit_of_measure& linear,
    const unit_of_measure& angular, const unit_of_measure& scale, std::int32_t rotation_conv,
    std::int32_t matrix_variant, bool ten_parameters)
    : transformation_matrix(translation, rotation, origin, scale_difference, linear, angular, scale,
                            rotation_conv, matrix_variant),
      m_reference_translation(translation), m_rates(rates), m_reference_rotation(rotation),
      m_reference_scale(scale_difference)
{
    if (!ten_parameters)
        set_method_variant(matrix_methods::seven_parameters, false);
    start(type, reference, target);
    update_to_epoch();
}

void transformation_matrix_epoch::update_to_epoch()
{
    const double dt = effective_epoch - reference_epoch;
    if (epoch_type == epoch_types::no_epoch || reference_epoch == 0.0 || dt == 0.0)
        return;
    set_translation(Sum(m_reference_translation, Scaled(m_rates.translation, dt)));
    set_rotation(Sum(m_reference_rotation, Scaled(m_rates.rotation, dt)));
    set_scale_difference(m_reference_scale + m_rates.scale * dt);
}

void transformation_matrix_epoch::invert()
{
    transformation::invert();
    invert_parameters();
}

void transformation_matrix_epoch::invert_parameters()
{
    transformation_matrix::invert_parameters();
    m_reference_translation = Scaled(m_reference_translation, -1.0);
    m_reference_rotation = Scaled(m_reference_rotation, -1.0);
    m_reference_scale = -m_reference_scale;
    m_rates.translation = Scaled(m_rates.translation, -1.0);
    m_rates.rotation = Scaled(m_rates.rotation, -1.0);
    m_rates.scale = -m_rates.scale;
}

void transformation_matrix_epoch::reset()
{
    transformation_matrix::reset();
    m_reference_translation = m_reference_rotation = {};
    m_reference_scale = 0.0;
    m_rates = {};
}

void transformation_matrix_epoch::rescale(std::int32_t type, double factor)
{
    transformation_matrix::rescale(type, factor);
    if (type == unit_type_length)
    {
        m_reference_translation = Scaled(m_reference_translation, factor);
        m_rates.translation = Scaled(m_rates.translation, factor);
    }
    else if (type == unit_type_angle)
    {
        m_reference_rotation = Scaled(m_reference_rotation, factor);
        m_rates.rotation = Scaled(m_rates.rotation, factor);
    }
    else
    {
        m_reference_scale *= factor;
        m_rates.scale *= factor;
    }
}

bool transformation_matrix_epoch::is_dependent() const
{
    return reference_epoch != 0.0 &&
           (epoch_type == epoch_types::current_epoch || (epoch_type == epoch_types::fixed_epoch && target_epoch != 0.0));
}

bool transformation_matrix_epoch::is_specific() const
{
    return epoch_type == epoch_types::time_specific && reference_epoch != 0.0;
}

std::int32_t transformation_matrix_epoch::get_method_code() const
{
    if (!is_dependent() && !is_specific())
        return matrix_method_code();
    const bool pv = rotation_conv() != 0;
    switch (method_variant())
    {
    case matrix_methods::seven_parameters:
        return is_dependent() ? (pv ? 1053 : 1056) : (pv ? 1065 : 1066);
    case matrix_methods::ten_parameters:
    case matrix_methods::identity:
    case matrix_methods::translations: return 0;
    default: return -1;
    }
}

std::string transformation_matrix_epoch::get_method_name() const
{
    if (!is_dependent() && !is_specific())
        return matrix_method_name();
    switch (method_variant())
    {
    case matrix_methods::seven_parameters:
    case matrix_methods::ten_parameters: return rotation_conv() != 0 ? "Position Vector" : "Coordinate Frame";
    case matrix_methods::identity: return "Identity";
    case matrix_methods::translations: return "Geocentric Translations";
    default: return "unknown transformation";
    }
}

} // namespace Kve::geo2

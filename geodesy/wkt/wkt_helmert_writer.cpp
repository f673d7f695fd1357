// The Helmert family: TOWGS84 inside a DATUM, the PARAM_MT of a seven- or
// ten-parameter matrix named after its method, and the time-dependent
// Helmert with its rates and epochs.

#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"
#include "geodesy/wkt/wkt_writer_support.h"

#include <cmath>

namespace Kve::geo2::wkt
{

namespace
{

// Pi divided by 648000, which turns angles in radians into the arcseconds that TOWGS84 holds.
constexpr double radians_per_arcsecond = 4.84813681109536e-6;
// Squared lengths are compared with this too, so a vector counts as zero up to a length of about
// 1.5e-8 in its own unit.
constexpr double zero = 2.220446049250313e-16;

/// The unit's factor, or the default's when the unit is unnamed or has none.
double factor_or(const unit_of_measure& unit, double fallback)
{
    // A named unit with factor 0 also takes the fallback, else it would wipe out every value
    // multiplied by it.
    return unit.name_ref().empty() || unit.factor() == 0.0 ? fallback : unit.factor();
}

double squared_length(const vertex3d& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

/// The method of a Helmert matrix and the code its AUTHORITY gets.
struct helmert_method
{
    // Points at a keyword constant that lives as long as the program. Null means that no method
    // was found, or that only bare parameters are wanted.
    const std::string* name = nullptr;
    // Written as the EPSG code only when the matrix has no authority of its own.
    std::int32_t code = 0;
    // Asks for cx, cy and cz ahead of the translations.
    bool with_centre = false;
    // Leaves out the matrix form, the rotations and the scale.
    bool translations_only = false;
};

// Several codes share one word, so the code is handed back unchanged and keeps them apart: 1034
// and 1061 both give molodensky_badekas. A code not listed returns a null name, which makes
// write_matrix_transformation refuse the matrix.
helmert_method method_from_code(std::int32_t code)
{
    switch (code)
    {
    case 1031:
    case 9603: return {&keywords::geocentric_translation, code, false, true};
    case 1032:
    case 9607: return {&keywords::coordinate_frame, code, false, false};
    case 1033:
    case 9606: return {&keywords::position_vector, code, false, false};
    case 1034:
    case 1061:
    case 1063:
    case 9636: return {&keywords::molodensky_badekas, code, true, false};
    default: return {};
    }
}

/// Without an authority the values choose the method; the first code of
/// each pair is the geocentric domain's. A rotation centre in the position
/// vector convention takes the position-vector Molodensky-Badekas codes,
/// which the reader tells from the coordinate-frame ones.
helmert_method method_from_values(const transformation_matrix& matrix, bool geocentric)
{
    // The tests run from the most specific case down. The centre comes first: a matrix with a
    // centre but no rotation or scale is still written as molodensky_badekas, so its centre is
    // kept. With no centre, translations of 100, 20 and 5 and all else zero give
    // geocentric_translation, with code 9603 outside the geocentric domain.
    const bool pv = matrix.rotation_conv() == position_vector_rotation;
    if (squared_length(matrix.origin()) > zero)
        return {&keywords::molodensky_badekas, pv ? (geocentric ? 1061 : 1063) : (geocentric ? 1034 : 9636),
                true, false};
    if (squared_length(matrix.rotation()) <= zero && std::fabs(matrix.scale_difference()) <= zero)
        return {&keywords::geocentric_translation, geocentric ? 1031 : 9603, false, true};
    if (pv)
        return {&keywords::position_vector, geocentric ? 1033 : 9606, false, false};
    return {&keywords::coordinate_frame, geocentric ? 1032 : 9607, false, false};
}

// Asked twice in write_matrix_transformation, when choosing the method and when writing the
// AUTHORITY, so that both steps agree on whose code applies.
bool has_method_authority(const authority& value) { return value.code() > 0 && !value.name_ref().empty(); }

} // namespace


// Converts all seven values to the fixed units of TOWGS84 (metres, arcseconds, parts per million),
// because the node has no place to name a unit.
bool wkt_writer::write_towgs84(const transformation_matrix& matrix, wkt_object& node) const
{
    const double metres = factor_or(matrix.linear_unit(), 1.0);
    // The factor leads to radians and the division on to arcseconds. For degrees that is 0.0174533
    // / 4.848137e-6 = 3600, so a rotation of 0.0001 degrees becomes 0.36.
    const double arcseconds =
        factor_or(matrix.angular_unit(), unit_of_measure::degree().factor()) / radians_per_arcsecond;
    // TOWGS84 rotations follow the position vector convention.
    const double sign = matrix.rotation_conv() == position_vector_rotation ? 1.0 : -1.0;
    // A scale difference of 1.2 with a unit factor of 1e-6 gives 1.2, and so does 0.0000012
    // without a unit.
    double ppm = matrix.scale_difference() * factor_or(matrix.scale_unit(), 1.0) / 1e-6;
    // Clears rounding residue and also turns a negative zero into a plain one.
    if (std::fabs(ppm) <= zero)
        ppm = 0.0;

    wkt_object child;
    child.set_keyword(keywords::TOWGS84);
    const vertex3d& t = matrix.translation();
    const vertex3d& r = matrix.rotation();
    // The numbers carry no names, so their position alone tells what they are; the order must stay
    // translations, rotations, scale.
    for (double v : {t.x * metres, t.y * metres, t.z * metres, sign * r.x * arcseconds,
                     sign * r.y * arcseconds, sign * r.z * arcseconds, ppm})
        child.add_value(format_number(v));
    node.add_child(std::move(child));
    return true;
}

// Works in two modes. Normally it builds a complete PARAM_MT and attaches it at the end. With
// parameters_only it writes the bare parameters straight into the caller's node, without method
// name, accuracy or authority.
bool wkt_writer::write_matrix_transformation(const transformation_matrix& matrix, wkt_object& node,
                                             bool parameters_only, bool geocentric) const
{
    helmert_method method;
    const authority stored = matrix.method().authority();
    if (parameters_only)
        method = {nullptr, 0, false, false};
    else if (has_method_authority(stored))
    {
        // A stored authority decides the method even where the values would suggest another. An
        // unlisted code ends here, with the node still untouched.
        method = method_from_code(stored.code());
        if (method.name == nullptr)
            return false;
    }
    else
        method = method_from_values(matrix, geocentric);

    wkt_object built;
    // Bound before the PARAM_MT is named. The assignment that follows replaces the content of the
    // same object, so the reference stays good and the parameters land in the named node.
    wkt_object& target = parameters_only ? node : built;
    if (!parameters_only)
        built = named_node(keywords::PARAM_MT, *method.name);

    // Translations alone are the same in every matrix form.
    if (method.translations_only)
        ;
    else if (matrix.matrix_variant() == 1)
        add_text_parameter(keywords::matrix, keywords::helmert_ra, target);
    else if (matrix.matrix_variant() == 2)
        add_text_parameter(keywords::matrix, keywords::variant_rc, target);

    // Writes three components, each in the matrix's own unit or in the fallback. The sign is
    // applied before the conversion, so one call can reverse a whole rotation.
    const auto add_triple = [&](const std::string& x, const std::string& y, const std::string& z,
                                const vertex3d& v, const unit_of_measure& own,
                                const unit_of_measure& fallback, double sign) {
        const presented px = present(sign * v.x, own, fallback);
        add_unit_parameter(x, px.value, px.unit, target);
        const presented py = present(sign * v.y, own, fallback);
        add_unit_parameter(y, py.value, py.unit, target);
        const presented pz = present(sign * v.z, own, fallback);
        add_unit_parameter(z, pz.value, pz.unit, target);
    };
    const unit_of_measure metre = unit_of_measure::meter();
    // Only the Molodensky-Badekas methods ask for a centre; it is passed in the same linear unit
    // as the translations.
    if (method.with_centre)
        add_triple(keywords::cx, keywords::cy, keywords::cz, matrix.origin(), matrix.linear_unit(), metre, 1.0);
    add_triple(keywords::dx, keywords::dy, keywords::dz, matrix.translation(), matrix.linear_unit(), metre, 1.0);
    if (!method.translations_only)
    {
        // Inside a polynomial the rotations are read as position vector.
        const double sign =
            parameters_only && matrix.rotation_conv() != position_vector_rotation ? -1.0 : 1.0;
        add_triple(keywords::ex, keywords::ey, keywords::ez, matrix.rotation(), matrix.angular_unit(),
                   unit_of_measure::arcsecond(), sign);
        const presented scale =
            present(matrix.scale_difference(), matrix.scale_unit(), unit_of_measure::part_per_million());
        add_unit_parameter(keywords::ppm, scale.value, scale.unit, target);
    }
    // Everything is already in the caller's node, and the local one was never filled.
    if (parameters_only)
        return true;
    add_transformation_accuracy(matrix, built);
    // In the second branch the method came from the values, so its code is always one of the EPSG
    // codes listed there.
    if (has_method_authority(stored))
        write_authority(stored, built);
    else
        write_authority(authority(keywords::EPSG, method.code), built);
    node.add_child(std::move(built));
    return true;
}

// Writes the parameters at the reference epoch with their yearly rates, and besides the node also
// sets the writer's metadata, although the method is const.
bool wkt_writer::write_time_dependent_transformation(const transformation_matrix_epoch& matrix,
                                                     wkt_object& node) const
{
    const bool pv = matrix.rotation_conv() == position_vector_rotation;
    wkt_object method = named_node(keywords::PARAM_MT, pv ? keywords::time_dependent_position_vector
                                       : keywords::time_dependent_coordinate_frame);
    const unit_of_measure linear = unit_or_default(matrix.linear_unit(), unit_of_measure::meter());
    const unit_of_measure angular = unit_or_default(matrix.angular_unit(), unit_of_measure::arcsecond());
    const unit_of_measure scale = unit_or_default(matrix.scale_unit(), unit_of_measure::part_per_million());
    // Presenting 1.0 gives the multiplier that takes a number from the matrix's unit to the
    // written one. It is worked out once and serves centre, values and rates alike, so they cannot
    // end up in different units.
    const presented to_linear = present(1.0, matrix.linear_unit(), unit_of_measure::meter());
    const presented to_angular = present(1.0, matrix.angular_unit(), unit_of_measure::arcsecond());
    const presented to_scale = present(1.0, matrix.scale_unit(), unit_of_measure::part_per_million());

    // A rotation centre is kept (the reader takes cx, cy, cz), else a
    // ten-parameter definition would come back as seven parameters.
    const vertex3d& c = matrix.origin();
    if (c.x * c.x + c.y * c.y + c.z * c.z > zero)
    {
        add_unit_parameter(keywords::cx, c.x * to_linear.value, linear, method);
        add_unit_parameter(keywords::cy, c.y * to_linear.value, linear, method);
        add_unit_parameter(keywords::cz, c.z * to_linear.value, linear, method);
    }
    // The reference values: the current ones move with the epoch of use.
    const vertex3d& t = matrix.reference_translation();
    const vertex3d& r = matrix.reference_rotation();
    add_unit_parameter(keywords::dx, t.x * to_linear.value, linear, method);
    add_unit_parameter(keywords::dy, t.y * to_linear.value, linear, method);
    add_unit_parameter(keywords::dz, t.z * to_linear.value, linear, method);
    add_unit_parameter(keywords::ex, r.x * to_angular.value, angular, method);
    add_unit_parameter(keywords::ey, r.y * to_angular.value, angular, method);
    add_unit_parameter(keywords::ez, r.z * to_angular.value, angular, method);
    add_unit_parameter(keywords::ppm, matrix.reference_scale() * to_scale.value, scale, method);

    const helmert_rates& rates = matrix.rates();
    // Each rate uses the multiplier and unit of the value it changes.
    add_rate_parameter(keywords::rate_dx, rates.translation.x * to_linear.value, linear, method);
    add_rate_parameter(keywords::rate_dy, rates.translation.y * to_linear.value, linear, method);
    add_rate_parameter(keywords::rate_dz, rates.translation.z * to_linear.value, linear, method);
    add_rate_parameter(keywords::rate_ex, rates.rotation.x * to_angular.value, angular, method);
    add_rate_parameter(keywords::rate_ey, rates.rotation.y * to_angular.value, angular, method);
    add_rate_parameter(keywords::rate_ez, rates.rotation.z * to_angular.value, angular, method);
    add_rate_parameter(keywords::rate_ppm, rates.scale * to_scale.value, scale, method);

    const bool no_epoch = matrix.epoch_type == epoch_types::no_epoch;
    const unit_of_measure year = unit_of_measure::year();
    // The reference epoch is written in every case, as 0 when the matrix has none; the target
    // epoch follows only for the fixed and time-specific types.
    add_unit_parameter(keywords::t_0, no_epoch ? 0.0 : matrix.reference_epoch, year, method);
    if (matrix.epoch_type == epoch_types::fixed_epoch || matrix.epoch_type == epoch_types::time_specific)
        add_unit_parameter(keywords::t_trans, matrix.target_epoch, year, method);
    add_transformation_accuracy(matrix, method);
    // Without a stored authority the rotation convention picks the code, in step with the method
    // name chosen at the top.
    const authority stored = matrix.method().authority();
    if (stored.code() > -1 && !stored.name_ref().empty())
        write_authority(stored, method);
    else
        write_authority(authority(keywords::EPSG, pv ? 1053 : 1056), method);
    node.add_child(std::move(method));

    // The METADATA after the set-up carries the epoch of the coordinates.
    m_metadata.epoch = no_epoch ? 0.0 : matrix.effective_epoch;
    // A name that is already set is kept; only an empty one gets this default.
    if (m_metadata.name.empty())
        m_metadata.name = "time_dep";
    return true;
}


// Writes a full PARAM_MT outside the geocentric domain, so a position vector matrix without an
// authority gets 9606 and not 1033.
std::string wkt_writer::matrix_transformation_to_text(const transformation_matrix& matrix) const
{
    return node_text([&](wkt_object& tree) { return write_matrix_transformation(matrix, tree, false, false); });
}


} // namespace Kve::geo2::wkt

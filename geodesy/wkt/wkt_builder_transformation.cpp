// Datum transformations of the WKT reader: a TRANSFORM with its two GEOGCS
// ends, the PARAM_MT dispatched by method name or EPSG method code, and
// TOWGS84.

#include "core/StringUtilities.h"
#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_keywords.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Kve::geo2::wkt
{

namespace
{

/// The largest polynomial degree read: a larger "dim" is damaged input.
constexpr std::int32_t maximum_polynomial_degree = 16;

// Code 0 stands for "no EPSG method code was read", so it never matches, even if a list were to
// hold 0.
bool one_of(std::int32_t code, std::initializer_list<std::int32_t> codes)
{
    return code != 0 && std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The match is exact. Callers pass the lower-cased method name, so the names listed must be in
// lower case too.
bool name_is(const std::string& method, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return method == n; });
}

// These units hold until a parameter brings a usable one of its own. Only the angular default
// differs between callers: degrees for geographic offsets and Molodensky, arcseconds for the
// matrix and polynomial readers.
matrix_values default_matrix_values(const unit_of_measure& angular)
{
    matrix_values values;
    values.linear_unit = unit_of_measure::meter();
    values.angular_unit = angular;
    values.scale_unit = unit_of_measure::part_per_million();
    return values;
}

// The second argument is the fallback, so text that does not read as a number counts as 0.0. "dim"
// does its own conversion because there a damaged value has to be noticed.
double number(const wkt_parameter& parameter)
{
    return Kve::string_to_double(parameter.value, 0.0);
}

// A unit needs both a factor clearly above zero and a name. When either is missing,
// apply_matrix_value keeps the unit it already has.
bool usable_unit(const unit_of_measure& unit)
{
    return unit.factor() > unit_factor_epsilon && !unit.name_ref().empty();
}

// Whatever does not contain the position vector keyword gets the coordinate frame convention. The
// two conventions differ in the sign of the rotations, so the method text passed in decides how
// ex, ey and ez are understood.
std::int32_t convention_of(const std::string& method)
{
    return contains_text(method, keywords::position_vector) ? position_vector_rotation
                                                            : coordinate_frame_rotation;
}

// Splits the mixed parameter list of a polynomial node. The list must stay in step with the names
// apply_matrix_value takes: a name missing here goes to apply_polynomial_parameter, which would
// take one starting with "a" or "b" as a coefficient.
bool is_matrix_value_name(const std::string& name)
{
    static const char* const names[] = {"dx", "dy", "dz", "ex",  "ey",    "ez",
                                        "cx", "cy", "cz", "ppm", "matrix"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* n) { return name == n; });
}

/// Reads a whole power from the digits of a coefficient name; false when
/// they are not a plain whole number.
bool read_power(std::string_view digits, std::int32_t& power)
{
    // Four digits at most keep the result at 9999 or below, so the sum built up below cannot
    // overflow.
    if (digits.empty() || digits.size() > 4)
        return false;
    power = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            return false;
        // "12" gives 1, then 1 * 10 + 2 = 12. Signs and blanks have already been refused, so the
        // power is never negative.
        power = power * 10 + (c - '0');
    }
    return true;
}

} // namespace

// Reads the two datums in a first pass and the transformation in a second, since the Molodensky
// methods need the ellipsoids of both ends and the PARAM_MT may stand before the GEOGCS nodes.
// Neither the definition nor the manager is changed until every check has passed.
bool wkt_builder::read_transformation_definition(const wkt_object& given,
                                                 transformation_definition& definition,
                                                 coordinate_manager* manager)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::TRANSFORM) || node.children().empty())
        return fail("Not of type transform.");

    // Index 0 is the source and 1 the target, in the order the GEOGCS nodes are written. Further
    // GEOGCS nodes are skipped.
    geodetic_datum ends[2];
    bool found[2] = {false, false};
    std::int32_t end = 0;
    for (const wkt_object& child : node.children())
    {
        if (end >= 2 || !is_kind(child, keywords::GEOGCS))
            continue;
        // A GEOGCS without children only names its datum. That counts as found, but nothing beyond
        // the name is filled in here.
        if (child.children().empty())
        {
            ends[end].set_name(child.name_ref());
            found[end] = true;
        }
        else
        {
            // The reader needs somewhere to put the angular unit and a transformation, but neither
            // is used: the step of a TRANSFORM comes from its PARAM_MT or CONCAT_MT child.
            unit_of_measure unit(1.0, 0);
            std::unique_ptr<transformation> ignored;
            found[end] = read_geographic_datum(child, ends[end], unit, ignored);
        }
        // Advances even when the datum could not be read, so that a bad source does not let the
        // target slip into its place.
        ++end;
    }

    bool result = true;
    std::unique_ptr<transformation> step;
    for (const wkt_object& child : node.children())
    {
        // The call stands before "&& result" so that each node is read even after an earlier one
        // failed, while a single failure is still remembered. All of them write to the same step.
        if (is_kind(child, keywords::PARAM_MT))
            result = read_transformation(child, step, ends[0], ends[1]) && result;
        else if (is_kind(child, keywords::CONCAT_MT))
            result = read_grid_transformation(child, step) && result;
    }
    if (!found[0] || !found[1])
        return fail("Transformation definition does not have both from and to datum (geog_cs). ");
    if (!result)
        return false;

    // A datum the manager already knows by name is left as it is; only unknown names are added.
    if (manager != nullptr)
        for (const geodetic_datum& datum : ends)
            if (manager->find_datum(datum.name()) == nullptr)
                manager->add_datum(datum);
    read_authority_into(node, static_cast<authorized_item&>(definition));
    definition.set_datum_names(ends[0].name(), ends[1].name());
    // step still owns the object and deletes it when this method returns, so the definition must
    // not be left holding this bare pointer. Without a step the definition gets just its names and
    // authority.
    if (step)
        definition.set_transformation(step.get(), true);
    definition.set_name(node.name_ref());
    return true;
}

// Works out the method name and EPSG code, lets dispatch_transformation build the object, then
// adds what is common to all methods: the accuracy and the method authority.
bool wkt_builder::read_transformation(const wkt_object& given, std::unique_ptr<transformation>& out,
                                      const geodetic_datum& source, const geodetic_datum& target)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::PARAM_MT))
        return fail("Transformation not of param_mt type.");
    // The code is taken only from an EPSG authority. A number from another authority could equal
    // an EPSG code by chance and select the wrong method, so code stays 0 and the name alone
    // decides.
    authority method_authority;
    std::int32_t code = 0;
    if (const wkt_object* found = node.find_child(keywords::AUTHORITY);
        found && read_wkt_authority(*found, method_authority) &&
        lower_text(method_authority.name_ref()) == "epsg")
        code = method_authority.code();
    if (node.name_ref().empty())
        return fail("Transformation not of param_mt type.");

    const std::string method = lower_text(node.name_ref());
    const wkt_parameter_list parameters = parameter_list_of(node);
    if (parameters.empty())
    {
        // The null transformation is the one method accepted without parameters; with any other
        // name an empty list is an error.
        if (method == keywords::null_method)
        {
            out.reset(new null_transformation(0));
            return true;
        }
        return fail("Transformation not of param_mt type.");
    }
    // A true result must leave out filled, because the accuracy below is stored through it without
    // a further test.
    if (!dispatch_transformation(node, parameters, method, code, out, source, target))
        return false;
    // The accuracy is not part of any method's own values, so it is picked out of the list here
    // and stored under index 22.
    if (const auto accuracy = find_wkt_parameter(parameters, "transformation_accuracy");
        accuracy != parameters.end())
        out->set_value(22, number(*accuracy), true);
    // A code other than 0 also means that method_authority was read and is EPSG's, so no
    // half-filled authority is stored.
    if (code != 0)
        out->set_method_authority(method_authority);
    return true;
}

// Name and code are alternatives and the first branch that matches either one wins, so the order
// of the tests matters when the two disagree. The readers are handed a fixed method keyword, not
// the text of the node, so a node recognised by its code alone is built the same way as one
// recognised by its name.
bool wkt_builder::dispatch_transformation(const wkt_object& node,
                                          const wkt_parameter_list& parameters,
                                          const std::string& method, std::int32_t code,
                                          std::unique_ptr<transformation>& out,
                                          const geodetic_datum& source,
                                          const geodetic_datum& target)
{
    if (method == keywords::nadcon || code == 9613)
        return read_nadcon_shift(parameters, out);
    if (method == keywords::ntv2 || code == 9615)
        return read_ntv2_shift(parameters, out);
    // Both words are required: a name with only the first belongs to the plain Molodensky methods
    // tested further down.
    if ((contains_text(method, keywords::molodensky) && contains_text(method, keywords::badekas)) ||
        one_of(code, {1034, 1061, 1063, 9636}))
    {
        const bool pv = contains_text(method, keywords::position_vector) ||
                        contains_text(method, "PV") || one_of(code, {1061, 1063});
        // Neither name equals one that read_matrix_transformation tests for, which leads it to the
        // constructor with the rotation centre. The ending of the name then gives convention_of
        // the direction: code 1061 gives the position vector form, 1034 the coordinate frame form.
        return read_matrix_transformation(node, out,
                                          pv ? "molodensky_badekas_position_vector"
                                             : "molodensky_badekas_coordinate_frame");
    }
    if (name_is(method, {"helmert", "coordinate_frame"}) || one_of(code, {1032, 9607}))
        return read_matrix_transformation(node, out, keywords::coordinate_frame);
    if (method == keywords::position_vector || one_of(code, {1033, 9606}))
        return read_matrix_transformation(node, out, keywords::position_vector);
    if (method == keywords::geocentric_translation)
        return read_matrix_transformation(node, out, keywords::geocentric_translation);
    if (method == keywords::time_dependent_coordinate_frame || one_of(code, {1056, 1057}))
        return read_time_dependent_transformation(node, out, keywords::coordinate_frame);
    if (method == keywords::time_dependent_position_vector || one_of(code, {1053, 1054}))
        return read_time_dependent_transformation(node, out, keywords::position_vector);
    if (method == keywords::time_specific_position_vector || one_of(code, {1065}))
        return read_time_specific_transformation(node, out, keywords::time_specific_position_vector);
    if (method == keywords::time_specific_coordinate_frame || one_of(code, {1066}))
        return read_time_specific_transformation(node, out, keywords::time_specific_coordinate_frame);
    // The four codes 9645 to 9648 share one reader, since the size of the polynomial comes from
    // the "dim" parameter and not from the code.
    if (method == keywords::polynomial_transformation || (code >= 9645 && code <= 9648))
        return read_polynomial_transformation(node, out);
    if (name_is(method, {"abridged", "iterative", "abridged_molodensky", "iterative_molodensky",
                         "standard_molodensky", "geographic_offset_2d", "geographic_offset_3d"}) ||
        one_of(code, {9604, 9605, 9619, 9660}))
        return read_geographic_transformation(parameters, method, code, out, source, target);
    if (method == keywords::norway_offshore_interpolation || code == 9620)
    {
        // "option" counts only as the first parameter; otherwise variant 2 is used. front() needs
        // a list that is not empty, which read_transformation has made sure of before dispatching.
        const std::int32_t variant = parameters.front().name == "option"
                                         ? Kve::string_to_int(parameters.front().value, 0)
                                         : 2;
        out.reset(new norway_offshore_transformation(variant));
        return true;
    }
    return fail("Transformation not supported.");
}

// Builds either plain offsets or a Molodensky shift from the same matrix value names. The source
// and target datums matter only to the Molodensky forms, which take the ellipsoids from them.
bool wkt_builder::read_geographic_transformation(const wkt_parameter_list& parameters,
                                                 const std::string& method, std::int32_t code,
                                                 std::unique_ptr<transformation>& out,
                                                 const geodetic_datum& source,
                                                 const geodetic_datum& target)
{
    // Offsets are in degrees unless the parameters say otherwise, unlike the arcseconds of the
    // matrix methods.
    matrix_values values = default_matrix_values(unit_of_measure::degree());
    for (const wkt_parameter& parameter : parameters)
        apply_matrix_value(parameter, values);
    if (name_is(method, {"geographic_offset_2d", "geographic_offset_3d"}) ||
        one_of(code, {9619, 9660}))
    {
        // The angular offsets arrive as "ex" and "ey" and the height offset as "dz", so they are
        // taken from the rotation and translation slots. No rotation is meant here.
        auto* offsets = new transformation_geographic(values.rotation.x, values.rotation.y,
                                                      values.translation.z);
        out.reset(offsets);
        offsets->set_angular_unit(values.angular_unit);
        offsets->set_linear_unit(values.linear_unit);
        return true;
    }
    // "iterative" gives both flags true, "abridged_molodensky" only the first, and
    // "standard_molodensky" neither.
    const bool abridged = method != "standard_molodensky";
    const bool iterative = method == "iterative" || method == "iterative_molodensky";
    auto* molodensky = new transformation_geographic(source.ellipsoid(), target.ellipsoid(),
                                                     values.translation.x, values.translation.y,
                                                     values.translation.z, abridged, iterative);
    out.reset(molodensky);
    molodensky->set_linear_unit(values.linear_unit);
    return true;
}

bool wkt_builder::read_towgs84(const wkt_object& given, std::unique_ptr<transformation>& out)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::TOWGS84))
        return fail("Not of type towgs84. ");
    // All seven values must be there; a list of three translations alone is refused.
    if (node.attribute_count() != 7)
        return fail("Construction of matrix transformation from towgs84 failed. ");
    const auto at = [&](std::int32_t i) { return node.attribute_as_double(i); };
    // Three translations in metres, three rotations in arcseconds and a scale in parts per
    // million, with the position vector convention. For example 100, 0, 0, 0, 0, 1, 2 means 100 m
    // along x, 1 arcsecond about z and 2 ppm. The last argument is the variant that "helmert_ra"
    // selects in apply_matrix_value.
    out.reset(new transformation_matrix({at(0), at(1), at(2)}, {at(3), at(4), at(5)}, at(6),
                                        unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                        unit_of_measure::part_per_million(),
                                        position_vector_rotation, 1));
    return true;
}

// Stores one named value and returns true when the name is fully dealt with. False lets
// read_helmert_values offer the parameter to the rates; it does not mean that reading failed.
bool wkt_builder::apply_matrix_value(const wkt_parameter& parameter, matrix_values& values)
{
    const std::string& name = parameter.name;
    const double v = number(parameter);
    const bool has_unit = usable_unit(parameter.unit);
    // There is one unit per kind of quantity, not per value, so the last usable unit read applies
    // to the whole kind: "dx" in metres followed by "dy" in feet makes both feet. groups keeps the
    // highest group seen, whatever the order: 1 for translations, 2 with rotations or scale, 3
    // with a centre.
    const auto take = [&](unit_of_measure& unit, std::int32_t group)
    {
        if (has_unit)
            unit = parameter.unit;
        values.groups = std::max(values.groups, group);
    };
    if (name == "dx" || name == "dy" || name == "dz")
    {
        (name == "dx"   ? values.translation.x
         : name == "dy" ? values.translation.y
                        : values.translation.z) = v;
        take(values.linear_unit, 1);
    }
    else if (name == "ex" || name == "ey" || name == "ez")
    {
        (name == "ex"   ? values.rotation.x
         : name == "ey" ? values.rotation.y
                        : values.rotation.z) = v;
        take(values.angular_unit, 2);
    }
    else if (name == "cx" || name == "cy" || name == "cz")
    {
        (name == "cx" ? values.centre.x : name == "cy" ? values.centre.y : values.centre.z) = v;
        // The centre shares its linear unit with the translations, so the two must be written in
        // the same unit.
        take(values.linear_unit, 3);
    }
    else if (name == "ppm")
    {
        values.scale = v;
        take(values.scale_unit, 2);
    }
    else if (name == "matrix")
    {
        // Any other text leaves the variant as it was.
        if (parameter.value == "affine_zyx")
            values.variant = 0;
        else if (parameter.value == "helmert_ra")
            values.variant = 1;
        else if (parameter.value == "variant_rc")
            values.variant = 2;
        // Taken, but the rate list also sees it.
        return false;
    }
    else
    {
        message += "Warning: unidentified parameter in matrix value list. ";
        return false;
    }
    return true;
}

// Stores one rate or epoch. Only the number is used; a unit on the parameter is not looked at.
bool wkt_builder::apply_matrix_rate(const wkt_parameter& parameter, matrix_rates& rates)
{
    const std::string& name = parameter.name;
    const double v = number(parameter);
    double* slot = nullptr;
    if (name == "rate_dx")
        slot = &rates.translation.x;
    else if (name == "rate_dy")
        slot = &rates.translation.y;
    else if (name == "rate_dz")
        slot = &rates.translation.z;
    else if (name == "rate_ex")
        slot = &rates.rotation.x;
    else if (name == "rate_ey")
        slot = &rates.rotation.y;
    else if (name == "rate_ez")
        slot = &rates.rotation.z;
    else if (name == "rate_ppm")
        slot = &rates.scale;
    if (slot != nullptr)
    {
        *slot = v;
        // Set by the presence of a rate, not its size: "rate_dx" of 0 counts as given. The epochs
        // below do not set it, and read_time_dependent_transformation relies on that to choose its
        // mode.
        rates.given = true;
        return true;
    }
    if (name == "t_0")
        rates.reference_epoch = v;
    else if (name == "t_trans")
        rates.transformation_epoch = v;
    else
    {
        message += "Warning: unidentified parameter in matrix rates list. ";
        return false;
    }
    return true;
}

// Shared by the matrix readers. Without a rates argument, names that are not matrix values leave a
// warning at most; only a wrong node or an empty parameter list makes the read fail.
bool wkt_builder::read_helmert_values(const wkt_object& node, matrix_values& values,
                                      matrix_rates* rates)
{
    // A node of another kind is treated as an empty list, so both cases end in the same failure.
    const wkt_parameter_list parameters =
        is_kind(node, keywords::PARAM_MT) ? parameter_list_of(node) : wkt_parameter_list{};
    if (parameters.empty())
        return fail("Failed to create parameterized transformation. ");
    for (const wkt_parameter& parameter : parameters)
        if (!apply_matrix_value(parameter, values) && rates != nullptr)
            apply_matrix_rate(parameter, *rates);
    return true;
}

// The method text chooses among three constructors: translations only, seven parameters, or seven
// parameters with a rotation centre. out keeps its old content when the values cannot be read.
bool wkt_builder::read_matrix_transformation(const wkt_object& node,
                                             std::unique_ptr<transformation>& out,
                                             const std::string& method)
{
    matrix_values values = default_matrix_values(unit_of_measure::arcsecond());
    if (!read_helmert_values(node, values, nullptr))
        return false;
    const std::int32_t convention = convention_of(method);
    if (method == keywords::geocentric_translation)
        out.reset(new transformation_matrix(values.translation, values.linear_unit));
    else if (method == keywords::position_vector || method == keywords::helmert ||
             method == keywords::coordinate_frame)
        out.reset(new transformation_matrix(values.translation, values.rotation, values.scale,
                                            values.linear_unit, values.angular_unit,
                                            values.scale_unit, convention, values.variant));
    else
        out.reset(new transformation_matrix(values.translation, values.rotation, values.centre,
                                            values.scale, values.linear_unit, values.angular_unit,
                                            values.scale_unit, convention, values.variant));
    return true;
}

bool wkt_builder::read_time_dependent_transformation(const wkt_object& node,
                                                     std::unique_ptr<transformation>& out,
                                                     const std::string& method)
{
    matrix_values values = default_matrix_values(unit_of_measure::arcsecond());
    matrix_rates rates;
    if (!read_helmert_values(node, values, &rates))
        return false;

    // An epoch of 0.0 means "not given". No "t_0" gives mode 0. With "t_0" 2000 and "t_trans" 2010
    // the mode is 1 if any rate was given and 3 if none was. With "t_0" alone the mode stays 2 and
    // the epoch comes from the metadata, or remains 0.0 when that has none.
    std::int32_t mode = 2;
    double epoch = rates.transformation_epoch;
    if (rates.reference_epoch == 0.0)
        mode = 0;
    else if (rates.transformation_epoch != 0.0)
        mode = rates.given ? 1 : 3;
    else if (metadata.epoch != 0.0)
        epoch = metadata.epoch;

    const helmert_rates rate_values{rates.translation, rates.rotation, rates.scale};
    const std::int32_t convention = convention_of(method);
    auto* made = new transformation_matrix_epoch(
        mode, rates.reference_epoch, epoch, values.translation, values.rotation, values.centre,
        values.scale, rate_values, values.linear_unit, values.angular_unit, values.scale_unit,
        convention, values.variant, values.groups >= 3);
    // out takes ownership before the value is set, so the object is not lost if that call throws.
    out.reset(made);
    // Index 23 keeps how many parameter groups were read. The same count, at 3 or more, told the
    // constructor that a centre was given.
    made->set_value(23, values.groups, true);
    return true;
}

bool wkt_builder::read_time_specific_transformation(const wkt_object& node,
                                                    std::unique_ptr<transformation>& out,
                                                    const std::string& method)
{
    // The parameters hold at the reference epoch alone and have no rates:
    // a Helmert fixed at that epoch, whatever the epoch of the coordinates.
    out.reset();
    matrix_values values = default_matrix_values(unit_of_measure::arcsecond());
    // Needed for "t_0" alone: any rates that were read are dropped, as an empty helmert_rates goes
    // to the constructor.
    matrix_rates rates;
    if (!read_helmert_values(node, values, &rates))
        return false;
    // The reference epoch is passed for both epochs, so there is no time difference between them.
    auto* made = new transformation_matrix_epoch(
        epoch_types::time_specific, rates.reference_epoch, rates.reference_epoch, values.translation,
        values.rotation, values.centre, values.scale, helmert_rates{}, values.linear_unit, values.angular_unit,
        values.scale_unit, convention_of(method), values.variant, values.groups >= 3);
    out.reset(made);
    made->set_value(23, values.groups, true);
    return true;
}

// "dim" must come before the coefficients: it sets the size of both tables and fills them with
// zeros, which wipes anything stored earlier. Names starting with "a" or "b" are taken as
// coefficients only after all the fixed names have been tried.
bool wkt_builder::apply_polynomial_parameter(const wkt_parameter& parameter,
                                             polynomial_values& values)
{
    const std::string& name = parameter.name;
    const double v = number(parameter);
    if (name == "x_offset")
        values.offsets.x = v;
    else if (name == "y_offset")
        values.offsets.y = v;
    else if (name == "z_offset")
        values.offsets.z = v;
    else if (name == "factor" || name == "src_factor")
        values.source_factor = v;
    else if (name == "tgt_factor")
        values.target_factor = v;
    else if (name == "dim")
    {
        // The tables are n × n: a damaged "dim" must not size them.
        const double n = Kve::string_to_double(parameter.value, std::nan(""));
        // Written as a negated range so that the NaN from unreadable text is refused too, since
        // every comparison with NaN is false. The floor test refuses fractions such as 2.5.
        if (!(n >= 1.0 && n <= maximum_polynomial_degree) || n != std::floor(n))
        {
            // A degree of -1 marks the damage for read_polynomial_transformation, which then
            // fails. The empty tables make set_polynomial_coefficient ignore the coefficients that
            // follow.
            values.degree = -1;
            values.a.clear();
            values.b.clear();
            return true;
        }
        values.degree = static_cast<std::int32_t>(n);
        // A "dim" of 3 gives 9 zeros per table, for the powers 0 to 2 of u and v. Coefficients
        // that are not written therefore count as 0.
        values.a.assign(static_cast<std::size_t>(values.degree * values.degree), 0.0);
        values.b.assign(values.a.size(), 0.0);
    }
    else if (name.starts_with('a'))
        set_polynomial_coefficient(name, v, values.a, values.degree);
    else if (name.starts_with('b'))
        set_polynomial_coefficient(name, v, values.b, values.degree);
    else
    {
        message += "Warning: unidentified parameter in poly list. ";
        return false;
    }
    return true;
}

// Turns a name such as "au1v2" into a place in the row-by-row table: with degree 3 that is 1 * 3 +
// 2 = 5. A name of two characters, such as "a0", is the constant term at place 0. Names that do
// not fit this form are ignored without a message.
void wkt_builder::set_polynomial_coefficient(const std::string& name, double value,
                                             std::vector<double>& table, std::int32_t degree)
{
    std::size_t element = 0;
    if (name.size() != 2)
    {
        const std::size_t u = name.find('u');
        const std::size_t v = u == std::string::npos ? std::string::npos : name.find('v', u + 1);
        std::int32_t i = 0;
        std::int32_t j = 0;
        if (v == std::string::npos ||
            !read_power(std::string_view(name).substr(u + 1, v - u - 1), i) ||
            !read_power(std::string_view(name).substr(v + 1), j))
            return;
        // Both powers are checked separately because the table is flat: with degree 3, "u0v4"
        // would give place 4, which belongs to "u1v1".
        if (i >= degree || j >= degree)
            return;
        element = static_cast<std::size_t>(i) * static_cast<std::size_t>(degree) +
                  static_cast<std::size_t>(j);
    }
    // Still needed for the constant term, which skips the checks above and may meet an empty
    // table.
    if (element < table.size())
        table[element] = value;
}

// Collects two sets of values from one parameter list, the polynomial and a seven-parameter
// matrix, and builds the transformation from both.
bool wkt_builder::read_polynomial_transformation(const wkt_object& node,
                                                 std::unique_ptr<transformation>& out)
{
    if (!is_kind(node, keywords::PARAM_MT) ||
        node.name_ref() != keywords::polynomial_transformation)
        return fail("Failed to create poly transformation. ");
    // The whole world, used when the node has no AREA child.
    area_of_use<double> area(-180.0, 180.0, -90.0, 90.0);
    std::int32_t variant = 0;
    // The area's name selects the variant: "ireland" in any case gives 11, all others 0. With
    // several readable AREA nodes the last one decides.
    for (const wkt_object& child : node.children())
        if (is_kind(child, keywords::AREA) && read_area_of_use(child, area))
            variant = lower_text(area.name_ref()) == "ireland" ? 11 : 0;

    const wkt_parameter_list parameters = parameter_list_of(node);
    matrix_values values = default_matrix_values(unit_of_measure::arcsecond());
    polynomial_values polynomial;
    for (const wkt_parameter& parameter : parameters)
    {
        // Matrix names must be sorted out first, as the polynomial reader does not know them.
        if (is_matrix_value_name(parameter.name))
            apply_matrix_value(parameter, values);
        else
            apply_polynomial_parameter(parameter, polynomial);
    }
    // The degree is tested only after the whole list has been read, so a damaged "dim" is caught
    // wherever it stands.
    if (polynomial.degree < 0)
        return fail("Failed to create poly transformation. ");
    // Built even if no matrix value was given. It is a local that ends with this method, so the
    // pointer handed over below is valid only while the constructor runs.
    const transformation_matrix matrix(values.translation, values.rotation, values.scale,
                                       values.linear_unit, values.angular_unit, values.scale_unit,
                                       position_vector_rotation, values.variant);
    out.reset(new transformation_polynomial(variant, polynomial.a, polynomial.b, polynomial.offsets,
                                            polynomial.source_factor, polynomial.target_factor,
                                            area, &matrix));
    return true;
}

} // namespace Kve::geo2::wkt

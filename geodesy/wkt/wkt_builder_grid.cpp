// Grid-based horizontal corrections of the WKT reader: NADCON and NTv2
// steps, horizontal offset grids, the projection-grid-projection chain of a
// CONCAT_MT and the correction grid of a projected CRS. The grid files are
// only named here; the loaders open them when the operations are built.

#include "core/StringUtilities.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_keywords.h"

#include <cmath>

namespace Kve::geo2::wkt
{

namespace
{

// The spacing of doubles at 1.0; an accuracy no larger than this in magnitude counts as zero.
constexpr double accuracy_epsilon = 2.220446049250313e-16;

/// The grid transformation of a NADCON or NTv2 step; an accuracy of 0 is not set.
void make_grid_step(std::unique_ptr<transformation>& out, std::int32_t variant,
                    const shift_grid& grid, const wkt_parameter_list& parameters)
{
    // `out` owns the object; the plain pointer is kept only to reach `set_value` afterwards.
    auto* made = new transformation_grid(variant, &grid);
    out.reset(made);
    const double accuracy = Kve::string_to_double(
        wkt_parameter_or_empty(parameters, "transformation_accuracy").value, 0.0);
    // A missing accuracy parameter falls back to 0.0 and so leaves the value unset.
    if (std::fabs(accuracy) > accuracy_epsilon)
        made->set_value(22, accuracy, true);
}

// Both files must belong to the same model; a mixed pair gives 0, like unknown names. A parameter
// naming one combined file fills both fields, so that single name is enough to match.
std::int32_t concat_variant(const shift_grid& grid)
{
    if (is_ostn15_name(grid.first_file) && is_ostn15_name(grid.second_file))
        return 12;
    if (is_ostn02_name(grid.first_file) && is_ostn02_name(grid.second_file))
        return 11;
    return 0;
}

/// The values of a grid PARAM_MT before they are stored.
struct grid_values
{
    // Working copy for `read_grid_shift`, which stores it in the grid only after every parameter
    // was accepted.
    std::uint16_t component_kind;
    std::uint16_t coordinate_kind;
    std::string first_file;
    std::string second_file;
    std::string height_file;
    std::int32_t file_format;
    std::int32_t interpolation;
    std::array<double, 3> scale{1.0, 1.0, 1.0};
};

/// One parameter of the grid table; false when its value is unusable.
bool apply_grid_parameter(const wkt_parameter& p, grid_values& values)
{
    const std::string& name = p.name;
    // Difference files select component kind 15 and a geoid file 240. When a node has both, the
    // parameter that comes last decides.
    const bool file = contains_text(name, keywords::difference_file);
    if (file)
        values.component_kind = 15;
    if (begins_with(name, "geoid_model_file"))
    {
        values.component_kind = 240;
        values.height_file = p.value;
        return !p.value.empty();
    }
    // Any other coordinate name refuses the whole grid.
    if (begins_with(name, "coordinates"))
    {
        if (p.value == keywords::topocentric)
            values.coordinate_kind = 4116;
        else if (p.value == keywords::geographic)
            values.coordinate_kind = 530;
        else
            return false;
        return true;
    }
    // Easting or longitude goes to the first file, northing or latitude to the second, and a
    // combined file to both. A difference file of another name is passed over without a look at
    // its value.
    if (file)
    {
        if (begins_with(name, "easting_and_northing_difference_file") ||
            begins_with(name, "latitude_and_longitude_difference_file"))
            values.first_file = values.second_file = p.value;
        else if (begins_with(name, "easting_difference_file") ||
                 begins_with(name, "longitude_difference_file"))
            values.first_file = p.value;
        else if (begins_with(name, "northing_difference_file") ||
                 begins_with(name, "latitude_difference_file"))
            values.second_file = p.value;
        else
            return true;
        return !p.value.empty();
    }
    // Unknown parameters are accepted even when empty, which lets `transformation_accuracy` pass
    // through here and be read by the caller. A known parameter with an empty value refuses the
    // grid.
    if (begins_with(name, "file_format"))
        values.file_format = grid_format_from_name(p.value);
    else if (begins_with(name, "interpolation_method"))
        values.interpolation = interpolation_from_name(p.value);
    else if (begins_with(name, "x_factor"))
        values.scale[0] = Kve::string_to_double(p.value, 0.0);
    else if (begins_with(name, "y_factor"))
        values.scale[1] = Kve::string_to_double(p.value, 0.0);
    else if (begins_with(name, "z_factor"))
        values.scale[2] = Kve::string_to_double(p.value, 0.0);
    else
        return true;
    return !p.value.empty();
}

} // namespace

bool wkt_builder::is_horizontal_grid_name(const std::string& name)
{
    // The first test ignores case, spaces and punctuation, so "horizontal offset model" matches.
    // The second is a case-sensitive prefix test, so the name may go on after the keyword.
    return loose_equal(name, "Horizontal_Offset_Model") || begins_with(name, keywords::grid_shift);
}

bool wkt_builder::is_projection_step_name(const std::string& name)
{
    // Only the name is lowered, so the keywords have to be lower case themselves to be found. They
    // may stand anywhere in the name.
    const std::string lower = lower_text(name);
    for (const std::string* word :
         {&keywords::mercator, &keywords::lambert, &keywords::stereographic, &keywords::new_zealand,
          &keywords::cassini, &keywords::tangent})
        if (lower.find(*word) != std::string::npos)
            return true;
    return false;
}

bool wkt_builder::read_nadcon_shift(const wkt_parameter_list& parameters,
                                    std::unique_ptr<transformation>& out)
{
    if (parameters.empty())
        return fail("Not enough parameters in NADCON shift. ");
    shift_nadcon grid("");
    grid.first_file = wkt_parameter_or_empty(parameters, "longitude_difference_file").value;
    grid.second_file = wkt_parameter_or_empty(parameters, "latitude_difference_file").value;
    // NADCON keeps the two shift components in separate files, so one without the other is
    // refused.
    if (grid.first_file.empty() || grid.second_file.empty())
        return fail("Empty or no files specified in NADCON shift. ");
    // Variant 2 needs HPGN names for both files; a mixed pair is treated as variant 1.
    const std::int32_t variant =
        is_hpgn_name(grid.first_file) && is_hpgn_name(grid.second_file) ? 2 : 1;
    make_grid_step(out, variant, grid, parameters);
    return true;
}

bool wkt_builder::read_ntv2_shift(const wkt_parameter_list& parameters,
                                  std::unique_ptr<transformation>& out)
{
    if (parameters.empty())
        return fail("Not enough parameters in NTv2 shift. ");
    shift_ntv2 grid("");
    // One NTv2 file carries both the latitude and longitude shifts, so only the first file name is
    // filled.
    grid.first_file =
        wkt_parameter_or_empty(parameters, "latitude_and_longitude_difference_file").value;
    if (grid.first_file.empty())
        return fail("Empty or no file specified in NTv2 shift. ");
    make_grid_step(out, 3, grid, parameters);
    return true;
}

// All or nothing: `grid` is written only after the last parameter was accepted. A refusal adds
// nothing to `message`; that is left to the caller.
bool wkt_builder::read_grid_shift(const wkt_object& given, shift_grid& grid)
{
    const wkt_object& node = unwrap(given);
    if (node.attribute_count() == 0 || !is_horizontal_grid_name(node.name_ref()))
        return false;
    const wkt_parameter_list parameters = parameter_list_of(node);
    if (parameters.empty())
        return false;
    // Kinds, format and interpolation start from the grid's present settings, so parameters that
    // are not given keep them. File names start empty and the scale at 1.0, so older values of
    // these are replaced.
    grid_values values{grid.component_kind, grid.coordinate_kind, {}, {}, {},
                       grid.file_format,    grid.interpolation};
    for (const wkt_parameter& p : parameters)
        if (!apply_grid_parameter(p, values))
            return false;
    grid.component_kind = values.component_kind;
    grid.coordinate_kind = values.coordinate_kind;
    grid.first_file = values.first_file;
    grid.second_file = values.second_file;
    grid.height_file = values.height_file;
    grid.file_format = values.file_format;
    grid.interpolation = values.interpolation;
    grid.scale = values.scale;
    return true;
}

bool wkt_builder::read_correction_grid(const std::vector<wkt_object>& children, shift_grid& grid,
                                       bool& present)
{
    // `present` separates the two ways to answer false: it stays false when there is no grid node,
    // and is true when one was found but could not be read. Only the first such node is tried.
    present = false;
    for (const wkt_object& child : children)
        if (is_kind(child, keywords::PARAM_MT) && child.attribute_count() > 0 &&
            is_horizontal_grid_name(child.name_ref()))
        {
            present = true;
            return read_grid_shift(child, grid);
        }
    return false;
}

bool wkt_builder::read_grid_transformation(const wkt_object& given,
                                           std::unique_ptr<transformation>& out)
{
    // Reset first, so every failure leaves the caller with a null transformation.
    out.reset();
    const wkt_object& node = unwrap(given);
    authority method_authority;
    bool has_authority = false;
    double accuracy = -1.0;
    std::unique_ptr<map_projection> projections[2];
    std::int32_t projection_count = 0;
    shift_grid grid;
    bool grid_read = false;

    // Any other kind of node skips this block and ends in the failure below, since no projection
    // was counted.
    if (is_kind(node, keywords::CONCAT_MT))
    {
        // This unit is shared by all projections of the chain; without a UNIT child the factor is
        // 1.
        unit_of_measure linear(1.0, 0);
        if (const wkt_object* unit = node.find_child(keywords::UNIT))
            read_unit_node(*unit, unit_type_length, linear);
        for (const wkt_object& child : node.children())
        {
            if (!(is_kind(child, keywords::PARAM_MT) || is_kind(child, keywords::INVERSE_MT)) ||
                child.name_ref().empty())
                continue;
            // Tested before the grid names, so a name that satisfies both tests is read as a
            // projection.
            if (is_projection_step_name(child.name_ref()))
            {
                const wkt_parameter_list parameters = parameter_list_of(child);
                if (parameters.empty())
                    continue;
                const double a = wkt_parameter_or_empty(parameters, "semi_major")
                                     .value_in(unit_of_measure::meter());
                const double b = wkt_parameter_or_empty(parameters, "semi_minor")
                                     .value_in(unit_of_measure::meter());
                // The ellipsoid is built from the step's own axes: 6377563.396 and 6356256.909
                // give an inverse flattening of about 299.325.
                const datum_ellipsoid ellipsoid(child.name_ref(), a,
                                                Kve::geo2::inverse_flattening(a, b));
                map_projection* made = create_projection(ellipsoid, child.name_ref(), parameters,
                                                         unit_of_measure::degree(), linear);
                // The first two made are the front and back projections; later ones are not used.
                std::unique_ptr<map_projection> owned(made);
                // A projection that could not be created takes no slot. Slots fill in text order,
                // so the order of the steps decides which one is the front projection.
                if (owned && projection_count < 2)
                {
                    read_authority_into(child, *owned);
                    projections[projection_count++] = std::move(owned);
                }
            }
            else if (is_horizontal_grid_name(child.name_ref()))
            {
                // With several grid steps the last readable one wins; one that fails leaves the
                // values of an earlier one intact, because `read_grid_shift` writes only on
                // success.
                if (read_grid_shift(child, grid))
                {
                    grid_read = true;
                    const wkt_parameter_list parameters = parameter_list_of(child);
                    if (const auto found =
                            find_wkt_parameter(parameters, "transformation_accuracy");
                        found != parameters.end())
                        accuracy = Kve::string_to_double(found->value, 0.0);
                    // The read stands left of the `||` so that it runs for each grid, while an
                    // earlier success keeps the flag true.
                    if (const wkt_object* found = child.find_child(keywords::AUTHORITY))
                        has_authority =
                            read_wkt_authority(*found, method_authority) || has_authority;
                }
                else
                    message += "Grid shift was present, but could not be created.";
            }
        }
    }
    // The chain needs both projections and a grid; the order of the grid among the steps is not
    // checked.
    if (projection_count < 2 || !grid_read)
        return fail("Construction of grid transformation failed. ");
    auto* made = new transformation_grid(concat_variant(grid), projections[0].get(), &grid,
                                         projections[1].get());
    out.reset(made);
    // Here -1.0 marks an accuracy that was not given, so a written 0 is stored, unlike in
    // `make_grid_step`.
    if (accuracy != -1.0)
        made->set_value(22, accuracy, true);
    if (has_authority)
        made->set_method_authority(method_authority);
    return true;
}

} // namespace Kve::geo2::wkt

// The plane systems of the WKT reader: the map projection of a PROJCS
// (handed to the projection factory) and the "engineering" local grid in
// its two-point and point-and-azimuth forms.

#include "core/StringUtilities.h"
#include "geodesy/operations/projection_factory.h"
#include "geodesy/projections/cassini_soldner.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/projections/transverse_mercator_south.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_keywords.h"

#include <algorithm>

namespace Kve::geo2::wkt
{

namespace
{

constexpr double degrees_per_radian = 57.29577951308232;

double number_of(const wkt_parameter_list& parameters, const char* name)
{
    const auto found = find_wkt_parameter(parameters, name);
    return found == parameters.end() ? 0.0 : Kve::string_to_double(found->value, 0.0);
}

/// The PROJCS has two axes, one pointing west and one south.
bool axes_west_and_south(const std::vector<wkt_object>& children)
{
    int axes = 0, west = 0, south = 0;
    for (const wkt_object& child : children)
        if (child.keyword() == keywords::AXIS && child.attribute_count() >= 2)
        {
            ++axes;
            west += Kve::string_equals(child.attribute_as_string(1), "WEST", true) ? 1 : 0;
            south += Kve::string_equals(child.attribute_as_string(1), "SOUTH", true) ? 1 : 0;
        }
    return axes == 2 && west == 1 && south == 1;
}

bool has_axes(const std::vector<wkt_object>& children)
{
    return std::any_of(children.begin(), children.end(),
                       [](const wkt_object& child) { return child.keyword() == keywords::AXIS; });
}

} // namespace

map_projection* wkt_builder::read_projection(const datum_ellipsoid& ellipsoid,
                                             const unit_of_measure& angular_unit,
                                             const std::vector<wkt_object>& children)
{
    std::vector<const const_wkt_object_interface*> nodes;
    for (const wkt_object& child : children)
        nodes.push_back(&child);
    const wkt_parameter_list parameters = read_wkt_parameters(nodes);
    const std::int32_t method = find_child_index(children, keywords::PROJECTION);
    if (parameters.empty() || method < 0 ||
        children[static_cast<std::size_t>(method)].attribute_count() == 0)
        return nullptr;

    unit_of_measure linear = unit_of_measure::meter();
    const std::int32_t unit = find_child_index(children, keywords::UNIT);
    if (unit >= 0)
        read_unit_node(children[static_cast<std::size_t>(unit)], unit_type_length, linear);

    // GDAL writes its Web Mercator as "Mercator_1SP" and says what it is in PROJ.4 terms.
    std::string proj4;
    for (const wkt_object& child : children)
        if (child.keyword() == "EXTENSION" && child.attribute_count() >= 2 && child.name_ref() == "PROJ4")
            proj4 = child.attribute_as_string(1);
    const wkt_object& method_node = children[static_cast<std::size_t>(method)];
    map_projection* made =
        create_projection(ellipsoid, method_node.name_ref(), parameters, angular_unit, linear, proj4);
    // The south orientated class and Cassini hold their direction: the axes
    // say which. Classes whose method fixes the direction keep their own.
    // Without axes the south orientated method means westing and southing,
    // as PROJ and GDAL write it.
    const bool south_orientated = made != nullptr && dynamic_cast<transverse_mercator_south*>(made) != nullptr;
    if (made != nullptr &&
        ((south_orientated && !has_axes(children)) ||
         ((south_orientated || dynamic_cast<cassini_soldner*>(made) != nullptr) && axes_west_and_south(children))))
        made->set_orientation(orientation_west_south, true);
    // The method's code goes back into the text written from the projection.
    authority method_code;
    if (made != nullptr)
        if (const wkt_object* found = method_node.find_child(keywords::AUTHORITY);
            found != nullptr && read_wkt_authority(*found, method_code))
            made->set_method_authority(method_code);
    // Compared exactly: the prefix test would take the PROJECTION node for it.
    const auto named = std::find_if(children.begin(), children.end(),
                                    [](const wkt_object& child)
                                    { return child.keyword() == keywords::PROJECTION_NAME; });
    if (made != nullptr && named != children.end())
    {
        const wkt_object& node = *named;
        made->projection_item::set_name(node.name_ref());
        read_authority_into(node, *made);
    }
    return made;
}

map_projection* wkt_builder::create_projection(const datum_ellipsoid& ellipsoid,
                                               const std::string& method,
                                               const wkt_parameter_list& parameters,
                                               const unit_of_measure& angular_unit,
                                               const unit_of_measure& linear_unit,
                                               const std::string& proj4_extension)
{
    const geodetic_datum datum(ellipsoid, datum_meridian::greenwich());
    // The factory keeps references: every argument must outlive it.
    const unit_of_measure scale_unit = unit_of_measure::unity();
    // The Michigan form comes with EPSG's parameter names; the factory
    // knows the two-parallel cone's words.
    wkt_parameter_list named = parameters;
    if (lower_text(method).find("michigan") != std::string::npos)
        for (wkt_parameter& parameter : named)
            for (const auto& [epsg, word] : keywords::michigan_parameter_words)
                if (parameter.name == epsg)
                    parameter.name = word;
    projection_factory factory(datum, method, named, angular_unit, linear_unit,
                               scale_unit);
    factory.set_proj4_extension(proj4_extension);
    map_projection* made = factory.create();
    if (made == nullptr)
    {
        fail("Projection could not be created. ");
        return nullptr;
    }
    made->projection_item::set_name(method);
    // The classes name no WKT method of their own: keep the one read, so
    // that the text written names the method it was read with.
    if (made->method_name().empty())
        made->set_method_name(method);
    made->set_linear_unit(linear_unit);
    made->set_angular_unit(angular_unit);
    return made;
}

bool wkt_builder::read_engineering_grid(const wkt_object& given, engineering_grid& grid)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::PARAM_MT) || node.name_ref() != keywords::engineering)
        return fail("Not of type param_mt and name of engineering grid. ");
    const wkt_parameter_list p = parameter_list_of(node);
    if (p.size() < 2)
        return fail("Not enough parameters in engineering grid. ");

    const grid_point local{number_of(p, "x_local"), number_of(p, "y_local"),
                           number_of(p, "z_local")};
    const grid_point global{number_of(p, "x_global"), number_of(p, "y_global"),
                            number_of(p, "z_global")};
    if (find_wkt_parameter(p, "x_local_to") != p.end())
    {
        const grid_point local_to{number_of(p, "x_local_to"), number_of(p, "y_local_to"), 0.0};
        const grid_point global_to{number_of(p, "x_global_to"), number_of(p, "y_global_to"), 0.0};
        grid.set_two_points(local, local_to, global, global_to);
    }
    else
    {
        const grid_scales scales{number_of(p, "x_scale"), number_of(p, "y_scale"), 1.0};
        const grid_scales unit_scales{1.0, 1.0, 1.0};
        if (find_wkt_parameter(p, "local_rotation") != p.end())
            grid.set_point_and_azimuths(local, global, scales, unit_scales, 0.0,
                                        number_of(p, "local_rotation") / degrees_per_radian);
        else
            grid.set_point_and_azimuths(local, global, scales, unit_scales,
                                        number_of(p, "azimuth_local") / degrees_per_radian,
                                        number_of(p, "azimuth_global") / degrees_per_radian);
    }
    read_authority_into(node, static_cast<local_grid_item&>(grid));
    return true;
}

} // namespace Kve::geo2::wkt

// Reading a shift model description: key, names, CRS codes and ellipsoids,
// the grid file's stem and the text kept for output.

#include "geodesy/setup/shift_model_info.h"

#include "geodesy/setup/geoid_model_info.h"

#include "geodesy/wkt/wkt_object.h"

#include <filesystem>

namespace Kve::geo2
{

using wkt::wkt_object;

namespace
{

// Looks at direct children and returns the first match. The pointer leads into the node, so it is
// valid as long as the node lives and its children are not changed.
const wkt_object* authority_child(const wkt_object& node, const char* code_space)
{
    for (const wkt_object& child : node.children())
        if (child.keyword() == "AUTHORITY" && child.name() == code_space)
            return &child;
    return nullptr;
}

// 0 stands for "no EPSG code" throughout this class.
std::int32_t epsg_code_of(const wkt_object& node)
{
    const wkt_object* authority = authority_child(node, "EPSG");
    return authority ? authority->attribute_as_int(1) : 0;
}

// Drops the folders and the last extension: "grids/area.v2.gsb" gives "area.v2".
std::string stem_of(const std::string& value)
{
    return std::filesystem::path(value).stem().string();
}

bool ends_with(const std::string& text, const std::string& suffix)
{
    // The length test must come first: with a suffix longer than the text the unsigned subtraction
    // would wrap around.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// The stem without its final single-letter marker, else without the longer one.
std::string without_marker(std::string stem, char first, char second, const char* longer)
{
    // One marker at most is removed: for 'E', 'X' and "X2C", "areaE" and "areaX2C" both give
    // "area". The longer marker must have three characters, as that many are cut.
    if (!stem.empty() && (stem.back() == first || stem.back() == second))
        stem.pop_back();
    else if (ends_with(stem, longer))
        stem.erase(stem.size() - 3);
    return stem;
}

} // namespace

// Tells the caller through last whether the parameter settles the stem. A difference file does;
// for another parameter the value comes back as it is, folders and extension included, and the
// search may go on.
std::string grid_file_stem_of(const std::string& parameter, const std::string& value, bool& last)
{
    last = true;
    if (parameter == "latitude_difference_file" || parameter == "longitude_difference_file")
        return stem_of(value);
    // rfind from position 0 tests the beginning of the name, so names with something after
    // "easting_difference_file" match too. Both files of an easting and northing pair lead to the
    // same stem.
    if (parameter.rfind("easting_difference_file", 0) == 0)
        return without_marker(stem_of(value), 'E', 'X', "X2C");
    if (parameter.rfind("northing_difference_file", 0) == 0)
        return without_marker(stem_of(value), 'N', 'Y', "Y2C");
    last = false;
    return value;
}

shift_model_info::shift_model_info()
    : source_ellipsoid(datum_ellipsoid::construct_wgs84()),
      target_ellipsoid(datum_ellipsoid::construct_wgs84())
{
    // reset leaves the two ellipsoids alone, so they are set separately here. A new model whose
    // text has no GEOGCS keeps WGS 84 for both.
    reset();
    source_ellipsoid = target_ellipsoid = datum_ellipsoid::construct_wgs84();
}

shift_model_info::shift_model_info(const std::string& text) : shift_model_info()
{
    // The result is not passed on: after a text without TRANSFORM the object keeps its defaults,
    // with key 0.
    read_wkt(text);
}

void shift_model_info::reset()
{
    key = 0;
    short_key = false;
    name.clear();
    grid_file_stem.clear();
    grid_code = code = projected_crs_code = source_crs_code = second_projected_crs_code =
        target_crs_code = 0;
    file_unit = second_unit = unit_of_measure::construct_from_factor(1.0, 0);
    has_accuracy = false;
    accuracy = 0.0;
    format_text.clear();
    interpolation_text.clear();
    transform_name.clear();
    projected_crs_name.clear();
    source_crs_name.clear();
    target_crs_name.clear();
    wkt_text.clear();
    file_path.clear();
    reference_year = 0;
    area_name.clear();
}

// Fills the fields from the text without clearing them first, so what the text does not mention
// keeps its earlier value. Returns false without a TRANSFORM or with an unreadable key; in the
// second case the name and code are already set.
bool shift_model_info::read_wkt(const std::string& text)
{
    const wkt_object tree(text);
    const wkt_object* transform = tree.find("TRANSFORM");
    if (!transform)
        return false;
    transform_name = name = transform->name();
    code = epsg_code_of(*transform);
    const wkt_object* kve = authority_child(*transform, "KVE");
    // A missing KVE authority is accepted and leaves the key as it was; one that is present must
    // hold a readable key.
    if (kve && !read_model_key(kve->attribute_as_string(1), key, short_key))
        return false;
    // Order decides the roles: the first GEOGCS is the source, a later one the target.
    bool first_geogcs = true;
    for (const wkt_object& child : transform->children())
    {
        if (child.keyword() == "GEOGCS")
        {
            (first_geogcs ? source_crs_name : target_crs_name) = child.name();
            (first_geogcs ? source_crs_code : target_crs_code) = epsg_code_of(child);
            (first_geogcs ? source_ellipsoid : target_ellipsoid) = spheroid_ellipsoid(&child);
            first_geogcs = false;
            continue;
        }
        const wkt_object* grid = nullptr;
        if (child.keyword() == "PARAM_MT")
            grid = &child;
        else if (child.keyword() == "CONCAT_MT")
            grid = child.find_child_with_name("PARAM_MT", "grid_shift");
        // A PARAM_MT directly under TRANSFORM is taken whatever its name; inside a CONCAT_MT it
        // must be called "grid_shift", since the other steps there describe no grid.
        if (!grid || (grid != &child && grid->name() != "grid_shift"))
            continue;
        grid_code = epsg_code_of(*grid);
        // The accuracy gets its own pass because the loop for the file stops at the first
        // difference file and could miss an accuracy listed after it.
        for (const wkt_object& parameter : grid->children())
        {
            if (parameter.keyword() != "PARAMETER")
                continue;
            const std::string parameter_name = parameter.name();
            if (parameter_name == "transformation_accuracy")
            {
                has_accuracy = true;
                accuracy = parameter.attribute_as_double(1);
            }
        }
        for (const wkt_object& parameter : grid->children())
        {
            const std::string parameter_name = parameter.name();
            if (parameter.keyword() != "PARAMETER" ||
                parameter_name.find("_file") == std::string::npos)
                continue;
            bool last = false;
            // A parameter that does not settle the stem still stores its value, which a later file
            // parameter then replaces.
            grid_file_stem =
                grid_file_stem_of(parameter_name, parameter.attribute_as_string(1), last);
            if (last)
                break;
        }
    }
    // A target with an EPSG code means a model between two geographic systems, and its text is
    // kept unchanged. Otherwise the model may belong to a projected CRS, which is looked for next.
    if (target_crs_code != 0)
    {
        wkt_text = text;
        return true;
    }
    // Without a PROJCS the reading still succeeds, but wkt_text is not set.
    const wkt_object* projcs = tree.find("PROJCS");
    if (!projcs)
        return true;
    projected_crs_name = projcs->name();
    projected_crs_code = epsg_code_of(*projcs);
    if (const wkt_object* param_mt = tree.find("PARAM_MT"))
    {
        // Works on a copy, so that param_mt and kve still point into the unchanged tree. A PROJCS
        // "Zone 3" with the model "Grid A" is renamed "Zone 3 - Grid A".
        wkt_object copy = *projcs;
        copy.set_attribute(0, projected_crs_name + " - " + name);
        // Searched in the copy, because the node to remove must belong to it. The EPSG code itself
        // is already held in projected_crs_code.
        if (const wkt_object* epsg = authority_child(copy, "EPSG"))
            copy.remove_node(epsg);
        copy.add_child(*param_mt);
        if (kve)
            copy.add_child(*kve);
        wkt_text = copy.write(false);
    }
    return true;
}

std::string shift_model_info::output_wkt() const
{
    wkt_object tree(wkt_text);
    wkt_object* transform = tree.find("TRANSFORM");
    // Without an EPSG code the KVE authority stays in the text, as the model has no other code
    // there. A text without TRANSFORM is also returned as stored.
    if (code == 0 || !transform)
        return wkt_text;
    if (const wkt_object* kve = authority_child(*transform, "KVE"))
        transform->remove_node(kve);
    return tree.write(false);
}

grid_model_parameters shift_model_info::to_grid_model_parameters() const
{
    grid_model_parameters parameters;
    // Key 0 marks a model that was not identified; it yields default parameters.
    if (key == 0)
        return parameters;
    set_model_identity(parameters, key, name, code, grid_code);
    parameters.set_variant(3, false);
    set_model_file(parameters, grid_file_stem, file_path, format_text, interpolation_text);
    set_model_units(parameters, file_unit, second_unit);
    // Passed on just when the text stated one, so the default 0.0 is not taken for a perfect
    // accuracy.
    if (has_accuracy)
        parameters.set_accuracy(accuracy, false);
    // A flattening of 0, a sphere, counts as defined; a semi-major axis of 0 does not.
    const auto defined = [](const datum_ellipsoid& e) {
        return e.semi_major_axis() > 0.0 && e.flattening() >= 0.0;
    };
    // The ellipsoid's own figures come first; the CRS name stands in when they are not usable, and
    // with neither the parameter is left unset. The target below follows the same rule.
    if (defined(source_ellipsoid))
        parameters.set_source_ellipsoid(source_ellipsoid, false);
    else if (!source_crs_name.empty())
        parameters.set_source_ellipsoid(source_crs_name, false);
    if (defined(target_ellipsoid))
        parameters.set_target_ellipsoid(target_ellipsoid, false);
    else if (!target_crs_name.empty())
        parameters.set_target_ellipsoid(target_crs_name, false);
    if (!source_crs_name.empty())
        parameters.set_source_crs_name(source_crs_name, false);
    if (!target_crs_name.empty())
        parameters.set_target_crs_name(target_crs_name, false);
    if (!projected_crs_name.empty())
        parameters.set_projected_crs_name(projected_crs_name, false);
    set_model_area(parameters, area_name);
    return parameters;
}

} // namespace Kve::geo2

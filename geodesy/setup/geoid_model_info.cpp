// Reading a geoid or height model description: the TRANSFORM's parts, the
// identity key, the names shown in lists and the model's reference year.

#include "geodesy/setup/geoid_model_info.h"

#include "geodesy/wkt/wkt_builder.h"

#include <boost/algorithm/string/trim.hpp>

#include <filesystem>
#include <regex>

namespace Kve::geo2
{

namespace
{
constexpr double pi = 3.14159265358979323846;
}

using wkt::wkt_object;

namespace
{

// Returns 0 for a null node or one without an EPSG authority. Callers treat 0 as "no code", as
// output_wkt and set_model_identity do.
std::int32_t epsg_code_of(const wkt_object* node)
{
    if (!node)
        return 0;
    // Direct children are enough and deeper ones must not count: a GEOGCS without its own code
    // would otherwise take the code of its DATUM or SPHEROID.
    for (const wkt_object& child : node->children())
        if (child.keyword() == "AUTHORITY" && child.name() == "EPSG")
            return child.attribute_as_int(1);
    return 0;
}

unit_of_measure unnamed_unit()
{
    return unit_of_measure::construct_from_factor(1.0, 0);
}

/// The text without its last "(...)" part (when "(" comes first) and trailing blanks.
std::string without_parenthesised(const std::string& text)
{
    // Both searches run from the end, so "GEOID09 (Alaska)" gives "GEOID09". Text after the
    // bracket is kept. A ")" that comes before the last "(" removes nothing, and only trailing
    // blanks go.
    const std::size_t open = text.rfind('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || open > close)
        return boost::algorithm::trim_right_copy(text);
    return boost::algorithm::trim_right_copy(text.substr(0, open) + text.substr(close + 1));
}

} // namespace

// The pointer refers into the node's own tree, so it lasts no longer than that tree. Nested
// PARAMETERs are not searched.
const wkt_object* parameter_child(const wkt_object& node, const std::string& name)
{
    for (const wkt_object& child : node.children())
        if (child.keyword() == "PARAMETER" && child.name() == name)
            return &child;
    return nullptr;
}

std::int32_t last_digits_number(const std::string& text, std::int32_t fallback)
{
    // The lazy prefix and the digit-free tail force the group onto the whole last run:
    // "egm08_25.gtx" splits into "egm08_", "25" and ".gtx". The expression is static so that it is
    // built once.
    static const std::regex last_digits(".*?([0-9]+)[^0-9]*");
    std::smatch match;
    if (!std::regex_match(text, match, last_digits))
        return fallback;
    try
    {
        return std::stoi(match[1].str());
    }
    catch (const std::exception&)
    {
        // A digit run too long for an int makes stoi throw out_of_range, which ends here as the
        // fallback.
        return fallback;
    }
}

// Results are never two-digit again, so applying this twice does no harm: 9 gives 2009, 96 gives
// 1996, and both then stay. The -1 that callers use for "no digits" also passes through unchanged.
std::int32_t full_year(std::int32_t year)
{
    if (year >= 0 && year <= 19)
        return year + 2000;
    if (year >= 20 && year <= 99)
        return year + 1900;
    return year;
}

std::int32_t reference_year_of_file(const std::string& file_name)
{
    return full_year(last_digits_number(file_name, -1));
}

geoid_model_info::geoid_model_info()
{
    reset();
}

geoid_model_info::geoid_model_info(const std::string& text)
{
    // reset() does not touch the description, so the text is stored after it and survives a failed
    // reading, while the other public fields fall back to their empty values.
    reset();
    description = text;
    read_description();
}

// A memberwise copy would leave m_parts pointing into the other object's tree, dangling once that
// object is gone. The assignment operator finds the nodes again instead, so a new field has to be
// added to its list by hand.
geoid_model_info::geoid_model_info(const geoid_model_info& other)
{
    *this = other;
}

geoid_model_info& geoid_model_info::operator=(const geoid_model_info& other)
{
    if (this == &other)
        return *this;
    key = other.key;
    short_key = other.short_key;
    has_vertical_offset = other.has_vertical_offset;
    name = other.name;
    display_name = other.display_name;
    model_file = other.model_file;
    method_code = other.method_code;
    code = other.code;
    vertical_crs_code = other.vertical_crs_code;
    geographic_crs_code = other.geographic_crs_code;
    horizontal_crs_code = other.horizontal_crs_code;
    file_unit = other.file_unit;
    vertical_unit = other.vertical_unit;
    has_data_mask = other.has_data_mask;
    data_mask = other.data_mask;
    has_accuracy = other.has_accuracy;
    accuracy = other.accuracy;
    file_format = other.file_format;
    file_type = other.file_type;
    interpolation = other.interpolation;
    method_name = other.method_name;
    transform_name = other.transform_name;
    vertical_crs_name = other.vertical_crs_name;
    geographic_crs_name = other.geographic_crs_name;
    file_path = other.file_path;
    description = other.description;
    reference_year = other.reference_year;
    area_name = other.area_name;
    // The node references point into this copy's own tree.
    m_tree = other.m_tree;
    // The old pointers referred to the tree just replaced. They are cleared first so that they
    // stay null when the new tree has no TRANSFORM.
    m_parts = {};
    if (const wkt_object* transform = m_tree.find("TRANSFORM"))
    {
        // find_parts derives has_vertical_offset anew from the tree. The field is public and may
        // have been set otherwise, so the copied value is put back afterwards.
        const bool offset = has_vertical_offset;
        find_parts(*transform);
        has_vertical_offset = offset;
    }
    return *this;
}

// Leaves description and m_tree alone and drops only the pointers into the tree. The units get a
// factor of 1.0 and the codes 0, the value for "none".
void geoid_model_info::reset()
{
    key = 0;
    short_key = false;
    has_vertical_offset = false;
    name.clear();
    display_name.clear();
    model_file.clear();
    method_code = code = vertical_crs_code = geographic_crs_code = horizontal_crs_code = 0;
    file_unit = unnamed_unit();
    vertical_unit = unnamed_unit();
    has_data_mask = has_accuracy = false;
    data_mask = accuracy = 0.0;
    file_format.clear();
    file_type.clear();
    interpolation.clear();
    method_name.clear();
    transform_name.clear();
    vertical_crs_name.clear();
    geographic_crs_name.clear();
    file_path.clear();
    reference_year = 0;
    area_name.clear();
    m_parts = {};
}

// A key set before the call survives when the text carries none of its own. If the reading fails,
// the key is cleared with the rest.
bool geoid_model_info::read_wkt(const std::string& text)
{
    description = text;
    return read_description();
}

// Depends on the order of the children. A GEOGCS first stands in as the source of heights too; one
// VERT_CS then becomes the target. With GEOGCS, VERT_CS A, VERT_CS B, the second VERT_CS moves A
// to source and makes B the target. A horizontal CRS listed after them would overwrite that
// source.
bool geoid_model_info::find_parts(const wkt_object& transform)
{
    m_parts = {};
    has_vertical_offset = false;
    for (const wkt_object& child : transform.children())
    {
        const std::string& keyword = child.keyword();
        if (keyword == "CONCAT_MT")
        {
            // In a concatenated transform the model is the first PARAM_MT found inside it. The
            // concatenation itself is what marks the vertical offset.
            m_parts.model = child.find("PARAM_MT");
            has_vertical_offset = true;
        }
        else if (keyword == "PARAM_MT")
            m_parts.model = &child;
        else if (keyword == "PROJCS" || keyword == "FITTED_CS")
        {
            m_parts.horizontal = &child;
            m_parts.geographic = m_parts.source_vertical = child.find("GEOGCS");
        }
        else if (keyword == "GEOGCS")
            m_parts.horizontal = m_parts.geographic = m_parts.source_vertical = &child;
        else if (keyword == "VERT_CS")
        {
            if (m_parts.target_vertical)
                m_parts.source_vertical = m_parts.target_vertical;
            m_parts.target_vertical = &child;
        }
    }
    // A PROJCS or FITTED_CS without a GEOGCS inside leaves geographic null and so fails here.
    // read_description dereferences these pointers without further checks, relying on this result.
    return m_parts.model && m_parts.horizontal && m_parts.geographic &&
           m_parts.source_vertical && m_parts.target_vertical;
}

bool geoid_model_info::read_description()
{
    const std::string text = description;
    // The key may come from the caller rather than the text, so it is carried over the reset.
    // file_path is not carried over: it has to be set after reading, or to_grid_model_parameters
    // gets an empty folder.
    const model_key kept_key = key;
    const bool kept_short = short_key;
    reset();
    key = kept_key;
    short_key = kept_short;
    description = text;
    // The tree is parsed into the member before any node is looked up, because m_parts must point
    // into m_tree and not into a temporary.
    m_tree = wkt_object(description);
    const wkt_object* transform = m_tree.find("TRANSFORM");
    if (!transform || !find_parts(*transform))
    {
        reset();
        return false;
    }
    transform_name = display_name = name = transform->name();
    vertical_crs_name = m_parts.target_vertical->name();
    vertical_crs_code = epsg_code_of(m_parts.target_vertical);
    geographic_crs_name = m_parts.geographic->name();
    geographic_crs_code = epsg_code_of(m_parts.geographic);
    horizontal_crs_code = epsg_code_of(m_parts.horizontal);
    // The interim name for descriptions without a model name; the third
    // part names the geographic CRS the heights are given on.
    display_name = transform_name + " - " + vertical_crs_name + " - " + geographic_crs_name;
    code = epsg_code_of(transform);

    // The TRANSFORM's own KVE authority takes precedence over a kve_id parameter, and an
    // unreadable key there rejects the whole description.
    if (const wkt_object* kve = transform->find_child_with_name("AUTHORITY", "KVE");
        kve && kve->name() == "KVE")
    {
        if (!read_model_key(kve->attribute_as_string(1), key, short_key))
        {
            reset();
            return false;
        }
    }
    else if (const wkt_object* id = transform->find_with_name("PARAMETER", "kve_id"))
    {
        // The number goes through the same key reader as text. Here a failure is tolerated: the
        // key changes only on success, and short_key keeps its earlier value.
        bool ignored = false;
        model_key read = 0;
        if (read_model_key(std::to_string(id->attribute_as_int(1)), read, ignored))
            key = read;
    }

    const wkt_object& model = *m_parts.model;
    method_name = model.name();
    method_code = epsg_code_of(&model);
    // A missing parameter gives an empty string, so optional texts need no check of their own.
    const auto text_of = [&](const char* parameter) {
        const wkt_object* node = parameter_child(model, parameter);
        return node ? node->attribute_as_string(1) : std::string();
    };
    model_file = text_of("geoid_model_file");
    if (const wkt_object* model_name = parameter_child(model, "geoid_model_name"))
    {
        const std::string value = model_name->attribute_as_string(1);
        name = value;
        // Example: model name "GEOID09 (Alaska)" and transform "NAD83 to NAVD88 (3)" give
        // area_name "Alaska" and display_name "Alaska - GEOID09 - NAD83 to NAVD88", with " +
        // Vertical Offset" added for a concatenated transform. name keeps the full "GEOID09
        // (Alaska)".
        const std::string cleaned = without_parenthesised(transform_name);
        std::string model_part = value;
        const std::size_t open = value.rfind('(');
        const std::size_t close = value.rfind(')');
        if (open != std::string::npos && close != std::string::npos && open < close)
        {
            // The length leaves out both brackets: with "(" at 8 and ")" at 15, six characters are
            // taken from position 9.
            area_name = value.substr(open + 1, close - open - 1);
            model_part = area_name + " - " + without_parenthesised(value);
        }
        display_name = model_part;
        if (!cleaned.empty())
            display_name += " - " + cleaned;
        if (has_vertical_offset)
            display_name += " + Vertical Offset";
    }
    else
        name = model_file;

    file_format = text_of("file_format");
    file_type = text_of("file_type");
    interpolation = text_of("interpolation_method");
    // The unit is a node nested in the PARAMETER, not an attribute value. Without that child,
    // file_unit stays as reset() left it.
    if (const wkt_object* unit = parameter_child(model, "file_unit");
        unit && unit->child_count() > 0)
        unit_from_wkt(*unit->get_child(0), file_unit);
    if (const wkt_object* unit = model.find("UNIT"))
        unit_from_wkt(*unit, vertical_unit);
    if (const wkt_object* mask = parameter_child(model, "data_mask"))
    {
        // The flag tells a mask of 0.0 from no mask at all; to_grid_model_parameters passes the
        // value on only when it is set.
        has_data_mask = true;
        data_mask = mask->attribute_as_double(1);
    }
    if (const wkt_object* node = parameter_child(model, "transformation_accuracy"))
    {
        has_accuracy = true;
        accuracy = node->attribute_as_double(1);
    }
    if (const wkt_object* year = parameter_child(model, "reference_year"))
        reference_year = year->attribute_as_int(1);
    else
        reference_year = last_digits_number(model_file, -1);
    // Applies to both sources, so a two-digit reference_year parameter is expanded like a year
    // from the file name. With neither source the result is -1, while 0 is what a reset record
    // holds.
    reference_year = full_year(reference_year);
    return true;
}

datum_ellipsoid spheroid_ellipsoid(const wkt_object* crs)
{
    // A null CRS is accepted, so ellipsoid() can be called on a record that was never read or was
    // reset.
    const wkt_object* spheroid = crs ? crs->find("SPHEROID") : nullptr;
    if (!spheroid)
        return datum_ellipsoid::construct_undefined("");
    datum_ellipsoid ellipsoid;
    if (wkt::wkt_builder().read_ellipsoid(*spheroid, ellipsoid))
        return ellipsoid;
    return datum_ellipsoid::construct_undefined(spheroid->name());
}

datum_ellipsoid geoid_model_info::ellipsoid() const
{
    return spheroid_ellipsoid(m_parts.geographic);
}

std::string geoid_model_info::output_wkt() const
{
    const wkt_object* transform = m_tree.find("TRANSFORM");
    if (code == 0 || !transform)
        return description;
    // Works on a copy, which keeps this method const and the nodes behind m_parts intact. The
    // lookup is repeated because the node to remove must belong to the copy.
    wkt_object copy = m_tree;
    wkt_object* copied_transform = copy.find("TRANSFORM");
    if (const wkt_object* kve = copied_transform->find_child_with_name("AUTHORITY", "KVE"))
        copied_transform->remove_node(kve);
    return copy.write(false);
}

grid_model_parameters geoid_model_info::to_grid_model_parameters() const
{
    grid_model_parameters parameters;
    // Without a key the parameters are returned as constructed, even if the other fields are
    // filled.
    if (key == 0)
        return parameters;
    set_model_identity(parameters, key, name, code, method_code);
    // The method name must match exactly; any other name, including an empty one, gets variant 1.
    parameters.set_variant(method_name == "Geoid_Height_Model"        ? 11
                           : method_name == "Height_Correction_Model" ? 12
                                                                      : 1,
                           false);
    set_model_file(parameters, model_file, file_path, file_format, interpolation);
    set_model_units(parameters, file_unit, vertical_unit);
    if (has_data_mask)
        parameters.set_data_mask(data_mask, false);
    if (has_accuracy)
        parameters.set_accuracy(accuracy, false);
    const datum_ellipsoid spheroid = ellipsoid();
    // An undefined ellipsoid is not passed on; the CRS name is given in its place. A flattening of
    // 0, a sphere, is accepted.
    if (spheroid.semi_major_axis() > 0.0 && spheroid.flattening() >= 0.0)
        parameters.set_ellipsoid(spheroid, false);
    else if (!geographic_crs_name.empty())
        parameters.set_ellipsoid(geographic_crs_name, false);
    if (!geographic_crs_name.empty())
        parameters.set_source_crs_name(geographic_crs_name, false);
    if (!vertical_crs_name.empty())
        parameters.set_target_crs_name(vertical_crs_name, false);
    set_model_area(parameters, area_name);
    return parameters;
}

void set_model_identity(grid_model_parameters& parameters, model_key key, const std::string& name,
                        std::int32_t code, std::int32_t method_code)
{
    parameters.set_code(model_key_code(key), false);
    parameters.set_name(name);
    // Code 0 means none was found, so no EPSG authority is made from it.
    if (code != 0)
        parameters.set_authority(authority("EPSG", code));
    if (method_code != 0)
        parameters.set_method_authority(authority("EPSG", method_code));
}

void set_model_file(grid_model_parameters& parameters, const std::string& file_name,
                    const std::string& description_path, const std::string& format,
                    const std::string& interpolation)
{
    parameters.set_file_name(file_name, false);
    // The grid file is expected beside its description: "grids/us/a.wkt" gives the folder
    // "grids/us", and a bare file name gives an empty one.
    parameters.set_folder(std::filesystem::path(description_path).parent_path().string(), false);
    parameters.set_file_format_text(format, false);
    parameters.set_shift_kind(interpolation, false);
    parameters.set_interpolation(interpolation, false);
}

void set_model_units(grid_model_parameters& parameters, const unit_of_measure& file_unit,
                     const unit_of_measure& vertical_unit)
{
    // The factor alone cannot show that a unit was read, since reset() already sets 1.0; hence the
    // test for a name as well.
    if (file_unit.factor() > unit_factor_epsilon && !file_unit.name_ref().empty())
        parameters.set_file_unit(file_unit, false);
    if (vertical_unit.factor() > unit_factor_epsilon && !vertical_unit.name_ref().empty())
        parameters.set_model_vertical_unit(vertical_unit);
}

void set_model_area(grid_model_parameters& parameters, const std::string& area_name)
{
    if (area_name.empty())
        return;
    // Only the area's name is known, so its bounds are the whole globe in radians: longitude -pi
    // to pi, latitude -pi/2 to pi/2.
    parameters.set_area(area_of_use<double>(area_name, -pi, pi, -pi / 2.0, pi / 2.0));
    parameters.check_area();
}

} // namespace Kve::geo2

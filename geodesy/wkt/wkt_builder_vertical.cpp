// Heights in the WKT reader: VERT_CS, the vertical TRANSFORM that hangs a
// vertical datum on a horizontal CRS, and its model steps (fixed offsets,
// geoid height grids and height correction models).

#include "core/StringUtilities.h"
#include "geodesy/definitions/geoid.h"
#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/settings.h"
#include "geodesy/operations/vertical_model.h"
#include "geodesy/shifts/geoid_grid.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_keywords.h"

namespace Kve::geo2::wkt
{

namespace
{

// read_geoid_model reports one of these two kinds and read_geoid_step passes it on to
// add_geoid_model. 11 is the default; 12 needs the exact node name Height_Correction_Model.
constexpr std::int32_t geoid_height_kind = 11;
constexpr std::int32_t height_correction_kind = 12;
/// The identifier of the local geoid height model (a "pro" or TIN file).
constexpr std::int32_t local_geoid_model_id = 900;

/// The last UNIT child read over `unit`.
void read_last_unit(const wkt_object& node, unit_of_measure& unit)
{
    // Without a UNIT child the unit keeps the value the caller gave it, so callers must preset a
    // usable default such as the metre.
    for (const wkt_object& child : node.children())
        if (is_kind(child, keywords::UNIT))
            read_unit_node(child, unit_type_length, unit);
}

} // namespace

// Names are compared exactly, including case. The result -1 means unknown, while 0 is a valid id
// (kve_id), so callers must test for id >= 0 and not for a non-zero value.
std::int32_t wkt_builder::model_parameter_id(const std::string& name)
{
    struct entry
    {
        const char* name;
        std::int32_t id;
    };
    // Names that share an id are aliases: if a node holds both, the one read later wins in
    // read_geoid_model. Ids 1, 7 and 22 get special handling there, and the others are used
    // directly as text codes of the grid parameters.
    static const entry table[] = {
        {"geoid_model_name", 1},
        {"shift_model_name", 1},
        {"geoid_model_file", 14},
        {"shift_model_file", 14},
        {"file_format", 15},
        {"file_type", 17},
        {"file_unit", 22},
        {"interpolation_method", 18},
        {"data_mask", 20},
        {"transformation_accuracy", 26},
        {"kve_id", 0},
        {"model_datum_name", 7},
        {"ellipsoid", 7},
    };
    for (const entry& e : table)
        if (name == e.name)
            return e.id;
    return -1;
}

bool wkt_builder::is_vertical_offset_model_name(const std::string& name)
{
    return loose_equal(name, "Fixed_Height_Offset") || loose_equal(name, "Vertical_Offset");
}

bool wkt_builder::is_geoid_model_name(const std::string& name)
{
    return loose_equal(name, "Geoid_Height_Model") || loose_equal(name, "Height_Correction_Model");
}

// The datum is filled while the children are read, so a false result can leave it partly changed,
// for example with its name set but no datum identity. Children other than VERT_DATUM and UNIT are
// passed over, and a repeated one overwrites what the earlier one set.
bool wkt_builder::read_vertical_cs(const wkt_object& given, vertical_datum& datum)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::VERT_CS))
        return fail("Not of type vertical_cs");
    if (node.attribute_count() == 0)
        return fail("Not enough parameters in vertical_cs parameter list. ");
    datum.set_name(node.name_ref());
    for (const wkt_object& child : node.children())
    {
        if (is_kind(child, keywords::VERT_DATUM))
        {
            if (child.attribute_count() == 0)
                return fail("Not enough parameters in vertical datum parameter list. ");
            datum.datum_identity().set_name(child.name_ref());
            read_datum_authority_into(child, datum);
        }
        else if (is_kind(child, keywords::UNIT))
        {
            unit_of_measure unit(1.0, 0);
            read_unit_node(child, unit_type_length, unit);
            datum.set_unit(unit);
            datum.complete_unit();
        }
    }
    // The cast selects the authorized_item base, so this authority belongs to the vertical system
    // itself. The authority of the VERT_DATUM child was read separately above.
    read_authority_into(node, static_cast<authorized_item&>(datum));
    return true;
}

// Reads into a local datum first, so the manager's vertical datum is replaced only after the whole
// node has been read without failure.
bool wkt_builder::read_vertical_crs(const wkt_object& node, const std::string& datum_name,
                                    coordinate_manager& manager)
{
    vertical_datum datum;
    if (!read_vertical_cs(node, datum))
        return false;
    datum.set_reference_name(datum_name);
    manager.set_vertical_datum(datum);
    return true;
}

// Finds the horizontal datum that the vertical models hang on, trying a PROJCS first, then a
// GEOGCS, then the manager's first datum. On success name and index describe a datum in the
// manager; the search may add that datum, so it can change the manager even though it looks like a
// query.
bool wkt_builder::find_vertical_horizontal_datum(const wkt_object& node,
                                                 coordinate_manager& manager, std::string& name,
                                                 std::int32_t& index)
{
    static const char* const no_horizontal = "No geographic CRS found - Vertical to vertical "
                                             "transformations are not currently supported. ";
    if (const wkt_object* projected = node.find(keywords::PROJCS);
        projected != nullptr && projected != &node)
    {
        // With a projection and a datum already in the manager, the PROJCS is not read again.
        // Datum 0 is taken without comparing names.
        if (manager.get_map_projection() != nullptr && manager.datum_count() > 0)
        {
            name = manager.get_datum_name(0);
            index = 0;
            return true;
        }
        std::string datum_name;
        if (!read_projected_crs(*projected, datum_name, manager))
            return false;
        index = manager.find_datum_index(datum_name);
        if (index < 0)
            return fail(no_horizontal);
        name = manager.get_datum(index)->name();
        return true;
    }
    if (const wkt_object* geographic = node.find(keywords::GEOGCS); geographic != nullptr)
    {
        // A GEOGCS whose name the manager already knows serves as a plain reference, and its
        // children are not looked at. Only an unknown one must carry a full definition, because a
        // new datum is built from it below.
        index = manager.find_datum_index(geographic->name_ref());
        if (index >= 0)
        {
            name = manager.get_datum(index)->name();
            return true;
        }
        geodetic_datum datum;
        unit_of_measure unit(1.0, 0);
        std::unique_ptr<transformation> ignored;
        if (geographic->children().empty() ||
            !read_geographic_datum(*geographic, datum, unit, ignored))
            return fail("Vertical transformation referred to a non-existent horizontal CRS. ");
        // The index can only be looked up after the datum has been added, since it is the position
        // in the manager's own list.
        manager.add_datum(datum);
        index = manager.find_datum_index(datum.name());
        if (index < 0)
            return fail(no_horizontal);
        name = datum.name();
        return true;
    }
    // The fallback needs exactly one VERT_CS. Two of them would describe a step from one height
    // system to another, which has no horizontal datum to attach to and is refused.
    if (node.count(keywords::VERT_CS) != 1 || manager.datum_count() == 0)
        return fail(no_horizontal);
    name = manager.get_datum_name(0);
    index = 0;
    return true;
}

// The horizontal datum is settled before the loop because every model step is stored with its name
// and index. Steps are added to the datum as they are read, so a later failure does not take back
// the earlier ones.
bool wkt_builder::read_vertical_transformation(const wkt_object& given, vertical_datum& datum,
                                               coordinate_manager& manager)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::TRANSFORM))
        return fail("Vertical transformation not of type transform. ");
    if (node.children().empty())
        return fail("No elements in vertical transformation. ");
    std::string name;
    std::int32_t index = -1;
    if (!find_vertical_horizontal_datum(node, manager, name, index))
        return false;

    authority list_authority;
    bool has_authority = false;
    for (const wkt_object& child : node.children())
    {
        if (is_kind(child, keywords::PARAM_MT))
        {
            if (!read_vertical_model(child, name, index, datum, manager))
                return false;
        }
        else if (is_kind(child, keywords::CONCAT_MT))
        {
            if (child.children().empty())
                return fail("No models in concat_mt list of vertical transformation. ");
            bool all = true;
            // The call stands before "&& all" so that each step is read even after one has failed.
            // With a failing first step and a good second one, the second is still added and the
            // result is true && false, which is false.
            for (const wkt_object& step : child.children())
                all = read_vertical_model(step, name, index, datum, manager) && all;
            if (!all)
                return false;
        }
        else if (is_kind(child, keywords::VERT_CS))
        {
            if (!read_vertical_cs(child, datum))
                return false;
        }
        else if (is_kind(child, keywords::AUTHORITY))
        {
            authority value;
            // Only an authority with a non-negative code and a non-empty name counts; if several
            // qualify, the last one is kept.
            if (read_wkt_authority(child, value) && value.code() >= 0 && !value.name_ref().empty())
            {
                list_authority = value;
                has_authority = true;
            }
        }
    }
    // The model list's identity: the vertical transformation's name and authority.
    if (has_authority)
        datum.first_reference.set_authority(list_authority);
    if (node.attribute_count() > 0)
        datum.first_reference.set_name(node.name_ref());
    return true;
}

// Handles one step, whether it stands directly under the TRANSFORM or in a CONCAT_MT list. A fixed
// offset is recognised by its name, and any other name goes to read_geoid_step, because a height
// grid may carry a name of its own.
bool wkt_builder::read_vertical_model(const wkt_object& given, const std::string& datum_name,
                                      std::int32_t datum_index, vertical_datum& datum,
                                      coordinate_manager& manager)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::PARAM_MT))
        return fail("Vertical model not of type param_mt.");
    if (node.attribute_count() == 0)
        return fail("Vertical model does not have enough parameters.");
    const wkt_parameter_list parameters = parameter_list_of(node);
    vertical_model* added = nullptr;
    if (is_vertical_offset_model_name(node.name_ref()))
    {
        const auto offset = find_wkt_parameter(parameters, "vertical_offset");
        if (offset == parameters.end())
            return false;
        // The offset is taken in metres unless the step has a UNIT child.
        unit_of_measure unit = unit_of_measure::meter();
        read_last_unit(node, unit);
        added = datum.add_fixed_vertical_offset(Kve::string_to_double(offset->value, 0.0), unit,
                                                datum_name, datum_index);
    }
    else
        return read_geoid_step(node, datum_name, datum_index, datum, manager);
    return added != nullptr;
}

bool wkt_builder::read_geoid_step(const wkt_object& node, const std::string& datum_name,
                                  std::int32_t datum_index, vertical_datum& datum,
                                  coordinate_manager& manager)
{
    std::unique_ptr<geoid> model;
    std::int32_t kind = 0;
    std::string model_datum;
    if (!read_geoid_model(node, model, kind, model_datum))
        return false;
    // A datum name given by the model itself takes precedence over the one found for the
    // transformation.
    const std::string horizontal = model_datum.empty() ? datum_name : model_datum;
    std::int32_t index = manager.find_datum_index(horizontal);
    // The fallback replaces the index but not the name. If the model names "Local Geoid Height
    // Model", the manager has no such datum and datum_index is 0, the step is stored under that
    // name with index 0.
    if (index < 0 && datum_index != -1)
        index = datum_index;
    // The ellipsoid must be set before the model is handed to add_geoid_model. If no datum was
    // found, the model keeps the ellipsoid it was built with.
    if (const geodetic_datum* found = index >= 0 ? manager.get_datum(index) : nullptr)
        model->set_ellipsoid(found->ellipsoid(), true);
    vertical_model* added = datum.add_geoid_model(*model, horizontal, index, kind);
    if (added == nullptr)
        return false;
    const wkt_parameter_list parameters = parameter_list_of(node);
    // Code 26 is the id that model_parameter_id gives this name. The accuracy is thus set on the
    // grid parameters by read_geoid_model and here on the added step.
    if (const auto accuracy = find_wkt_parameter(parameters, "transformation_accuracy");
        accuracy != parameters.end())
        added->set_text(26, accuracy->value, true);
    authority value;
    if (const wkt_object* found = node.find_child(keywords::AUTHORITY);
        found && read_wkt_authority(*found, value))
        added->set_authority(value);
    return true;
}

// Clears the outputs first, so a failed read leaves model null. The parameters are gathered in one
// block, from which make_geoid_grid then builds the grid object.
bool wkt_builder::read_geoid_model(const wkt_object& given, std::unique_ptr<geoid>& model,
                                   std::int32_t& kind, std::string& model_datum_name)
{
    model.reset();
    kind = geoid_height_kind;
    model_datum_name.clear();
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::PARAM_MT) || node.name_ref().empty())
        return fail("Geoid not of PARAM_MT type. ");
    // Stays true for the two standard node names, or becomes true again through a model name
    // parameter (id 1). It decides below whether the datum name and coordinate unit must be
    // derived from the interpolation method and the file.
    bool named = true;
    if (node.name_ref() == "Height_Correction_Model")
        kind = height_correction_kind;
    else if (node.name_ref() != "Geoid_Height_Model")
        named = false;

    grid_model_parameters block;
    unit_of_measure coordinate_unit = unit_of_measure::meter();
    std::string model_name = node.name_ref();
    std::string interpolation;
    std::string file;
    for (const wkt_parameter& p : parameter_list_of(node))
    {
        const std::int32_t id = model_parameter_id(p.name);
        if (id == 1)
        {
            model_name = p.value;
            named = true;
        }
        else if (id == 22)
            block.set_file_unit(p.unit, false);
        else if (id == 7)
            model_datum_name = p.value;
        else if (id >= 0)
        {
            // Reached by ids 0, 14, 15, 17, 18, 20 and 26; unknown names (-1) are dropped. The
            // method and the file are also kept aside because the steps after the loop need them.
            block.set_text(id, p.value, false);
            if (id == 18)
                interpolation = p.value;
            else if (id == 14)
                file = p.value;
        }
    }
    block.set_name(named ? model_name : node.name_ref());
    if (!named)
    {
        // For an unnamed model, "tin" gives the fixed datum name, code 900 and coordinates in
        // metres. Another method with the file "g.bin" gives the datum name "g.bin" and
        // coordinates in degrees. Either way a datum name read from the parameters is replaced; if
        // it ends up empty, read_geoid_step uses the transformation's datum.
        if (interpolation == "pro" || interpolation == "tin")
        {
            model_datum_name = "Local Geoid Height Model";
            block.set_code(local_geoid_model_id, false);
        }
        else
        {
            model_datum_name = file;
            coordinate_unit = unit_of_measure::degree();
        }
    }
    unit_of_measure height_unit = unit_of_measure::meter();
    read_last_unit(node, height_unit);
    block.set_horizontal_unit(coordinate_unit);
    block.set_vertical_unit(height_unit);
    // Must follow both unit setters, since it works on the units the block holds by then.
    block.complete_units();

    if (!file.empty())
    {
        const std::string found = settings::find_file(file, directory_kinds::geoid);
        // If the search finds nothing, the block is left with the file text from the parameter,
        // and make_geoid_grid decides whether a grid can be built.
        if (!found.empty())
            block.set_file_name(found, false);
    }
    model.reset(make_geoid_grid(block));
    if (!model)
        return fail(
            "Could not construct geoid object - file type or interpolation method not supported. ");
    return true;
}

} // namespace Kve::geo2::wkt

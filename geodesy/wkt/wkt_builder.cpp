// The WKT reader's entry points and its CRS nodes: the top-level visit of a
// tree, geographic, projected, compound and local survey CRSs.

#include "geodesy/wkt/wkt_builder.h"

#include "core/StringUtilities.h"
#include "geodesy/definitions/engineering_datum.h"
#include "geodesy/definitions/transformation.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/wkt/wkt_keywords.h"

#include <cctype>

namespace Kve::geo2::wkt
{

namespace
{

/// A single node given as text: the root when it is a node, else its first child.
const wkt_object& single_node(const wkt_object& root)
{
    // Parsing a text gives a root without keyword or attributes that holds the node as a child.
    // The result refers into root, so the caller must keep root alive while using it. An empty
    // root is returned as it is.
    if (!root.keyword().empty() || root.attribute_count() > 0 || root.children().empty())
        return root;
    return root.children().front();
}

// The parameter is unsigned because std::isspace and std::ispunct are undefined for negative char
// values, which bytes above 127 can be.
bool is_punctuation_or_space(unsigned char c)
{
    return std::isspace(c) || std::ispunct(c);
}

// Example: "Transverse_Mercator" and "transverse mercator" both become "transversemercator".
std::string loose_form(std::string_view text)
{
    std::string out;
    for (unsigned char c : text)
        if (!is_punctuation_or_space(c))
            out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

} // namespace

// Lets the CRS readers accept either a parsed root or the node itself. The reference returned
// belongs to the given tree.
const wkt_object& unwrap(const wkt_object& node)
{
    if (node.keyword().empty() && node.attribute_count() == 0 && !node.children().empty())
        return node.children().front();
    return node;
}

bool is_kind(const wkt_object& node, const std::string& keyword)
{
    return node.keyword_found_in(keyword);
}

bool read_unit_node(const wkt_object& node, std::int32_t type, unit_of_measure& unit)
{
    // Reading goes into a local unit, so the caller's unit is unchanged when the node cannot be
    // read.
    unit_of_measure read(1.0, type);
    if (!unit_from_wkt(node, read))
        return false;
    // An authority written in the text wins. Without one, a matching predefined unit replaces the
    // one read, provided it has a complete authority itself; otherwise the unit stays as read.
    if (!read.authority_ref().is_complete())
    {
        unit_of_measure known = find_predefined_unit(read, type);
        if (known.authority_ref().is_complete())
            read = std::move(known);
    }
    unit = std::move(read);
    return true;
}

wkt_parameter_list parameter_list_of(const wkt_object& node)
{
    // The list holds pointers to the node's own children, not copies, so the node must not change
    // while they are in use.
    std::vector<const const_wkt_object_interface*> children;
    children.reserve(node.children().size());
    for (const wkt_object& child : node.children())
        children.push_back(&child);
    return read_wkt_parameters(children);
}

std::string lower_text(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool loose_equal(std::string_view a, std::string_view b)
{
    // Texts made up of nothing but spaces and punctuation reduce to an empty form and so equal
    // each other.
    return loose_form(a) == loose_form(b);
}

bool begins_with(std::string_view text, std::string_view keyword)
{
    // Leading blanks are skipped, but case counts, and a longer word that starts with the keyword
    // matches too.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return text.substr(i).starts_with(keyword);
}

bool contains_text(std::string_view text, std::string_view word)
{
    return lower_text(text).find(lower_text(word)) != std::string::npos;
}

// Appends instead of replacing, so nested failures read from the inside out: "Projection could not
// be created. Creation of Projected Survey CRS failed. " Returning false lets callers fail in a
// single return statement.
bool wkt_builder::fail(std::string_view text)
{
    message += text;
    return false;
}

// A negative start counts as 0. To find the next match, pass the last index plus one; -1 means
// there is none.
std::int32_t wkt_builder::find_child_index(const std::vector<wkt_object>& children,
                                           const std::string& keyword, std::int32_t start)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < children.size(); ++i)
        if (is_kind(children[i], keyword))
            return static_cast<std::int32_t>(i);
    return -1;
}

// ---- Entry points ------------------------------------------------------------------

bool wkt_builder::read_string(std::string_view text, coordinate_manager& manager,
                              bool build_operations)
{
    return read(wkt_object(text), manager, build_operations);
}

bool wkt_builder::read(const wkt_object& tree, coordinate_manager& manager, bool build_operations)
{
    // Resets what an earlier read left behind, so a builder can be used again. The string entry
    // points for single nodes further down do not do this, and their messages add to those already
    // there.
    message.clear();
    ellipsoid_unit_implied = true;
    if (tree.children().empty())
        return fail("WKT object is empty.");
    // The tree must be the root without keyword that parsing gives; a CRS node passed directly is
    // refused.
    if (!tree.keyword().empty())
        return fail("Incorrect root WKT object submitted");
    // The result is not looked at: metadata that is absent or unreadable does not fail the read.
    if (!skip_metadata)
        read_metadata(tree, metadata);

    // Shared by all top-level nodes: a CRS stores the name of its datum here, and a later node can
    // refer to it.
    std::string datum_name;
    vertical_datum vertical;
    bool vertical_read = false;
    bool result = true;
    // A failed child does not end the loop, so the message gathers every failure and the manager
    // receives whatever else can be read.
    for (const wkt_object& child : tree.children())
        if (!read_top_level(child, datum_name, vertical, vertical_read, manager))
            result = false;

    // Waits until all children are read, because a vertical TRANSFORM may come before the CRS
    // whose datum it refers to. The vertical datum is tied to the first datum, index 0.
    if (result && manager.datum_count() > 0)
    {
        const std::string first = manager.get_datum(0)->name();
        manager.select_datum(first);
        if (vertical_read)
        {
            vertical.set_reference_name(first);
            vertical.set_reference_index(0);
            manager.set_vertical_datum(vertical);
        }
        // Projected and compound CRSs have set a name by now. read_geographic_crs sets none, so
        // the datum's name stands in for it.
        if (manager.name_ref().empty())
            manager.set_name(first);
        manager.set_name(component::survey_datum, first);
    }
    // This and prepare() also run when a child failed, so callers must go by the returned result
    // and not by the state of the manager.
    if (build_operations)
        manager.build_operations();
    manager.prepare();
    return result;
}

bool wkt_builder::read_top_level(const wkt_object& child, std::string& datum_name,
                                 vertical_datum& vertical, bool& vertical_read,
                                 coordinate_manager& manager)
{
    // In each of these branches fail() runs only when the reader returned false, and adds the
    // outer message after the reader's own.
    if (is_kind(child, keywords::FITTED_CS))
        return read_local_crs(child, datum_name, manager) ||
               fail("Creation of Local Survey CRS failed. ");
    if (is_kind(child, keywords::COMPD_CS))
        return read_compound_crs(child, datum_name, manager) ||
               fail("Creation of Compound Survey CRS failed. ");
    if (is_kind(child, keywords::PROJCS))
        return read_projected_crs(child, datum_name, manager) ||
               fail("Creation of Projected Survey CRS failed. ");
    if (is_kind(child, keywords::GEOGCS))
    {
        // The unit is dropped after the call; read_geographic_crs has already given the manager
        // its completed form.
        unit_of_measure unit(1.0, 0);
        return read_geographic_crs(child, datum_name, unit, manager) ||
               fail("Creation of Geographic Survey CRS failed. ");
    }
    // Top-level nodes of other kinds are passed over without failing the read.
    if (!is_kind(child, keywords::TRANSFORM))
        return true;

    // A TRANSFORM takes one of three forms, tested in this order: one with a VERT_CS child is a
    // vertical transformation, one whose first child is named as engineering is a local grid, and
    // the rest are transformation definitions.
    if (find_child_index(child.children(), keywords::VERT_CS) >= 0)
    {
        if (!read_vertical_transformation(child, vertical, manager))
            return false;
        // The datum is not handed to the manager here; read() does that once the first horizontal
        // datum is known.
        vertical_read = true;
        return true;
    }
    if (!child.children().empty() && child.children().front().name_ref() == keywords::engineering)
    {
        engineering_grid grid;
        if (!read_engineering_grid(child.children().front(), grid))
            return false;
        manager.set_local_grid(&grid, true);
        return true;
    }
    transformation_definition definition;
    if (!read_transformation_definition(child, definition, &manager))
        return false;
    manager.add_transformation_definition(definition);
    return true;
}

bool wkt_builder::read_compound_crs_string(std::string_view text, std::string& datum_name,
                                           coordinate_manager& manager)
{
    // The parsed root needs a name of its own: single_node returns a reference into it, which has
    // to stay valid during the read. The same holds for the other string entry points.
    const wkt_object root(text);
    return read_compound_crs(single_node(root), datum_name, manager);
}

bool wkt_builder::read_projected_crs_string(std::string_view text, std::string& datum_name,
                                            coordinate_manager& manager)
{
    const wkt_object root(text);
    return read_projected_crs(single_node(root), datum_name, manager);
}

bool wkt_builder::read_geographic_crs_string(std::string_view text, std::string& datum_name,
                                             unit_of_measure& angular_unit,
                                             coordinate_manager& manager)
{
    const wkt_object root(text);
    return read_geographic_crs(single_node(root), datum_name, angular_unit, manager);
}

bool wkt_builder::read_vertical_crs_string(std::string_view text, const std::string& datum_name,
                                           coordinate_manager& manager)
{
    // datum_name is an input here, unlike in the geographic, projected and compound forms, which
    // may store a new name in it.
    const wkt_object root(text);
    return read_vertical_crs(single_node(root), datum_name, manager);
}

bool wkt_builder::read_vertical_transformation_string(std::string_view text, vertical_datum& datum,
                                                      coordinate_manager& manager)
{
    const wkt_object root(text);
    return read_vertical_transformation(single_node(root), datum, manager);
}

bool wkt_builder::read_metadata_string(std::string_view text, crs_metadata& record)
{
    const wkt_object root(text);
    return read_metadata(single_node(root), record);
}

// ---- CRS nodes -----------------------------------------------------------------------

bool wkt_builder::read_geographic_crs(const wkt_object& given, std::string& datum_name,
                                      unit_of_measure& angular_unit, coordinate_manager& manager)
{
    const wkt_object& node = unwrap(given);
    geodetic_datum datum;
    std::unique_ptr<transformation> to_wgs84;
    if (!read_geographic_datum(node, datum, angular_unit, to_wgs84))
        return fail("Could not construct Geographic CRS");
    // The datum has to be in the manager before add_towgs84 runs, since that looks it up by name.
    // datum_name tells the caller which datum was added.
    manager.add_datum(datum);
    datum_name = datum.name();
    // The manager gets the completed unit, while angular_unit goes back to the caller as read;
    // read_projected_crs passes it on to the projection.
    const unit_of_measure angle = complete_unit_of_measure(angular_unit, unit_type_angle);
    manager.set_angular_unit(angle);
    if (to_wgs84)
        add_towgs84(datum, *to_wgs84, manager);
    return true;
}

void wkt_builder::add_towgs84(const geodetic_datum& datum, transformation& to_wgs84,
                              coordinate_manager& manager)
{
    // Three cases: no WGS 84 in the manager yet, so one is added; another datum is WGS 84, so it
    // becomes the target; or the datum just read is itself taken for WGS 84, which the next test
    // settles.
    std::int32_t wgs84 = manager.wgs84_datum_index(true);
    if (wgs84 >= 0 && wgs84 == manager.find_datum_index(datum.name()))
    {
        // The datum read is taken for WGS 84 by its names and ellipsoid (a
        // DATUM named "... using towgs84=..." holds "WGS" and "84"). With a
        // zero TOWGS84 it is WGS 84; with a shift, or on another ellipsoid, a
        // transformation to itself would lose it: it goes to a WGS 84 of its own.
        if (datum.ellipsoid() == datum_ellipsoid::construct_wgs84() && !is_datum_shift(&to_wgs84))
            return;
        // A negative index sends the code into the branch below, which adds a separate WGS 84 as
        // the target.
        wgs84 = -1;
    }
    std::string target;
    if (wgs84 < 0)
    {
        geodetic_datum added(datum_ellipsoid::construct_wgs84(), datum_meridian::greenwich());
        manager.add_datum(added);
        target = added.name();
        // Records the added datum as the manager's WGS 84, in place of the one its names and
        // ellipsoid pointed to, if there was one.
        manager.set_wgs84_datum(target);
    }
    else
        target = manager.wgs84_datum_name();
    manager.add_transformation(datum.name(), target, &to_wgs84, true);
}

bool wkt_builder::read_projected_crs(const wkt_object& given, std::string& datum_name,
                                     coordinate_manager& manager)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::PROJCS))
        return fail("Not of type proj_cs. ");
    unit_of_measure angular_unit(1.0, 0);
    // The GEOGCS is searched for and read first, wherever it stands among the children, because
    // the projection needs its ellipsoid and angular unit. Without a GEOGCS, datum_name must name
    // a datum the manager already holds, or the lookup below fails.
    const std::int32_t geographic = find_child_index(node.children(), keywords::GEOGCS);
    if (geographic >= 0 &&
        !read_geographic_crs(node.children()[static_cast<std::size_t>(geographic)], datum_name,
                             angular_unit, manager))
        return fail("Geographic CRS failure inside a Projected CRS. ");
    const geodetic_datum* datum = manager.find_datum(datum_name);
    if (datum == nullptr)
        return fail("Not of type proj_cs. ");

    map_projection* made = read_projection(datum->ellipsoid(), angular_unit, node.children());
    if (made == nullptr)
        return fail("Projection could not be created. ");
    manager.set_map_projection(made, false);
    // made is still used after being handed to the manager, so set_map_projection must leave the
    // object alive.
    manager.set_linear_unit(complete_unit_of_measure(made->linear_unit(), unit_type_length));

    // There are three outcomes: a grid that reads is set, no grid is fine, and a grid that is
    // present but unreadable adds a message while the CRS still succeeds.
    shift_grid grid;
    bool present = false;
    if (read_correction_grid(node.children(), grid, present))
        manager.set_projection_grid(&grid, true);
    else if (present)
        message += "Correction grid shift was present, but could not be created.";

    // Inside a compound CRS the first of these names is replaced later by the compound's own; the
    // projection keeps the PROJCS name.
    manager.set_name(node.name_ref());
    manager.set_name(component::projection, node.name_ref());
    // Writes into the manager's projection, so it must come after set_map_projection.
    read_authority_into(node, manager.get_projection());
    return true;
}

bool wkt_builder::read_compound_crs(const wkt_object& given, std::string& datum_name,
                                    coordinate_manager& manager)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::COMPD_CS))
        return fail("Not of type compound");
    bool result = true;
    unit_of_measure angular_unit(1.0, 0);
    // Children are read in the order of the text. A VERT_CS is given the datum name left by the
    // CRS before it, or the caller's name when it comes first.
    for (const wkt_object& child : node.children())
    {
        if (is_kind(child, keywords::PROJCS))
        {
            // fail() returns false, so result can go from true to false but not back, and the
            // remaining children are still read.
            if (!read_projected_crs(child, datum_name, manager))
                result = fail("Projected CRS failure inside a Compound CRS. ");
        }
        else if (is_kind(child, keywords::GEOGCS))
        {
            if (!read_geographic_crs(child, datum_name, angular_unit, manager))
                result = fail("Geographic CRS failure inside a Compound CRS. ");
        }
        else if (is_kind(child, keywords::VERT_CS))
        {
            if (!read_vertical_crs(child, datum_name, manager))
                result = fail("Vertical CRS failure inside a Compound CRS. ");
        }
    }
    // Comes after the children because read_projected_crs sets the manager's name too, and the
    // compound's name has to prevail.
    manager.set_name(node.name_ref());
    manager.set_name(component::manager, node.name_ref());
    authority value;
    // An absent or unreadable AUTHORITY leaves the manager's authority alone and does not count as
    // a failure.
    if (const wkt_object* found = node.find_child(keywords::AUTHORITY);
        found && read_wkt_authority(*found, value))
        manager.set_authority(component::manager, value);
    return result;
}

bool wkt_builder::read_local_crs(const wkt_object& given, std::string& datum_name,
                                 coordinate_manager& manager)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::FITTED_CS))
        return false;
    engineering_grid grid;
    grid.local_grid_item::set_name(node.name_ref());
    bool result = true;
    unit_of_measure angular_unit(1.0, 0);
    // The grid and datum nodes are just remembered during the loop, so they may stand before or
    // after the base CRS. If there are several, the last one counts.
    const wkt_object* grid_node = nullptr;
    const wkt_object* datum_node = nullptr;
    for (const wkt_object& child : node.children())
    {
        // The read stands left of && so that it runs even after an earlier failure; the other way
        // round, later children would be skipped.
        if (is_kind(child, keywords::PROJCS))
            result = read_projected_crs(child, datum_name, manager) && result;
        else if (is_kind(child, keywords::COMPD_CS))
            result = read_compound_crs(child, datum_name, manager) && result;
        else if (is_kind(child, keywords::GEOGCS))
            result = read_geographic_crs(child, datum_name, angular_unit, manager) && result;
        else if (is_kind(child, keywords::VERT_CS))
            result = read_vertical_crs(child, datum_name, manager) && result;
        else if (is_kind(child, keywords::PARAM_MT))
        {
            // A PARAM_MT with another name is ignored.
            if (child.name_ref() == keywords::engineering)
                grid_node = &child;
        }
        else if (is_kind(child, keywords::DATUM))
            datum_node = &child;
    }
    // Without an engineering grid the outcome is that of the base CRS alone, and no engineering
    // datum is set. After a failed base CRS the grid is not read.
    if (grid_node == nullptr || !result)
        return result;
    if (!read_engineering_grid(*grid_node, grid))
        return false;
    // The datum takes the name of the FITTED_CS; a DATUM child, if there is one, supplies the name
    // and authority of its identity.
    engineering_datum datum(node.name_ref(), &grid);
    if (datum_node != nullptr)
    {
        datum.datum_identity().set_name(datum_node->name_ref());
        read_datum_authority_into(*datum_node, datum);
    }
    manager.set_engineering_datum(datum);
    return true;
}

} // namespace Kve::geo2::wkt

// The questions asked of a description and the edits of its tree after set-up.

#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"

#include <array>
#include <stdexcept>

namespace Kve::geo2::wkt
{

namespace
{

constexpr double degrees_per_radian = 57.29577951308232;

/// A double from the whole text; std::invalid_argument or std::out_of_range otherwise.
double strict_number(const std::string& text)
{
    // std::stod stops at the first character it cannot use, so "12abc" would pass as 12. Comparing
    // the used length, 2, with the size, 5, rejects it. Empty text already throws inside stod.
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used != text.size())
        throw std::invalid_argument("not a number: " + text);
    return value;
}

/// The first node of the keyword in each tree, compared without names.
bool same_first(const wkt_object* a, const wkt_object* b)
{
    // Two trees that both lack the node agree on it; a node on one side only is a difference.
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    return a->equivalent(*b, false);
}

} // namespace

epsg_code crs_description::identified_code() const
{
    return m_identification ? m_identification->best_code() : 0;
}

std::string crs_description::name() const
{
    const wkt_object* first = first_node();
    return first ? first->name() : std::string();
}

const wkt_object* crs_description::first_node() const
{
    return m_tree ? m_tree->first_child() : nullptr;
}

const wkt_object* crs_description::find(std::string_view keyword) const
{
    return m_tree ? m_tree->find(keyword) : nullptr;
}

std::string crs_description::wkt_text() const
{
    return m_tree ? m_tree->write(false) : std::string();
}

// For a projected system this is still only the GEOGCS inside it, followed by the TRANSFORM nodes,
// separated by commas. The projection does not appear.
std::string crs_description::horizontal_wkt_text() const
{
    std::string text;
    if (const wkt_object* geogcs = first_geogcs())
        text = geogcs->write(false);
    const std::string transforms = transformation_wkt_text();
    if (!transforms.empty())
        text += "," + transforms;
    return text;
}

std::string crs_description::transformation_wkt_text() const
{
    std::string text;
    if (!m_tree)
        return text;
    for (const wkt_object& node : m_tree->children())
    {
        if (node.keyword() != "TRANSFORM")
            continue;
        if (!text.empty())
            text += ",";
        text += node.write(false);
    }
    return text;
}

bool crs_description::is_identified() const
{
    return m_tree && m_identification && m_identification->complete;
}

// Needs a complete identification first, so a system the dataset did not fully recognise is never
// taken for WGS 84 by its code alone.
bool crs_description::is_wgs84_equivalent() const
{
    return is_identified() && wgs84_equivalent(identified_code());
}

bool crs_description::is_polar() const
{
    const wkt_object* projection = find("PROJECTION");
    if (!projection)
        return false;
    const std::string text = projection->name();
    return text.find("polar") != std::string::npos || text.find("Polar") != std::string::npos;
}

// latitude_of_origin decides whenever it is present, even when it is 0 or positive;
// standard_parallel_1 is read only in its absence. A latitude_of_origin of -90 gives true. With
// neither parameter, or no PROJCS, the answer is false.
bool crs_description::is_southern() const
{
    const wkt_object* projcs = find("PROJCS");
    if (!projcs)
        return false;
    const wkt_object* parameter = projcs->find_child_with_name("PARAMETER", "latitude_of_origin");
    if (!parameter)
        parameter = projcs->find_child_with_name("PARAMETER", "standard_parallel_1");
    return parameter && parameter->attribute_as_double(1) < 0.0;
}

// The dataset is asked by code when the node has one, otherwise by name, and its radians are
// turned into degrees: 0.0407923 becomes about 2.33723 for Paris. If the dataset has no such
// meridian, the number in the node is returned as written. A system without PRIMEM counts from 0.
double crs_description::prime_meridian_degrees() const
{
    const wkt_object* geogcs = first_geogcs();
    const wkt_object* primem = geogcs ? geogcs->find("PRIMEM") : nullptr;
    if (!primem)
        return 0.0;
    const epsg_code code = epsg_authority_code(*primem);
    datum_meridian meridian;
    if (m_dataset->get_meridian(code, code == 0 ? primem->name() : std::string(), meridian))
        return meridian.longitude() * degrees_per_radian;
    return primem->attribute_as_double(1);
}

const wkt_object* crs_description::engineering_transform() const
{
    return m_tree ? m_tree->find_child_with_name("PARAM_MT", "engineering") : nullptr;
}

// A TRANSFORM after the first child takes precedence over a TOWGS84 inside it. With several
// TRANSFORMs the last one is returned and `single` turns false, so the caller can tell that a
// choice was made. The pointer leads into the tree and lasts only until the tree is edited.
const wkt_object* crs_description::transform_node(bool& single) const
{
    single = true;
    if (!m_tree)
        return nullptr;
    if (is_wgs84_equivalent())
        return nullptr;
    const wkt_object* candidate = nullptr;
    const wkt_object* result = nullptr;
    for (std::int32_t i = 0; i < m_tree->child_count(); ++i)
    {
        const wkt_object& node = *m_tree->get_child(i);
        if (i == 0)
            candidate = node.find("TOWGS84");
        else if (node.keyword() == "TRANSFORM")
        {
            if (result)
                single = false;
            result = &node;
        }
    }
    return result ? result : candidate;
}

// The number of the PEPSG authority, and 0 as soon as an EPSG authority stands beside it. set_wkt
// relies on the 0 to let the dataset's identification count.
epsg_code crs_description::product_code() const
{
    const wkt_object* first = first_node();
    if (!first)
        return 0;
    const wkt_object* epsg = first->find_child_with_name("AUTHORITY", "EPSG");
    const wkt_object* product = first->find_child_with_name("AUTHORITY", "PEPSG");
    if (!product || epsg)
        return 0;
    return product->attribute_as_int(1);
}

std::int32_t crs_description::model_file_count() const
{
    return m_coordinate_manager ? static_cast<std::int32_t>(m_coordinate_manager->files().size()) : 0;
}

bool crs_description::same_tree(const crs_description* other) const
{
    if (!other || !m_tree || !other->m_tree)
        return false;
    return m_tree->equivalent(*other->m_tree, false);
}

// Each side picks its own node by its projected flag, so a projected system is compared by its
// PROJCS, not just by the geographic system below it. Names are ignored: two differently named but
// otherwise equivalent systems are the same here.
bool crs_description::same_horizontal(const crs_description* other) const
{
    if (!other || !m_tree || !other->m_tree)
        return false;
    const auto horizontal = [](const crs_description& d) {
        return d.m_projected ? d.find("PROJCS") : d.find("GEOGCS");
    };
    return same_first(horizontal(*this), horizontal(*other));
}

bool crs_description::same_vertical(const crs_description* other) const
{
    if (!other || !m_tree || !other->m_tree)
        return false;
    return same_first(find("VERT_CS"), other->find("VERT_CS"));
}

bool crs_description::set_code(std::int32_t value)
{
    // Goes through the unsigned 32-bit type, so a packed code whose top bit is set keeps its bits:
    // -1 becomes 4294967295. The tree and the identification do not follow the new code.
    m_code = static_cast<epsg_code>(static_cast<std::uint32_t>(value));
    return true;
}

void crs_description::set_metadata(const wkt_object& node)
{
    // An empty node means no metadata, so that metadata() returns null instead of a node with
    // nothing in it.
    if (node.keyword().empty() && node.attributes().empty() && node.children().empty())
        m_metadata.reset();
    else
        m_metadata = std::make_unique<wkt_object>(node);
}

// Relabels the authority of the first node but leaves its number. From then on product_code
// returns that number, provided no EPSG authority remains on the node.
void crs_description::mark_product_authority()
{
    if (!m_tree || m_tree->child_count() == 0)
        return;
    if (wkt_object* authority = m_tree->get_child(0)->find_child("AUTHORITY"))
        authority->set_attribute(0, "PEPSG");
}

bool crs_description::rename(const std::string& new_name)
{
    if (!m_tree || new_name.empty())
        return false;
    // The table maps the present name to the new one, and rename_tree applies it to the tree. The
    // geodesy objects are not rebuilt here.
    const rename_table table{{name(), new_name}};
    epsg_dataset::rename_tree(m_tree.get(), table);
    return true;
}

// Replaces the seven TOWGS84 numbers by an explicit TRANSFORM from the system's GEOGCS to 4326.
// True also covers the cases with nothing to convert: no clause, or one with only zeros, which is
// just removed. Only the tree changes; the geodesy objects need a build to follow it.
bool crs_description::towgs84_to_transform()
{
    if (!m_tree || m_tree->child_count() == 0)
        return false;
    wkt_object* first = m_tree->get_child(0);
    const wkt_object* clause = first->find("TOWGS84");
    if (!clause)
        return true;
    static const std::array<const char*, 7> names{"dx", "dy", "dz", "ex", "ey", "ez", "ppm"};
    wkt_object method;
    method.set_keyword("PARAM_MT");
    method.add_attribute("position_vector");
    bool null_clause = true;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // Read before anything changes: a bad value leaves the tree as it was.
        const std::string text = clause->attribute_as_string(static_cast<std::int32_t>(i));
        if (strict_number(text) != 0.0)
            null_clause = false;
        wkt_object parameter;
        parameter.set_keyword("PARAMETER");
        parameter.add_attribute(names[i]);
        // The original text goes into the parameter, so the conversion neither rounds nor
        // reformats the number; the parsed value serves only for the checks.
        parameter.add_value(text);
        method.add_child(std::move(parameter));
    }
    if (null_clause)
    {
        first->remove_node(clause);
        return true;
    }
    wkt_object* geogcs = m_tree->find("GEOGCS");
    if (!geogcs)
        return true;
    // Done before the GEOGCS is copied into the TRANSFORM. Otherwise both the system and the copy
    // would still carry the old clause beside the new step.
    if (const wkt_object* own = geogcs->find("TOWGS84"))
        geogcs->remove_node(own);
    wkt_object transform;
    transform.set_keyword("TRANSFORM");
    transform.add_attribute(geogcs->name() + "_to_WGS84");
    transform.add_child(*geogcs);
    transform.add_child(parse_dataset_crs(4326, 0));
    transform.add_child(std::move(method));
    m_tree->add_child(std::move(transform));
    return true;
}

bool crs_description::set_transformation_text(std::string_view text)
{
    if (!m_tree)
        return false;
    // Everything after the first child goes, not just TRANSFORM nodes. Removing from the end keeps
    // index 0, the system itself, in place. The TOWGS84 clause follows, so that the new text is
    // not joined by an older shift.
    while (m_tree->child_count() > 1)
        m_tree->remove_child_at(m_tree->child_count() - 1);
    if (const wkt_object* towgs84 = m_tree->find("TOWGS84"))
        m_tree->remove_node(towgs84);
    if (text.empty())
    {
        m_has_transformation = false;
        return true;
    }
    m_tree->add_child(wkt_object(text));
    m_has_transformation = true;
    // Called with false, so a text that cannot be built leaves the last working managers in place
    // while the result reports the failure.
    return build(false);
}

} // namespace Kve::geo2::wkt

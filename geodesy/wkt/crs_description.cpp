/*
 * Turns a WKT text into a checked description in one pass: parse the text, tidy the tree, ask the
 * dataset for codes, derive units and flags from the result, then build the geodesy objects. The
 * steps of set_wkt depend on each other, because the unit queries read the identification and the
 * projected flag that earlier steps store. The tree is the working copy; edits to it reach the
 * geodesy objects through build, which reads the tree afresh. The dataset is held by plain pointer
 * and must outlive the description.
 */
#include "geodesy/wkt/crs_description.h"

#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/transform_manager.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/wkt_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace Kve::geo2::wkt
{

namespace
{

constexpr double degrees_per_radian = 57.29577951308232;
/// Factors this small are no factors: the unit keeps 1.0.
constexpr double smallest_factor = 1.5696105811844188e-11;

/// Removes a trailing METADATA top node from the list node into `metadata`.
void split_metadata(wkt_object& tree, wkt_object& metadata)
{
    if (!tree.is_document_root())
        return;
    const std::int32_t last = tree.child_count() - 1;
    if (tree.get_child(last)->keyword() != "METADATA")
        return;
    // Copied before the removal, since the child pointer must not be read once remove_child_at has
    // taken the node out of the tree.
    metadata = *tree.get_child(last);
    tree.remove_child_at(last);
}

bool is_empty_node(const wkt_object& node)
{
    return node.keyword().empty() && node.attributes().empty() && node.children().empty();
}

/// The node with a CRS keyword a TRANSFORM may link.
bool is_linked_system(const wkt_object& node)
{
    const std::string& k = node.keyword();
    return k == "GEOGCS" || k == "VERT_CS" || k == "PROJCS" || k == "COMPD_CS";
}

} // namespace

crs_description::crs_description(epsg_dataset& dataset) : m_dataset(&dataset) {}

crs_description::crs_description(epsg_dataset& dataset, std::string_view text) : m_dataset(&dataset)
{
    set_wkt(text);
}

crs_description::~crs_description() = default;

void crs_description::clear()
{
    reset();
    m_error_text.clear();
}

// Keeps the dataset pointer and the error text. m_coordinate_manager is a plain pointer obtained
// from m_transform_manager, so the two are dropped together; resetting one alone would leave a
// dangling pointer.
void crs_description::reset()
{
    m_identification.reset();
    m_tree.reset();
    m_metadata.reset();
    m_transform_manager.reset();
    m_code = 0;
    m_horizontal_code = 0;
    m_coordinate_manager = nullptr;
    m_horizontal_factor = 1.0;
    m_vertical_factor = 1.0;
    m_prime_meridian = 0.0;
    m_valid = m_engineering = m_compound = m_projected = m_vdatum_unit = m_has_transformation = false;
}

wkt_object crs_description::parse_dataset_crs(epsg_code code, int name_form) const
{
    std::string notes;
    return wkt_object(m_dataset->crs_to_wkt(code, 0, name_form, notes));
}

const wkt_object* crs_description::first_geogcs() const
{
    return m_tree ? m_tree->find("GEOGCS") : nullptr;
}

bool crs_description::set_epsg_code(epsg_code code)
{
    std::string notes;
    return set_wkt(m_dataset->crs_to_wkt(code, 0, 0, notes));
}

bool crs_description::set_wkt(std::string_view text)
{
    // Starts from the state of a new description, so nothing from an earlier text survives a parse
    // that fails further down. From here on the code, factors and flags are set where a step has a
    // value for them.
    clear();
    if (text.empty())
    {
        // The empty text stands for plain metric coordinates passed through.
        m_code = 1;
        m_identification = std::make_unique<crs_identification>();
        m_identification->geographic_crs = 1;
        m_identification->projected_crs = 1;
        m_identification->linear_unit = 9001;
        m_identification->vertical_unit = 9001;
        m_identification->horizontal_identified = true;
        m_identification->complete = true;
        m_tree = std::make_unique<wkt_object>();
        m_valid = true;
        m_projected = true;
        return true;
    }
    m_identification = std::make_unique<crs_identification>();
    wkt_object parsed(text);
    wkt_object metadata;
    split_metadata(parsed, metadata);
    if (is_empty_node(parsed))
    {
        m_tree = std::make_unique<wkt_object>();
        m_error_text = "The WKT string is not valid.";
        return false;
    }
    m_tree = std::make_unique<wkt_object>(std::move(parsed));
    if (!is_empty_node(metadata))
        m_metadata = std::make_unique<wkt_object>(std::move(metadata));

    epsg_code vertical_unit_code = 0;
    if (const wkt_object* vdatum = m_tree->find("VDATUM"))
    {
        // Read before the tree can be replaced below by dataset text, which would take the
        // caller's VDATUM with it. A code of 0 means that no unit was recognised.
        vertical_unit_code = m_dataset->node_unit_code(vdatum);
        m_vdatum_unit = vertical_unit_code != 0;
    }
    if (wkt_object* geogcs = m_tree->find("GEOGCS"); geogcs && geogcs->name().empty())
        geogcs->set_attribute(0, "Unknown Geographic");

    const std::string first_name = name();
    // These two names are placeholders for a system that was assumed, not given. The whole tree is
    // swapped for the dataset's text of 3395 or 4326 before identification, so the codes found
    // belong to the replacement.
    if (first_name == "PP_Assumed_UTM")
        *m_tree = parse_dataset_crs(3395, 1);
    else if (first_name == "PG_Assumed_Geographic")
        *m_tree = parse_dataset_crs(4326, 1);

    normalise_transforms();

    // The text is written out after the tidying, so the dataset sees the tree as it will be built.
    // A system whose first node has a PEPSG authority and no EPSG one counts as not identified
    // here, even when identify_crs succeeds.
    const bool identified =
        m_dataset->identify_crs(m_tree->write(false), *m_identification) && product_code() == 0;
    if (identified)
    {
        m_compound = m_identification->compound_crs != 0;
        m_projected = m_identification->projected_crs != 0;
        const epsg_code best = identified_code();
        // Plain 4326 takes the dataset's own text in place of the caller's. With a vertical unit
        // the caller's tree stays, as the swap would lose its VDATUM.
        if (best == 4326 && vertical_unit_code == 0)
            *m_tree = parse_dataset_crs(4326, 0);
        m_horizontal_code = best;
        // Packs two codes into one number: the system in the low 16 bits, the vertical unit above
        // them. For system 32632 and unit 9001 this is 32632 + 9001 * 65536 = 589922168; without a
        // vertical unit the code is just 32632. The sum is made in 64 bits so that it cannot
        // overflow before the cast.
        m_code = static_cast<epsg_code>(static_cast<std::uint64_t>(best) +
                                        static_cast<std::uint64_t>(vertical_unit_code) * 65536U);
    }
    else
    {
        // Without an identification m_code stays 0, and the flags come from the keywords found in
        // the first node.
        m_horizontal_code = product_code();
        if (const wkt_object* first = first_node())
        {
            m_compound = first->find("COMPD_CS") != nullptr;
            m_projected = first->find("PROJCS") != nullptr;
        }
    }

    m_prime_meridian = prime_meridian_degrees();
    // Must follow the branches above: horizontal_unit chooses between the PROJCS and GEOGCS units
    // by m_projected.
    m_horizontal_factor = horizontal_unit().factor();
    if (m_vdatum_unit && vertical_unit_code != 0)
    {
        unit_of_measure unit;
        // A VDATUM unit wins over the one vertical_unit would find. If the dataset cannot supply
        // it, heights take the horizontal factor.
        m_vertical_factor =
            m_dataset->find_unit(vertical_unit_code, unit) ? unit.factor() : m_horizontal_factor;
    }
    else
        m_vertical_factor = vertical_unit().factor();
    m_has_transformation = !transformation_wkt_text().empty();
    m_engineering = engineering_transform() != nullptr;
    // An engineering transform changes the coordinates, so the code of the system underneath must
    // not stand for the whole. m_horizontal_code still keeps it.
    if (m_engineering && identified_code() != 0)
        m_code = 0;
    m_valid = build(true);
    if (!m_valid)
        m_code = 0;
    return m_valid;
}

// Builds into a local manager and moves it into the member on success, so a failure midway cannot
// damage the objects in use. The error text is written only when the builder refuses the tree; an
// exception or an unprepared manager just returns false. m_valid is left to the caller.
bool crs_description::build(bool drop_on_failure)
{
    auto managers = std::make_unique<transform_manager>();
    bool ok = false;
    try
    {
        wkt_builder builder;
        ok = m_tree && builder.read_tree_into_transform_manager(*m_tree, *managers, true);
        if (!ok)
            m_error_text = "Initialization Error: " + builder.message;
        else
            ok = managers->all_prepared();
    }
    catch (const std::exception&)
    {
        ok = false;
    }
    if (ok)
    {
        m_transform_manager = std::move(managers);
        m_coordinate_manager = m_transform_manager->get_manager(0);
    }
    else if (drop_on_failure)
    {
        m_transform_manager.reset();
        m_coordinate_manager = nullptr;
    }
    return ok;
}

crs_description::crs_description(epsg_dataset& dataset, const crs_description& other)
    : m_dataset(&dataset)
{
    copy_from(other);
}

void crs_description::copy_from(const crs_description& other)
{
    // Without this test clear would wipe the source before it is read.
    if (&other == this)
        return;
    clear();
    m_code = other.m_code;
    m_horizontal_code = other.m_horizontal_code;
    m_valid = other.m_valid;
    if (other.m_identification)
        m_identification = std::make_unique<crs_identification>(*other.m_identification);
    if (other.m_tree)
        m_tree = std::make_unique<wkt_object>(*other.m_tree);
    if (other.m_metadata)
        m_metadata = std::make_unique<wkt_object>(*other.m_metadata);
    if (other.m_transform_manager)
    {
        try
        {
            // The copy has to hand out its own coordinate manager; copying the other's pointer
            // would tie this description to the other's lifetime. If copying throws, the
            // description stays usable as a tree but is marked invalid.
            m_transform_manager = std::make_unique<transform_manager>(*other.m_transform_manager);
            m_coordinate_manager = m_transform_manager->get_manager(0);
        }
        catch (const std::exception&)
        {
            m_transform_manager.reset();
            m_coordinate_manager = nullptr;
            m_valid = false;
        }
    }
    m_horizontal_factor = other.m_horizontal_factor;
    m_vertical_factor = other.m_vertical_factor;
    m_prime_meridian = other.m_prime_meridian;
    m_engineering = other.m_engineering;
    m_compound = other.m_compound;
    m_projected = other.m_projected;
    m_vdatum_unit = other.m_vdatum_unit;
    m_has_transformation = other.m_has_transformation;
}

bool crs_description::take_dataset_unit(epsg_code code, unit_of_measure& out) const
{
    unit_of_measure found;
    if (!m_dataset->find_unit(code, found))
        return false;
    // The unit type already in the result is kept when the dataset's unit has type 0, so a lookup
    // does not erase a known type.
    const std::int32_t type = out.type();
    out = found;
    if (found.type() == 0)
        out.set_type(type);
    return true;
}

// Tries three sources in turn: the given code, the code the dataset recognises in the node, then
// the node's own name and factor. An empty name is the sign that a source gave nothing, and the
// result has an empty name when all three fail.
unit_of_measure crs_description::resolve_unit(epsg_code code, const wkt_object* node) const
{
    unit_of_measure unit;
    if (code != 0)
        take_dataset_unit(code, unit);
    if (unit.name().empty() && node)
    {
        const epsg_code c = m_dataset->node_unit_code(node);
        if (c != 0)
            take_dataset_unit(c, unit);
        if (unit.name().empty())
        {
            const std::string unit_name = node->attribute_as_string(0);
            double factor = node->attribute_as_double(1);
            if (!unit_name.empty() && factor != 0.0)
            {
                // Reached for a nonzero factor only; a factor of 0 leaves the unit unnamed. A tiny
                // one such as 1e-12 becomes 1.0, because coordinates are later divided by the
                // factor.
                if (std::fabs(factor) <= smallest_factor)
                    factor = 1.0;
                unit = unit_of_measure(unit_name, "", 0, factor, authority());
            }
        }
    }
    if (unit.name() == "metre")
        unit.set_name("meter");
    return unit;
}

unit_of_measure crs_description::horizontal_unit() const
{
    if (!m_tree || !m_identification)
        return unit_of_measure();
    if (m_identification->linear_unit != 0)
        return resolve_unit(m_identification->linear_unit, nullptr);
    const wkt_object* node = nullptr;
    if (m_projected)
    {
        // Looks at direct children only: a PROJCS also encloses a GEOGCS with an angular UNIT of
        // its own, which a deep search could return instead of the linear one.
        if (const wkt_object* projcs = m_tree->find("PROJCS"))
            node = projcs->find_child("UNIT");
    }
    else if (const wkt_object* geogcs = first_geogcs())
        node = geogcs->find("UNIT");
    return resolve_unit(0, node);
}

unit_of_measure crs_description::vertical_unit() const
{
    if (!m_tree || !m_identification)
        return unit_of_measure();
    const wkt_object* node = nullptr;
    if (m_identification->vertical_unit == 0)
    {
        const wkt_object* holder = m_tree->find("VERT_CS");
        if (!holder)
            holder = m_tree->find("VERT_DATUM");
        if (holder)
            node = holder->find("UNIT");
    }
    unit_of_measure unit = resolve_unit(m_identification->vertical_unit, node);
    // A projected system that names no vertical unit measures heights in its horizontal unit. A
    // geographic one does not fall back, since its horizontal unit is an angle.
    if (unit.name().empty() && m_projected)
        return horizontal_unit();
    return unit;
}

void crs_description::normalise_transforms()
{
    if (!m_tree || m_tree->child_count() == 0)
        return;
    wkt_object* first = m_tree->get_child(0);
    const std::string prefix = first->name().substr(0, 3);
    if (prefix == "PG_" || prefix == "PP_" || prefix == "PK_")
    {
        if (const wkt_object* towgs84 = m_tree->find("TOWGS84"))
            first->remove_node(towgs84);
    }
    // Walk backwards so that removals leave the indices still to visit.
    for (std::int32_t i = m_tree->child_count() - 1; i >= 1; --i)
    {
        const wkt_object& node = *m_tree->get_child(i);
        if (node.keyword() != "TRANSFORM")
            continue;
        const wkt_object* a = nullptr;
        const wkt_object* b = nullptr;
        for (const wkt_object& child : node.children())
        {
            if (!is_linked_system(child))
                continue;
            if (!a)
                a = &child;
            else
                b = &child;
        }
        // Drops a TRANSFORM that links a system to itself or names just one system. Two GEOGCS
        // nodes both called "NAD27" go, "NAD27" with "WGS 84" stays, and a TRANSFORM with no
        // linked system at all is kept. Index 0, the system itself, is never visited.
        if (a && (!b || a->name() == b->name()))
            m_tree->remove_child_at(i);
    }
}

} // namespace Kve::geo2::wkt

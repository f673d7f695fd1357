// WKT tests and small WKT operations of the CRS catalogue: which lines are
// real coordinate systems, names of a text's first node, projection name
// fixes, name prefixes, the library's own "KVE" authority and units.

#include "geodesy/wkt/crs_catalogue.h"

#include "geodesy/definitions/GeodesyConstants.h"
#include "geodesy/setup/crs_identification.h"
#include "geodesy/wkt/wkt_layout.h"
#include "geodesy/wkt/wkt_lexer.h"
#include "geodesy/wkt/wkt_object.h"

#include <array>

namespace Kve::geo2::wkt
{

namespace
{

struct projection_name_fix
{
    std::string_view from;
    std::string_view to;
};

// Names are compared whole, so PROJECTION["Gauss_Kruger"] becomes "Transverse Mercator". None of
// the new names appears in the left column, so a second pass changes nothing. The stated size must
// equal the number of rows, since a spare row would be empty and match a nameless projection.
constexpr std::array<projection_name_fix, 9> projection_name_fixes = {{
    {"Double_Stereographic", "Oblique Stereographic"},
    {"Hotine_Oblique_Mercator_Azimuth_Natural_Origin", "Hotine Oblique Mercator"},
    {"Rectified_Skew_Orthomorphic_Natural_Origin", "Hotine Oblique Mercator"},
    {"Hotine_Oblique_Mercator_Azimuth_Center", "Oblique Mercator"},
    {"Rectified_Skew_Orthomorphic_Center", "Oblique Mercator"},
    {"Stereographic_North_Pole", "Polar Stereographic"},
    {"Stereographic_South_Pole", "Polar Stereographic"},
    {"PPC_Stereographic_North_Pole", "Polar Stereographic"},
    {"Gauss_Kruger", "Transverse Mercator"},
}};

// Each head includes its underscore because replace_name_prefix compares everything up to and
// including the first one. A head with a second underscore could not match.
constexpr std::array<std::string_view, 14> replaceable_heads = {
    "PG_", "PP_", "PK_", "PD_", "PV_", "PY_", "PC_",
    "PGC_", "PPC_", "PKC_", "PDC_", "PVC_", "PYC_", "D_"};

// Spelled out instead of calling std::isspace, this gives the same answer in every locale and
// takes any char value, negative ones included.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// Looks only at the word before the first square bracket, with blanks trimmed, and does not parse
// the rest. " PROJCS [" passes as PROJCS, even if what follows is malformed. Text written with
// round brackets alone is refused.
bool crs_catalogue::is_wkt1_crs_text(std::string_view text)
{
    const std::size_t bracket = text.find('[');
    if (text.empty() || bracket == std::string_view::npos)
        return false;
    std::string_view keyword = text.substr(0, bracket);
    while (!keyword.empty() && is_blank(keyword.front()))
        keyword.remove_prefix(1);
    while (!keyword.empty() && is_blank(keyword.back()))
        keyword.remove_suffix(1);
    return wkt1_system_keywords.count(std::string(keyword)) > 0;
}

bool crs_catalogue::is_trivial_name(std::string_view name)
{
    // The names of the projection methods the library supports, and of
    // systems named after their method.
    return is_supported_projection_method(name);
}

// True means the text does not count as a real system. The cheap tests come first, so only text
// that mentions DATUM and has a WKT1 system keyword is parsed for its name. Unnamed vertical
// systems are caught in both spellings, wherever the phrase stands in the name.
bool crs_catalogue::is_trivial_text(std::string_view text)
{
    if (text.find("DATUM") == std::string_view::npos || !is_wkt1_crs_text(text))
        return true;
    const std::string name = top_name_of_text(text);
    return is_trivial_name(name) || name.find("Unnamed Vert CS") != std::string::npos ||
           name.find("Unnamed_Vert_CS") != std::string::npos;
}

// Accepts a parsed document as well as a single node: a root without keyword and attributes is a
// wrapper, and its first child provides the name. An empty document gives an empty name.
std::string crs_catalogue::top_name(const wkt_object& tree)
{
    const wkt_object* top = tree.keyword().empty() && tree.attributes().empty()
                                ? tree.first_child()
                                : &tree;
    return top ? top->name() : std::string();
}

std::string crs_catalogue::top_name_of_text(std::string_view text)
{
    return top_name(wkt_object(text));
}

// Changes the tree in place. False means that there is no PROJECTION, that its name needs no fix,
// or that the attribute could not be set.
bool crs_catalogue::fix_projection_name(wkt_object& tree)
{
    wkt_object* projection = tree.find("PROJECTION");
    if (projection == nullptr)
        return false;
    const std::string name = projection->name();
    for (const projection_name_fix& fix : projection_name_fixes)
        if (name == fix.from)
            return projection->set_attribute(0, fix.to);
    return false;
}

// Only direct children are examined, so the authority of a nested datum or unit is not mistaken
// for that of the node. 0 means that there is no such code.
std::int32_t crs_catalogue::kve_authority_code(const wkt_object* node)
{
    if (node == nullptr)
        return 0;
    for (const wkt_object& child : node->children())
        if (child.keyword_is("AUTHORITY") && child.has_attribute("KVE"))
            return child.attribute_as_int(1);
    return 0;
}

// Code 0 is refused because kve_authority_code uses it for "none". An existing KVE authority is
// overwritten only when replace is set; otherwise it stays and the result is false. With none
// present, code 1234 adds AUTHORITY["KVE","1234"].
bool set_kve_authority_code(wkt_object* node, std::int32_t code, bool replace)
{
    if (node == nullptr || code == 0)
        return false;
    for (std::int32_t i = 0; i < node->child_count(); ++i)
    {
        wkt_object* child = node->get_child(i);
        if (child->keyword_is("AUTHORITY") && child->has_attribute("KVE"))
            return replace && child->set_attribute(1, std::to_string(code));
    }
    wkt_object authority;
    authority.set_keyword("AUTHORITY");
    authority.add_attribute("KVE");
    authority.add_attribute(std::to_string(code));
    node->add_child(std::move(authority));
    return true;
}

// Exchanges a known head for the prefix, or just puts the prefix in front. With "GCS_",
// "PG_WGS_1984" becomes "GCS_WGS_1984"; so does "WGS_1984", because its head "WGS_" is not known
// and stays.
void replace_name_prefix(std::string_view prefix, std::string& name)
{
    const std::size_t underscore = name.find('_');
    // Without an underscore the whole name is the head; it then matches nothing, as each known
    // head ends in one, and the name is kept.
    const std::size_t head_size = underscore == std::string::npos ? name.size() : underscore + 1;
    const std::string_view head = std::string_view(name).substr(0, head_size);
    for (const std::string_view known : replaceable_heads)
        if (head == known || head == "GCS_")
        {
            name.erase(0, head_size);
            // The loop must end here: head is a view into name, and after the erase it no longer
            // shows the original head.
            break;
        }
    name.insert(0, prefix);
}

std::int32_t identified_code_of_text(epsg_dataset& dataset, const std::string& text)
{
    crs_identification found;
    dataset.identify_crs(text, found);
    return static_cast<std::int32_t>(found.best_code());
}

// True for a FITTED_CS, or for a TRANSFORM that has a PARAM_MT with the attribute "engineering" as
// a direct child.
bool is_engineering_text(const wkt_object& tree)
{
    if (tree.find("FITTED_CS") != nullptr)
        return true;
    const auto engineering_transform = [](const wkt_object& top) {
        const wkt_object* transform = top.find("TRANSFORM");
        if (transform == nullptr)
            return false;
        for (const wkt_object& child : transform->children())
            if (child.keyword_is("PARAM_MT") && child.has_attribute("engineering"))
                return true;
        return false;
    };
    // A single node is tested itself, whereas a document root only wraps its top nodes, and one
    // match among them is enough.
    if (!tree.is_document_root())
        return engineering_transform(tree);
    for (const wkt_object& top : tree.children())
        if (engineering_transform(top))
            return true;
    return false;
}

// A node with its own TRANSFORM or FITTED_CS is not matched, since an entry found by code alone
// need not contain it. A TOWGS84 rules the match out too, unless the name has a product prefix. An
// incomplete identification gives null.
crs_catalogue_entry* crs_catalogue::match_identified(const crs_identification& identification,
                                                     const wkt_object& node)
{
    const std::string name = node.name();
    const bool towgs84_allowed = node.find("TOWGS84") == nullptr || has_product_prefix(name);
    if (towgs84_allowed && node.find("TRANSFORM") == nullptr && node.find("FITTED_CS") == nullptr &&
        identification.complete)
        return find_by_code(static_cast<std::int32_t>(identification.best_code()));
    return nullptr;
}

// The order matters: the codes are written into the tree first, the dataset then builds its
// renames from that tree, and the renames are applied last. It returns true whether or not
// anything changed.
bool crs_catalogue::apply_identification(const crs_identification& identification, wkt_object& tree)
{
    epsg_dataset::set_epsg_authorities(&tree, identification.geographic_crs,
                                       identification.projected_crs, identification.compound_crs,
                                       identification.vertical_crs);
    rename_table renames;
    m_dataset->dataset_crs_renames(&tree, renames);
    epsg_dataset::rename_tree(&tree, renames);
    return true;
}

void crs_catalogue::rename_in_tree(wkt_object& tree, const std::string& old_name,
                                   const std::string& new_name)
{
    epsg_dataset::rename_tree(&tree, rename_table{{old_name, new_name}});
}

// The text is parsed and written again even if the old name does not occur, so its original layout
// is not kept.
void crs_catalogue::rename_in_text(std::string& text, const std::string& old_name,
                                   const std::string& new_name)
{
    wkt_object tree(text);
    rename_in_tree(tree, old_name, new_name);
    text = tree.write(false);
}

// The identification is made from the text and then applied to a separately parsed tree.
// canonical_wkt comes last because it works on the written text, names and codes included.
std::string crs_catalogue::normalise_against_epsg(const std::string& text)
{
    crs_identification found;
    m_dataset->identify_crs(text, found);
    wkt_object tree(text);
    apply_identification(found, tree);
    std::string out = tree.write(false);
    canonical_wkt(out);
    return out;
}

std::string anonymise_wkt(std::string_view text)
{
    // One copy carries both changes: an anonymised text that kept the
    // names and codes would defeat its purpose.
    wkt_object tree(text);
    for (const std::string_view keyword : {"COMPD_CS", "PROJCS", "GEOGCS"})
        if (wkt_object* node = tree.find(keyword))
        {
            node->set_attribute(0, "unnamed");
            // Searches again after each removal, because the pointer is stale once its node is
            // gone and a node may hold more than one EPSG authority.
            while (const wkt_object* authority = node->find_child_with_name("AUTHORITY", "EPSG"))
                node->remove_node(authority);
        }
    tree.rename("VERT_CS", "", "Unnamed_Vert_CS");
    return tree.write(false);
}

std::string indented_wkt(std::string_view text)
{
    return wkt_layout::indented().format_text(text);
}

std::string compact_wkt(std::string_view text)
{
    return compact_wkt_text(text);
}

// Without a GEOGCS the result is empty, not the input. Empty names are left alone, since they
// would otherwise become a bare "GCS_" or "D_".
std::string add_gcs_and_datum_prefixes(std::string_view text)
{
    wkt_object tree(text);
    wkt_object* geogcs = tree.find("GEOGCS");
    if (geogcs == nullptr)
        return {};
    if (std::string name = geogcs->name(); !name.empty())
    {
        replace_name_prefix("GCS_", name);
        geogcs->set_attribute(0, name);
    }
    if (wkt_object* datum = tree.find("DATUM"))
        if (std::string name = datum->name(); !name.empty())
        {
            replace_name_prefix("D_", name);
            datum->set_attribute(0, name);
        }
    return tree.write(false);
}

namespace
{

// PROJCS is tried first because a projected system contains a GEOGCS of its own, whose unit is
// angular.
wkt_object* horizontal_crs_node(wkt_object& tree)
{
    wkt_object* node = tree.find("PROJCS");
    return node ? node : tree.find("GEOGCS");
}

} // namespace

// Carries over the unit's name, factor and authority. If the system or either unit is missing, the
// target is left exactly as it was, without being parsed and rewritten.
void copy_linear_unit(std::string& target, std::string_view source)
{
    wkt_object tree(target);
    wkt_object* crs = horizontal_crs_node(tree);
    if (crs == nullptr)
        return;
    // find_child looks only at the system's own children, so the degree unit of a GEOGCS inside a
    // PROJCS is not taken by mistake.
    wkt_object* unit = crs->find_child("UNIT");
    const wkt_object source_tree(source);
    const wkt_object* source_unit = source_tree.find("UNIT");
    if (unit == nullptr || source_unit == nullptr)
        return;
    unit->set_attribute(0, source_unit->name());
    unit->set_number(1, source_unit->attribute_as_double(1));
    const wkt_object* source_authority = source_unit->find_child("AUTHORITY");
    const wkt_object* authority = unit->find_child("AUTHORITY");
    // The authority has to follow the unit. If the source has none, the target's is removed, or
    // its old code would describe a unit that is no longer there. If both have one, the code is
    // overwritten; if only the source has one, a copy is added.
    if (source_authority == nullptr)
    {
        if (authority != nullptr)
            unit->remove_node(authority);
    }
    else if (authority != nullptr)
        unit->find_child("AUTHORITY")->set_attribute(1, source_authority->attribute_as_string(1));
    else
        unit->add_child(*source_authority);
    target = tree.write(false);
}

// For a projected system this is its linear unit, for a geographic one the angular unit, written
// as a whole node with any authority in it. No system or no unit gives an empty string.
std::string horizontal_unit_text(std::string_view text)
{
    wkt_object tree(text);
    const wkt_object* crs = horizontal_crs_node(tree);
    const wkt_object* unit = crs ? crs->find_child("UNIT") : nullptr;
    return unit ? unit->write(false) : std::string();
}

// An empty result can mean that there is no DATUM or that the DATUM has no name; callers cannot
// tell the two apart.
std::string datum_name_of_text(std::string_view text)
{
    const wkt_object tree(text);
    const wkt_object* datum = tree.find("DATUM");
    return datum ? datum->name() : std::string();
}

} // namespace Kve::geo2::wkt

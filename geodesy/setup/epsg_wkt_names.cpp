// Dataset names and EPSG authorities in WKT trees that come from files
// written by other programs: renaming CRS nodes to the dataset's spelling,
// renaming by a table, adding missing EPSG authorities and reading the
// projection of a PROJCS tree.

#include "geodesy/setup/epsg_dataset.h"

#include "geodesy/wkt/wkt_keywords.h"

#include <array>
#include <string>

namespace Kve::geo2
{

namespace
{

namespace kw = wkt::keywords;

const std::string epsg_authority_name = "EPSG";
const std::string model_datum_parameter = "model_datum_name";

/// The keywords whose nodes rename_node may give a new name.
const std::array<const std::string*, 7> renamed_crs_keywords = {
    &kw::GEOGCS, &kw::GEOCCS, &kw::PROJCS, &kw::VERT_CS, &kw::COMPD_CS, &kw::FITTED_CS, &kw::LOCAL_CS};

bool is_renamed_crs_keyword(const std::string& keyword)
{
    for (const std::string* crs_keyword : renamed_crs_keywords)
        if (keyword == *crs_keyword)
            return true;
    return false;
}

} // namespace

epsg_code epsg_authority_code(const wkt::wkt_object& node)
{
    // Only an AUTHORITY child named EPSG counts, so a node with another issuer's authority alone
    // gives 0, the same as a node with none. AUTHORITY["EPSG","25832"] gives 25832, because
    // attribute 0 is the issuer and attribute 1 the code.
    const wkt::wkt_object* authority = node.find_child_with_name(kw::AUTHORITY, epsg_authority_name);
    return authority ? authority->attribute_as_int(1) : 0;
}

// Changes at most one attribute: attribute 0 of a CRS node, or attribute 1 of the model datum
// parameter. A name the table lacks leaves the node as it was and gives false.
bool rename_node(wkt::wkt_object* node, const rename_table& table)
{
    if (!node)
        return false;
    if (is_renamed_crs_keyword(node->keyword()))
        if (const auto found = table.find(node->name_ref()); found != table.end())
            return node->set_attribute(0, found->second);
    // The value of this parameter is looked up in the same table as the CRS names, so a reference
    // to a renamed system changes along with the system's own node.
    if (node->keyword_found_in(kw::PARAMETER) && node->name_ref() == model_datum_parameter)
        if (const auto found = table.find(node->attribute_as_string(1)); found != table.end())
            return node->set_attribute(1, found->second);
    return false;
}

bool set_epsg_authority(wkt::wkt_object* node, epsg_code code)
{
    // An EPSG code already in the tree wins, even when it differs from the one passed in. True
    // therefore means that the node has an authority, not that this call added it. The test comes
    // before the one for code 0, so such a node gives true for that code as well.
    if (node && epsg_authority_code(*node) != 0)
        return true;
    if (!node || code == 0)
        return false;
    wkt::wkt_object authority;
    authority.set_keyword(kw::AUTHORITY);
    authority.add_attribute(epsg_authority_name);
    authority.add_attribute(std::to_string(code));
    node->add_child(std::move(authority));
    return true;
}

bool epsg_dataset::rename_node_to_dataset(wkt::wkt_object* root, const std::string& keyword,
                                          std::string& old_name, std::string& new_name) const
{
    wkt::wkt_object* node = root ? root->find(keyword) : nullptr;
    if (!node)
        return false;
    const epsg_code code = epsg_authority_code(*node);
    // Code 0 means no EPSG authority and is refused below whatever the map holds. On each early
    // return both output names keep their former contents.
    const auto found = m_crs_names.find(code);
    if (code == 0 || found == m_crs_names.end())
        return false;
    // The old name has to be taken before set_attribute overwrites it. Names that already agree
    // are still handed out as a pair, so a caller's table can map a name to itself.
    old_name = node->name();
    new_name = found->second;
    return node->set_attribute(0, new_name);
}

// Collecting the table also changes the tree, since rename_node_to_dataset writes the new name
// into the one node it finds for a keyword. Other places that use an old name are left for
// rename_tree with this table. A null root gives an empty table and still true.
bool epsg_dataset::dataset_crs_renames(wkt::wkt_object* root, rename_table& table) const
{
    table.clear();
    for (const std::string* keyword : {&kw::GEOGCS, &kw::PROJCS, &kw::COMPD_CS, &kw::VERT_CS})
    {
        std::string old_name, new_name;
        // When two systems share an old name, the later keyword in the list wins: a PROJCS and a
        // COMPD_CS both called "A" leave the compound system's new name under "A".
        if (rename_node_to_dataset(root, *keyword, old_name, new_name))
            table[old_name] = new_name;
    }
    return true;
}

bool epsg_dataset::rename_tree(wkt::wkt_object* node, const rename_table& table)
{
    if (!node)
        return false;
    // Each node is renamed once, before its children, so chains in the table are not followed:
    // with A to B and B to C, a node named A ends as B. The result tells only that the node was
    // not null, not that a name changed.
    rename_node(node, table);
    for (std::int32_t i = 0; i < node->child_count(); ++i)
        rename_tree(node->get_child(i), table);
    return true;
}

bool epsg_dataset::set_epsg_authority_by_keyword(wkt::wkt_object* root, const std::string& keyword,
                                                 epsg_code code)
{
    if (!root || code == 0)
        return false;
    wkt::wkt_object* node = root->find(keyword);
    if (!node)
        return false;
    const bool result = set_epsg_authority(node, code);
    if (!result)
        return false;
    // The same system repeated elsewhere in the tree (a COMPD_CS naming its
    // VERT_CS twice) gets the same authority. The name is copied: adding an
    // AUTHORITY child may move the nodes that hold it.
    const std::string name = node->name();
    for (std::int32_t i = 0; i < root->child_count(); ++i)
    {
        // Repeats must match in both keyword and name, so a different system of the same kind
        // keeps its own state. The search yields at most one match for each direct child of the
        // root.
        wkt::wkt_object* same = root->get_child(i)->find_with_name(keyword, name);
        if (same && same != node)
            set_epsg_authority(same, code);
    }
    return result;
}

bool epsg_dataset::set_epsg_authorities(wkt::wkt_object* root, epsg_code geographic,
                                        epsg_code projected, epsg_code compound, epsg_code vertical)
{
    const std::pair<const std::string*, epsg_code> codes[] = {
        {&kw::GEOGCS, geographic}, {&kw::PROJCS, projected}, {&kw::COMPD_CS, compound}, {&kw::VERT_CS, vertical}};
    // Code 0 leaves its keyword alone: 4258, 25832, 0, 0 touches only GEOGCS and PROJCS. Results
    // of the single calls are dropped, so a tree without one of the keywords still gives true.
    for (const auto& [keyword, code] : codes)
        if (code != 0)
            set_epsg_authority_by_keyword(root, *keyword, code);
    return true;
}

bool epsg_dataset::projection_from_wkt(const wkt::wkt_object* root, std::string& name, parameter_map& table)
{
    if (!root)
        return false;
    const wkt::wkt_object* projcs = root->find(kw::PROJCS);
    const wkt::wkt_object* projection = root->find(kw::PROJECTION);
    if (!projcs || !projection)
        return false;
    name = projection->name();
    // Only direct children of the PROJCS node are read, so parameters nested deeper stay out. The
    // table is not cleared first: entries from the caller remain unless a parameter of the same
    // name replaces them.
    for (const wkt::wkt_object& child : projcs->children())
        if (child.keyword() == kw::PARAMETER)
            table[child.attribute_as_string(0)] = child.attribute_as_double(1);
    return true;
}

} // namespace Kve::geo2

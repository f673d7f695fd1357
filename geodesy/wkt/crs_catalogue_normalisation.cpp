// Normalising WKT from outside before the catalogue files it: a geocentric
// system as its geographic one, WKT2 roots replaced by the catalogue's WKT1
// text, and geoid model references brought to the registered description.

#include "geodesy/wkt/crs_catalogue.h"

#include "geodesy/operations/grid_keywords.h"
#include "geodesy/setup/geoid_model_info.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/setup/process_registries.h"
#include "geodesy/wkt/wkt_object.h"

#include <array>

namespace Kve::geo2::wkt
{

namespace
{

// axes_to_wkt gets both the axis nodes and the unit code from this text, so it decides the
// latitude-first order and the degree unit of the converted system.
constexpr const char* geographic_axes_description =
    "Ellipsoidal 2D CS. Axes: latitude, longitude. Orientations: north, east. UoM: degree";

// Roots are compared with these spellings exactly; a tree with another root, VERTCRS for instance,
// is left unchanged by convert_from_wkt2.
constexpr std::array<std::string_view, 5> wkt2_root_keywords = {
    "GEODCRS", "GEODETICCRS", "PROJCRS", "PROJECTEDCRS", "COMPOUNDCRS"};

bool holds_geoid_file(const wkt_object& node)
{
    return node.find_with_name("PARAMETER", "geoid_model_file") != nullptr;
}

} // namespace

// Turns the GEOCCS node into a GEOGCS in place, so its name, datum and other children stay.
// Without such a node it returns false and leaves out untouched.
bool crs_catalogue::geocentric_to_geographic(std::string_view text, std::string& out)
{
    wkt_object tree(text);
    wkt_object* geocentric = tree.find("GEOCCS");
    if (geocentric == nullptr)
        return false;
    geocentric->set_keyword("GEOGCS");
    // Runs backwards because a removal shifts the later children down; counting upwards would skip
    // the child after each removed one.
    for (std::int32_t i = geocentric->child_count() - 1; i >= 0; --i)
    {
        const wkt_object* child = geocentric->get_child(i);
        if (child->keyword_is("AXIS") || child->keyword_is("UNIT"))
            geocentric->remove_child_at(i);
    }
    std::string messages;
    epsg_code unit_code = 0;
    // This call also fills unit_code, so it must come before uom_to_wkt, which would otherwise be
    // asked for code 0.
    const wkt_object axes(m_dataset->axes_to_wkt(geographic_axes_description, unit_code, messages));
    for (std::int32_t i = 0; i < 2 && i < axes.child_count(); ++i)
        geocentric->add_child(axes.children()[static_cast<std::size_t>(i)]);
    const wkt_object unit(m_dataset->uom_to_wkt(unit_code, messages));
    if (const wkt_object* first = unit.first_child())
        geocentric->add_child(*first);
    out = tree.write(false);
    return true;
}

// Replaces the whole tree by the catalogue's text, found by EPSG id if the top node has one and
// otherwise by name. An id without a catalogue text does not fall back to the name. Each false
// return leaves the tree as it was.
bool crs_catalogue::convert_from_wkt2(wkt_object& tree)
{
    // A node with neither keyword nor attributes is the wrapper around a parsed document, so the
    // system is its first child.
    const wkt_object* top =
        tree.keyword().empty() && tree.attributes().empty() ? tree.first_child() : &tree;
    if (top == nullptr ||
        std::find(wkt2_root_keywords.begin(), wkt2_root_keywords.end(), top->keyword()) ==
            wkt2_root_keywords.end())
        return false;
    std::string text;
    if (const wkt_object* id = top->find_child_with_name("ID", "EPSG"))
    {
        epsg_code code = id->attribute_as_int(1);
        const std::string kind = m_dataset->crs_kind(code);
        // Geocentric and 3D geographic codes are exchanged for the 2D system first; for WGS 84
        // that means 4978 or 4979 leading to 4326.
        if (kind == "geocentric" || kind == "geographic 3D")
            code = m_dataset->geographic_2d_crs_code(code, kind);
        text = wkt_by_code(static_cast<std::int32_t>(code));
    }
    else
        text = wkt_by_name(top->name());
    if (text.empty())
        return false;
    // The assignment destroys the nodes that top and id point to, so neither may be used after it.
    // Anything the input had beyond the catalogue's text is gone.
    tree = wkt_object(text);
    return true;
}

// Returns true only if the node was replaced. A node that already has a file_format parameter is
// left alone, so a model that carries one is not rebuilt on a second pass.
bool update_geoid_model(wkt_object& node)
{
    if (node.find_with_name("PARAMETER", "file_format") != nullptr)
        return false;
    const wkt_object* parameter = node.find_with_name("PARAMETER", "geoid_model_file");
    if (parameter == nullptr)
        return false;
    // The file name is copied out as a string, because assigning to the node later destroys the
    // parameter it came from.
    const std::string file = parameter->attribute_as_string(1);
    if (file.empty())
        return false;
    if (is_model_file_name(file))
    {
        const wkt_object model(local_model_param_mt(file, 900));
        if (const wkt_object* first = model.first_child())
        {
            node = *first;
            return true;
        }
        return false;
    }
    // Names that are not model file names go through the registry, and just the Geoid_Height_Model
    // node of the description is taken over.
    const auto description = get_geoid_model_registry()->find_by_file(file);
    if (!description)
        return false;
    const wkt_object text(description->output_wkt());
    const wkt_object* model = text.find_with_name("PARAM_MT", "Geoid_Height_Model");
    if (model == nullptr)
        return false;
    node = *model;
    return true;
}

// Only a TRANSFORM with a VERT_CS is considered. In a CONCAT_MT each step is checked by itself,
// otherwise the single PARAM_MT is. The result is true if at least one node was replaced.
bool update_geoid_transforms(wkt_object& tree)
{
    bool updated = false;
    const auto update_transform = [&](wkt_object& transform) {
        if (!transform.keyword_is("TRANSFORM") || transform.find("VERT_CS") == nullptr)
            return;
        if (wkt_object* concatenated = transform.find("CONCAT_MT"))
        {
            for (std::int32_t i = 0; i < concatenated->child_count(); ++i)
                if (wkt_object* step = concatenated->get_child(i); holds_geoid_file(*step))
                    updated = update_geoid_model(*step) || updated;
        }
        else if (wkt_object* method = transform.find("PARAM_MT"); method && holds_geoid_file(*method))
            updated = update_geoid_model(*method) || updated;
    };
    // A document root is only the wrapper, so its top nodes are handled one by one; any other tree
    // is taken as the transform itself.
    if (tree.is_document_root())
    {
        for (std::int32_t i = 0; i < tree.child_count(); ++i)
            update_transform(*tree.get_child(i));
    }
    else
        update_transform(tree);
    return updated;
}

// The unit code is a by-value copy that uom_to_wkt may use freely, and its messages are discarded.
std::string wkt_of_unit(epsg_dataset& dataset, epsg_code code)
{
    std::string messages;
    return dataset.uom_to_wkt(code, messages);
}

std::string epsg_dataset_version(epsg_dataset& dataset)
{
    std::string description;
    dataset.dataset_version(description);
    return description;
}

} // namespace Kve::geo2::wkt

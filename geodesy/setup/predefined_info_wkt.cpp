// The full WKT of a predefined definition: its base CRS, the other end of
// its datum transformation with the transformation, its geoid model, and a
// METADATA node naming the definition.

#include "geodesy/setup/predefined_info.h"

#include "geodesy/setup/model_registries.h"
#include "geodesy/wkt/crs_metadata.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_writer.h"

namespace Kve::geo2
{

using wkt::wkt_object;

namespace
{

/// Sets the dataset's naming mode for the life of the object.
class naming_mode_scope
{
public:
    // The previous mode is read in the initialiser list, before the body overwrites it.
    naming_mode_scope(epsg_dataset& dataset, int mode)
        : m_dataset(dataset), m_previous(dataset.naming_mode())
    {
        m_dataset.set_naming_mode(mode);
    }
    // Running in the destructor, this restores the mode on early returns and exceptions too.
    ~naming_mode_scope() { m_dataset.set_naming_mode(m_previous); }
    naming_mode_scope(const naming_mode_scope&) = delete;
    naming_mode_scope& operator=(const naming_mode_scope&) = delete;

private:
    epsg_dataset& m_dataset;
    int m_previous;
};

// The EPSG code of the node, or 0 when the node is null or has no EPSG authority.
std::int32_t geogcs_code(const wkt_object* geogcs)
{
    if (!geogcs)
        return 0;
    const wkt_object* authority = geogcs->find_child_with_name("AUTHORITY", "EPSG");
    return authority && authority->name() == "EPSG" ? authority->attribute_as_int(1) : 0;
}

/// ",<other end>,<transformation with both GEOGCS first>"; empty when the
/// transformation has fewer than two GEOGCS children.
std::string transformation_part(const std::string& text, std::int32_t base_code)
{
    const wkt_object tree(text);
    const wkt_object* transformation = tree.get_child(0);
    if (!transformation)
        return {};
    std::vector<const wkt_object*> ends;
    std::vector<const wkt_object*> others;
    // The first two GEOGCS children become the ends; a third one would go with the others, which
    // keep their order.
    for (const wkt_object& child : transformation->children())
        (ends.size() < 2 && child.keyword_found_in("GEOGCS") ? ends : others).push_back(&child);
    if (ends.size() < 2)
        return {};
    wkt_object ordered;
    ordered.set_keyword(transformation->keyword());
    ordered.add_attribute(transformation->name());
    for (const wkt_object* node : ends)
        ordered.add_child(*node);
    for (const wkt_object* node : others)
        ordered.add_child(*node);
    // With base 20 and ends 10 and 20, the second end is the base, so 10 is written as the other
    // end. With ends 20 and 10 the second is written, as it also is when neither end carries the
    // base's code.
    const wkt_object* other_end = geogcs_code(ends[1]) == base_code ? ends[0] : ends[1];
    // The leading comma lets the caller append the result straight to the base CRS; the empty
    // result of the early returns adds nothing.
    return "," + other_end->write(false) + "," + ordered.write(false);
}

} // namespace

std::string predefined_info::metadata_text() const
{
    wkt::crs_metadata record;
    record.name = name;
    record.source = "KVE";
    record.code = code;
    record.version = 2.0;
    return wkt::wkt_writer(0).metadata_to_text(record);
}

std::string predefined_info::wkt(epsg_dataset& dataset, const geoid_model_registry* geoids,
                                 const shift_model_registry* shifts) const
{
    if (code == 0)
        return {};
    // Must live until the function returns, since both dataset calls below write names in the mode
    // it sets.
    const naming_mode_scope plain_names(dataset, 0);
    std::string messages;
    std::string transformation_text;
    // A transformation code wins over a shift model, which is looked up when that code is 0. If
    // neither yields a text, the definition is written without a transformation.
    if (transformation_code != 0)
        transformation_text =
            dataset.transformation_to_wkt(transformation_code, epsg_dataset::param_mt_form, messages, 0);
    else if (shift_model != 0 && shifts)
        if (const auto model = shifts->find_by_key(model_key_from(shift_model)))
            transformation_text = model->wkt_text;

    std::string text = crs_code != 0 ? dataset.crs_to_wkt(crs_code, 0, 0, messages) : crs_text;
    // The base is parsed before anything is appended, so the GEOGCS found here is its own and not
    // one of the transformation's ends.
    const wkt_object base(text);
    text += transformation_part(transformation_text, geogcs_code(base.find("GEOGCS")));
    if (geoid_model != 0 && geoids)
        if (const auto model = geoids->find_by_key(model_key_from(geoid_model)))
            text += "," + model->description;

    // The parts are joined by commas as siblings and parsed together, so the change to names
    // reaches each of them. The METADATA node is added afterwards and stays as its writer made it.
    wkt_object tree(text);
    tree.spaces_in_names();
    return tree.write(false) + "," + metadata_text();
}

} // namespace Kve::geo2

// Searches of the geoid and shift model registries and the local models
// made on request.

#include "geodesy/setup/model_registries.h"

#include "geodesy/wkt/wkt_object.h"

#include "core/StringUtilities.h"

#include <filesystem>

namespace Kve::geo2
{

using wkt::wkt_object;

namespace
{

// The file parameter is blank here and is filled in by local_model_node. The "kve_id" in each
// template has to agree with the key that template_of pairs it with.
const char* const local_geoid_template =
    R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","Geoid Height"],PARAMETER["geoid_model_file",""],PARAMETER["file_format","BFZ"],PARAMETER["file_type","binary"],PARAMETER["file_unit",UNIT["meter",1,AUTHORITY["EPSG","9001"]]],PARAMETER["interpolation_method","tin"],PARAMETER["transformation_accuracy",0.05,UNIT["meter",1,AUTHORITY["EPSG","9001"]]],PARAMETER["kve_id","900"],UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";
const char* const local_height_level_template =
    R"(PARAM_MT["Height_Correction_Model",PARAMETER["geoid_model_name","Height Level"],PARAMETER["geoid_model_file",""],PARAMETER["file_format","BFZ"],PARAMETER["file_type","binary"],PARAMETER["file_unit",UNIT["meter",1,AUTHORITY["EPSG","9001"]]],PARAMETER["interpolation_method","tin"],PARAMETER["transformation_accuracy",0.05,UNIT["meter",1,AUTHORITY["EPSG","9001"]]],PARAMETER["kve_id","1900"],UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";
// Goes between the source and target CRS of height level models only. The legacy geoid model texts
// carry the same definition, written out separately there.
const char* const local_height_level_crs =
    R"(VERT_CS["Local Height Level",VERT_DATUM["Local Height Level Model",2005],AXIS["height",UP],UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";

const char* template_of(std::int32_t code)
{
    return code == local_geoid_key          ? local_geoid_template
           : code == local_height_level_key ? local_height_level_template
                                            : nullptr;
}

/// The template node with the file in its "geoid_model_file" parameter.
wkt_object local_model_node(const std::string& file, std::int32_t code)
{
    // The code must have a template, since a null pointer would otherwise be used to build the
    // node; both callers test this first.
    wkt_object node(template_of(code));
    // Attribute 0 is the parameter's name, so the file goes into attribute 1.
    if (wkt_object* parameter = node.find_with_name("PARAMETER", "geoid_model_file"))
        parameter->set_attribute(1, file);
    return node;
}

/// The match of the latest reference year, compared as unsigned numbers
/// (so -1, no year found, counts as latest); of equal years the first.
template <class List> typename List::value_type latest(const List& matches)
{
    // Stays null when there are no matches, and that null is what the finders return.
    typename List::value_type chosen;
    // Years 2005, -1 and 2018 choose the -1, which compares as 4294967295. Years 2005, 2018 and
    // 2018 choose the earlier 2018, because the test is strict.
    for (const auto& match : matches)
        if (!chosen || static_cast<std::uint32_t>(match->reference_year) >
                           static_cast<std::uint32_t>(chosen->reference_year))
            chosen = match;
    return chosen;
}

} // namespace

bool model_area_contains(epsg_dataset& dataset, const std::string& area_name, double longitude,
                         double latitude)
{
    // A value of exactly -999 in either coordinate skips the area test, so a model then matches
    // whatever its area.
    if (longitude == -999.0 || latitude == -999.0)
        return true;
    area_of_use<double> area = area_of_use<double>::construct_bounds(-180.0, 180.0, -90.0, 90.0);
    return dataset.area_contains(area_name, area, longitude, latitude);
}

std::string local_model_param_mt(const std::string& file, std::int32_t code)
{
    // Codes other than 900 and 1900 give an empty text.
    if (!template_of(code))
        return {};
    return local_model_node(file, code).write(false);
}

// The table is loaded only if the first list is empty. Each method here that reads m_table calls
// load on it first, and a new one has to do the same.
bool geoid_model_registry::empty() const
{
    if (!m_models->empty())
        return false;
    m_table->load();
    return m_table->empty();
}

geoid_model_list::item_list geoid_model_registry::all() const
{
    auto items = m_models->items();
    m_table->load();
    const auto table = m_table->items();
    items.insert(items.end(), table.begin(), table.end());
    return items;
}

// A match in m_models hides any in the table and leaves the table unloaded. The lookups by key,
// name, code and file all go through here and share this precedence.
geoid_model_registry::pointer geoid_model_registry::find_first(const predicate& test) const
{
    if (pointer found = m_models->find_if(test))
        return found;
    m_table->load();
    return m_table->find_if(test);
}

// Unlike find_first, this searches both lists and so loads the table each time. Matches from
// m_models come first; as latest keeps the first of equal years, they win ties against the table.
geoid_model_list::item_list geoid_model_registry::filter(const predicate& test) const
{
    auto items = m_models->filter(test);
    m_table->load();
    const auto table = m_table->filter(test);
    items.insert(items.end(), table.begin(), table.end());
    return items;
}

geoid_model_registry::pointer geoid_model_registry::find_by_key(const model_key& key) const
{
    return find_first([&](const geoid_model_info& info) { return info.key == key; });
}

geoid_model_registry::pointer geoid_model_registry::find_by_name(const std::string& name) const
{
    return find_first([&](const geoid_model_info& info) { return info.name == name; });
}

geoid_model_registry::pointer geoid_model_registry::find_by_code(std::int32_t code) const
{
    return find_first([&](const geoid_model_info& info) { return info.code == code; });
}

geoid_model_registry::pointer geoid_model_registry::find_by_file(const std::string& file) const
{
    // The whole text is compared, so a file given with its folder does not match a model that
    // holds the bare name.
    return find_first([&](const geoid_model_info& info) { return info.model_file == file; });
}

std::string geoid_model_registry::file_of(const model_key& key) const
{
    const pointer found = find_by_key(key);
    // An empty text can mean that no model has the key or that the model found names no file.
    return found ? found->model_file : std::string();
}

geoid_model_registry::pointer geoid_model_registry::find_for_point(epsg_dataset& dataset,
                                                                   std::int32_t code,
                                                                   double longitude,
                                                                   double latitude) const
{
    return latest(filter([&](const geoid_model_info& info) {
        // The code is compared first, so the dataset is asked about an area only for models of the
        // wanted vertical CRS.
        return info.vertical_crs_code == code &&
               model_area_contains(dataset, info.area_name, longitude, latitude);
    }));
}

geoid_model_registry::pointer
geoid_model_registry::find_or_make(const model_key& key, const std::string& file,
                                   const std::function<epsg_dataset*()>& dataset_getter) const
{
    // Other keys are only looked up: the result may be null, and neither the file nor the dataset
    // getter is used.
    if (!is_local_model_key(key))
        return find_by_key(key);
    // Each request for a local key builds a new description that is not added to either list, so
    // two requests give separate objects.
    auto made = std::make_shared<geoid_model_info>();
    // Only the last part of the path is kept, so "models/site.bfz" gives "site.bfz". Slashes are
    // turned first because std::filesystem splits at backslashes on Windows alone.
    const std::string file_name =
        std::filesystem::path(to_forward_slashes(file, false)).filename().string();
    const std::int32_t code = model_key_code(key);
    epsg_dataset* dataset = dataset_getter();
    // The model is written as WKT and read back, so its fields are filled by the same read_wkt
    // that serves description files. The geographic side is 4326 and the vertical side 5714.
    made->read_wkt(local_model_wkt(*dataset, file_name, code, 4326, 5714));
    return made;
}

std::string geoid_model_registry::local_model_wkt(epsg_dataset& dataset,
                                                  const std::string& file_name, std::int32_t code,
                                                  epsg_code source, epsg_code target)
{
    if (!template_of(code))
        return {};
    // The test above leaves only 900 and 1900, so whatever is not the geoid key here is the height
    // level key.
    const std::string title = (code == local_geoid_key ? "Local Geoid Height Model - "
                                                       : "Local Height Level Model - ") +
                              file_name;
    wkt_object transform;
    transform.set_keyword("TRANSFORM");
    transform.add_attribute(title);
    transform.add_child(local_model_node(file_name, code));
    // Collects the messages of both CRS texts and is dropped on return.
    std::string messages;
    transform.add_child(wkt_object(dataset.crs_to_wkt(source, 0, 0, messages)));
    if (code == local_height_level_key)
        transform.add_child(wkt_object(local_height_level_crs));
    transform.add_child(wkt_object(dataset.crs_to_wkt(target, 0, 0, messages)));
    wkt_object authority;
    authority.set_keyword("AUTHORITY");
    authority.add_attribute("KVE");
    // A code this short is read back as decimal by read_model_key, so "1900" returns as key 1900.
    authority.add_attribute(std::to_string(code));
    transform.add_child(std::move(authority));
    return transform.write(false);
}

// Shift models come from m_models alone; there is no second list to load or to give way to, as
// there is for geoid models.
shift_model_registry::pointer shift_model_registry::find_by_key(const model_key& key) const
{
    return m_models->find_if([&](const shift_model_info& info) { return info.key == key; });
}

shift_model_registry::pointer shift_model_registry::find_by_name(const std::string& name) const
{
    return m_models->find_if([&](const shift_model_info& info) { return info.name == name; });
}

shift_model_registry::pointer shift_model_registry::find_by_code(std::int32_t code) const
{
    return m_models->find_if([&](const shift_model_info& info) { return info.code == code; });
}

shift_model_registry::pointer shift_model_registry::find_by_file_stem(const std::string& stem) const
{
    return m_models->find_if(
        [&](const shift_model_info& info) { return info.grid_file_stem == stem; });
}

std::string shift_model_registry::file_stem_of(const model_key& key) const
{
    const pointer found = find_by_key(key);
    // As with the geoid files, an empty text does not tell a missing model from one without a
    // stem.
    return found ? found->grid_file_stem : std::string();
}

shift_model_registry::pointer shift_model_registry::find_for_crs_pair(epsg_dataset& dataset,
                                                                      std::int32_t first,
                                                                      std::int32_t second,
                                                                      double longitude,
                                                                      double latitude) const
{
    return latest(m_models->filter([&](const shift_model_info& info) {
        // Either direction matches: a model from 4258 to 4326 also answers a search for 4326 and
        // 4258. The caller has to compare source_crs_code to learn which way the model runs.
        const bool pair = (info.source_crs_code == first && info.target_crs_code == second) ||
                          (info.source_crs_code == second && info.target_crs_code == first);
        // The pair is tested before the area, which spares a dataset query for models that join
        // other CRSs.
        return pair && model_area_contains(dataset, info.area_name, longitude, latitude);
    }));
}

shift_model_registry::pointer shift_model_registry::find_for_projected_crs(epsg_dataset& dataset,
                                                                           std::int32_t code,
                                                                           double longitude,
                                                                           double latitude) const
{
    return latest(m_models->filter([&](const shift_model_info& info) {
        // A model may name two projected CRSs and matches on either one. Among those covering the
        // point the latest year wins, and null comes back when none does.
        return (info.projected_crs_code == code || info.second_projected_crs_code == code) &&
               model_area_contains(dataset, info.area_name, longitude, latitude);
    }));
}

} // namespace Kve::geo2

#include "geodesy/setup/legacy_geoid_models.h"

#include "geodesy/operations/settings.h"

#include "core/StringUtilities.h"

#include <cstdlib>

namespace Kve::geo2
{

using wkt::wkt_object;

namespace
{

const char* const local_height_level_crs =
    R"(VERT_CS["Local Height Level",VERT_DATUM["Local Height Level Model",2005],AXIS["height",UP],UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";
const char* const metre_unit = R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]])";

constexpr std::int32_t geoid_height_status = 11;
constexpr std::int32_t height_level_status = 12;
constexpr epsg_code mean_sea_level_height = 5714;

/// The record's value as a number; false when it holds none.
bool number_of(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end != text.c_str();
}

wkt_object parameter(const std::string& name, const std::string& value)
{
    wkt_object node;
    node.set_keyword("PARAMETER");
    node.add_attribute(name);
    node.add_attribute(value);
    return node;
}

wkt_object number_parameter(const std::string& name, double value)
{
    wkt_object node;
    node.set_keyword("PARAMETER");
    node.add_attribute(name);
    node.add_number(value);
    return node;
}

/// The UNIT of a file-unit word of the list; an empty node when unknown.
std::string file_unit_text(const std::string& word)
{
    if (word == "m")
        return metre_unit;
    if (word == "cm")
        return R"(UNIT["centimetre",0.01,AUTHORITY["EPSG","1033"]])";
    if (word == "mm")
        return R"(UNIT["millimetre",0.001,AUTHORITY["EPSG","1025"]])";
    if (word == "ft")
        return R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])";
    if (word == "ftUS")
        return R"(UNIT["US survey foot",0.304800609601219,AUTHORITY["EPSG","9003"]])";
    return {};
}

/// The model node of a record: its kind, names, file, unit, values and key.
wkt_object model_node(const geoid_model_record& record, std::int32_t status)
{
    std::string kind = record_text(record, geoid_model_fields::model_kind);
    if (kind.empty())
        kind = status == geoid_height_status ? "Geoid_Height_Model" : "Height_Correction_Model";
    wkt_object model;
    model.set_keyword("PARAM_MT");
    model.add_attribute(kind);
    model.add_child(parameter("geoid_model_name", record_text(record, geoid_model_fields::name)));
    model.add_child(parameter("geoid_model_file", record_text(record, geoid_model_fields::file)));
    if (const std::string unit = file_unit_text(record_text(record, geoid_model_fields::file_unit));
        !unit.empty())
    {
        wkt_object file_unit;
        file_unit.set_keyword("PARAMETER");
        file_unit.add_attribute("file_unit");
        file_unit.add_child(wkt_object(unit));
        model.add_child(std::move(file_unit));
    }
    if (const std::string method = record_text(record, geoid_model_fields::method); !method.empty())
        model.add_child(parameter("interpolation_method", method));
    double value = 0.0;
    if (number_of(record_text(record, geoid_model_fields::mask), value))
        model.add_child(number_parameter("data_mask", value));
    if (number_of(record_text(record, geoid_model_fields::standard_deviation), value))
        model.add_child(number_parameter("transformation_accuracy", value));
    wkt_object key;
    key.set_keyword("PARAMETER");
    key.add_attribute("kve_id");
    key.add_value(std::to_string(record_id(record)));
    model.add_child(std::move(key));
    model.add_child(wkt_object(metre_unit));
    return model;
}

} // namespace

epsg_code geographic_crs_code_for(const std::string& frame_name)
{
    const auto is = [&](const char* name) { return string_equals(frame_name, name, true); };
    if (is("NAD83"))
        return 4269;
    if (is("NZGD2000"))
        return 4167;
    if (is("ITRF") || is("ITRF2008"))
        return 7911;
    if (is("ITRF2005"))
        return 7910;
    if (is("ITRF2000"))
        return 7909;
    if (is("ETRS89"))
        return 4258;
    return 4326;
}

void add_crs(epsg_dataset& dataset, wkt_object& tree, epsg_code code)
{
    std::string messages;
    tree.add_child(wkt_object(dataset.crs_to_wkt(code, 0, 0, messages)));
}

wkt_object legacy_geoid_model_wkt(epsg_dataset& dataset, const geoid_model_record& record)
{
    const std::int32_t status = record_id(record) < 1000 ? geoid_height_status : height_level_status;
    wkt_object transform;
    transform.set_keyword("TRANSFORM");
    transform.add_attribute(record_text(record, geoid_model_fields::name));
    transform.add_child(model_node(record, status));
    add_crs(dataset, transform,
            geographic_crs_code_for(record_text(record, geoid_model_fields::file_datum)));
    if (status == height_level_status)
        transform.add_child(wkt_object(local_height_level_crs));
    add_crs(dataset, transform, mean_sea_level_height);
    return transform;
}

std::vector<std::string> legacy_geoid_model_wkts(epsg_dataset& dataset, const std::string& path,
                                                 const std::function<bool(std::int32_t)>& filter)
{
    std::vector<std::string> texts;
    if (path.empty())
        return texts;
    for (const geoid_model_record& record : read_geoid_model_list(path))
        if (!filter || !filter(record_id(record)))
            texts.push_back(legacy_geoid_model_wkt(dataset, record).write(false));
    return texts;
}

std::vector<std::string> legacy_geoid_model_wkts(epsg_dataset& dataset,
                                                 const std::function<bool(std::int32_t)>& filter)
{
    return legacy_geoid_model_wkts(
        dataset, settings::find_file("GEOIDMODELS.xml", directory_kinds::geoid), filter);
}

} // namespace Kve::geo2

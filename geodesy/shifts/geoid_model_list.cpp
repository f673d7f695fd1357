#include "geodesy/shifts/geoid_model_list.h"

#include "geodesy/operations/xml_navigation.h"

#include <cstdlib>
#include <fstream>
#include <unordered_map>

namespace Kve::geo2
{
namespace
{

namespace nav = xml_navigation;

/// The leading decimal integer of the text, as the C library reads it.
std::int32_t leading_integer(const std::string& text)
{
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// The id ranges of the geoid model list (one of the legacy geoid layer's
// rules, repeated here because that layer sits above this library).
bool is_geoid_model_id(std::int32_t id) { return id >= 2 && id <= 998; }
bool is_level_model_id(std::int32_t id) { return id >= 1001 && id <= 1998; }

} // namespace

std::int32_t geoid_model_field(const std::string& name)
{
    static const std::unordered_map<std::string, std::int32_t> fields = {
        {"id", 0},          {"GeoidName", 1},  {"status", 2},     {"epsg", 4},       {"method", 6},
        {"FileDatum", 7},   {"DatumName", 11}, {"GeoidFile", 14}, {"FileOption", 15}, {"FileUnit", 16},
        {"CalcOption", 18}, {"Mask", 20},      {"StDev", 26}};
    const auto it = fields.find(name);
    return it == fields.end() ? -1 : it->second;
}

std::string record_text(const geoid_model_record& record, std::int32_t field)
{
    for (const auto& [number, text] : record.fields)
        if (number == field)
            return text;
    return {};
}

std::int32_t record_id(const geoid_model_record& record) { return leading_integer(record_text(record, 0)); }

void set_record_text(geoid_model_record& record, std::int32_t field, const std::string& text)
{
    for (auto& [number, value] : record.fields)
        if (number == field) {
            value = text;
            return;
        }
    record.fields.emplace_back(field, text);
}

void clear(geoid_model_record& record) { record.fields.clear(); }

bool read_geoid_model_record(xml::reader& reader, geoid_model_record& record)
{
    clear(record);
    try {
        while (nav::seek_child_element(reader, 1)) {
            std::string id;
            nav::read_attribute(reader, "id", id);
            if (id.empty() || id == "0" || id == "1" || id == "1000")
                continue;
            const std::int32_t n = leading_integer(id);
            std::string kind;
            if (is_geoid_model_id(n))
                kind = "Geoid_Height_Model";
            else if (is_level_model_id(n))
                kind = "Height_Correction_Model";
            else
                continue;
            set_record_text(record, geoid_model_fields::model_kind, kind);
            set_record_text(record, geoid_model_fields::id, id);
            for (const char* attribute : {"epsg", "method", "status"}) {
                std::string value;
                if (nav::read_attribute(reader, attribute, value))
                    set_record_text(record, geoid_model_field(attribute), value);
            }
            // Inside the model every node is deeper than the model; its own
            // end tag is the first that is not.
            const int depth = reader.depth();
            while (nav::seek_child_element(reader, depth + 1)) {
                const std::string name = reader.local_name();
                const std::string text = nav::inner_text(reader);
                const std::int32_t field = geoid_model_field(name);
                if (!name.empty() && !text.empty() && field >= 0)
                    set_record_text(record, field, text);
            }
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

std::vector<geoid_model_record> read_geoid_model_list(const std::string& file_name)
{
    std::vector<geoid_model_record> list;
    if (file_name.empty())
        return list;
    std::ifstream in(file_name, std::ios::binary);
    if (!in)
        return list;
    try {
        xml::reader reader(in);
        nav::seek_element(reader, "GEOIDMODELS");
        geoid_model_record record;
        while (read_geoid_model_record(reader, record))
            list.push_back(record);
    } catch (const std::exception&) {
    }
    return list;
}

} // namespace Kve::geo2

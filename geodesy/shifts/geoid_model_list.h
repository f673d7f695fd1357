#pragma once
// A light reader of the geoid model list "GEOIDMODELS.xml" for the CRS
// catalogue: each model element with a geoid model id (2 … 998) or a level
// model id (1001 … 1998) becomes a flat record of numbered text fields.
// Never throws: a file that cannot be read, or stops being well-formed,
// gives the records read before the problem.

#include "core/XmlReader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kve::geo2
{

/// (field number, text) pairs in insertion order; a number occurs once.
struct geoid_model_record
{
    std::vector<std::pair<std::int32_t, std::string>> fields;
};

namespace geoid_model_fields
{
inline constexpr std::int32_t id = 0;
inline constexpr std::int32_t name = 1;
inline constexpr std::int32_t status = 2;
inline constexpr std::int32_t epsg = 4;
inline constexpr std::int32_t method = 6;
inline constexpr std::int32_t file_datum = 7;
inline constexpr std::int32_t datum_name = 11;
inline constexpr std::int32_t file = 14;
inline constexpr std::int32_t file_option = 15;
inline constexpr std::int32_t file_unit = 16;
inline constexpr std::int32_t calc_option = 18;
inline constexpr std::int32_t mask = 20;
inline constexpr std::int32_t standard_deviation = 26;
inline constexpr std::int32_t model_kind = 27;
} // namespace geoid_model_fields

std::vector<geoid_model_record> read_geoid_model_list(const std::string& file_name);
/// The next model element's record; false at the end or on a parse error.
bool read_geoid_model_record(xml::reader& reader, geoid_model_record& record);
std::string record_text(const geoid_model_record& record, std::int32_t field);
/// Field 0 as a number (0 when it does not start with one).
std::int32_t record_id(const geoid_model_record& record);
void set_record_text(geoid_model_record& record, std::int32_t field, const std::string& text);
void clear(geoid_model_record& record);
/// The field of an element or attribute name; −1 when it has none.
std::int32_t geoid_model_field(const std::string& name);

} // namespace Kve::geo2

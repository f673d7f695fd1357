#pragma once
// The vertical datum definition of a geodetic datum as a survey database
// stores it (record 228 from offset 16, 576 bytes): which geoid and level
// models refer heights to a vertical datum and a fixed vertical offset.
//
//   0 int32 datum index (0-based)       4 int32 geoid datum reference (-2 WGS 84, -3 GRS 80)
//   8 int32 geoid model id (2..998)     12 text(264) geoid file name
// 276 int32 level datum reference      280 int32 level model id (1001..1998)
// 284 text(268) level file name         552 double fixed offset (survey unit; 0 none)
// 560 double combined accuracy (survey unit)    568 8 bytes not read here

#include "geodesy/definitions/unit_of_measure.h"

#include <array>
#include <cstdint>
#include <string>

namespace Kve::geo2
{
class coordinate_manager;
class geodetic_datum;
class vertical_datum;
} // namespace Kve::geo2

namespace Kve::geo2::db
{

struct vertical_datum_definition
{
    static constexpr std::size_t size = 576;

    std::int32_t datum_index = 0;
    std::int32_t geoid_reference = 0;
    std::int32_t geoid_model_id = 0;
    std::string geoid_file;
    std::int32_t level_reference = 0;
    std::int32_t level_model_id = 0;
    std::string level_file;
    double vertical_offset = 0.0;
    double accuracy = 0.0; // survey unit; the offset's alone when no model is valid
    std::array<std::uint8_t, size> bytes{}; // as stored
};

/// The definition of the 576 bytes at `payload`.
vertical_datum_definition read_vertical_datum_definition(const std::uint8_t* payload);

bool is_valid_geoid_model_id(std::int32_t id);
bool is_valid_level_model_id(std::int32_t id);

/// The manager's vertical datum set up from the definition (created when
/// needed), or null when the definition holds nothing or names no datum.
vertical_datum* vertical_datum_from_definition(const vertical_datum_definition& definition,
                                               coordinate_manager* manager);
/// The manager's vertical datum that holds every part of the definition, or null.
vertical_datum* find_vertical_datum_for_definition(const vertical_datum_definition& definition,
                                                   coordinate_manager* manager);
/// Equal bytes, or the same model ids, offsets within 1e-4 m, the same
/// datums (by name with a manager, by index without) and, for model files,
/// the same file names whatever their folders.
bool vertical_datum_definitions_equal(const vertical_datum_definition& a,
                                      const vertical_datum_definition& b,
                                      coordinate_manager* manager);
/// The datum the selector names (get_datum_name), or null.
geodetic_datum* datum_for_selector(const std::int32_t* selector, coordinate_manager* manager);
void clear_vertical_datums(coordinate_manager* manager);
/// The manager's angular unit completed as an angle.
unit_of_measure completed_angular_unit(const coordinate_manager& manager);

} // namespace Kve::geo2::db

#pragma once
// Builds a coordinate manager from the geodetic header records of a survey
// database (an index of record payloads, see geodetic_records.h): survey
// unit, angular unit, geodetic datums, map projection, HARN datums, datum
// transformations, vertical datum and local grid, in this order.

#include "geodesy/definitions/item_bases.h"
#include "geodesy/setup/geodetic_records.h"
#include "geodesy/setup/survey_model_registries.h"

#include <cstdint>
#include <string>

namespace Kve::geo2
{
class coordinate_manager;
}

namespace Kve::geo2::db
{

/// Runs the builders on the index; with build_operations the manager then
/// builds its operations. A null manager builds nothing. Exceptions of the
/// definitions pass through.
void init(const record_index& index, coordinate_manager* manager, bool build_operations);

/// The first payload of the id, or null.
const std::uint8_t* find_first_record(const record_index& index, std::int32_t id);

/// The authority of a shift model description: mode 0 by its EPSG method
/// code, 1 by its own authority or EPSG transformation code, 2 its key as
/// an EPSG code; the key under "KVE" as the fall-back of modes 0 and 1.
Kve::geo2::authority model_authority(std::int32_t mode, const survey_shift_model* info);
/// Gives the definition at `index` the model's authority (target 1) or its
/// transformation the authority (target 0); false when nothing was set.
bool set_definition_authority(std::int32_t target, const survey_shift_model* info,
                              coordinate_manager* manager, std::int32_t index);

// The builders, each a step of init; each does nothing for a null manager.
void build_survey_unit(const record_index& index, coordinate_manager* manager);
void build_angular_unit(coordinate_manager* manager);
void build_geodetic_datums(const record_index& index, coordinate_manager* manager);
void build_map_projection(const record_index& index, coordinate_manager* manager);
void build_harn_datums(const record_index& index, coordinate_manager* manager);
void build_transformations(const record_index& index, coordinate_manager* manager);
void build_vertical_datum(const record_index& index, coordinate_manager* manager);
void build_local_grid(const record_index& index, coordinate_manager* manager);

/// The legacy type of a record: its own when not 0; else the type of the
/// model its id names (-1 when no such model); 0 without model.
std::int32_t record_legacy_type(std::int32_t type, std::int32_t model_id,
                                const survey_model_registries& models);

/// Whether the local grid record's heights are used (read and written):
/// only when the survey datum has no vertical datum.
bool local_grid_heights_used(coordinate_manager& manager);

/// The name without its last " (HARN)", end trimmed; or, holding no
/// " (HARN)" but one of the two words, the name followed by " (1986)".
std::string harn_base_name(const std::string& name, const char* word_a, const char* word_b);

} // namespace Kve::geo2::db

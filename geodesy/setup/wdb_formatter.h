#pragma once
// Writes the geodesy of a coordinate manager as the geodetic header records
// of a survey database (the layouts of geodetic_records.h): survey unit,
// datums, map projection and its parameters, local grid, at most one datum
// transformation (between datum numbers 1 and 2) and the vertical datum.
// What the record set cannot hold is dropped with a log line; a handler
// that fails reports one line and makes the conversion answer false, but
// every handler runs and what was written stays written.

#include "geodesy/definitions/item_bases.h"
#include "geodesy/setup/geodetic_records.h"
#include "geodesy/setup/survey_model_registries.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kve::geo2
{
class coordinate_manager;
class map_projection;
class shift_grid;
class transformation_grid;
class transformation_matrix;
class transformation_matrix_epoch;
class transformation_polynomial;
} // namespace Kve::geo2

namespace Kve::geo2::db
{

/// Record id → payloads, each exactly its record's size.
using geodetic_record_map = std::map<std::int32_t, std::vector<std::vector<std::uint8_t>>>;
/// A record being built: its id and its zeroed bytes.
using record_buffer = std::vector<std::uint8_t>;

/// The four records written for one transformation.
struct transformation_record_set
{
    record_buffer r206 = record_buffer(88);
    record_buffer r188 = record_buffer(40);
    record_buffer r246 = record_buffer(88);
    record_buffer r247 = record_buffer(40);
};

class wdb_formatter
{
public:
    /// Reports empty model registries (nothing more).
    wdb_formatter();

    /// All geodetic records of the manager into the map; true when every handler succeeded.
    bool convert_geo_hdrlist(coordinate_manager& manager, geodetic_record_map& records);

    bool handle_geodetic_datums(coordinate_manager& manager, geodetic_record_map& records);
    bool handle_map_projection(coordinate_manager& manager, geodetic_record_map& records);
    bool handle_engineering_grid(coordinate_manager& manager, geodetic_record_map& records);
    bool handle_transformations(coordinate_manager& manager, geodetic_record_map& records);
    bool handle_vertical_datums(coordinate_manager& manager, geodetic_record_map& records);

    /// Fills the model id (offset 76) and grid type (offset 78) of record 16
    /// from the projection's correction grid; false when its model is unknown
    /// or its id does not fit the field.
    static bool handle_shift_grid(const shift_grid* grid, record_buffer& record16);

    double survey_unit_factor() const { return get_f64(m_survey_unit.data(), 40); }

private:
    std::array<std::uint8_t, 48> m_survey_unit{};
};

/// The records as header block entries (ids ascending, flag byte and link 0).
std::vector<std::uint8_t> header_block_bytes(const geodetic_record_map& records);

/// Appends a copy of the record under its id.
void append_record(geodetic_record_map& records, std::int32_t id, const record_buffer& record);

/// The model id of an authority: "KVE" gives its code, "EPSG" the key of
/// the shift model registered for that transformation code (-1 and false
/// when none); any other authority -1 and false.
bool get_shift_model_info(const Kve::geo2::authority& value, std::int32_t& model_id);

/// Erases every datum record numbered n; each erased one is reported with the reason.
bool remove_datum_record(geodetic_record_map& records, std::int32_t n, const std::string& reason);
/// Erases every datum record numbered neither a nor b.
bool remove_datum_record(geodetic_record_map& records, std::int32_t a, std::int32_t b,
                         const std::string& reason);

/// Same variant, evaluation point, factors, area (within 1.5696105811844187e-05),
/// coefficients and embedded matrix; any NaN makes them differ.
bool same_polynomial(const transformation_polynomial& a, const transformation_polynomial& b);

} // namespace Kve::geo2::db

#pragma once
// The description of one geoid or height model, read from its .wkt file
// (one TRANSFORM: the model node, the horizontal CRS and one or two vertical
// CRSs), with its identity key, its names and its reference year.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/setup/model_key.h"
#include "geodesy/wkt/wkt_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kve::geo2
{

class geoid_model_info
{
public:
    /// The nodes of the description the reading found; null until read.
    struct parts
    {
        const wkt::wkt_object* model = nullptr;
        const wkt::wkt_object* horizontal = nullptr;
        const wkt::wkt_object* geographic = nullptr;
        const wkt::wkt_object* source_vertical = nullptr;
        const wkt::wkt_object* target_vertical = nullptr;
    };

    geoid_model_info();
    /// Keeps the text and reads it; the answer of the reading is dropped.
    explicit geoid_model_info(const std::string& text);
    geoid_model_info(const geoid_model_info& other);
    geoid_model_info& operator=(const geoid_model_info& other);

    bool read_wkt(const std::string& text);
    /// Fills the record from the description; false (record reset) when a
    /// required node is missing or a short key is no number. A long key
    /// that is no hexadecimal number throws std::invalid_argument.
    bool read_description();
    /// The node references and has_vertical_offset; true when all five were found.
    bool find_parts(const wkt::wkt_object& transform);
    void reset();
    /// The geographic CRS's SPHEROID; undefined when there is none.
    datum_ellipsoid ellipsoid() const;
    grid_model_parameters to_grid_model_parameters() const;
    /// The description without the TRANSFORM's KVE authority when the
    /// model has an EPSG code; else the text unchanged.
    std::string output_wkt() const;
    const parts& nodes() const { return m_parts; }

    model_key key = 0;
    bool short_key = false;
    bool has_vertical_offset = false;
    std::string name;
    std::string display_name;
    std::string model_file;
    std::int32_t method_code = 0;
    std::int32_t code = 0;
    std::int32_t vertical_crs_code = 0;
    std::int32_t geographic_crs_code = 0;
    std::int32_t horizontal_crs_code = 0;
    unit_of_measure file_unit;
    unit_of_measure vertical_unit;
    bool has_data_mask = false;
    double data_mask = 0.0;
    bool has_accuracy = false;
    double accuracy = 0.0;
    std::string file_format;
    std::string file_type;
    std::string interpolation;
    std::string method_name;
    std::string transform_name;
    std::string vertical_crs_name;
    std::string geographic_crs_name;
    std::string file_path;
    std::string description;
    std::int32_t reference_year = 0;
    std::string area_name;

private:
    /// The parsed description the node references point into.
    wkt::wkt_object m_tree;
    parts m_parts;
};

/// The last run of decimal digits in the text; the fallback when there is none.
std::int32_t last_digits_number(const std::string& text, std::int32_t fallback);
/// Two-digit years: 0 to 19 in the 2000s, 20 to 99 in the 1900s; others unchanged.
std::int32_t full_year(std::int32_t year);
/// The reference year of a model file name: "egm08_25.gtx" → 1925, "geoid09.bin" → 2009.
std::int32_t reference_year_of_file(const std::string& file_name);

/// The first SPHEROID at or below the CRS node as the WKT reader reads it;
/// undefined (named after the SPHEROID) when it cannot be read, undefined
/// and unnamed without one.
datum_ellipsoid spheroid_ellipsoid(const wkt::wkt_object* crs);

/// The value (attribute 1) of the node's direct PARAMETER child named so; null when none.
const wkt::wkt_object* parameter_child(const wkt::wkt_object& node, const std::string& name);

/// What geoid and shift models fill alike in their grid model parameters:
/// code and name with the EPSG codes that are set, the grid file in the
/// folder of the description, the defined units, and the named area of use
/// over the whole globe.
void set_model_identity(grid_model_parameters& parameters, model_key key, const std::string& name,
                        std::int32_t code, std::int32_t method_code);
void set_model_file(grid_model_parameters& parameters, const std::string& file_name,
                    const std::string& description_path, const std::string& format,
                    const std::string& interpolation);
void set_model_units(grid_model_parameters& parameters, const unit_of_measure& file_unit,
                     const unit_of_measure& vertical_unit);
void set_model_area(grid_model_parameters& parameters, const std::string& area_name);

class shift_model_info;

/// The descriptions of the .wkt files of the folders, in folder and listing
/// order. A folder that cannot be listed and a file whose description
/// cannot be read are skipped and logged by path.
std::vector<std::shared_ptr<geoid_model_info>>
read_geoid_model_infos(const std::vector<std::string>& folders);
std::vector<std::shared_ptr<shift_model_info>>
read_shift_model_infos(const std::vector<std::string>& folders);

} // namespace Kve::geo2

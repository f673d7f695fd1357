#pragma once
// The description of one horizontal shift model (a grid of latitude and
// longitude, or easting and northing, differences), read from its .wkt file
// in a shift or NadCon folder.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/setup/model_key.h"

#include <cstdint>
#include <string>

namespace Kve::geo2
{

class shift_model_info
{
public:
    shift_model_info();
    /// Reads the text; the answer of the reading is dropped.
    explicit shift_model_info(const std::string& text);

    /// False without a TRANSFORM or with a short KVE key that is no number;
    /// a long key that is no hexadecimal number throws std::invalid_argument.
    bool read_wkt(const std::string& text);
    void reset();
    /// The description without the TRANSFORM's KVE authority when the model
    /// has an EPSG code; else wkt_text unchanged.
    std::string output_wkt() const;
    grid_model_parameters to_grid_model_parameters() const;

    model_key key = 0;
    bool short_key = false;
    std::string name;
    std::string grid_file_stem;
    std::int32_t grid_code = 0;
    std::int32_t code = 0;
    std::int32_t projected_crs_code = 0;
    std::int32_t source_crs_code = 0;
    /// Filled by no reader of this library.
    std::int32_t second_projected_crs_code = 0;
    std::int32_t target_crs_code = 0;
    datum_ellipsoid source_ellipsoid;
    datum_ellipsoid target_ellipsoid;
    unit_of_measure file_unit;
    unit_of_measure second_unit;
    bool has_accuracy = false;
    double accuracy = 0.0;
    std::string format_text;
    std::string interpolation_text;
    std::string transform_name;
    std::string projected_crs_name;
    std::string source_crs_name;
    std::string target_crs_name;
    std::string wkt_text;
    std::string file_path;
    std::int32_t reference_year = 0;
    std::string area_name;
};

/// The grid file stem a file parameter gives: the stem of a latitude or
/// longitude difference file; of an easting (northing) file without its
/// final "E"/"X" ("N"/"Y"), else "X2C" ("Y2C"); other values unchanged.
/// Empty when the parameter names no grid file.
std::string grid_file_stem_of(const std::string& parameter, const std::string& value, bool& last);

} // namespace Kve::geo2

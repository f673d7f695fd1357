#pragma once
// One ready-made coordinate reference system of "predefined_info.wkt": a
// base CRS (EPSG code or WKT text), optionally a datum transformation and a
// geoid model, under the library's own code and name.

#include <cstdint>
#include <string>

namespace Kve::geo2
{

class predefined_info
{
public:
    /// Fields split at "|" and tab; false (record unchanged) below eight fields.
    bool parse(const std::string& line);
    bool read(const std::string& line) { return parse(line); }
    void reset() { *this = predefined_info(); }

    std::int32_t code = 0;
    std::string name;
    std::int32_t crs_code = 0;
    std::int32_t further_code = 0;
    std::int32_t transformation_code = 0;
    std::string crs_text;
    std::int32_t shift_model = 0;
    std::int32_t geoid_model = 0;
};

} // namespace Kve::geo2

#pragma once
// One ready-made coordinate reference system of "predefined_info.wkt": a
// base CRS (EPSG code or WKT text), optionally a datum transformation and a
// geoid model, under the library's own code and name.

#include <cstdint>
#include <string>

namespace Kve::geo2
{

class epsg_dataset;
class geoid_model_registry;
class shift_model_registry;

class predefined_info
{
public:
    /// Fields split at "|" and tab; false (record unchanged) below eight fields.
    bool parse(const std::string& line);
    bool read(const std::string& line) { return parse(line); }
    void reset() { *this = predefined_info(); }
    /// The base CRS, the other end of the transformation and the
    /// transformation, the geoid model and the METADATA node, written in
    /// the dataset's plain names; empty when the code is 0.
    std::string wkt(epsg_dataset& dataset, const geoid_model_registry* geoids,
                    const shift_model_registry* shifts) const;
    /// METADATA with the name, version 2, source "KVE" and the code (and the
    /// writer's timestamp).
    std::string metadata_text() const;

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

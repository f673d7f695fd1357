#pragma once
// The models of the older geoid model list "GEOIDMODELS.xml" offered as
// geoid model descriptions in WKT: one TRANSFORM per model with the model,
// its geographic CRS and its vertical CRS.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/shifts/geoid_model_list.h"
#include "geodesy/wkt/wkt_object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kve::geo2
{

/// The compact TRANSFORM texts of the list's models for which the filter
/// (called with the model's number) answers false, in file order; none
/// when the list is not in the geoid folders.
std::vector<std::string> legacy_geoid_model_wkts(epsg_dataset& dataset,
                                                 const std::function<bool(std::int32_t)>& filter);
/// The same for the models of a list file given by path.
std::vector<std::string> legacy_geoid_model_wkts(epsg_dataset& dataset, const std::string& path,
                                                 const std::function<bool(std::int32_t)>& filter);
wkt::wkt_object legacy_geoid_model_wkt(epsg_dataset& dataset, const geoid_model_record& record);
/// "NAD83" 4269, "NZGD2000" 4167, "ITRF"/"ITRF2008" 7911, "ITRF2005" 7910,
/// "ITRF2000" 7909, "ETRS89" 4258 (ignoring case); any other 4326.
epsg_code geographic_crs_code_for(const std::string& frame_name);
/// Appends the dataset's CRS of the code to the tree.
void add_crs(epsg_dataset& dataset, wkt::wkt_object& tree, epsg_code code);

} // namespace Kve::geo2

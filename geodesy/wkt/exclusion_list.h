#pragma once
// The transformation exclusion list: a maintenance run writes the EPSG
// transformations that do not make a working coordinate manager, with the
// reason, to "transformation_exclusion_list.dat" in the public geodesy
// folder; the reader loads the codes back as a set.
//
// File: the header line "# KVE Exclusion list - Version 1.0", then one line
// per excluded transformation: code, ", ", reason. Horizontal ones first,
// then vertical ones, each in the dataset's order.

#include "geodesy/setup/epsg_dataset.h"

#include <cstdint>
#include <set>
#include <string>

namespace Kve::geo2
{
class geoid_model_registry;
class shift_model_registry;
} // namespace Kve::geo2

namespace Kve::geo2::wkt
{

class wkt_object;

/// Where the list is written and read.
std::string exclusion_list_path();

bool write_exclusion_list(epsg_dataset& dataset, const geoid_model_registry& geoids,
                          const shift_model_registry& shifts);
/// The whole list as the writer writes it.
std::string exclusion_list_text(epsg_dataset& dataset, const geoid_model_registry& geoids,
                                const shift_model_registry& shifts);
bool read_exclusion_list(std::set<std::int32_t>& codes);
/// Reads the codes of a list file at the path.
bool read_exclusion_list_file(const std::string& path, std::set<std::int32_t>& codes);

/// Why the tree does not make a working manager; empty when it does.
std::string manager_problems_text(const wkt_object& tree);
/// A shift model description's, else a geoid model description's, else the
/// dataset's WKT of the transformation. With both replacement codes set, a
/// shift model's GEOGCS of `replaced` is swapped for the dataset's `replacement`.
std::string transformation_text(epsg_dataset& dataset, const geoid_model_registry& geoids,
                                const shift_model_registry& shifts, epsg_code code,
                                epsg_code replacement = 0, epsg_code replaced = 0);
std::string vertical_transformation_text(epsg_dataset& dataset, const geoid_model_registry& geoids,
                                         epsg_code code);
/// The registered compound CRS of the two, else a COMPD_CS made of both;
/// an empty tree when either is unknown.
wkt_object compound_crs_wkt(epsg_dataset& dataset, epsg_code horizontal, epsg_code vertical);
std::string replace_geographic_crs(epsg_dataset& dataset, const std::string& text,
                                   epsg_code replacement, epsg_code replaced);

} // namespace Kve::geo2::wkt

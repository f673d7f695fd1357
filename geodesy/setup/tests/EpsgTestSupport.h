#pragma once
// What several EPSG reader tests share: the generated dataset opened once,
// code lists by query, and PROJ's WKT1_GDAL texts of CRS codes.

#include "geodesy/setup/epsg_dataset.h"

#include <map>
#include <string>
#include <vector>

namespace Kve::geo2::epsg_test
{

/// The generated dataset, shared by the tests that need its tables.
epsg_dataset& shared_dataset();
/// The first column of every row of the query on the shared dataset.
std::vector<epsg_code> query_codes(const std::string& text);
/// The CRS codes of the kinds (a quoted SQL list), in code order.
std::vector<epsg_code> crs_codes_of_kinds(const std::string& kinds);
/// WKT1_GDAL of every code from pyproj, in one process; codes PROJ cannot
/// write as WKT1 have an empty text.
std::map<epsg_code, std::string> pyproj_wkt1(const std::vector<epsg_code>& codes);
/// The CRS name of every code from pyproj; empty for codes PROJ does not know.
std::map<epsg_code, std::string> pyproj_names(const std::vector<epsg_code>& codes);
/// The output lines "<code>\t<text>" of the test data script fed the codes.
std::map<epsg_code, std::string> pyproj_by_code(const std::string& script,
                                                const std::vector<epsg_code>& codes);

} // namespace Kve::geo2::epsg_test

#pragma once
// A survey datum that its coordinate-system text links to no other datum
// (PROJ's own texts of ED50, NZGD49 or DHDN carry no TOWGS84). Kept alone,
// such a datum leaves a survey without any WGS 84 and its WGS 84 values
// empty without a word; kept beside WGS 84 with no shift between the two,
// it is the survey every program already reads as holding no shift to
// WGS 84, and says so. What the user can do about it is take a shift of
// the dataset: the one PROJ would take for the datum is named.

#include <string>

#include "geodesy/setup/wdb_formatter.h"

class CHdrList;

namespace Kve::geo2
{
class coordinate_manager;
}

/// Adds WGS 84, linked by nothing, beside the manager's survey datum where
/// that datum has no shift of its own, is not WGS 84 and lies off the
/// WGS 84 ellipsoid (one on it is taken for WGS 84 itself). True when it
/// added it.
bool AddWgs84WithoutShift(Kve::geo2::coordinate_manager& manager);

/// The records of that set-up: the formatter leaves a datum no shift
/// links out of them, so WGS 84 is put back beside the survey datum.
void KeepWgs84WithoutShift(Kve::geo2::db::wdb_formatter& formatter, Kve::geo2::coordinate_manager& manager,
                           Kve::geo2::db::geodetic_record_map& records);

/// The EPSG dataset's transformation from the survey datum of the header
/// records to WGS 84 that ranks first for the datum's geographic system,
/// as PROJ ranks that pair's operations: `"ED50 to WGS 84 (1)" (EPSG:1133)`.
/// Empty where the dataset does not know the datum (by its name, which the
/// records may hold cut short) or links it to WGS 84 by nothing.
std::string DatasetShiftOfSurveyDatum(const CHdrList& header);

/// The same as the programs tell it where WGS 84 is out of the survey's
/// reach: "the survey could take the EPSG dataset's ..."; empty without one.
std::string ShiftTheSurveyCouldTake(const CHdrList& header);

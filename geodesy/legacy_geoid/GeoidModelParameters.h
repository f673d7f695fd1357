#pragma once
// The geodesy library's description of a geoid or level model as the older
// model record's codes: calculation method, file format, file unit, file
// type and file datum.

#include "geodesy/definitions/grid_model_item.h"

#include <cstdint>

std::int32_t CalcOptionOf(Kve::geo2::grid_model_parameters parameters);
std::int32_t FileOptionOf(Kve::geo2::grid_model_parameters parameters);
std::int32_t FileUnitOf(Kve::geo2::grid_model_parameters parameters);
/// Always binary: the library reads every model file it describes itself.
std::int32_t FileTypeOf(Kve::geo2::grid_model_parameters parameters);
/// -2 WGS 84, -3 GRS 1980, 0 the survey datum.
std::int32_t FileDatumOf(Kve::geo2::grid_model_parameters parameters);

/*
 * Translates a model description from the geodesy library into the numeric codes and names of a
 * CGeoidInfo record. The free functions each map one property and fall back to a fixed code for
 * values they do not know. FromModelParameters applies them together, fed either by the
 * constructor, which resets the record first, or by LoadFromRegistry, which looks the model up by
 * the record's Id.
 */
#include "geodesy/legacy_geoid/GeoidModelParameters.h"

#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/setup/process_registries.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"

using Kve::geo2::grid_model_parameters;

namespace
{
constexpr std::int32_t kMaskParameter = 20;
constexpr std::int32_t kAccuracyParameter = 26;
constexpr double kEllipsoidTolerance = 0.0001;
constexpr Kve::geo2::ellipsoid_match kEllipsoidMode = 3;
} // namespace

std::int32_t CalcOptionOf(grid_model_parameters parameters)
{
    switch (parameters.interpolation())
    {
    case 1: return 11;
    case 2: return 32;
    default: return 10;
    }
}

// The codes follow no formula (4 gives 16, 9 gives 28, 10 gives 20), so a new format needs its own
// case. Formats without one, such as 6, get 10, the same as format 0.
std::int32_t FileOptionOf(grid_model_parameters parameters)
{
    switch (parameters.file_format())
    {
    case 0: return 10;
    case 1: return 11;
    case 2: return 12;
    case 3: return 13;
    case 4: return 16;
    case 5: return 17;
    case 7: return 19;
    case 9: return 28;
    case 10: return 20;
    case 11: return 21;
    case 20: return 42;
    default: return 10;
    }
}

std::int32_t FileUnitOf(grid_model_parameters parameters)
{
    const std::int32_t code = parameters.file_unit_kind();
    // Kinds 1 to 4 move down by one, so 3 gives 2. Anything else gives 0, which cannot be told
    // from kind 1.
    return code >= 1 && code <= 4 ? code - 1 : 0;
}

std::int32_t FileTypeOf(grid_model_parameters) { return 0x8000; }

std::int32_t FileDatumOf(grid_model_parameters parameters)
{
    const auto& e = parameters.ellipsoid();
    // The two ellipsoids share their semi-major axis and differ by about 0.1 mm in the semi-minor
    // one, so the order of the tests decides if both match.
    if (e.is_wgs84(kEllipsoidMode, kEllipsoidTolerance))
        return -2;
    if (e.is_grs80(kEllipsoidMode, kEllipsoidTolerance))
        return -3;
    return 0;
}

CGeoidInfo::CGeoidInfo(const Kve::geo2::geoid_model_info& model)
{
    Reset();
    FromModelParameters(model.to_grid_model_parameters());
}

// The codes are always overwritten, but names, file, Mask and StDev only when the description
// supplies them; otherwise earlier values stay.
void CGeoidInfo::FromModelParameters(grid_model_parameters parameters)
{
    const std::int32_t code = parameters.get_code();
    // A special id replaces the entire record with the built-in one, and nothing but the code is
    // taken from the description.
    if (IsSpecialModelId(code))
    {
        *this = MakeBuiltIn(code);
        return;
    }
    Status = 1;
    Id = code;
    CalcOption = CalcOptionOf(parameters);
    FileOption = FileOptionOf(parameters);
    FileUnit = FileUnitOf(parameters);
    FileType = FileTypeOf(parameters);
    FileDatum = FileDatumOf(parameters);
    const std::string name = parameters.name();
    if (!name.empty())
        GeoidName = DatumName = name;
    const std::string& file = parameters.file_name();
    if (!file.empty())
    {
        // The short name comes from the file, with an alias "X" appended as " (X)". The model name
        // serves only when there is no file.
        ShortName = ExtractFileName(file, true);
        if (const std::string alias = parameters.method_alias(); !alias.empty())
            ShortName += " (" + alias + ")";
        GeoidFile = FindGeoidFile(file, "");
    }
    else if (!name.empty())
        ShortName = name;
    if (parameters.is_set(kMaskParameter))
        Mask = parameters.data_mask();
    if (parameters.is_set(kAccuracyParameter))
        StDev = parameters.accuracy();
}

// The library is started before its registry is asked. An unknown Id returns false with the record
// unchanged.
bool CGeoidInfo::LoadFromRegistry()
{
    geo2_start_if_needed();
    const auto found = Kve::geo2::get_geoid_model_registry()->find_by_key(Kve::geo2::model_key_from(Id));
    if (!found)
        return false;
    FromModelParameters(found->to_grid_model_parameters());
    return true;
}

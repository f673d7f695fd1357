/*
 * Builds a model record from its id, starting from defaults that describe no grid. Special ids
 * take fixed values, while other ids are loaded through the source chosen by one process-wide
 * setting. After a load the model file's header is read, and the grid size is worked out from the
 * resulting limits and steps. A failed load ends in the default record, whose Id is 0, so callers
 * can compare Id with the one they asked for.
 */
#include "geodesy/legacy_geoid/CGeoidInfo.h"

#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "geodesy/legacy_projections/ModelSettings.h"
#include "geometry/Rounding.h"

#include <filesystem>
#include <system_error>

namespace
{
// Shared by all records and read at each load, so a change affects later loads but not records
// already filled.
std::int32_t g_modelSource = 1;

bool FileExists(const std::string& path)
{
    // With the error code overload, a path that cannot be examined counts as missing instead of
    // throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}
} // namespace

std::int32_t GeoidModelSource() { return g_modelSource; }
void SetGeoidModelSource(std::int32_t source) { g_modelSource = source; }

CGeoidInfo::CGeoidInfo() { Reset(); }

CGeoidInfo::CGeoidInfo(std::int32_t id) { Init(id); }

CGeoidInfo::CGeoidInfo(const CGeoidInfo& other) { *this = other; }

// Copies field by field, so a field added to the class must be added here too. The node counts are
// not copied but derived again from the copied limits and steps.
CGeoidInfo& CGeoidInfo::operator=(const CGeoidInfo& other)
{
    if (this == &other)
        return *this;
    Status = other.Status;
    Id = other.Id;
    CalcOption = other.CalcOption;
    DataOption = other.DataOption;
    DataField = other.DataField;
    DataUnit = other.DataUnit;
    DataType = other.DataType;
    DataDatum = other.DataDatum;
    FileOption = other.FileOption;
    FileUnit = other.FileUnit;
    FileType = other.FileType;
    FileDatum = other.FileDatum;
    GeoidName = other.GeoidName;
    DatumName = other.DatumName;
    ShortName = other.ShortName;
    GeoidData = other.GeoidData;
    GeoidFile = other.GeoidFile;
    CalcFunction = other.CalcFunction;
    MinMaxFunction = other.MinMaxFunction;
    Download = other.Download;
    Property = other.Property;
    Reference = other.Reference;
    Mask = other.Mask;
    Factor = other.Factor;
    Offset = other.Offset;
    StDev = other.StDev;
    MinLat = other.MinLat;
    MaxLat = other.MaxLat;
    LatStep = other.LatStep;
    MinLon = other.MinLon;
    MaxLon = other.MaxLon;
    LonStep = other.LonStep;
    Projected = other.Projected;
    StorageOrder = other.StorageOrder;
    ValueType = other.ValueType;
    ByteOrder = other.ByteOrder;
    UpdateGridSize();
    return *this;
}

void CGeoidInfo::Reset()
{
    Status = 0;
    Id = 0;
    CalcOption = 0;
    DataOption = 0;
    DataField = DataUnit = DataType = -1;
    DataDatum = 0;
    FileOption = 0;
    FileUnit = FileType = -1;
    FileDatum = 0;
    GeoidName = "Datum Ellipsoid";
    DatumName = "Undefined or Horizontal Datum";
    ShortName = "Horizontal Datum";
    GeoidData.clear();
    GeoidFile.clear();
    CalcFunction.clear();
    MinMaxFunction.clear();
    Download.clear();
    Property.clear();
    Reference.clear();
    Mask = -999.0;
    Factor = 1.0;
    Offset = 0.0;
    StDev = 0.0;
    MinLat = -90.0;
    MaxLat = 90.0;
    LatStep = 0.0;
    MinLon = -180.0;
    MaxLon = 180.0;
    LonStep = 0.0;
    Projected = StorageOrder = ValueType = ByteOrder = 0;
    UpdateGridSize();
}

// An id without a case returns the plain default record with Id 0, which is also the right record
// for id 0.
CGeoidInfo CGeoidInfo::MakeBuiltIn(std::int32_t id)
{
    CGeoidInfo r;
    auto offsetModel = [&r](const char* geoid, const char* datum) {
        r.GeoidName = geoid;
        r.DatumName = datum;
        r.ShortName = "BFZ Vertical Offset Model";
        r.CalcOption = 32;
        r.FileOption = 42;
        r.FileUnit = 2;
        r.FileType = 0x8000;
        r.FileDatum = 0;
        r.StDev = 0.05;
    };
    switch (id)
    {
    case 1:
        r.DatumName = "Manual Height Offset";
        r.ShortName = "Manual Offset";
        r.StDev = 0.1;
        break;
    case 900:
        offsetModel("Local Geoid Height Model - BFZ Vertical Offset Model",
                    "Geoid Height - BFZ Vertical Offset Model");
        break;
    case 1000:
        r.GeoidName = "Vertical Datum";
        r.DatumName = "No Height Level Correction Applied";
        r.ShortName = "No Level Correction";
        break;
    case 1900:
        offsetModel("Local Height Level Model - BFZ Vertical Offset Model",
                    "Height Level - BFZ Vertical Offset Model");
        break;
    default:
        return r;
    }
    r.Id = id;
    return r;
}

void CGeoidInfo::Init(std::int32_t id)
{
    Reset();
    if (id < 0)
        return;
    Id = id;
    if (IsSpecialModelId(id))
    {
        *this = MakeBuiltIn(id);
        return;
    }
    if (Load())
    {
        // The header comes before the size calculation because it can supply the extents used
        // there. Its result is not checked, so a failed header read does not undo the load.
        ReadFileExtents();
        UpdateGridSize();
    }
    else
        Reset();
}

bool CGeoidInfo::Load()
{
    switch (GeoidModelSource())
    {
    case 1: return LoadFromRegistry();
    case 0: return LoadFromModelListFile();
    default: return false;
    }
}

// Not const, because a missing file is noted in Status. A record that names no file skips that
// check.
bool CGeoidInfo::IsUsable()
{
    if (Id < 0 || Id == 999 || Id > 1998)
        return false;
    if (!GeoidFile.empty() && !FileExists(GeoidFile))
    {
        Status = 3;
        return false;
    }
    return IsActiveModelStatus(Status);
}

// Outside the project methods the caller's text only has to be non-empty; the search uses
// GeoidFile, and on failure `file` still comes back as GeoidFile. With a project method, a failed
// search gives the caller's text back unchanged.
bool CGeoidInfo::ResolveFile(std::string& file, const IProjectModelFolders* project) const
{
    if (file.empty())
        return false;
    if (!IsProjectFileMethod(CalcOption))
    {
        file = FindGeoidFile(GeoidFile, "");
        if (!file.empty() && FileExists(file))
            return true;
        file = GeoidFile;
        return false;
    }
    const std::string previous = file;
    file = FindGeoidFileInProject(file, project);
    if (!file.empty())
        return true;
    file = previous;
    return false;
}

void CGeoidInfo::UpdateGridSize()
{
    if (LatStep <= 0.0 || LonStep <= 0.0)
    {
        Rows = Cols = Count = -999;
        return;
    }
    // Nodes lie on both edges, hence the extra one: latitudes -90 to 90 in steps of 0.25 give 720
    // + 1 = 721 rows. Rounding absorbs steps that have no exact binary form.
    Rows = RoundToInt((MaxLat - MinLat) / LatStep) + 1;
    Cols = RoundToInt((MaxLon - MinLon) / LonStep) + 1;
    // Multiplied in 64 bits so that a large grid cannot overflow: 50000 by 50000 nodes exceed the
    // 32-bit range, so Count becomes -999 while Rows and Cols keep their values.
    const std::int64_t total = std::int64_t(Rows) * Cols;
    Count = total > INT32_MAX || Rows <= 0 || Cols <= 0 ? -999 : std::int32_t(total);
}

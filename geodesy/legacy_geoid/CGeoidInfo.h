#pragma once
// One geoid or level model definition: its names, how its heights are
// computed, which files hold it and the extent of its data. Records are
// built from a model id: the special ids 0, 1, 900, 1000 and 1900 are
// built in; every other id comes from the model source.
//
// Model source (`GeoidModelSource`): 1 the geodesy library's model
// registry (every deliverable), 0 the model list file "GEOIDMODELS.xml".

#include <cstdint>
#include <string>

class CMarkup;
class IProjectModelFolders;
namespace Kve::geo2
{
class geoid_model_info;
class grid_model_parameters;
} // namespace Kve::geo2

std::int32_t GeoidModelSource();
/// For tests and tools that read the model list file.
void SetGeoidModelSource(std::int32_t source);

class CGeoidInfo
{
public:
    CGeoidInfo();
    explicit CGeoidInfo(std::int32_t id);
    explicit CGeoidInfo(const Kve::geo2::geoid_model_info& model);
    CGeoidInfo(const CGeoidInfo& other);
    CGeoidInfo& operator=(const CGeoidInfo& other);
    virtual ~CGeoidInfo() = default;

    void Reset();
    void Init(std::int32_t id);
    static CGeoidInfo MakeBuiltIn(std::int32_t id);
    /// Maps a registry description onto the record; fields it does not
    /// name keep their values.
    void FromModelParameters(Kve::geo2::grid_model_parameters parameters);
    /// Reloads the record of `Id` from the model source (no reset first).
    bool Load();
    bool LoadFromRegistry();
    bool HasId(std::int32_t id) const { return Id == id; }
    /// Not negative, not 999, not above 1998, its named file present (else
    /// Status becomes 3), and fixed or enabled.
    bool IsUsable();
    /// The model file to read heights from for the caller's `file`.
    bool ResolveFile(std::string& file, const IProjectModelFolders* project) const;
    void UpdateGridSize();
    /// The extents and layout facts of the model file's header.
    bool ReadFileExtents();

    // --- the model list file --------------------------------------------
    bool LoadFromModelListFile();
    bool ReadElements(CMarkup& doc);
    bool WriteElements(CMarkup& doc) const;
    /// Adds the record (ids 100..199, 1100..1199) to the user's model list
    /// file; false when the file cannot be read or the new one not written.
    bool SaveAsUserModel() const;
    bool InsertUserModelText(std::string& text) const;

    std::int32_t Status = 0;
    std::int32_t Id = 0;
    std::int32_t CalcOption = 0;
    std::int32_t DataOption = 0;
    std::int32_t DataField = -1;
    std::int32_t DataUnit = -1;
    std::int32_t DataType = -1;
    std::int32_t DataDatum = 0;
    std::int32_t FileOption = 0;
    std::int32_t FileUnit = -1;
    std::int32_t FileType = -1;
    std::int32_t FileDatum = 0;
    std::string GeoidName = "Datum Ellipsoid";
    std::string DatumName = "Undefined or Horizontal Datum";
    std::string ShortName = "Horizontal Datum";
    std::string GeoidData;
    std::string GeoidFile;
    std::string CalcFunction;
    std::string MinMaxFunction;
    std::string Download;
    std::string Property;
    std::string Reference;
    double Mask = -999.0;
    double Factor = 1.0;
    double Offset = 0.0;
    double StDev = 0.0;
    double MinLat = -90.0, MaxLat = 90.0, LatStep = 0.0;
    double MinLon = -180.0, MaxLon = 180.0, LonStep = 0.0;
    std::int32_t Rows = -999, Cols = -999, Count = -999;
    std::int32_t Projected = 0;
    std::int32_t StorageOrder = 0;
    std::int32_t ValueType = 0;
    std::int32_t ByteOrder = 0;
};

/// The path of the model list file to read: found in the geoid folders,
/// else the bare name.
std::string ModelListFilePath();
/// Where user models are written: the shared geodesy folder's "Geoid".
std::string UserModelListFilePath();

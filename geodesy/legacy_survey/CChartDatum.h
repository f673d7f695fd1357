/*
 * Holds the vertical definition in one sChartDatumDef and declares the datum transformation that
 * reduces heights with it. The Set, Update, Matches and Fill groups accept the definition in
 * parallel forms: one height model id, a geoid and level pair, a full description with datums and
 * file names, or a datum definition record. The reduction methods work on raw byte records, whose
 * fields are found through the offset constants below. Status bits, the last computed heights and
 * the project settings pointer are kept in the object beside the definition, and the free
 * functions at the end work on definition and position records without an object.
 */
#pragma once
// A datum transformation definition that also carries a vertical model: a
// geoid model, a level model and a fixed offset, taken from one datum
// definition record of the survey's vertical set-up (the chart datum, or
// the mean water level model). The sum of geoid and level height is the
// separation between the reference datum's ellipsoid and the chart datum.
//
// Project model files (extension pro) are not opened in place: a copy
// named after the calling thread goes into the project's TEMP folder and
// is deleted when the model is released.

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"

#include <cstdint>
#include <string>

// Forward declarations are enough here because the header uses these classes only through pointers
// and references; code that calls into them needs their own headers.
class CGeoidModel;
class CHdrList;
class CSysDefList;
class CProjectSettings;

/// The vertical definition in use (in memory only).
struct sChartDatumDef
{
    // The datum numbers and model ids are all plain int32 values, so the compiler cannot notice
    // when one is stored in the place of another.
    std::int32_t referenceDatum;
    std::int32_t heightModelId;
    std::int32_t geoidDatum;
    std::int32_t geoidModelId;
    // Fixed storage: a name can have at most 263 characters, as the terminating zero takes the
    // last byte.
    char geoidFileName[264];
    // A raw pointer that the struct does not free. Copying the struct member by member makes two
    // definitions point at the same model, so releasing it through one leaves the other with a
    // dangling pointer.
    CGeoidModel* geoidModel;
    std::int32_t geoidKind;
    std::int32_t geoidReserved;
    std::int32_t levelDatum;
    std::int32_t levelModelId;
    char levelFileName[264];
    // Held in the same way as geoidModel, but released by its own method, so both have to be
    // considered when a definition is replaced.
    CGeoidModel* levelModel;
    std::int32_t levelKind;
    std::int32_t levelReserved;
    double offset;
    double unitFactor;
};

/// Status bits of a chart datum.
inline constexpr std::uint32_t kModelsNotOpened = 0x10;
// Each status constant is one separate bit, so several can be set together: problems with both
// models give 0x400 | 0x800 = 0xC00. Test with & and not with ==.
inline constexpr std::uint32_t kGeoidModelProblem = 0x400;
inline constexpr std::uint32_t kLevelModelProblem = 0x800;
inline constexpr std::uint32_t kDatumStepFailed = 0x1000;
// This bit and the next are distinct from the two model problem bits above, so a missing height
// can be told apart from a model that has a problem.
inline constexpr std::uint32_t kNoGeoidHeight = 0x4000;
inline constexpr std::uint32_t kNoLevelHeight = 0x8000;

/// The node position record fields the reductions use (offsets in the
/// 496-byte node result record).
namespace NodePositionField
{
// The offsets count bytes from a std::uint8_t pointer. The flag takes two bytes, 32 and 33, and
// the next field listed starts at 40.
inline constexpr std::size_t Flag = 32;          // uint16, not 0 when set
inline constexpr std::size_t Latitude = 40;      // survey datum, degrees
inline constexpr std::size_t Longitude = 48;     // survey datum, degrees
// Easting comes before northing in this record, while the system position record below has
// northing first, so the two pairs cannot be copied across as one block.
inline constexpr std::size_t Easting = 56;       // survey grid
inline constexpr std::size_t Northing = 64;      // survey grid
inline constexpr std::size_t Ellipsoidal = 72;   // h, survey datum
inline constexpr std::size_t Wgs84Height = 80;   // WGS 84 ellipsoidal height
inline constexpr std::size_t Vertical = 88;      // v, on the vertical datum
// With v = 10.0 and r = 11.0, moving v to 12.5 has to move r to 13.5, because the difference of
// 1.0 is what must survive.
inline constexpr std::size_t Reference = 96;     // r, keeps its difference to v
// The listed fields are not contiguous: Reference ends at byte 104 and this one starts at 120.
inline constexpr std::size_t Wgs84Latitude = 120;
inline constexpr std::size_t Wgs84Longitude = 128;
} // namespace NodePositionField

/// The system position header record (204) fields the reduction uses.
namespace SystemPositionField
{
// A single byte, so it must not be read as a wider integer. Both 1 and 9 mean grid, so a test for
// 1 alone would miss some grid positions.
inline constexpr std::size_t Kind = 24;          // byte: 0 geographic, 1 or 9 grid
inline constexpr std::size_t Datum = 32;         // int32 datum number
// Each angle takes 16 bytes, which is why longitude starts at 608 + 16 = 624 and northing at 624 +
// 16 = 640. The node record stores its angles as plain degrees, so a value needs converting
// between the two.
inline constexpr std::size_t Latitude = 608;     // degrees-minutes-seconds (16 bytes)
inline constexpr std::size_t Longitude = 624;
inline constexpr std::size_t Northing = 640;
inline constexpr std::size_t Easting = 648;
inline constexpr std::size_t Height = 656;
inline constexpr std::size_t TermA = 664;
inline constexpr std::size_t TermB = 672;
} // namespace SystemPositionField

// The copy constructor is deleted but assignment is defined, so an object can be built and then
// assigned to, but not passed or returned as a copy of a named object. No move constructor exists
// either, which rules out a std::vector of these objects that grows.
class CChartDatum : public CDatumTrafo
{
public:
    CChartDatum();
    CChartDatum(const sDatumTrafoSetup* setup, int surveyIndex, int otherIndex);
    // The header list is taken by non-const reference, so a caller cannot pass a temporary or a
    // const list.
    CChartDatum(CHdrList& header, const CSysDefList* systems, int surveyIndex, int otherIndex,
                int reportLevel);
    ~CChartDatum() override;
    CChartDatum(const CChartDatum&) = delete;
    CChartDatum& operator=(const CChartDatum& other);
    bool operator==(const CChartDatum& other) const;
    // Written as the negation of operator==, so a change to the equality rule needs to be made in
    // one place only.
    bool operator!=(const CChartDatum& other) const { return !(*this == other); }

    // --- set-up (each returns the height model id, or -999) ---------------
    std::int32_t SetChartDef(const sChartDatumDef* def, bool release);
    // The offset comes before the datum here, but after it in FillChartDef.
    std::int32_t SetHeightModel(std::int32_t id, double offset, std::int32_t datum, bool release);
    std::int32_t SetHeightModels(std::int32_t geoid, std::int32_t level, double offset,
                                 double unitFactor, std::int32_t datum, bool release);
    // Geoid and level are each given as id, datum, name. MakeDatumDef takes the datum before the
    // id.
    std::int32_t SetVerticalModel(std::int32_t geoid, std::int32_t geoidDatum,
                                  const char* geoidName, std::int32_t level,
                                  std::int32_t levelDatum, const char* levelName, double offset,
                                  double unitFactor, std::int32_t referenceDatum, bool release);
    std::int32_t SetFromSetup(const sDatumTrafoSetup* setup, bool meanWaterLevel, bool release);
    std::int32_t SetFromVerticalRecord(const sVerticalDatumRecord* record, bool meanWaterLevel,
                                       bool release);
    std::int32_t SetFromDatumDef(const sDatumDef* def, bool release);

    // The Update group mirrors the Set group but has no release parameter, so the caller has no
    // say there over releasing models.
    std::int32_t UpdateChartDef(const sChartDatumDef* def);
    std::int32_t UpdateHeightModel(std::int32_t id, double offset, std::int32_t datum);
    std::int32_t UpdateHeightModels(std::int32_t geoid, std::int32_t level, double offset,
                                    double unitFactor, std::int32_t datum);
    std::int32_t UpdateVerticalModel(std::int32_t geoid, std::int32_t geoidDatum,
                                     const char* geoidName, std::int32_t level,
                                     std::int32_t levelDatum, const char* levelName,
                                     double offset, double unitFactor,
                                     std::int32_t referenceDatum);
    std::int32_t UpdateFromSetup(const sDatumTrafoSetup* setup, bool meanWaterLevel);
    std::int32_t UpdateFromVerticalRecord(const sVerticalDatumRecord* record, bool meanWaterLevel);
    std::int32_t UpdateFromDatumDef(const sDatumDef* def);

    // The Matches group takes the definition to test as a parameter, so it can be asked about a
    // definition other than the object's own.
    bool MatchesHeightModel(const sChartDatumDef* def, std::int32_t id, double offset,
                            std::int32_t datum) const;
    bool MatchesHeightModels(const sChartDatumDef* def, std::int32_t geoid, std::int32_t level,
                             double offset, double unitFactor, std::int32_t datum) const;
    bool MatchesVerticalModel(const sChartDatumDef* def, std::int32_t geoid,
                              std::int32_t geoidDatum, const char* geoidName, std::int32_t level,
                              std::int32_t levelDatum, const char* levelName, double offset,
                              double unitFactor, std::int32_t referenceDatum) const;
    bool MatchesDatumDef(const sChartDatumDef* def, const sDatumDef* src) const;
    bool ChartDefEquals(const sChartDatumDef* def) const;

    // The Fill group is const and writes to the caller's definition, so a new definition can be
    // prepared without touching m_def.
    std::int32_t FillChartDefEx(sChartDatumDef* def, std::int32_t geoidSource,
                                std::int32_t geoidDatum, const char* geoidName,
                                std::int32_t levelSource, std::int32_t levelDatum,
                                const char* levelName, double offset, double unitFactor,
                                std::int32_t referenceDatum) const;
    // Datum and offset convert to each other silently. The call FillChartDef(&d, 998, 1.5, 3), in
    // the argument order of SetHeightModel, compiles and passes datum 1 and offset 3.0.
    std::int32_t FillChartDef(sChartDatumDef* def, std::int32_t id, std::int32_t datum,
                              double offset) const;
    // The datum stands before offset and unit factor here, but last in SetHeightModels.
    std::int32_t FillChartDefModels(sChartDatumDef* def, std::int32_t geoid, std::int32_t level,
                                    std::int32_t datum, double offset, double unitFactor) const;
    std::int32_t FillChartDefFromDatumDef(sChartDatumDef* def, const sDatumDef* src) const;

    // --- models -----------------------------------------------------------
    void InitChartState();
    void InitChartDef();
    void ResetChartDef(bool release);
    std::int32_t OpenModels();
    std::int32_t OpenGeoidModel();
    std::int32_t OpenLevelModel();
    void ReleaseModels();
    // The definition is a parameter, so the models of a definition other than m_def can be
    // released as well.
    void ReleaseGeoidModel(sChartDatumDef* def);
    void ReleaseLevelModel(sChartDatumDef* def);
    bool SetChartDefRaw(const sChartDatumDef* src);

    // --- model files and project settings ---------------------------------------
    std::string ResolveGeoidFile(bool fromList);
    std::string ResolveLevelFile(bool fromList);
    // The path is a non-const reference, so the caller's string can be replaced; keep a copy if
    // the original name is still needed.
    bool ResolveModelFile(std::string& path, std::int32_t id, bool fromList);
    bool ResolveModelFileInProject(std::string& path, std::int32_t id, bool fromList);
    bool CopyModelFileToTemp(std::string& path, std::int32_t id);
    bool EnsureProjectSettings();
    bool ReleaseProjectSettings();
    bool SetProjectSettings(CProjectSettings* settings);
    bool UseProjectSettingsCopy(const CProjectSettings* settings);

    // --- offset and height reduction ---------------------------------------------
    double ComputeChartDatumOffset(double* point, int inKind, int outKind, int inSide,
                                   int outSide, bool radians, int mode);
    // The same computation for coordinates held in separate variables. Height is passed by pointer
    // like x and y, so the caller's value can be changed.
    double ComputeChartDatumOffset(double* x, double* y, double* height, int inKind, int outKind,
                                   int inSide, int outSide, bool radians, int mode);
    double TransformFromChartDatum(double* point, int inKind, int outKind, int inSide,
                                   int outSide, bool radians);
    double TransformFromChartDatum(double* x, double* y, double* height, int inKind, int outKind,
                                   int inSide, int outSide, bool radians);
    double TransformToChartDatum(double* point, int inKind, int outKind, int inSide, int outSide,
                                 bool radians);
    double TransformToChartDatum(double* x, double* y, double* height, int inKind, int outKind,
                                 int inSide, int outSide, bool radians);
    /// Mode 0: the offset only; mode 2 also rewrites v and r.
    double ReduceToChartDatum(std::uint8_t* record, int mode);
    double ReduceNodePosition(std::uint8_t* record);
    // The target comes first and the source second, the reverse of CopyDatumDefParts and
    // CopyChartDef.
    double CopyChartDatumReduction(std::uint8_t* target, const std::uint8_t* source);
    double ReduceSystemPosition(std::uint8_t* record, int mode);
    // The code is passed by reference and can come back changed, while the bool carries the
    // outcome.
    bool ResolveReferenceDatum(std::int32_t& code);
    std::int32_t GetReferenceDatumIndex(std::int32_t code);
    std::int32_t GetModelReferenceDatumIndex();
    std::int32_t FindWgs84DatumIndex();
    std::int32_t FindGrs80DatumIndex();

    // Returns a reference to the member, not a snapshot: it shows later changes and is valid only
    // while the object lives.
    const sChartDatumDef& ChartDef() const { return m_def; }
    std::uint32_t Status() const { return m_status; }
    /// The model that could not be opened and why ("the geoid model 998,
    /// which this machine's model registry does not hold"); empty when none.
    const std::string& ModelProblem() const { return m_modelProblem; }
    std::uint32_t CopyFlags() const { return m_copyFlags; }
    // The three last values start at 0.0, so a zero alone does not prove that a reduction has run.
    double LastOffset() const { return m_lastOffset; }
    double LastGeoidHeight() const { return m_lastGeoidHeight; }
    double LastLevelHeight() const { return m_lastLevelHeight; }
    // Hands out the pointer without passing on ownership; OwnsProjectSettings tells whether the
    // object counts itself as the owner.
    CProjectSettings* ProjectSettings() const { return m_settings; }
    bool OwnsProjectSettings() const { return m_ownsSettings != 0; }

private:
    std::int32_t Refill(std::int32_t (CChartDatum::*fill)(sChartDatumDef*) const, bool release);
    std::int32_t CompleteIds(sChartDatumDef* def) const;
    void ResolveDatums(sChartDatumDef* def) const;
    void CompleteNodePosition(std::uint8_t* record, const std::uint8_t* source);
    CGeoidModel* OpenModel(std::int32_t id, int kind, const std::string& path, double offset);

    // The empty braces zero the whole struct, so both model pointers start null and both file
    // names empty.
    sChartDatumDef m_def{};
    std::uint32_t m_copyFlags = 0;
    // A new object starts with this bit set, so it reports its models as not opened from the
    // beginning.
    std::uint32_t m_status = kModelsNotOpened;
    double m_lastOffset = 0.0;
    double m_lastGeoidHeight = 0.0;
    double m_lastLevelHeight = 0.0;
    CProjectSettings* m_settings = nullptr;
    // Used as a flag: any value other than 0 counts as owning m_settings.
    std::int32_t m_ownsSettings = 0;
    std::string m_modelProblem;
};

// --- record functions ----------------------------------------------------------

void MakeDatumDef(sDatumDef* def, std::int32_t datum, std::int32_t id, double offset,
                  double accuracy);
// The overloads differ by argument count. Leaving out the level id in a call with numeric
// arguments selects the single-id form above instead of causing an error.
void MakeDatumDef(sDatumDef* def, std::int32_t datum, std::int32_t geoid, std::int32_t level,
                  double offset, double accuracy);
// Here each datum stands before its model id, the reverse of SetVerticalModel. Both are int32, so
// a swapped pair compiles without complaint.
void MakeDatumDef(sDatumDef* def, std::int32_t datum, std::int32_t geoidDatum,
                  std::int32_t geoid, const char* geoidName, std::int32_t levelDatum,
                  std::int32_t level, const char* levelName, double offset, double accuracy);
bool CopyDatumDefParts(const sDatumDef* src, sDatumDef* dst, bool geoid, bool level, bool offset);
bool DatumDefPartsEqual(const sDatumDef* a, const sDatumDef* b, bool geoid, bool level,
                        bool offset);
// All three arguments are references and can be changed in place, so pass copies if the original
// ids are still needed.
std::int32_t NormaliseHeightModelIds(std::int32_t& geoid, std::int32_t& level, double& offset);
/// `reference` is the record's reference datum R.
std::int32_t CompleteHeightModelIds(std::int32_t& geoid, std::int32_t& geoidDatum,
                                    std::int32_t& level, std::int32_t& levelDatum, double& offset,
                                    std::int32_t reference);
bool CopyChartDef(const sChartDatumDef* src, sChartDatumDef* dst, bool keepModels);
bool ChartDefsEqual(const sChartDatumDef* a, const sChartDatumDef* b, bool strict);
// The destination comes first, unlike in CopyChartDef. The field's size is not passed, so the
// function relies on the caller's buffer having the expected length.
bool CopyModelFileName(char* field, const char* text);
bool ModelFileNamesEqual(const char* a, const char* b);
bool IsReducibleNodePosition(const std::uint8_t* record);
double ApplyChartDatumReduction(std::uint8_t* target, const std::uint8_t* source, int mode);

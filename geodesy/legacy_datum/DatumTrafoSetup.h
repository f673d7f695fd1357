#pragma once
// The set-up record of the older datum layer: one survey database's geodesy
// as copies of its geodetic header records, copied and compared byte for
// byte. Layout (little-endian, natural alignment, 3072 bytes):
//
//   0    int32        projection type (0 none, 1..27, 999 other, 1000 geographical)
//   4    int32        local grid type (0, 1001, 1002, 1003)
//   8    double[7]    projection parameters P1..P7
//   64   double[12]   local grid parameters L1..L12
//   160  char[60]     projection or local grid name, zero-terminated
//   220  int16        correction grid shift id
//   222  int16        correction grid kind
//   224  72 x 9       datum records (header record 13) by datum number - 1
//   872  88 x 4       transformation records (header record 206)
//   1224 88 x 4       rate records (header record 246)
//   1576 40 x 4       rotation point records (header record 188)
//   1736 40 x 4       epoch records (header record 247)
//   1896 576 x 2      vertical definitions (header record 228)
//   3048 int32        WGS 84 datum index, -1 for none
//   3052 uint32       GNSS flags (bit 0: a GNSS system uses WGS 84, check passed)
//   3056 uint32       model status
//   3060 float        first four bytes of header record 139 (18.0 without one)
//   3064 double       metres per survey unit (header record 153 at byte 40)

#include "geodesy/legacy_datum/DatumDefinitionRecords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CProjection;
struct sEllipsoid;

/// Header record 13: one datum of the survey database (72 bytes).
struct sDatumRecord
{
    std::int32_t number;           // 0: slot not in use
    char datumName[19];
    char spheroidName[21];
    std::int16_t optionShiftId;    // a HARN grid or prime meridian of the datum
    std::int16_t optionKind;       // 3 HARN, 8900 prime meridian
    double semiMajor;              // in the record's unit
    double metresPerUnit;
    double inverseFlattening;
};
static_assert(sizeof(sDatumRecord) == 72);
static_assert(offsetof(sDatumRecord, semiMajor) == 48);

/// Header records 206 (transformation) and 246 (rates), 88 bytes.
struct sTransformationRecord
{
    std::int32_t fromDatum;
    std::int32_t toDatum;
    std::int32_t rotationConvention; // 0 position vector, 1 coordinate frame
    std::int32_t rotationUnit;       // 1 micro-radians, otherwise arc seconds
    std::int32_t shiftId;
    std::int32_t shiftKind;
    std::int32_t setting1;
    std::int32_t setting2;
    double dX, dY, dZ, rX, rY, rZ, scalePpm;
};
static_assert(sizeof(sTransformationRecord) == 88);

/// Header record 188 (40 bytes).
struct sRotationPointRecord
{
    std::int32_t fromDatum;
    std::int32_t toDatum;
    std::int32_t defined; // 1 = defined
    double x, y, z;
};
static_assert(sizeof(sRotationPointRecord) == 40);

/// Header record 247 (40 bytes).
struct sEpochRecord
{
    std::int32_t fromDatum;
    std::int32_t toDatum;
    std::int32_t epochKind; // 0 none, 1 fixed, 2 dynamic
    double referenceEpoch;
    double fixedEpoch;
    double dynamicEpoch;
};
static_assert(sizeof(sEpochRecord) == 40);

struct sDatumTrafoSetup
{
    std::int32_t projectionType;
    std::int32_t localGridType;
    double projectionParameters[7];
    double localGridParameters[12];
    char projectionName[60];
    std::int16_t correctionShiftId;
    std::int16_t correctionGridKind;
    sDatumRecord datums[9];
    sTransformationRecord transformations[4];
    sTransformationRecord rates[4];
    sRotationPointRecord rotationPoints[4];
    sEpochRecord epochs[4];
    sDatumDef verticalDefinitions[2];
    std::int32_t wgs84DatumIndex;
    std::uint32_t gnssFlags;
    std::uint32_t modelStatus;
    float record139Value;
    double metresPerSurveyUnit;
};
static_assert(sizeof(sDatumTrafoSetup) == 3072);
static_assert(offsetof(sDatumTrafoSetup, datums) == 224);
static_assert(offsetof(sDatumTrafoSetup, transformations) == 872);
static_assert(offsetof(sDatumTrafoSetup, rotationPoints) == 1576);
static_assert(offsetof(sDatumTrafoSetup, verticalDefinitions) == 1896);
static_assert(offsetof(sDatumTrafoSetup, wgs84DatumIndex) == 3048);
static_assert(offsetof(sDatumTrafoSetup, metresPerSurveyUnit) == 3064);

/// Leading datum records in use among the first five (0..5).
int CountDatums(const sDatumTrafoSetup& setup);
/// Leading transformation records with both datum numbers set (0..4).
int CountTransformations(const sDatumTrafoSetup& setup);
/// Index 0..4 whose record can carry an ellipsoid.
bool IsUsableDatumSlot(const sDatumTrafoSetup& setup, int index);
bool SetupHasVerticalModel(const sDatumTrafoSetup& setup);
bool VerticalRecordHasModel(const sVerticalDatumRecord& record);
bool DatumDefHasModel(const sDatumDef& def);

/// Shift-kind vocabulary; unknown kinds have an empty name and 7 parameters.
std::string GetShiftKindName(int kind);
int GetShiftKindParameterCount(int kind);
bool IsDatumOptionKind(int kind);
bool IsTransformationKind(int kind);
bool IsGridShiftModelKind(int kind);
bool IsMeridianKind(int kind);
bool IsTimeDependentKind(int kind);
bool IsMeridianPair(int kind1, int kind2);

/// Texts of the set-up, shift-file and height-model checks; empty for an
/// unknown id.
std::string GetSetupMessage(int id);

/// The ellipsoid of one datum slot: name from the spheroid name field (at
/// most 20 characters, trailing white space removed), a, 1/f and the unit
/// factor from the slot, stored in the current linear unit.
std::unique_ptr<sEllipsoid> EllipsoidFromDatumSlot(const sDatumRecord& slot);

/// The projection of a set-up record's projection block (null as the
/// factory gives it).
std::unique_ptr<CProjection> CreateProjectionFromSetup(const sDatumTrafoSetup& setup,
                                                       sEllipsoid* ellipsoid);

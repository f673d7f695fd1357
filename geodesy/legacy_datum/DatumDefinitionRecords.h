#pragma once
// Datum definition records: the height side of a survey database's geodesy
// (which geoid and level models convert ellipsoidal heights, and a fixed
// vertical offset), and the vertical datum header record (id 228) that
// holds two of them. Both are stored byte for byte in survey databases and
// pass through shared memory, so their layouts are fixed:
//
// sDatumDef (576 bytes, little-endian):
//   0   int32     datum number
//   4   int32     datum number of the geoid model
//   8   int32     geoid model id
//   12  char[261] geoid model file name (with id 900), zero-terminated
//   273 3         padding
//   276 int32     datum number of the level model
//   280 int32     level model id
//   284 char[261] level model file name (with id 1900), zero-terminated
//   545 7         padding and reserved
//   552 double    fixed vertical offset (0 = none)
//   560 double    combined accuracy of the height models
//   568 8         reserved
//
// sVerticalDatumRecord (1192 bytes):
//   0 int32 (0), 4 int32 (0), 8 int32 (-999), 12 int32 (0),
//   16 sDatumDef (from the geodesy set-up), 592 sDatumDef (in use),
//   1168 int32 (0), 1172 16 bytes (0), 1188 int32 (0)
//
// Model ids: geoid 0 none, 1 reserved, 2..998 list models, 900 a user file;
// level 1000 none, 1001..1998 list models, 1900 a user file. A combined
// height model id holds the geoid id in its low and the level id in its
// high 16 bits.

#include <cstddef>
#include <cstdint>

struct sDatumDef
{
    std::int32_t datumNumber;
    std::int32_t geoidDatumNumber;
    std::int32_t geoidModelId;
    char geoidFileName[261];
    char padding1[3];
    std::int32_t levelDatumNumber;
    std::int32_t levelModelId;
    char levelFileName[261];
    char padding2[7];
    double fixedVerticalOffset;
    double combinedAccuracy;
    char reserved[8];
};
static_assert(sizeof(sDatumDef) == 576);
static_assert(offsetof(sDatumDef, levelDatumNumber) == 276);
static_assert(offsetof(sDatumDef, fixedVerticalOffset) == 552);

struct sVerticalDatumRecord
{
    std::int32_t value0;
    std::int32_t value1;
    std::int32_t value2;
    std::int32_t value3;
    sDatumDef setupDefinition;
    sDatumDef definition;
    std::int32_t value4;
    char zero[16];
    std::int32_t value5;
};
static_assert(sizeof(sVerticalDatumRecord) == 1192);
static_assert(offsetof(sVerticalDatumRecord, definition) == 592);

inline constexpr std::int32_t kNoGeoidModel = 0;
inline constexpr std::int32_t kUserGeoidModel = 900;
inline constexpr std::int32_t kNoLevelModel = 1000;
inline constexpr std::int32_t kUserLevelModel = 1900;

bool IsSpecialModelId(std::int32_t id);
bool IsUserGeoidModelId(std::int32_t id);
bool IsUserLevelModelId(std::int32_t id);
bool IsGeoidModelId(std::int32_t id);
bool IsLevelModelId(std::int32_t id);
std::int32_t GetGeoidModelId(std::int32_t combined);
std::int32_t GetLevelModelId(std::int32_t combined);
std::int32_t MakeLevelModelPart(std::int32_t level);
std::int32_t MakeHeightModelId(std::int32_t geoid, std::int32_t level);
inline std::int32_t ReturnModelId(std::int32_t id) { return id; }

void InitDatumDef(sDatumDef& def, std::int32_t number);
/// Old forms into the current one: ".pro" model files become ".bfzvom",
/// level id 0 becomes 1000 and 900 becomes 1900, unused names are cleared.
void NormaliseDatumDef(sDatumDef& def);
void CopyDatumDef(sDatumDef& dst, const sDatumDef& src);
/// Same heights: same models (and user file names), offsets within 0.001.
/// The datum numbers are not compared.
bool DatumDefsEqual(const sDatumDef& a, const sDatumDef& b);

void InitVerticalDatumRecord(sVerticalDatumRecord& rec, std::int32_t number);
void NormaliseVerticalDatumRecord(sVerticalDatumRecord& rec);
void CopyVerticalDatumRecord(sVerticalDatumRecord& dst, const sVerticalDatumRecord& src);
bool VerticalDatumRecordsEqual(sVerticalDatumRecord a, sVerticalDatumRecord b);

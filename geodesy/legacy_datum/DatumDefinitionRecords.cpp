/*
 * Classifies and packs height model ids, and initialises, normalises, copies and compares the two
 * fixed-layout records that carry them. The copy functions normalise the destination, while the
 * comparisons take ids and names as they stand, so an old and a current form of the same
 * definition compare as different. The vertical record functions apply the datum definition
 * functions to both embedded definitions.
 */
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"

#include <cmath>
#include <cstring>
#include <strings.h>

bool IsSpecialModelId(std::int32_t id)
{
    return id == 0 || id == 1 || id == 900 || id == 1000 || id == 1900;
}

bool IsUserGeoidModelId(std::int32_t id) { return id == kUserGeoidModel; }

bool IsUserLevelModelId(std::int32_t id) { return id == kUserLevelModel; }

bool IsGeoidModelId(std::int32_t id) { return id >= 2 && id <= 998; }

bool IsLevelModelId(std::int32_t id) { return id >= 1001 && id <= 1998; }

// Zero and negative ids are not packed and come back unchanged. The packed id 65601541, which is
// 1001 * 65536 + 5, gives geoid 5.
std::int32_t GetGeoidModelId(std::int32_t combined)
{
    if (combined <= 0)
        return combined;
    return combined & 0xFFFF;
}

std::int32_t GetLevelModelId(std::int32_t combined)
{
    if (combined < 1000)
        return 1000;
    // A value from 1000 to 1999 is read as a bare level id. A pair packed by MakeHeightModelId has
    // at least 1000 in its high half and so lies far above this range.
    if (combined <= 1999)
        return combined;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(combined) >> 16);
}

std::int32_t MakeLevelModelPart(std::int32_t level)
{
    const std::uint32_t part = level > 1000 ? static_cast<std::uint32_t>(level) : 1000u;
    return static_cast<std::int32_t>(part << 16);
}

std::int32_t MakeHeightModelId(std::int32_t geoid, std::int32_t level)
{
    // Without a geoid the level is dropped and the geoid id alone is returned.
    if (geoid <= 0)
        return geoid;
    return (geoid & 0xFFFF) | MakeLevelModelPart(level);
}

void InitDatumDef(sDatumDef& def, std::int32_t number)
{
    // The two clears leave out bytes 0 to 11 and 276 to 283, which hold the five ids assigned
    // below. Together they define all 576 bytes, padding included, which matters for a record
    // stored byte for byte.
    auto* bytes = reinterpret_cast<unsigned char*>(&def);
    std::memset(bytes + 12, 0, 276 - 12);
    std::memset(bytes + 284, 0, 576 - 284);
    def.datumNumber = number;
    def.geoidDatumNumber = def.levelDatumNumber = number < 0 ? 0 : number;
    def.geoidModelId = kNoGeoidModel;
    def.levelModelId = kNoLevelModel;
}

namespace
{
// Terrain-engine project files gave way to Bfz model files: ".pro" -> ".bfzvom".
void ReplaceProjectEnding(char (&name)[261])
{
    name[260] = 0;
    const std::size_t length = std::strlen(name);
    if (length < 4 || strcasecmp(name + length - 4, ".pro") != 0)
        return;
    char replaced[270];
    // For "area.pro" the first 4 characters are kept, giving "area.bfzvom". At most 256 characters
    // are kept, and with the 8 bytes of the new ending they fit the 270-byte buffer.
    std::memcpy(replaced, name, length - 4);
    std::memcpy(replaced + length - 4, ".bfzvom", 8);
    std::memcpy(name, replaced, 260);
    name[260] = 0;
}
} // namespace

void NormaliseDatumDef(sDatumDef& def)
{
    if (def.geoidModelId == kNoGeoidModel)
        std::memset(def.geoidFileName, 0, sizeof def.geoidFileName);
    else if (def.geoidModelId == kUserGeoidModel)
        ReplaceProjectEnding(def.geoidFileName);

    // Old level ids are converted before the file name is handled; otherwise level 0 would keep a
    // stale name and level 900 its old ending.
    if (def.levelModelId == 0)
        def.levelModelId = kNoLevelModel;
    if (def.levelModelId == 900)
        def.levelModelId = kUserLevelModel;
    if (def.levelModelId == kNoLevelModel)
        std::memset(def.levelFileName, 0, sizeof def.levelFileName);
    else if (def.levelModelId == kUserLevelModel)
        ReplaceProjectEnding(def.levelFileName);
}

void CopyDatumDef(sDatumDef& dst, const sDatumDef& src)
{
    std::memmove(&dst, &src, sizeof(sDatumDef));
    NormaliseDatumDef(dst);
}

bool DatumDefsEqual(const sDatumDef& a, const sDatumDef& b)
{
    if (a.geoidModelId != b.geoidModelId)
        return false;
    // File names count only for user models; for list models the id alone decides.
    if (a.geoidModelId == kUserGeoidModel &&
        std::strncmp(a.geoidFileName, b.geoidFileName, sizeof a.geoidFileName) != 0)
        return false;
    if (a.levelModelId != b.levelModelId)
        return false;
    if (a.levelModelId == kUserLevelModel &&
        std::strncmp(a.levelFileName, b.levelFileName, sizeof a.levelFileName) != 0)
        return false;
    return std::fabs(a.fixedVerticalOffset - b.fixedVerticalOffset) <= 0.001;
}

void InitVerticalDatumRecord(sVerticalDatumRecord& rec, std::int32_t number)
{
    // The clear has to come first, since it would wipe the -999 and the ids set after it.
    std::memset(&rec, 0, sizeof rec);
    rec.value2 = -999;
    InitDatumDef(rec.setupDefinition, number);
    InitDatumDef(rec.definition, number);
}

void NormaliseVerticalDatumRecord(sVerticalDatumRecord& rec)
{
    NormaliseDatumDef(rec.setupDefinition);
    NormaliseDatumDef(rec.definition);
}

void CopyVerticalDatumRecord(sVerticalDatumRecord& dst, const sVerticalDatumRecord& src)
{
    std::memmove(&dst, &src, sizeof(sVerticalDatumRecord));
    NormaliseVerticalDatumRecord(dst);
}

bool VerticalDatumRecordsEqual(sVerticalDatumRecord a, sVerticalDatumRecord b)
{
    // Of the record's own numbers only value0 is compared.
    return a.value0 == b.value0 && DatumDefsEqual(a.setupDefinition, b.setupDefinition) &&
           DatumDefsEqual(a.definition, b.definition);
}

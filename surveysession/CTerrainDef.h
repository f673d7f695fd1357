#pragma once
// One additional terrain definition of a survey session.
//
// Record: int32 version 1 | int32 Type | text FileName | text Description |
//   int32 LayerId | int32 LayerProperty | double Manual

#include <cstdint>
#include <string>

class CArchive;

class CTerrainDef
{
public:
    CTerrainDef() { Clear(); }
    void Clear();
    /// Another version than 1 raises CArchiveException badSchema.
    void Serialize(CArchive& archive);
    bool operator==(const CTerrainDef&) const = default;

    std::string FileName;
    std::string Description;
    std::int32_t LayerId;
    std::int32_t LayerProperty;
    std::int32_t Type;
    double Manual;
};

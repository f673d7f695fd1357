/*
 * Stores one terrain definition in an archive behind its own version number and reads it back in
 * the same field order.
 */
#include "surveysession/CTerrainDef.h"

#include "core/CArchive.h"

void CTerrainDef::Clear()
{
    FileName.clear();
    Description.clear();
    LayerId = 0;
    LayerProperty = 0;
    Type = 0;
    Manual = 0.0;
}

void CTerrainDef::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
    {
        archive << std::int32_t{1} << Type;
        archive.WriteString(FileName);
        archive.WriteString(Description);
        archive << LayerId << LayerProperty << Manual;
        return;
    }
    // Clearing comes before the version check, so a refused record leaves an empty definition and
    // no old values.
    Clear();
    std::int32_t version = 0;
    archive >> version;
    if (version != 1)
        throw CArchiveException(CArchiveException::badSchema,
                                "File " + archive.GetFileName() + ": (CTerrainDef class)");
    archive >> Type;
    archive.ReadString(FileName);
    archive.ReadString(Description);
    archive >> LayerId >> LayerProperty >> Manual;
}

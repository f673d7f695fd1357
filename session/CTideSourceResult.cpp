/*
 * Saves, restores and compares one source result; writing uses the version 2 layout, while reading
 * also takes version 1 by skipping the two fields it lacks.
 */
#include "session/CTideSourceResult.h"

#include "session/ArchiveErrors.h"
#include "session/TideTime.h"

namespace Kve::Tides
{

void CTideSourceResult::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteInt32(2);
    WriteTimePair(archive, m_firstTime);
    WriteTimePair(archive, m_time);
    archive.WriteInt32(m_sourceId)
        .WriteDouble(m_firstValue)
        .WriteDouble(m_secondValue)
        .WriteFloat(m_quality)
        .WriteFloat(m_sd)
        .WriteInt32(m_status);
}

void CTideSourceResult::serialize_from(Kve::IArchive& archive)
{
    std::int32_t version = 0;
    archive.ReadInt32(version);
    if (version < 1 || version > 2)
        ReportUnsupportedVersion(archive, "Kve::Tides::CTideSourceResult::serialize_from");
    ReadTimePair(archive, m_firstTime);
    // The fields carry no tags, so reading this pair from a version 1 record would shift
    // everything after it. The member keeps its earlier value then, as does m_sd below.
    if (version == 2)
        ReadTimePair(archive, m_time);
    archive.ReadInt32(m_sourceId);
    archive.ReadDouble(m_firstValue);
    archive.ReadDouble(m_secondValue);
    archive.ReadFloat(m_quality);
    if (version == 2)
        archive.ReadFloat(m_sd);
    archive.ReadInt32(m_status);
}

bool CTideSourceResult::IsEqual(const CTideSourceResult& o) const
{
    // Values are compared exactly, without tolerance, so a NaN makes a result differ even from its
    // own clone.
    return !(m_firstTime != o.m_firstTime) && !(m_time != o.m_time) && m_sourceId == o.m_sourceId &&
           m_firstValue == o.m_firstValue && m_secondValue == o.m_secondValue && m_quality == o.m_quality &&
           m_sd == o.m_sd && m_status == o.m_status;
}

} // namespace Kve::Tides

/*
 * Saves, restores and compares one strategy result. The fields are untagged and follow one another
 * directly, so the writer and the reader must list them in the same order. Additions of version 2
 * stand at the end, which lets the reader handle an older record by stopping early.
 */
#include "session/CTideStrategyResult.h"

#include "session/ArchiveErrors.h"
#include "session/TideTime.h"

namespace Kve::Tides
{

void CTideStrategyResult::serialize_to(Kve::IArchive& archive, unsigned) const
{
    // The version is fixed at 2 whatever argument the caller passes, so a result read from a
    // version 1 record is written back in the longer form.
    archive.WriteInt32(2);
    WriteTimePair(archive, m_time);
    archive.WriteUInt32(m_nodeId)
        .WriteUInt32(m_strategyId)
        .WriteInt32(m_integerValue)
        .WriteInt32(m_status)
        .WriteDouble(m_referenceLevel)
        .WriteDouble(m_tide)
        .WriteDouble(m_thirdValue)
        .WriteInt32(m_closestGauge)
        .WriteInt32(m_secondGauge);
    for (double value : m_further)
        archive.WriteDouble(value);
    WriteTimePair(archive, m_secondTime);
    archive.WriteUInt32(m_closestGaugeSource).WriteUInt32(m_secondGaugeSource);
}

void CTideStrategyResult::serialize_from(Kve::IArchive& archive)
{
    std::int32_t version = 0;
    archive.ReadInt32(version);
    if (version > 2)
        ReportUnsupportedVersion(archive, "Kve::Tides::CTideStrategyResult::serialize_from");
    ReadTimePair(archive, m_time);
    archive.ReadUInt32(m_nodeId);
    archive.ReadUInt32(m_strategyId);
    archive.ReadInt32(m_integerValue);
    archive.ReadInt32(m_status);
    archive.ReadDouble(m_referenceLevel);
    archive.ReadDouble(m_tide);
    archive.ReadDouble(m_thirdValue);
    archive.ReadInt32(m_closestGauge);
    archive.ReadInt32(m_secondGauge);
    for (double& value : m_further)
        archive.ReadDouble(value);
    // A version 1 record ends here, and reading on would consume bytes of whatever follows it. The
    // remaining members hold their defaults only if the object was fresh.
    if (version < 2)
        return;
    ReadTimePair(archive, m_secondTime);
    archive.ReadUInt32(m_closestGaugeSource);
    archive.ReadUInt32(m_secondGaugeSource);
}

bool CTideStrategyResult::IsEqual(const CTideStrategyResult& o) const
{
    // Doubles are compared exactly and m_further element by element, so the smallest change in one
    // value counts as a difference.
    return m_time == o.m_time && m_secondTime == o.m_secondTime && m_nodeId == o.m_nodeId &&
           m_strategyId == o.m_strategyId && m_integerValue == o.m_integerValue && m_status == o.m_status &&
           m_referenceLevel == o.m_referenceLevel && m_tide == o.m_tide && m_thirdValue == o.m_thirdValue &&
           m_closestGauge == o.m_closestGauge && m_secondGauge == o.m_secondGauge &&
           m_closestGaugeSource == o.m_closestGaugeSource && m_secondGaugeSource == o.m_secondGaugeSource &&
           m_further == o.m_further;
}

} // namespace Kve::Tides

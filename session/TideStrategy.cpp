/*
 * Stores, restores and compares the tide strategies, and creates them by kind number. Loading runs
 * from the base outwards: the base resets the object through the virtual RestoreDefaults and reads
 * name and id, then the derived class reads its own versioned part. The gauge, file and closest
 * strategies share one reader and writer, with hooks for the fields a kind adds. Comparison
 * follows the same chain, and its first step checks the exact class, which the casts in later
 * steps depend on. The kind is not in the record, so it must be known before loading.
 */
#include "session/TideStrategy.h"

#include "session/ArchiveErrors.h"

#include <typeinfo>

namespace Kve::Tides
{
namespace
{
bool SameClass(const CTideStrategyBase& a, const CTideStrategyBase& b)
{
    return typeid(a) == typeid(b);
}
} // namespace

// --- base -------------------------------------------------------------------

void CTideStrategyBase::Reset()
{
    m_id = 0;
    m_name.clear();
}

void CTideStrategyBase::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteInt32(1).WriteString(m_name).WriteUInt32(m_id);
}

void CTideStrategyBase::serialize_from(Kve::IArchive& archive)
{
    // Has to run before any read: ReadSourceIds appends to the list without clearing it, and the
    // virtual call is what empties it.
    RestoreDefaults();
    ReadVersionOne(archive, "Kve::Tides::CTideStrategyBase::serialize_from");
    archive.ReadString(m_name);
    archive.ReadUInt32(m_id);
}

bool CTideStrategyBase::IsEqual(const CTideStrategyBase& other) const
{
    return m_id == other.m_id && m_name == other.m_name && GetKind() == other.GetKind() && SameClass(*this, other);
}

// --- with sources -----------------------------------------------------------

void CTideStrategyWithSources::RestoreDefaults()
{
    CTideStrategyBase::RestoreDefaults();
    m_sourceIds.clear();
}

bool CTideStrategyWithSources::IsEqual(const CTideStrategyBase& other) const
{
    if (!CTideStrategyBase::IsEqual(other))
        return false;
    // The cast is valid because the base comparison has just matched the classes. Order counts:
    // {3, 5} differs from {5, 3}.
    return m_sourceIds == static_cast<const CTideStrategyWithSources&>(other).m_sourceIds;
}

void CTideStrategyWithSources::WriteSourceIds(Kve::IArchive& archive) const
{
    archive.WriteUInt32(static_cast<std::uint32_t>(m_sourceIds.size()));
    for (auto id : m_sourceIds)
        archive.WriteUInt32(id);
}

void CTideStrategyWithSources::ReadSourceIds(Kve::IArchive& archive)
{
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    // Appended one by one: a damaged count runs out of bytes long before
    // it could allocate much.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t id = 0;
        archive.ReadUInt32(id);
        m_sourceIds.push_back(id);
    }
}

// --- gauge, file, closest ---------------------------------------------------

void CTideStrategyTimed::RestoreDefaults()
{
    CTideStrategyWithSources::RestoreDefaults();
    m_integer = -1;
    m_real = 0.0f;
    m_timeOutEnabled = false;
    // The default depends on the kind and comes from the constructor: 60 for gauge and closest,
    // 300 for file.
    m_timeOut = m_defaultTimeOut;
}

void CTideStrategyTimed::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.WriteInt32(2).WriteInt32(m_integer).WriteFloat(m_real).WriteBool(m_timeOutEnabled).WriteFloat(m_timeOut);
    // Extra fields go before the source ids. ReadExtra must consume exactly what WriteExtra wrote,
    // or the wrong bytes would be taken as the id count.
    WriteExtra(archive);
    WriteSourceIds(archive);
}

void CTideStrategyTimed::serialize_from(Kve::IArchive& archive)
{
    CTideStrategyBase::serialize_from(archive);
    std::int32_t version = 0;
    archive.ReadInt32(version);
    if (version != 1 && version != 2)
        ReportUnsupportedVersion(archive, ReaderName());
    archive.ReadInt32(m_integer);
    archive.ReadFloat(m_real);
    if (version == 1)
    {
        // Version 1 holds values that are no longer kept. They still have to be consumed, 8 bytes
        // here and 3 x 5 after the time-out, so that the following fields line up. Writing the
        // strategy back produces version 2 without them.
        float droppedReal = 0.0f;
        std::int32_t droppedInteger = 0;
        archive.ReadFloat(droppedReal);
        archive.ReadInt32(droppedInteger);
    }
    archive.ReadBool(m_timeOutEnabled);
    archive.ReadFloat(m_timeOut);
    if (version == 1)
        for (int i = 0; i < 3; ++i)
        {
            bool droppedFlag = false;
            float droppedValue = 0.0f;
            archive.ReadBool(droppedFlag);
            archive.ReadFloat(droppedValue);
        }
    ReadExtra(archive);
    ReadSourceIds(archive);
}

bool CTideStrategyTimed::IsEqual(const CTideStrategyBase& other) const
{
    if (!CTideStrategyWithSources::IsEqual(other))
        return false;
    const auto& o = static_cast<const CTideStrategyTimed&>(other);
    return m_integer == o.m_integer && m_real == o.m_real && m_timeOutEnabled == o.m_timeOutEnabled &&
           m_timeOut == o.m_timeOut;
}

void CTideStrategyClosest::RestoreDefaults()
{
    CTideStrategyTimed::RestoreDefaults();
    m_secondInteger = 0;
}

void CTideStrategyClosest::WriteExtra(Kve::IArchive& archive) const
{
    archive.WriteUInt32(m_secondInteger);
}

void CTideStrategyClosest::ReadExtra(Kve::IArchive& archive)
{
    archive.ReadUInt32(m_secondInteger);
}

bool CTideStrategyClosest::IsEqual(const CTideStrategyBase& other) const
{
    return CTideStrategyTimed::IsEqual(other) &&
           m_secondInteger == static_cast<const CTideStrategyClosest&>(other).m_secondInteger;
}

// --- computed ---------------------------------------------------------------

void CTideStrategyComputed::RestoreDefaults()
{
    // The assignment that follows replaces the whole object, id and name included, with a freshly
    // built one. The defaults therefore come from the member initialisers, and a new member with
    // an initialiser is reset without a change here.
    CTideStrategyBase::RestoreDefaults();
    *this = CTideStrategyComputed();
}

void CTideStrategyComputed::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.WriteInt32(1)
        .WriteInt32(m_integer)
        .WriteFloat(m_real)
        .WriteFloat(m_real2)
        .WriteInt32(m_integer2)
        .WriteBool(m_timeOutEnabled)
        .WriteFloat(m_timeOut)
        .WriteInt32(m_integer3);
}

void CTideStrategyComputed::serialize_from(Kve::IArchive& archive)
{
    CTideStrategyBase::serialize_from(archive);
    ReadVersionOne(archive, "Kve::Tides::CTideStrategyComputed::serialize_from");
    // Same order as in serialize_to. The fields carry no tags, so swapping two of equal size on
    // one side would exchange their values unnoticed.
    archive.ReadInt32(m_integer);
    archive.ReadFloat(m_real);
    archive.ReadFloat(m_real2);
    archive.ReadInt32(m_integer2);
    archive.ReadBool(m_timeOutEnabled);
    archive.ReadFloat(m_timeOut);
    archive.ReadInt32(m_integer3);
}

bool CTideStrategyComputed::IsEqual(const CTideStrategyBase& other) const
{
    if (!CTideStrategyBase::IsEqual(other))
        return false;
    const auto& o = static_cast<const CTideStrategyComputed&>(other);
    return m_integer == o.m_integer && m_real == o.m_real && m_real2 == o.m_real2 && m_integer2 == o.m_integer2 &&
           m_timeOutEnabled == o.m_timeOutEnabled && m_timeOut == o.m_timeOut && m_integer3 == o.m_integer3;
}

// --- disabled, MWLM ---------------------------------------------------------

void CTideStrategyPlain::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    // There are no settings, yet the version is written and read back; skipping it on one side
    // would shift whatever follows.
    archive.WriteInt32(1);
}

void CTideStrategyPlain::serialize_from(Kve::IArchive& archive)
{
    CTideStrategyBase::serialize_from(archive);
    ReadVersionOne(archive, ReaderName());
}

std::unique_ptr<CTideStrategyBase> CreateTideStrategy(std::int32_t kind)
{
    // The numbering is separate from that of the tide sources: 2 is the closest strategy here, and
    // the file strategy is -2. Each case has to match the GetKind of the class it builds.
    switch (kind)
    {
    case 1: return std::make_unique<CTideStrategyGauge>();
    case 2: return std::make_unique<CTideStrategyClosest>();
    case -1: return std::make_unique<CTideStrategyDisabled>();
    case -2: return std::make_unique<CTideStrategyFile>();
    case -3: return std::make_unique<CTideStrategyComputed>();
    case -9: return std::make_unique<CTideStrategyMWLM>();
    default: return nullptr;
    }
}

} // namespace Kve::Tides

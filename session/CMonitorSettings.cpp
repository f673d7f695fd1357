/*
 * Keeps the configuration of a monitor, with a name and id in the base and reference ids, a file
 * path and other values in each kind. Settings can be stored, restored, compared and copied
 * through a base reference, with the concrete kind found by dynamic_cast. Writers put the base
 * part first and readers clear the object before reading in the same order. A new field therefore
 * has to be added to Clear, both serialize methods and IsEqual, and to the moon pool CopyFrom,
 * which copies field by field.
 */
#include "session/CMonitorSettings.h"

#include "session/ArchiveErrors.h"

namespace Kve::Monitor
{
namespace
{
// Gives an empty string when the path has no backslash at all, so a bare "pool.txt" yields
// nothing, as does a path ending in a backslash.
std::string AfterLastBackslash(const std::string& path)
{
    const auto pos = path.rfind('\\');
    return pos == std::string::npos ? std::string() : path.substr(pos + 1);
}
} // namespace

// --- base -------------------------------------------------------------------

void CMonitorSettings::Clear()
{
    m_id = 0;
    m_name.clear();
}

void CMonitorSettings::serialize_to(Kve::IArchive& archive, unsigned) const
{
    // The name goes before the id, and serialize_from depends on that order.
    archive.WriteInt32(1).WriteString(m_name).WriteInt32(m_id);
}

void CMonitorSettings::serialize_from(Kve::IArchive& archive)
{
    ReadVersionOne(archive, "Kve::Monitor::CMonitorSettings::serialize_from");
    archive.ReadString(m_name);
    archive.ReadInt32(m_id);
}

// --- dynamic moon pool --------------------------------------------------------

void CDynamicMoonPoolSettings::Clear()
{
    CMonitorSettings::Clear();
    // -1 is the reset value for reference ids here, whereas the monitor's own id resets to 0.
    firstReferenceId = -1;
    secondReferenceId = -1;
    m_filePath.clear();
    m_table.clear();
}

void CDynamicMoonPoolSettings::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    CMonitorSettings::serialize_to(archive, version);
    archive.WriteInt32(1).WriteInt32(firstReferenceId).WriteInt32(secondReferenceId).WriteString(m_filePath);
    // The count precedes the pairs because the reader has no other way to tell where the table
    // ends.
    archive.WriteUInt32(static_cast<std::uint32_t>(m_table.size()));
    for (const auto& [key, value] : m_table)
        archive.WriteDouble(key).WriteDouble(value);
}

void CDynamicMoonPoolSettings::serialize_from(Kve::IArchive& archive)
{
    Clear();
    CMonitorSettings::serialize_from(archive);
    ReadVersionOne(archive, "Kve::Monitor::CDynamicMoonPoolSettings::serialize_from");
    archive.ReadInt32(firstReferenceId);
    archive.ReadInt32(secondReferenceId);
    archive.ReadString(m_filePath);
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        double key = 0.0, value = 0.0;
        archive.ReadDouble(key);
        archive.ReadDouble(value);
        // A key that occurs twice in the archive keeps its last value, so the table can end up
        // with fewer entries than `count`.
        m_table[key] = value;
    }
}

// Settings of another kind compare unequal instead of failing: the cast then gives null, and `o`
// is tested before any field is read through it.
bool CDynamicMoonPoolSettings::IsEqual(const CMonitorSettings& other) const
{
    const auto* o = dynamic_cast<const CDynamicMoonPoolSettings*>(&other);
    return BaseEqual(other) && other.GetType() == GetType() && o && firstReferenceId == o->firstReferenceId &&
           secondReferenceId == o->secondReferenceId && m_filePath == o->m_filePath && m_table == o->m_table;
}

// Name and id are taken over from any kind. If `other` is not moon pool settings, the remaining
// fields stay at their cleared values and the result is false, so false does not mean the object
// is unchanged. `other` must be a different object, as Clear() runs before anything is read from
// it.
bool CDynamicMoonPoolSettings::CopyFrom(const CMonitorSettings& other)
{
    Clear();
    SetName(other.GetName());
    SetId(other.GetId());
    const auto* o = dynamic_cast<const CDynamicMoonPoolSettings*>(&other);
    if (!o)
        return false;
    firstReferenceId = o->firstReferenceId;
    secondReferenceId = o->secondReferenceId;
    m_filePath = o->m_filePath;
    m_table = o->m_table;
    return true;
}

bool CDynamicMoonPoolSettings::GetEntry(std::size_t index, double& key, double& value) const
{
    // Has to come before std::next, which may not step past the end. With three entries, indexes 0
    // to 2 are accepted; otherwise `key` and `value` are left untouched.
    if (index >= m_table.size())
        return false;
    const auto it = std::next(m_table.begin(), static_cast<std::ptrdiff_t>(index));
    key = it->first;
    value = it->second;
    return true;
}

std::string CDynamicMoonPoolSettings::GetFileName() const
{
    const std::string name = AfterLastBackslash(m_filePath);
    // Cuts at the first dot, not the last: "C:\data\pool.v2.txt" gives "pool". Without a dot, find
    // returns npos and the whole name is kept.
    return name.substr(0, name.find('.'));
}

// --- seabed collision ---------------------------------------------------------

void CSeabedCollisionSettings::Clear()
{
    CMonitorSettings::Clear();
    referenceId = -1;
    // The reset values are not all zero or -1: 60.0 here and 2 for `mode` are what a cleared
    // object holds and would store.
    realSetting = 60.0;
    m_filePath.clear();
    secondReferenceId = -1;
    mode = 2;
    thirdReferenceId = -1;
}

// `mode` takes 16 bits between two 32-bit ids, so reading it at another width would shift
// everything after it.
void CSeabedCollisionSettings::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    CMonitorSettings::serialize_to(archive, version);
    archive.WriteInt32(1)
        .WriteInt32(referenceId)
        .WriteDouble(realSetting)
        .WriteString(m_filePath)
        .WriteInt32(secondReferenceId)
        .WriteUInt16(mode)
        .WriteInt32(thirdReferenceId);
}

void CSeabedCollisionSettings::serialize_from(Kve::IArchive& archive)
{
    Clear();
    CMonitorSettings::serialize_from(archive);
    ReadVersionOne(archive, "Kve::Monitor::CSeabedCollisionSettings::serialize_from");
    archive.ReadInt32(referenceId);
    archive.ReadDouble(realSetting);
    archive.ReadString(m_filePath);
    archive.ReadInt32(secondReferenceId);
    archive.ReadUInt16(mode);
    archive.ReadInt32(thirdReferenceId);
}

// `realSetting` is compared exactly, without a tolerance, so 60.0 and 60.0001 count as different
// settings.
bool CSeabedCollisionSettings::IsEqual(const CMonitorSettings& other) const
{
    const auto* o = dynamic_cast<const CSeabedCollisionSettings*>(&other);
    return BaseEqual(other) && other.GetType() == GetType() && o && referenceId == o->referenceId &&
           realSetting == o->realSetting && m_filePath == o->m_filePath &&
           secondReferenceId == o->secondReferenceId && mode == o->mode && thirdReferenceId == o->thirdReferenceId;
}

// Has the same contract as the moon pool version: a different kind still hands over name and id
// but returns false. For a matching kind the whole-object assignment copies the fields, base part
// included.
bool CSeabedCollisionSettings::CopyFrom(const CMonitorSettings& other)
{
    Clear();
    SetName(other.GetName());
    SetId(other.GetId());
    const auto* o = dynamic_cast<const CSeabedCollisionSettings*>(&other);
    if (!o)
        return false;
    *this = *o;
    return true;
}

// Keeps the extension, unlike the moon pool version: "C:\data\bed.txt" gives "bed.txt".
std::string CSeabedCollisionSettings::GetFileName() const
{
    return AfterLastBackslash(m_filePath);
}

// Uses the same type numbers as CreateMonitorResults, so one number selects matching settings and
// results. Any other number gives null.
std::unique_ptr<CMonitorSettings> CreateMonitorSettings(std::int32_t type)
{
    switch (type)
    {
    case 6: return std::make_unique<CDynamicMoonPoolSettings>();
    case 7: return std::make_unique<CSeabedCollisionSettings>();
    default: return nullptr;
    }
}

} // namespace Kve::Monitor

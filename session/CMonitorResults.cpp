/*
 * Keeps the outcome of a monitor as a base record (id, valid flag, time, three text lists) plus
 * the values of a concrete kind, and moves it to and from an archive. Status and colour are not
 * stored but worked out from the text lists on request. A kind's writer runs the base writer
 * first, and its reader clears the object, then reads in exactly the written order. The value
 * getters go through the valid flag, so a producer must call SetValid(true) before the values it
 * set can be fetched.
 */
#include "session/CMonitorResults.h"

#include "session/ArchiveErrors.h"

#include <cmath>

namespace Kve::Monitor
{
namespace
{
void WriteTexts(Kve::IArchive& archive, const std::vector<std::string>& texts)
{
    archive.WriteUInt32(static_cast<std::uint32_t>(texts.size()));
    for (const auto& text : texts)
        archive.WriteString(text);
}

// Appends to `texts` without emptying it, so the caller must pass a cleared list or old entries
// stay in front of the new ones.
void ReadTexts(Kve::IArchive& archive, std::vector<std::string>& texts)
{
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    // Grows one text at a time instead of reserving `count` entries, so memory follows the texts
    // actually read and not a number taken from the archive.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::string text;
        archive.ReadString(text);
        texts.push_back(std::move(text));
    }
}

void WritePoint(Kve::IArchive& archive, const Point2& p) { archive.WriteDouble(p.x).WriteDouble(p.y); }
// Reads the coordinates in the order WritePoint stored them; x and y are both plain doubles, so a
// swap would go unnoticed by the archive.
void ReadPoint(Kve::IArchive& archive, Point2& p)
{
    archive.ReadDouble(p.x);
    archive.ReadDouble(p.y);
}
void WritePoint(Kve::IArchive& archive, const Point3& p) { archive.WriteDouble(p.x).WriteDouble(p.y).WriteDouble(p.z); }
void ReadPoint(Kve::IArchive& archive, Point3& p)
{
    archive.ReadDouble(p.x);
    archive.ReadDouble(p.y);
    archive.ReadDouble(p.z);
}

// Shared gate behind the value getters of both kinds. When the result is not valid, `out` keeps
// whatever the caller had in it, so the return value must be checked before `out` is used.
template <class T>
bool CopyIfValid(const CMonitorResults& results, const T& value, T& out)
{
    if (!results.IsValid())
        return false;
    out = value;
    return true;
}
} // namespace

// --- base -------------------------------------------------------------------

void CMonitorResults::Clear()
{
    m_monitorId = 0;
    m_valid = false;
    m_time = SYSTEMTIME{};
    m_warnings.clear();
    m_alarms.clear();
    m_errors.clear();
}

// The version argument is not used: the leading 1 is fixed, and serialize_from checks for it
// through ReadVersionOne.
void CMonitorResults::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteInt32(1).WriteInt32(m_monitorId).WriteBool(m_valid);
    // Goes field by field in SYSTEMTIME's own order, where the day of the week comes before the
    // day of the month. The list in serialize_from must match this one.
    for (std::uint16_t field : {m_time.wYear, m_time.wMonth, m_time.wDayOfWeek, m_time.wDay, m_time.wHour,
                                m_time.wMinute, m_time.wSecond, m_time.wMilliseconds})
        archive.WriteUInt16(field);
    WriteTexts(archive, m_warnings);
    WriteTexts(archive, m_alarms);
    WriteTexts(archive, m_errors);
}

// Does not clear the object itself. The kinds call Clear() first, which matters because ReadTexts
// appends to the three lists.
void CMonitorResults::serialize_from(Kve::IArchive& archive)
{
    ReadVersionOne(archive, "Kve::Monitor::CMonitorResults::serialize_from");
    archive.ReadInt32(m_monitorId);
    archive.ReadBool(m_valid);
    for (std::uint16_t* field : {&m_time.wYear, &m_time.wMonth, &m_time.wDayOfWeek, &m_time.wDay, &m_time.wHour,
                                 &m_time.wMinute, &m_time.wSecond, &m_time.wMilliseconds})
        archive.ReadUInt16(*field);
    ReadTexts(archive, m_warnings);
    ReadTexts(archive, m_alarms);
    ReadTexts(archive, m_errors);
}

// Returns the new number of warnings, so the first text added gives 1. Adding a text raises the
// status at once but leaves the valid flag alone.
std::size_t CMonitorResults::AddWarning(const std::string& text)
{
    m_warnings.push_back(text);
    return m_warnings.size();
}

std::size_t CMonitorResults::AddAlarm(const std::string& text)
{
    m_alarms.push_back(text);
    return m_alarms.size();
}

std::size_t CMonitorResults::AddError(const std::string& text)
{
    m_errors.push_back(text);
    return m_errors.size();
}

// Tests the most serious list first, so one alarm beside five warnings gives 2, and any error
// gives 3 whatever else is present.
int CMonitorResults::GetStatus() const
{
    if (HasErrors())
        return 3;
    if (HasAlarms())
        return 2;
    return HasWarnings() ? 1 : 0;
}

std::array<float, 4> CMonitorResults::GetStatusColour() const
{
    if (HasErrors())
        return {0.5f, 0.0f, 0.5f, 1.0f};
    if (HasWarnings())
        return {1.0f, 0.647f, 0.0f, 1.0f};
    if (!HasAlarms())
        return {0.0f, 0.5f, 0.0f, 1.0f};
    return {1.0f, 0.0f, 0.0f, 1.0f};
}

// --- dynamic moon pool --------------------------------------------------------

void CDynamicMoonPoolResults::Clear()
{
    CMonitorResults::Clear();
    m_safeArea.clear();
    // Zeroing the third point also makes GetDistanceToSafeArea answer false until a new one is
    // set.
    m_first = m_second = m_third = Point2{};
}

void CDynamicMoonPoolResults::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    CMonitorResults::serialize_to(archive, version);
    // This kind has a version number of its own, separate from the one at the start of the base
    // part, so the bytes hold two.
    archive.WriteInt32(1);
    WritePoint(archive, m_first);
    WritePoint(archive, m_second);
    WritePoint(archive, m_third);
    archive.WriteUInt32(static_cast<std::uint32_t>(m_safeArea.size()));
    for (const auto& p : m_safeArea)
        WritePoint(archive, p);
}

void CDynamicMoonPoolResults::serialize_from(Kve::IArchive& archive)
{
    // Must come before the base reader: it empties the text lists and the safe area, which are all
    // filled by appending.
    Clear();
    CMonitorResults::serialize_from(archive);
    ReadVersionOne(archive, "Kve::Monitor::CDynamicMoonPoolResults::serialize_from");
    ReadPoint(archive, m_first);
    ReadPoint(archive, m_second);
    ReadPoint(archive, m_third);
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    for (std::uint32_t i = 0; i < count; ++i) // appended as read, never sized ahead of the bytes
    {
        Point2 p;
        ReadPoint(archive, p);
        m_safeArea.push_back(p);
    }
}

bool CDynamicMoonPoolResults::GetFirstPoint(Point2& p) const { return CopyIfValid(*this, m_first, p); }
bool CDynamicMoonPoolResults::GetSecondPoint(Point2& p) const { return CopyIfValid(*this, m_second, p); }
bool CDynamicMoonPoolResults::GetThirdPoint(Point2& p) const { return CopyIfValid(*this, m_third, p); }
bool CDynamicMoonPoolResults::GetSafeArea(std::vector<Point2>& area) const
{
    return CopyIfValid(*this, m_safeArea, area);
}

// Measures the straight line between the two points and uses the sign as an alarm flag. With the
// second point at (4, 6) and the third at (1, 2) the result is 5, or -5 while an alarm is present.
// On false, `distance` is left unchanged.
bool CDynamicMoonPoolResults::GetDistanceToSafeArea(double& distance) const
{
    // A third point at exactly (0, 0) counts as not set, since that is its value after
    // construction and after Clear().
    if (!IsValid() || (m_third.x == 0.0 && m_third.y == 0.0))
        return false;
    distance = std::hypot(m_second.x - m_third.x, m_second.y - m_third.y);
    if (HasAlarms())
        distance = -distance;
    return true;
}

// --- seabed collision ---------------------------------------------------------

void CSeabedCollisionResults::Clear()
{
    CMonitorResults::Clear();
    m_first = m_second = m_collision = Point3{};
    m_timeToCollision = m_distanceToCollision = m_altitude = 0.0;
}

void CSeabedCollisionResults::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    CMonitorResults::serialize_to(archive, version);
    archive.WriteInt32(1);
    WritePoint(archive, m_first);
    WritePoint(archive, m_second);
    WritePoint(archive, m_collision);
    archive.WriteDouble(m_timeToCollision).WriteDouble(m_distanceToCollision).WriteDouble(m_altitude);
}

// Follows the same sequence as the moon pool reader: clear, base part, own version, then the
// values in written order.
void CSeabedCollisionResults::serialize_from(Kve::IArchive& archive)
{
    Clear();
    CMonitorResults::serialize_from(archive);
    ReadVersionOne(archive, "Kve::Monitor::CSeabedCollisionResults::serialize_from");
    ReadPoint(archive, m_first);
    ReadPoint(archive, m_second);
    ReadPoint(archive, m_collision);
    archive.ReadDouble(m_timeToCollision);
    archive.ReadDouble(m_distanceToCollision);
    archive.ReadDouble(m_altitude);
}

// These getters share the one valid flag of the base; there is no separate mark for a single value
// that was never set, which then reads as zero.
bool CSeabedCollisionResults::GetFirstPosition(Point3& p) const { return CopyIfValid(*this, m_first, p); }
bool CSeabedCollisionResults::GetSecondPosition(Point3& p) const { return CopyIfValid(*this, m_second, p); }
bool CSeabedCollisionResults::GetCollisionPosition(Point3& p) const { return CopyIfValid(*this, m_collision, p); }
bool CSeabedCollisionResults::GetTimeToCollision(double& v) const { return CopyIfValid(*this, m_timeToCollision, v); }
bool CSeabedCollisionResults::GetDistanceToCollision(double& v) const
{
    return CopyIfValid(*this, m_distanceToCollision, v);
}
bool CSeabedCollisionResults::GetAltitude(double& v) const { return CopyIfValid(*this, m_altitude, v); }

// The numbers must agree with each class's GetType(). The type is not part of the bytes
// serialize_to writes, so a reader has to know it beforehand, create the object here and then call
// serialize_from. Callers must handle null.
std::unique_ptr<CMonitorResults> CreateMonitorResults(std::int32_t type)
{
    switch (type)
    {
    case 6: return std::make_unique<CDynamicMoonPoolResults>();
    case 7: return std::make_unique<CSeabedCollisionResults>();
    default: return nullptr;
    }
}

} // namespace Kve::Monitor

/*
 * Holds the sound velocity profile's storage, depth lookup, column statistics and sorting, all
 * working on one sample vector. The lookup relies on ascending depth and does not check it, so
 * after sorting by another column the samples must be sorted by depth again before velocities are
 * asked for. Reading accepts five versions, each adding fields to the one before, and writing
 * produces the newest. The plausibility limits divide their metre bounds by the unit factor: with
 * 0.5, the velocity range 1200 to 2200 becomes 2400 to 4400.
 */
#include "session/CVelocityProfile.h"

#include "session/ArchiveErrors.h"

#include "core/CountedStrings.h"

#include <algorithm>
#include <cmath>

namespace Kve::Svp
{

// --- sample -----------------------------------------------------------------

void CVelocityProfileItem::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteUInt8(1).WriteUInt8(flags);
    // The seven values are stored without tags, so this order must match the list of pointers in
    // serialize_from.
    for (double v : {depth, velocity, temperature, salinity, conductivity, density, pressure})
        archive.WriteDouble(v);
}

void CVelocityProfileItem::serialize_from(Kve::IArchive& archive)
{
    ReadTaggedVersionOne(archive, "CVelocityProfileItem");
    archive.ReadUInt8(flags);
    for (double* v : {&depth, &velocity, &temperature, &salinity, &conductivity, &density, &pressure})
        archive.ReadDouble(*v);
}

double CVelocityProfileItem::ColumnValue(std::uint32_t column) const
{
    switch (column)
    {
    case Depth: return depth;
    case Velocity: return velocity;
    case Temperature: return temperature;
    case Salinity: return salinity;
    case Conductivity: return conductivity;
    case Density: return density;
    case Pressure: return pressure;
    default: return 0.0;
    }
}

bool CVelocityProfileItem::operator==(const CVelocityProfileItem& o) const
{
    return flags == o.flags && depth == o.depth && velocity == o.velocity && temperature == o.temperature &&
           salinity == o.salinity && conductivity == o.conductivity && density == o.density &&
           pressure == o.pressure;
}

// --- profile ----------------------------------------------------------------

void CVelocityProfile::Clear()
{
    *this = CVelocityProfile();
}

void CVelocityProfile::SetTime(double seconds)
{
    // NaN fails both comparisons and is therefore stored as 0 too.
    m_time = seconds >= 0.0 && seconds <= kLatestTime ? seconds : 0.0;
}

void CVelocityProfile::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteUInt8(5)
        .WriteInt32(profileId)
        .WriteDouble(m_time)
        .WriteDouble(latitude)
        .WriteDouble(longitude)
        .WriteDouble(real1)
        .WriteDouble(real2)
        .WriteInt32(integer1)
        .WriteInt32(integer2);
    Kve::WriteCountedString(archive, name);
    archive.WriteDouble(extra1).WriteDouble(extra2).WriteDouble(real3).WriteDouble(real4);
    // The count lets the reader find the end of the samples, where the second text begins.
    archive.WriteInt32(static_cast<std::int32_t>(m_samples.size()));
    for (const auto& sample : m_samples)
        sample.serialize_to(archive, 0);
    Kve::WriteCountedString(archive, secondText);
}

void CVelocityProfile::serialize_from(Kve::IArchive& archive)
{
    std::uint8_t version = 0;
    archive.ReadUInt8(version);
    // An older record does not fill every field, so the profile is reset first and the missing
    // ones get their defaults; after a version 2 record, real3 is 43200. Version 5 overwrites
    // every field and needs no reset.
    if (version != 5)
        Clear();
    if (version < 1 || version > 5)
        ReportUnsupportedTag(archive, "CVelocityProfile");

    double time = 0.0;
    archive.ReadInt32(profileId);
    archive.ReadDouble(time);
    // The stored time goes through the setter so that a value out of range in the record becomes 0
    // as well.
    SetTime(time);
    archive.ReadDouble(latitude);
    archive.ReadDouble(longitude);
    // The version tests are cumulative: a version 3 record passes this one and the next, then goes
    // straight to the sample count.
    if (version >= 2)
    {
        archive.ReadDouble(real1);
        archive.ReadDouble(real2);
        archive.ReadInt32(integer1);
        archive.ReadInt32(integer2);
    }
    if (version >= 3)
        Kve::ReadCountedString(archive, name);
    if (version >= 4)
    {
        archive.ReadDouble(extra1);
        archive.ReadDouble(extra2);
        archive.ReadDouble(real3);
        archive.ReadDouble(real4);
    }
    std::int32_t count = 0;
    archive.ReadInt32(count);
    if (count < 0)
        ReportBadCount(archive, "CVelocityProfile");
    // Samples are appended as they are read, so a damaged count runs out of
    // bytes instead of allocating for samples that are not there.
    m_samples.clear();
    for (std::int32_t i = 0; i < count; ++i)
    {
        CVelocityProfileItem sample;
        sample.serialize_from(archive);
        m_samples.push_back(sample);
    }
    if (version >= 5)
        Kve::ReadCountedString(archive, secondText);
}

double CVelocityProfile::GetVelocityAtDepth(double depth) const
{
    int segment = 0;
    return GetVelocityAtDepth(depth, segment);
}

double CVelocityProfile::GetVelocityAtDepth(double depth, int& segment) const
{
    const auto& s = m_samples;
    const int n = static_cast<int>(s.size());
    if (n == 0)
        return 0.0;
    segment = 0;
    // Depths at or above the first sample take its velocity, and those at or below the last take
    // that one's; nothing is extrapolated. A profile of one sample is normally settled by these
    // two tests.
    if (depth <= s[0].depth)
        return s[0].velocity;
    segment = n - 1;
    if (depth >= s[n - 1].depth)
        return s[n - 1].velocity;
    for (int d = 0; d < n - 1; ++d)
    {
        segment = d;
        const auto& next = s[d + 1];
        // An exact hit returns the stored velocity without rounding, yet segment stays at the
        // sample before: with depths 0, 10 and 20, asking for 10 gives segment 0.
        if (depth == next.depth)
            return next.velocity;
        if (depth > next.depth)
            continue;
        const auto& here = s[d];
        if (next.depth == here.depth)
            return next.velocity;
        // With 1500 at depth 10 and 1510 at depth 20, depth 14 gives 1500 + 4 / 10 * 10 = 1504.
        return here.velocity + (depth - here.depth) / (next.depth - here.depth) * (next.velocity - here.velocity);
    }
    return s[n - 1].velocity;
}

double CVelocityProfile::GetColumnStatistic(std::uint32_t column, int statistic) const
{
    if (m_samples.empty())
        return 0.0;
    // Asked for at every sounding of an export: the column is walked in
    // place, in the order (and with the comparisons) of min_element,
    // max_element and a running sum.
    const double first = m_samples.front().ColumnValue(column);
    // Starting from the first value rather than 0 keeps the extremes right for columns that are
    // wholly positive or negative. A NaN in the first sample stays as both extremes, a later one
    // is passed over, and either makes the mean NaN.
    double smallest = first, largest = first, sum = 0.0;
    for (const auto& sample : m_samples)
    {
        const double v = sample.ColumnValue(column);
        if (v < smallest)
            smallest = v;
        if (largest < v)
            largest = v;
        sum += v;
    }
    switch (statistic)
    {
    case 1: return smallest;
    case 2: return largest;
    case 3: return sum / static_cast<double>(m_samples.size());
    default: return m_samples.back().ColumnValue(column);
    }
}

void CVelocityProfile::SortByColumn(std::uint32_t column)
{
    // The last test accepts single flags only: 8 & 7 is 0, but the combination 12 gives 12 & 11 =
    // 8 and falls back to depth.
    const bool known = column >= Velocity && column <= Pressure && (column & (column - 1)) == 0;
    const std::uint32_t key = known ? column : Depth;
    // NaN values sort last: std::sort needs a strict weak order and would
    // otherwise be free to run past the ends of the vector.
    std::sort(m_samples.begin(), m_samples.end(), [key](const auto& a, const auto& b) {
        const double x = a.ColumnValue(key);
        const double y = b.ColumnValue(key);
        // Two NaN values answer false both ways and so count as equivalent. Samples with equal
        // keys may change places, as std::sort is not stable.
        if (std::isnan(x))
            return false;
        return std::isnan(y) || x < y;
    });
}

// --- limits -----------------------------------------------------------------

CVelocityProfileLimits::CVelocityProfileLimits(double f)
    : limits{{{0.0 / f, 15000.0 / f},
              {1200.0 / f, 2200.0 / f},
              {-2.6, 40.0},
              {0.0, 300.0},
              {0.0, 600.0},
              {1000.0, 2000.0},
              {-1.0, 1500.0}}}
{
}

} // namespace Kve::Svp

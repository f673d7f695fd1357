/*
 * Stores coverage outlines in an archive and reads them back, flattening the nested map into one
 * entry per pair of system and transducer. The writer puts the number of pairs first, and the
 * reader uses it to know how many entries follow. Both directions branch on the version at the
 * same places, so a change to one must be matched in the other.
 */
#include "pointdata/ywd2/CYWDCoverageContainer.h"

#include "core/CountedStrings.h"
#include "core/IArchive.h"

namespace Kve::YWD2
{

// Counts pairs, not systems: one system with two transducers and another with one give 3. It must
// agree with the nested loop in serialize_to, since it is written as the entry count.
std::int32_t CYWDCoverageContainer::GetEntryCount() const
{
    std::size_t n = 0;
    for (const auto& [system, transducers] : outlines)
        n += transducers.size();
    return static_cast<std::int32_t>(n);
}

void CYWDCoverageContainer::serialize_to(IArchive& ar, unsigned version) const
{
    if (version != 0 && version != 1 && version != 2)
    {
        ar.ReportError(7, "YWD Coverage data");
        return;
    }
    // A requested version 0 selects the current layout and is stored as 2.
    const bool v1 = version == 1;
    ar.WriteInt32(v1 ? 1 : 2).WriteUInt32(static_cast<std::uint32_t>(GetEntryCount()));
    for (const auto& [system, transducers] : outlines)
        for (const auto& [transducer, points] : transducers)
        {
            ar.WriteInt32(system).WriteInt32(transducer);
            if (v1)
            {
                ar.WriteInt32(1);
                WriteCount16(ar, static_cast<std::uint32_t>(points.size()));
            }
            else
            {
                ar.WriteInt32(static_cast<std::int32_t>(points.size()));
            }
            for (const OutlinePoint& p : points)
            {
                ar.WriteDouble(p.x).WriteDouble(p.y);
                if (v1)
                    ar.WriteDouble(0.0);
            }
        }
}

void CYWDCoverageContainer::serialize_from(IArchive& ar)
{
    outlines.clear();
    std::int32_t version = 0;
    ar.ReadInt32(version);
    if (version != 1 && version != 2)
        ar.ReportError(7, "YWD Coverage data");
    std::uint32_t entries = 0;
    ar.ReadUInt32(entries);
    for (std::uint32_t e = 0; e < entries; ++e)
    {
        std::int32_t system = 0, transducer = 0;
        ar.ReadInt32(system);
        ar.ReadInt32(transducer);
        std::uint32_t n = 0;
        if (version == 1)
        {
            std::int32_t marker = 0;
            // Read only to move past the value; nothing depends on it.
            ar.ReadInt32(marker);
            n = ReadCount16(ar);
        }
        else
        {
            std::int32_t count = 0;
            ar.ReadInt32(count);
            if (count < 0)
                ar.ReportError(7, "YWD Coverage data");
            n = static_cast<std::uint32_t>(count);
        }
        // The entry is created even when n is 0, so an empty outline survives a round trip. A pair
        // that occurs twice gets its points appended to one outline.
        Outline& points = outlines[system][transducer];
        for (std::uint32_t i = 0; i < n; ++i)
        {
            OutlinePoint p;
            ar.ReadDouble(p.x);
            ar.ReadDouble(p.y);
            if (version == 1)
            {
                double ignored = 0;
                ar.ReadDouble(ignored);
            }
            points.push_back(p);
        }
    }
}

} // namespace Kve::YWD2

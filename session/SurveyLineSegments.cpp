/*
 * Copies line sections to polyline segments and back field by field, converting KPs between metres
 * and kilometres. Reading gathers all the records first and hands them to the line in one call.
 */
#include "session/SurveyLineSegments.h"

#include "geometry/CSurveyLine.h"
#include "geometry/SectionRecord.h"

bool WriteLineToSegments(const CSurveyLine& line, sPolylineSegment* segments, std::int32_t count)
{
    if (count <= 0 || !segments)
        return false;
    const auto& sections = line.Sections();
    // With count 5 and 3 sections, segments 3 and 4 stay untouched and the result is still true,
    // so the caller has to know the section count.
    for (std::size_t j = 0; j < static_cast<std::size_t>(count) && j < sections.size(); ++j)
    {
        const CSection& s = sections[j];
        sPolylineSegment& g = segments[j];
        g.StartX = s.StartX();
        g.StartY = s.StartY();
        g.StartZ = s.StartZ();
        g.EndX = s.EndX();
        g.EndY = s.EndY();
        g.EndZ = s.EndZ();
        // Metres to kilometres: KP 1500 is stored as 1.5.
        g.KpStartKm = s.KpStart() * 0.001;
        g.KpEndKm = s.KpEnd() * 0.001;
        g.Radius = s.Radius();
        g.Attribute1 = s.Attribute1();
        g.Attribute2 = s.Attribute2();
    }
    return true;
}

SectionRecord SectionFromSegment(const sPolylineSegment& g)
{
    SectionRecord r;
    r.startX = g.StartX;
    r.startY = g.StartY;
    r.startZ = g.StartZ;
    r.endX = g.EndX;
    r.endY = g.EndY;
    r.endZ = g.EndZ;
    r.radius = g.Radius;
    r.kpStart = g.KpStartKm * 1000.0;
    r.kpEnd = g.KpEndKm * 1000.0;
    r.Attribute1 = g.Attribute1;
    r.Attribute2 = g.Attribute2;
    return r;
}

bool ReadLineFromSegments(const sPolylineSegment* segments, std::int32_t count, CSurveyLine& line)
{
    if (count <= 0 || !segments)
        return false;
    line.Init("", "", count > 1 ? CSurveyLine::KindRoute : CSurveyLine::KindSingle, -1, 14);
    std::vector<SectionRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (std::int32_t j = 0; j < count; ++j)
        records.push_back(SectionFromSegment(segments[j]));
    line.SetSections(&records);
    // A dropped segment makes the counts differ; the line has still been replaced by then.
    return line.GetSectionCount() == static_cast<std::size_t>(count);
}

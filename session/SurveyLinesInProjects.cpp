/*
 * Creates a CAD project record from a survey line, updates an existing record in place, or
 * rebuilds a line from a record. A line of n connected sections corresponds to n + 1 polyline
 * vertices, so section values have to be spread over shared vertices when writing. Points take a
 * separate path in each direction. Vertices are numbered from 1, and their KPs are in kilometres.
 */
#include "session/SurveyLinesInProjects.h"

#include "cad/engine/CTMProjectFile.h"
#include "cad/model/Palettes.h"
#include "geometry/CSurveyLine.h"
#include "session/SurveyLineSegments.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kPointRecord = 1;
constexpr int kPolylineRecord = 3;
constexpr int kSetRecord = 5;
constexpr std::size_t kNameLength = 80;

// Bfz lines carry a packed colour, others an engine colour index.
int EngineColour(const CSurveyLine& line)
{
    // Splits the packed value into four bytes, lowest first, scales each to 0..1 and takes the
    // nearest palette index. A byte of 255 becomes 1.0.
    if (!line.IsBfzFile())
        return line.UserValue();
    const auto packed = static_cast<std::uint32_t>(line.UserValue());
    auto channel = [&](int shift) { return static_cast<float>((packed >> shift) & 0xFF) / 255.0f; };
    return static_cast<int>(Kve::nearest_ega_index(Kve::color{channel(0), channel(8), channel(16), channel(24)}));
}

TMRecordInfo RecordFor(const CSurveyLine& line)
{
    TMRecordInfo info{};
    info.layer = -1;
    info.colour = EngineColour(line);
    // The name is cut to 80 characters at most, and to what info.name can hold with its
    // terminating zero.
    std::snprintf(info.name, sizeof info.name, "%.80s", line.LineName().c_str());
    return info;
}

// Reads the vertex before changing it, so its coordinates and other fields survive the write. A
// null radius keeps the stored one.
bool SetVertex(CTMProjectFile& project, int record, int n, double attribute1, double attribute2, double kpKm,
               const double* radius)
{
    TMPointData p{};
    if (!project.GetPolylineVertex(record, &p, n))
        return false;
    p.attr1 = attribute1;
    p.attr2 = attribute2;
    p.kp = kpKm;
    if (radius)
        p.radius1 = *radius;
    return project.SetPolylineVertex(record, &p, n);
}
} // namespace

int WriteLineToProject(const CSurveyLine& line, CTMProjectFile& project)
{
    const auto& sections = line.Sections();
    if (sections.empty())
        return -1;
    TMRecordInfo info = RecordFor(line);
    if (line.GetKind() == CSurveyLine::KindPoint)
    {
        const CSection* s = line.GetSectionByCode(1);
        TMPointData point{};
        point.x = s->StartX(), point.y = s->StartY(), point.z = s->StartZ();
        point.radius1 = s->Radius();
        point.attr1 = s->Attribute1();
        point.attr2 = s->Attribute2();
        return project.CreatePoint(info, point);
    }
    if (line.GetKind() != CSurveyLine::KindSingle && line.GetKind() != CSurveyLine::KindRoute)
        return -1;
    // The first start point plus every end point: 3 sections give 4 vertices. Later start points
    // are not used, so the sections are taken to join end to start.
    std::vector<double> xs{sections.front().StartX()}, ys{sections.front().StartY()}, zs{sections.front().StartZ()};
    for (const CSection& s : sections)
    {
        xs.push_back(s.EndX());
        ys.push_back(s.EndY());
        zs.push_back(s.EndZ());
    }
    const int record = project.AddSet(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()),
                                      std::string(info.name), -1, info.colour);
    if (record <= 0)
        return -1;
    // An inner vertex is written twice, as the end of one section and then as the start of the
    // next, and the later values stay. The radius goes to the start vertex only: with radii 0 and
    // 50, vertex 1 gets 0, vertex 2 gets 50 and vertex 3 keeps its own.
    for (std::size_t k = 1; k <= sections.size(); ++k)
    {
        const CSection& s = sections[k - 1];
        const double radius = s.Radius();
        SetVertex(project, record, static_cast<int>(k), s.Attribute1(), s.Attribute2(), s.KpStart() * 0.001, &radius);
        SetVertex(project, record, static_cast<int>(k + 1), s.Attribute1(), s.Attribute2(), s.KpEnd() * 0.001,
                  nullptr);
    }
    // Has to follow the loop, which puts the radii in place.
    project.RecomputeRadiusPoints(record);
    return record;
}

// Changes geometry and values only, not the record's name or colour, and cannot add or remove
// vertices.
bool UpdateRecordFromLine(const CSurveyLine& line, CTMProjectFile& project, int record)
{
    TMRecordInfo info{};
    if (!project.GetRecordInfo(record, &info))
        return false;
    const auto& sections = line.Sections();
    if (sections.empty())
        return false;
    if (line.GetKind() == CSurveyLine::KindPoint)
    {
        TMPointData p{};
        if (!project.GetPointXyz(record, &p))
            return false;
        const CSection* s = line.GetSectionByCode(1);
        p.x = s->StartX(), p.y = s->StartY(), p.z = s->StartZ();
        p.radius1 = s->Radius();
        p.radius2 = 0.0;
        return project.SetPointXyz(record, &p);
    }
    if (line.GetKind() != CSurveyLine::KindSingle && line.GetKind() != CSurveyLine::KindRoute)
        return false;
    int segments = 0;
    // The record must already have one segment per section; otherwise it is left as it was.
    if (!project.GetSegmentCount(record, &info, &segments) || segments != static_cast<int>(sections.size()))
        return false;
    bool written = false;
    auto write = [&](int n, double x, double y, double z, double attribute, double kpKm, const double* radius) {
        TMPointData p{};
        if (!project.GetPolylineVertex(record, &p, n))
            return;
        p.x = x, p.y = y, p.z = z;
        p.attr1 = attribute;
        p.kp = kpKm;
        if (radius)
            p.radius1 = *radius;
        // The call stands before the "||" so that it runs for every vertex; the other way round,
        // the first success would skip all later writes.
        written = project.SetPolylineVertex(record, &p, n) || written;
    };
    // Arc centres of a SET are vertices of their own: section k runs
    // between the k-th and the next vertex that is not a centre.
    std::vector<int> vertices;
    // With two sections and vertex 2 a centre, vertices 1 to 4 give the list 1, 3, 4: section 1
    // runs from 1 to 3 and section 2 from 3 to 4.
    for (int n = 1; n <= project.GetVertexCount(record); ++n)
        if (info.type != kSetRecord || project.GetSetPointNumber(record, n) >= 0)
            vertices.push_back(n);
    // Also guarantees that vertices[k] exists for the last section in the loop below.
    if (vertices.size() != sections.size() + 1)
        return false;
    for (std::size_t k = 1; k <= sections.size(); ++k)
    {
        const CSection& s = sections[k - 1];
        const double radius = s.Radius();
        // Both attributes go into the vertex's first attribute field, and its second is kept. At a
        // shared vertex the next section's start values replace the end values just written.
        write(vertices[k - 1], s.StartX(), s.StartY(), s.StartZ(), s.Attribute1(), s.KpStart() * 0.001, &radius);
        write(vertices[k], s.EndX(), s.EndY(), s.EndZ(), s.Attribute2(), s.KpEnd() * 0.001, nullptr);
    }
    if (written)
        project.RecomputeRadiusPoints(record);
    return written;
}

// The line is cleared first, so a record that cannot be read leaves it empty rather than with its
// former sections.
bool ReadLineFromProject(CTMProjectFile& project, int record, CSurveyLine& line)
{
    line.Clear();
    TMRecordInfo info{};
    if (!project.GetRecordInfo(record, &info))
        return false;
    const std::string name = project.GetRecordName(record);
    if (info.type == kPointRecord)
    {
        TMPointData p{};
        if (!project.GetPointXyz(record, &p))
            return false;
        line.Init(project.GetPath(false), name, CSurveyLine::KindPoint, record, info.colour);
        line.SetPoint(p.x, p.y, p.z, p.attr1, p.attr2, p.radius1);
        return line.GetSectionCount() > 0;
    }
    std::vector<TMSegment> segments;
    if (info.type == kSetRecord)
        project.GetPolylineSegments(record, segments);
    else if (info.type == kPolylineRecord)
        project.GetPlineSegments(record, segments);
    // Record types other than point, polyline and set end here too, as nothing was collected for
    // them.
    if (segments.empty())
        return false;
    line.Init(project.GetPath(false), name, segments.size() > 1 ? CSurveyLine::KindRoute : CSurveyLine::KindSingle,
              record, info.colour);
    std::vector<SectionRecord> records;
    for (const TMSegment& segment : segments)
        records.push_back(SectionFromSegment(AsPolylineSegment(segment)));
    line.SetSections(&records);
    return line.GetSectionCount() > 0;
}

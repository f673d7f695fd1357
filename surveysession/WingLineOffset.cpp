// The parallel offsets that make wing lines from main lines: the CAD
// engine's, and one of our own (each section moves sideways along its
// normals, arcs keep their centre, corners between straight sections are
// mitred).

#include "surveysession/CSession.h"

#include "cad/engine/CTMProjectFile.h"
#include "geometry/SectionRecord.h"
#include "session/SurveyLinesInProjects.h"

#include <cstdlib>
#include <filesystem>

#include <cmath>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;

struct Point
{
    double x, y;
};

// The point `offset` to the right of a direction given as a bearing in degrees.
Point ToTheRight(double x, double y, double bearingDeg, double offset)
{
    const double b = bearingDeg * kPi / 180.0;
    return {x + offset * std::cos(b), y - offset * std::sin(b)};
}

bool Same(const Point& a, const Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y) < 1e-9;
}

// Where the lines through a1 a2 and b1 b2 cross; false when they are parallel.
bool Intersect(const Point& a1, const Point& a2, const Point& b1, const Point& b2, Point& at)
{
    const double dax = a2.x - a1.x, day = a2.y - a1.y, dbx = b2.x - b1.x, dby = b2.y - b1.y;
    const double det = dax * dby - day * dbx;
    if (std::fabs(det) < 1e-12 * std::hypot(dax, day) * std::hypot(dbx, dby))
        return false;
    const double t = ((b1.x - a1.x) * dby - (b1.y - a1.y) * dbx) / det;
    at = {a1.x + t * dax, a1.y + t * day};
    return true;
}

} // namespace

bool OffsetLineParallel(const CSurveyLine& line, double offset, CSurveyLine& out)
{
    const auto& sections = line.Sections();
    if (sections.empty() || line.GetKind() == CSurveyLine::KindPoint)
        return false;
    std::vector<SectionRecord> records;
    for (const CSection& s : sections)
    {
        SectionRecord r;
        s.GetRecord(r);
        const Point start = ToTheRight(s.StartX(), s.StartY(), s.StartTangent(), offset);
        const Point end = ToTheRight(s.EndX(), s.EndY(), s.EndTangent(), offset);
        r.startX = start.x, r.startY = start.y, r.endX = end.x, r.endY = end.y;
        if (s.Radius() != 0.0)
        {
            // A clockwise arc (positive radius) has its centre on the right.
            const double radius = s.Radius() - offset;
            r.radius = radius * s.Radius() > 0.0 ? radius : 0.0;
        }
        if (!records.empty())
        {
            SectionRecord& previous = records.back();
            const Point previousEnd{previous.endX, previous.endY};
            if (!Same(previousEnd, start))
            {
                Point corner;
                if (previous.radius == 0.0 && r.radius == 0.0 &&
                    Intersect({previous.startX, previous.startY}, previousEnd, start, end, corner))
                {
                    previous.endX = corner.x, previous.endY = corner.y;
                    r.startX = corner.x, r.startY = corner.y;
                }
                else
                {
                    SectionRecord joint = r;
                    joint.startX = previous.endX, joint.startY = previous.endY, joint.startZ = previous.endZ;
                    joint.endX = r.startX, joint.endY = r.startY, joint.endZ = r.startZ;
                    joint.radius = 0.0;
                    joint.kpStart = joint.kpEnd = previous.kpEnd;
                    records.push_back(joint);
                }
            }
        }
        records.push_back(r);
    }
    out = line;
    out.SetSections(&records);
    out.SetFlags(line.Flags());
    return out.GetSectionCount() > 0;
}

bool OffsetLineInEngine(const CSurveyLine& line, double offset, CSurveyLine& out)
{
    // The engine keeps a project file and a lock beside it: a folder of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "kve-wing-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return false;
    const std::filesystem::path folder(pattern);
    bool made = false;
    {
        CTMProjectFile project((folder / "wing.pro").c_str(), 1, 0, 1);
        if (project.m_nLastError == 0)
        {
            const int record = WriteLineToProject(line, project);
            const int offsetRecord = record > 0 ? project.OffsetPolyline(record, offset, "", -1, -1) : 0;
            CSurveyLine wing;
            if (offsetRecord > 0 && ReadLineFromProject(project, offsetRecord, wing))
            {
                wing.SetAttributes(line.FileName(), "", wing.LineNumber(), wing.UserValue());
                out = wing;
                made = true;
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return made;
}

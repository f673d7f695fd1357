// The line source's traffic with engine projects: survey lines read from a
// project file, the line set and its outline written into the working
// project as polylines.

#include "geodesy/legacy_geoid/CGeoidLine.h"

#include "cad/engine/CTMProjectFile.h"
#include "core/Klog.h"
#include "core/StringUtilities.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <strings.h>

namespace
{

const char kPointLayerName[] = "GEOIDPOINTS";
const char kLineLayerName[] = "SURVEYLINES";

/// One end of a section in walking order.
struct WalkPoint
{
    double x = 0, y = 0, z = 0, kp = 0, attribute = 0;
};

// Ends are named in walking order, so a backward walk has the section's end point in `first`.
struct WalkSection
{
    WalkPoint first, second;
};

/// Section `index` of the line, from start to end (forward) or end to start.
bool SectionInWalk(const CSurveyLine& line, int index, bool forward, WalkSection& out)
{
    double sx, sy, sz, ex, ey, ez, k1, k2, a1, a2;
    if (!line.GetSection(index, &sx, &sy, &sz, &ex, &ey, &ez, &k1, &k2, &a1, &a2))
        return false;
    // KP and attribute travel with their point: a section from KP 1.0 to KP 1.2 walked backward
    // has 1.2 in `first` and 1.0 in `second`.
    const WalkPoint start{sx, sy, sz, k1, a1}, end{ex, ey, ez, k2, a2};
    out = forward ? WalkSection{start, end} : WalkSection{end, start};
    return true;
}

// The bearing is in radians, clockwise from the y axis, as atan2(dx, dy) gives it. A distance of
// 10 at bearing pi/2 adds 10 to x and leaves y; a negative distance moves the opposite way.
// Height, KP and attribute stay those of `p`.
WalkPoint Moved(const WalkPoint& p, double distance, double bearing)
{
    WalkPoint q = p;
    q.x += distance * std::sin(bearing);
    q.y += distance * std::cos(bearing);
    return q;
}

void Put(TMSegment& record, const WalkPoint& previous, const WalkPoint& current)
{
    record.x1 = previous.x, record.y1 = previous.y, record.z1 = previous.z;
    record.kp1 = previous.kp, record.attr1 = previous.attribute;
    record.x2 = current.x, record.y2 = current.y, record.z2 = current.z;
    record.kp2 = current.kp, record.attr2 = current.attribute;
    record.radius = 0.0;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

// A source `route.txt` with the label `Left` gives `route - Left`. The callers cut the text again
// to the size of the record's name field.
std::string CGeoidLine::RecordName(const std::string& label) const
{
    std::string text = ExtractFileName(name, true) + " - " + label;
    if (text.size() > 80)
        text.resize(80);
    return text;
}

// The vertex is read before it is changed, so that fields not set here are written back as they
// were. The callers test m_project first, as this method does not.
bool CGeoidLine::SetVertex(const TMRecordInfo& info, int n, double x, double y, double z, double kp,
                           double attribute)
{
    TMPointData v{};
    if (!m_project->GetPolylineVertex(info.rec, &v, n))
        return false;
    v.x = x, v.y = y, v.z = z;
    v.kp = kp;
    v.attr1 = v.attr2 = attribute;
    return m_project->SetPolylineVertex(info.rec, &v, n);
}

// AddLine makes the polyline from the record; vertices 1 and 2 are then set again to carry KP and
// attribute. `info.rec` becomes the handle AddVertex needs, or -1 when AddLine fails, which makes
// later AddVertex calls return false.
bool CGeoidLine::CreateRecord(int, TMRecordInfo& info, TMSegment& record, int)
{
    if (!m_project)
        return false;
    info.type = 5;
    info.rec = m_project->AddLine(info, record);
    if (info.rec <= 0)
    {
        info.rec = -1;
        return false;
    }
    SetVertex(info, 1, record.x1, record.y1, record.z1, record.kp1, record.attr1);
    SetVertex(info, 2, record.x2, record.y2, record.z2, record.kp2, record.attr2);
    return true;
}

bool CGeoidLine::AddVertex(int, TMRecordInfo& info, TMSegment& record, int selector)
{
    if (!m_project || info.rec <= 0)
        return false;
    // The append comes first because SetVertex can only change a vertex that exists; its number is
    // taken from `record.index` as it stands after this call.
    if (m_project->AppendSetVertex(info.rec, info, record) <= 0)
        return false;
    if (selector == 1)
        return SetVertex(info, record.index, record.x1, record.y1, record.z1, record.kp1, record.attr1);
    return SetVertex(info, record.index, record.x2, record.y2, record.z2, record.kp2, record.attr2);
}

// Sections are taken as a chain: the first makes the polyline with two vertices and each later one
// adds only its end point, so a line of 3 sections gives 4 vertices.
int CGeoidLine::WriteLines()
{
    if (!m_lines || m_lineCount < 1)
        return 0;
    int made = 0;
    for (int k = 0; k < m_lineCount; ++k)
    {
        const CSurveyLine& line = (*m_lines)[static_cast<std::size_t>(k)];
        TMRecordInfo info{};
        info.rec = -1;
        TMSegment record{};
        int counter = 1;
        for (int i = 0; i < static_cast<int>(line.GetSectionCount()); ++i)
        {
            WalkSection s;
            SectionInWalk(line, i, true, s);
            Put(record, s.first, s.second);
            ++counter;
            // The counter starts at 1 and is raised before this test, so 2 marks the first
            // section. If CreateRecord fails there, `info.rec` stays -1 and the rest of the line
            // is passed over.
            if (counter == 2)
            {
                std::snprintf(info.name, sizeof info.name, "%s", RecordName(line.LineName()).c_str());
                info.layer = LineLayer(k);
                info.colour = LineColour(k);
                if (CreateRecord(k, info, record, 2))
                    ++made;
            }
            else if (m_project && info.rec > 0)
                AddVertex(counter, info, record, 2);
        }
    }
    return made;
}

int CGeoidLine::BuildOutline(int firstSpacing, int secondSpacing)
{
    if (!m_lines || m_lineCount < 3)
        return 0;
    const double a = std::max(static_cast<double>(firstSpacing), 0.01);
    const double b = std::max(static_cast<double>(secondSpacing), 0.01);
    TMRecordInfo info{};
    info.rec = -1;
    TMSegment record{};
    int made = 0;
    int counter = 1;
    WalkPoint last;
    double theta2 = 0.0;
    auto append = [&](const WalkPoint& p) {
        if (m_project && info.rec > 0)
        {
            Put(record, p, p);
            AddVertex(counter, info, record, 2);
        }
    };
    bool forward = true;
    for (int k = 0;;)
    {
        const CSurveyLine& line = (*m_lines)[static_cast<std::size_t>(k)];
        const CSurveyLine& opposite = (*m_lines)[k == 0 ? 2 : 0];
        const int n = static_cast<int>(line.GetSectionCount());
        const int m = static_cast<int>(opposite.GetSectionCount());
        for (int i = 0; i < n; ++i)
        {
            WalkSection s, o;
            SectionInWalk(line, forward ? i : n - 1 - i, forward, s);
            ++counter;
            double theta1 = std::atan2(0.0, 0.0);
            theta2 = theta1;
            // The opposite line is read at the same step and in the same direction, to get the
            // bearing across from each end of the section.
            if (i < m && SectionInWalk(opposite, forward ? i : m - 1 - i, forward, o))
            {
                theta1 = std::atan2(o.first.x - s.first.x, o.first.y - s.first.y);
                theta2 = std::atan2(o.second.x - s.second.x, o.second.y - s.second.y);
            }
            // The bearing points to the opposite line, so the negative distance moves outward:
            // with this line at x = 0, the other at x = 20 and a spacing of 10, the bearing is
            // pi/2 and x becomes -10.
            const WalkPoint first = Moved(s.first, -a, theta1);
            const WalkPoint second = Moved(s.second, -a, theta2);
            if (counter == 2)
            {
                std::snprintf(info.name, sizeof info.name, "%s", RecordName("GEOID POINTS").c_str());
                info.layer = LineLayer(5);
                info.colour = LineColour(5);
                Put(record, first, second);
                if (CreateRecord(0, info, record, 2))
                    made = 1;
            }
            else
                append(second);
            last = second;
        }
        ++counter;
        int next = k + 2;
        if (next >= m_lineCount)
            next = 0;
        // The near end of the next line, where the walk continues.
        const CSurveyLine& following = (*m_lines)[static_cast<std::size_t>(next)];
        const int f = static_cast<int>(following.GetSectionCount());
        WalkPoint near;
        WalkSection e;
        if (forward ? SectionInWalk(following, f - 1, true, e) : SectionInWalk(following, 0, true, e))
        {
            near = forward ? e.second : e.first;
            near.attribute = e.first.attribute;
        }
        // theta2 still points from the finished line towards the next one, so moving on by the
        // first spacing puts the corner beyond the next line.
        const WalkPoint q = Moved(near, a, theta2);
        const double turned = theta2 + 1.5707963267948966;
        append(Moved(last, b, turned));
        ++counter;
        append(Moved(q, b, turned));
        ++counter;
        if (k != m_lineCount - 1)
            append(q);
        if (k + 2 >= m_lineCount)
            break;
        k = next;
        forward = !forward;
    }
    if (m_project && info.rec > 0)
        m_project->CloseSet(info.rec);
    return made;
}

// Lines already in the set are dropped before the name is looked at, so even a call with an empty
// name clears them.
bool CGeoidLine::ReadArchive(const std::string& fileName, bool report)
{
    if (m_lineCount > 0)
    {
        FreeLines();
        ResetProject();
    }
    if (fileName.empty())
        return false;
    if (!Exists(fileName) && report)
        Klog::WriteWithFlags(1, Klog::Error, "Could not read file %s", fileName.c_str());
    // Archives of survey lines carry nothing this source reads.
    return false;
}

// Replaces the working project by the given file and takes up to three polylines of its line layer
// as the line set. A point layer is enough for success, so LineCount can be 0 after true.
bool CGeoidLine::ReadProject(const std::string& fileName, bool report)
{
    if (m_lineCount > 0)
    {
        FreeLines();
        ResetProject();
    }
    if (fileName.empty())
        return false;
    if (!Exists(fileName))
    {
        if (report)
            Klog::WriteWithFlags(1, Klog::Error, "Could not find or open project file %s\n", fileName.c_str());
        return false;
    }
    // The old project is released first; make_unique alone would open the new file while the old
    // one is still held.
    m_project.reset();
    m_project = std::make_unique<CTMProjectFile>(fileName.c_str(), 1, 0, 1);
    if (m_project->m_nLastError != 0)
    {
        if (report)
            Klog::WriteWithFlags(1, Klog::Error, "%s",
                                 Kve::format_string("Could not open project file %s\n\nLock Status: %s\n\n(Check also "
                                                    "maximum objects setting, if status (%d) is not zero)",
                                                    fileName.c_str(), m_project->GetLockStatusText().c_str(),
                                                    m_project->m_nLastError)
                                     .c_str());
        return false;
    }
    m_lineLayer = m_pointLayer = -1;
    int lineRecords = 0, pointRecords = 0;
    const int layers = m_project->GetLayerCount();
    // The search starts at layer 1, so a found layer is above 0 and -1 means not found, which the
    // tests below rely on.
    for (int layer = 1; layer < layers; ++layer)
    {
        TMLayerInfo info{};
        info.layer = layer;
        if (!m_project->GetLayerInfo(info))
            continue;
        if (strcasecmp(info.name, kLineLayerName) == 0)
        {
            m_lineLayer = layer;
            lineRecords = info.recordCount;
        }
        else if (strcasecmp(info.name, kPointLayerName) == 0)
        {
            m_pointLayer = layer;
            pointRecords = info.recordCount;
        }
    }
    if (m_lineLayer < 0 && m_pointLayer < 0)
    {
        if (report)
            Klog::WriteWithFlags(1, Klog::Error, "Could not find layer %s\nPlease check or select another project file",
                                 kPointLayerName);
        return false;
    }
    if (lineRecords <= 0 && pointRecords <= 0)
    {
        if (report)
            Klog::WriteWithFlags(1, Klog::Error,
                                 "Could not find (enough) objects on layer %s\nPlease check or select another "
                                 "project file",
                                 kPointLayerName);
        return false;
    }
    if (m_lineLayer > 0)
    {
        m_lines = std::make_unique<std::array<CSurveyLine, 3>>();
        m_lineCount = 0;
        // The engine numbers its records from 1.
        const int records = m_project->GetObjectCount();
        for (int rec = 1; rec <= records && m_lineCount < 3; ++rec)
        {
            TMRecordInfo info{};
            TMObjectSummary summary{};
            std::vector<TMSegment> segments;
            // The tests run from left to right, so segments are fetched only for polylines of the
            // line layer. A record that fails is skipped without using up one of the three places.
            if (!m_project->GetRecordInfo(rec, &info) || info.layer != m_lineLayer || info.type != 5 ||
                !m_project->GetObjectSummary(rec, &summary) || (summary.shape != 1 && summary.shape != 2) ||
                m_project->GetPolylineSegments(rec, segments) < 1)
                continue;
            std::vector<SectionRecord> sections;
            // KPs are multiplied by 1000 on the way in: 1.25 in the record becomes 1250 in the
            // section.
            for (const TMSegment& s : segments)
                sections.push_back({s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.radius, s.kp1 * 1000.0, s.kp2 * 1000.0,
                                    s.attr1, s.attr2});
            CSurveyLine& line = (*m_lines)[static_cast<std::size_t>(m_lineCount)];
            line.Init(fileName, info.name, summary.shape, rec, info.colour);
            line.SetSections(&sections);
            ++m_lineCount;
        }
    }
    return m_lineCount > 0 || m_pointLayer > 0;
}

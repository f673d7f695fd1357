/*
 * Holds up to three survey lines beside a drawing project kept in a temporary file, and takes
 * heights from a terrain model linked in that project. The record parsers fill a segment that
 * carries its previous point along, and points are then appended to a line begun earlier.
 * Finishing the lines puts the centre line in the middle slot, computing it from the outer two
 * when it is absent. A project must be started and its terrain linked before heights can be read;
 * until then they come back as -999.
 */
#include "geodesy/legacy_geoid/CGeoidLine.h"

#include "cad/engine/CTMProjectFile.h"
#include "core/Klog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace
{
const char kCenterLabel[] = "Center Line ";

// Reads numbers from the start of the text until one does not parse or is
// infinite; later positions the caller does not use are simply ignored.
std::vector<double> ReadNumbers(const char* text)
{
    std::vector<double> values;
    if (!text)
        return values;
    const char* p = text;
    for (;;)
    {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // When nothing converts, strtod leaves `end` at the start, which ends the loop. Only white
        // space is skipped between numbers, so "1 2 x 3" yields 1 and 2.
        if (end == p || std::isinf(v))
            break;
        values.push_back(v);
        p = end;
    }
    return values;
}

// Positions count from 1, as columns do. A missing column reads as 0, so short lines need no
// special case.
double NumberAt(const std::vector<double>& values, std::size_t position)
{
    return position >= 1 && position <= values.size() ? values[position - 1] : 0.0;
}

// The current point becomes the previous one and the current values start at 0.
void AdvanceRecord(TMSegment& record)
{
    ++record.index;
    record.x1 = record.x2;
    record.y1 = record.y2;
    record.z1 = record.z2;
    record.kp1 = record.kp2;
    record.attr1 = record.attr2;
    record.x2 = record.y2 = record.z2 = record.kp2 = record.attr2 = record.radius = 0.0;
}

struct SectionEnds
{
    double sx = 0, sy = 0, sz = 0, ex = 0, ey = 0, ez = 0, kp1 = 0, kp2 = 0, a1 = 0, a2 = 0;
};

bool ReadSection(const CSurveyLine& line, int index, SectionEnds& s)
{
    return line.GetSection(index, &s.sx, &s.sy, &s.sz, &s.ex, &s.ey, &s.ez, &s.kp1, &s.kp2, &s.a1,
                           &s.a2);
}
} // namespace

int LineFormatFromName(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (name.empty() || dot == std::string::npos)
        return -1;
    // A dot before the last backslash belongs to a folder name, so "run.1\track" has no extension
    // and gives -1.
    const std::size_t slash = name.rfind('\\');
    if (slash != std::string::npos && dot < slash)
        return -1;
    std::string ext = name.substr(dot + 1);
    // Extensions match in either case. The unsigned char parameter matters because tolower is
    // undefined for negative character values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "txt" || ext == "dat")
        return 30;
    if (ext == "pro")
        return 31;
    if (ext == "kve")
        return 32;
    if (ext == "geoid")
        return 33;
    if (ext == "sz")
        return 34;
    if (ext == "csv")
        return 35;
    return -1;
}

CGeoidLine::CGeoidLine(std::string sourceName) : CGeoidFile(sourceName.c_str())
{
    format = LineFormatFromName(name);
}

// Takes the template's settings through the base class, but none of its points: the lines made
// here start empty.
CGeoidLine::CGeoidLine(std::string sourceName, const CGeoidLine& templ) : CGeoidFile(sourceName.c_str(), templ)
{
    StartProject();
    SetLineCount(templ.m_lineCount);
}

// Checked against the three slots, not the number of lines begun, so an unused slot is returned as
// an empty line. The pointer belongs to this object and dies when the lines are freed or allocated
// anew.
const CSurveyLine* CGeoidLine::Line(int index) const
{
    if (!m_lines || index < 0 || index >= 3)
        return nullptr;
    return &(*m_lines)[static_cast<std::size_t>(index)];
}

// The caller must pass the same record for successive lines, since each new point turns the last
// one into the segment's start.
bool CGeoidLine::ParseTextRecord(const char* text, TMRecordInfo&, TMSegment& record)
{
    AdvanceRecord(record);
    const std::vector<double> n = ReadNumbers(text);
    record.x2 = NumberAt(n, 1);
    record.y2 = NumberAt(n, 2);
    record.z2 = NumberAt(n, 3);
    record.kp2 = NumberAt(n, 4);
    record.attr2 = NumberAt(n, 5);
    return true;
}

// Columns 1, 2, 5 and 6 are not stored but must still be numeric, because reading stops at the
// first text that is not a number.
bool CGeoidLine::ParseSimradRecord(const char* text, TMRecordInfo&, TMSegment& record)
{
    AdvanceRecord(record);
    const std::vector<double> n = ReadNumbers(text);
    record.kp2 = NumberAt(n, 3);
    record.attr2 = NumberAt(n, 4);
    record.x2 = NumberAt(n, 7);
    record.y2 = NumberAt(n, 8);
    record.z2 = NumberAt(n, 9);
    return true;
}

// One point is spread over several lines, so the same record must be passed for all of them.
// SZ2051 and SZ2060 store their part and return false; SZ2070 brings the height and returns true,
// telling the caller that the record is complete.
bool CGeoidLine::ParseSzRecord(const char* text, TMRecordInfo&, TMSegment& record)
{
    if (!text || std::strncmp(text, "SZ", 2) != 0 || std::strlen(text) < 6)
        return false;
    const std::string code(text, 6);
    // Numbers start after the six-character code and one separator. A shorter line gives no
    // numbers, and its fields become 0.
    const std::vector<double> n = ReadNumbers(std::strlen(text) > 7 ? text + 7 : "");
    if (code == "SZ2051")
    {
        // The two factors divide by 100000 in all: 12345600 becomes 123.456. Both ends get the
        // same value, since the two positions belong to one record.
        record.kp1 = record.kp2 = NumberAt(n, 1) * 0.01 * 0.001;
        return false;
    }
    if (code == "SZ2060")
    {
        record.x1 = NumberAt(n, 1) * 0.01;
        record.y1 = NumberAt(n, 2) * 0.01;
        record.x2 = NumberAt(n, 3) * 0.01;
        record.y2 = NumberAt(n, 4) * 0.01;
        // The differing attributes let the two positions of one record be told apart after they
        // are added to lines.
        record.attr1 = 2.0;
        record.attr2 = 4.0;
        return false;
    }
    if (code == "SZ2070")
    {
        record.z1 = record.z2 = NumberAt(n, 2) * 0.01;
        return true;
    }
    return false;
}

void CGeoidLine::InitLine(int index, const char* label, int colour)
{
    (*m_lines)[static_cast<std::size_t>(index)].Init("", label, 2, -1, colour);
}

void CGeoidLine::FreeLines()
{
    m_lines.reset();
    m_lineCount = 0;
}

bool CGeoidLine::SetLineCount(int n)
{
    m_lines = std::make_unique<std::array<CSurveyLine, 3>>();
    m_lineCount = 3;
    if (n == 1)
    {
        InitLine(0, kCenterLabel, 11);
        return true;
    }
    InitLine(0, "Left / Right", 10);
    InitLine(1, kCenterLabel, 11);
    InitLine(2, "Right / Left", 10);
    return true;
}

// Slots are handed out in order, and the slot number also picks the colour. A fourth line gets -1
// and changes nothing.
int CGeoidLine::BeginLine(const std::string& label)
{
    if (!m_lines)
    {
        m_lines = std::make_unique<std::array<CSurveyLine, 3>>();
        m_lineCount = 0;
    }
    if (m_lineCount >= 3)
        return -1;
    const int index = m_lineCount++;
    InitLine(index, label.c_str(), LineColour(index));
    return index;
}

// Layer numbers are cached, so they must be looked up again after the project's layers change.
// Without a project the old numbers stay.
void CGeoidLine::RefreshLayers()
{
    if (!m_project)
        return;
    m_lineLayer = m_project->FindLayer("SURVEYLINES");
    m_pointLayer = m_project->FindLayer("GEOIDPOINTS");
}

bool CGeoidLine::SwapLines(int a, int b)
{
    if (!m_lines || a < 0 || b < 0 || a >= m_lineCount || b >= m_lineCount)
        return false;
    if (a != b)
        std::swap((*m_lines)[static_cast<std::size_t>(a)], (*m_lines)[static_cast<std::size_t>(b)]);
    return true;
}

// A single line is its own centre in slot 0, and of three lines the centre is slot 1. Two lines
// have none until they are finished.
bool CGeoidLine::HasCenterSections() const
{
    if (!m_lines)
        return false;
    if (m_lineCount == 1)
        return (*m_lines)[0].GetSectionCount() > 0;
    if (m_lineCount == 3)
        return (*m_lines)[1].GetSectionCount() > 0;
    return false;
}

bool CGeoidLine::FinishLines()
{
    if (!m_lines)
        return false;
    if (m_lineCount == 2)
    {
        // The count must rise first: the swap rejects slot 2 while it is 2, and the centre
        // calculation requires three lines. The swap then moves the second line outwards and frees
        // the middle slot.
        m_lineCount = 3;
        SwapLines(1, 2);
        BuildCenterLine();
    }
    else if (m_lineCount == 3)
    {
        if (!HasCenterSections())
        {
            BuildCenterLine();
            return HasCenterSections();
        }
        // With three filled lines, the centre is the one whose first section's midpoint lies
        // nearest the mean of all three. Midpoints at x = 0, 20 and 10 with equal y have mean 10
        // and squared distances 100, 100 and 0, so slot 2 is swapped into slot 1.
        double mx[3] = {}, my[3] = {};
        for (int k = 0; k < 3; ++k)
        {
            double z = 0, kp = 0, a1 = 0, a2 = 0;
            if (!(*m_lines)[static_cast<std::size_t>(k)].GetSectionMid(0, &mx[k], &my[k], &z, &kp, &a1, &a2))
                mx[k] = my[k] = 0.0;
        }
        const double cx = (mx[0] + mx[1] + mx[2]) / 3.0;
        const double cy = (my[0] + my[1] + my[2]) / 3.0;
        int best = 0;
        double bestDistance = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const double d = (mx[k] - cx) * (mx[k] - cx) + (my[k] - cy) * (my[k] - cy);
            if (k == 0 || d < bestDistance)
            {
                best = k;
                bestDistance = d;
            }
        }
        SwapLines(best, 1);
    }
    else if (m_lineCount != 1)
        return false;
    return HasCenterSections();
}

// Overwrites slot 1 with the averages of the outer lines, and also alters the longer outer line
// when their section counts differ. Returns the number of centre sections, 1 for a single line, or
// 0 when there are not three lines.
int CGeoidLine::BuildCenterLine()
{
    if (m_lineCount == 1)
        return 1;
    if (m_lineCount != 3 || !m_lines)
        return 0;
    InitLine(1, kCenterLabel, 11);
    CSurveyLine& left = (*m_lines)[0];
    CSurveyLine& centre = (*m_lines)[1];
    CSurveyLine& right = (*m_lines)[2];
    const int nLeft = static_cast<int>(left.GetSectionCount());
    const int nRight = static_cast<int>(right.GetSectionCount());
    if (nLeft > nRight)
        left.RemoveSections(nRight, 1, true);
    else if (nRight > nLeft)
        right.RemoveSections(nLeft, 1, true);

    SectionEnds l, r;
    ReadSection(left, 0, l);
    ReadSection(right, 0, r);
    // The start of the first section is added once, then each section adds its end, so n sections
    // give n + 1 points. Heights of 10 and 12 average to 11.
    centre.AppendPoint((l.sx + r.sx) / 2, (l.sy + r.sy) / 2, (l.sz + r.sz) / 2, (l.kp1 + r.kp1) / 2,
                       (l.a1 + r.a1) / 2, (l.a2 + r.a2) / 2);
    const int count = static_cast<int>(left.GetSectionCount());
    for (int i = 0; i < count; ++i)
    {
        ReadSection(left, i, l);
        ReadSection(right, i, r); // keeps the values last read when line 2 is shorter
        centre.AppendPoint((l.ex + r.ex) / 2, (l.ey + r.ey) / 2, (l.ez + r.ez) / 2, (l.kp2 + r.kp2) / 2,
                           (l.a1 + r.a1) / 2, (l.a2 + r.a2) / 2);
    }
    return static_cast<int>(centre.GetSectionCount());
}

// Selector 1 adds the segment's start, any other value its end. The line must have been begun
// before, or nothing is added.
bool CGeoidLine::AddPoint(int line, const TMRecordInfo&, const TMSegment& record, int selector)
{
    if (!m_lines || line < 0 || line >= m_lineCount)
        return false;
    CSurveyLine& target = (*m_lines)[static_cast<std::size_t>(line)];
    if (selector == 1)
        target.AppendPoint(record.x1, record.y1, record.z1, record.kp1, record.attr1, record.attr1);
    else
        target.AppendPoint(record.x2, record.y2, record.z2, record.kp2, record.attr2, record.attr2);
    return true;
}

int CGeoidLine::LineLayer(int code) const
{
    switch (code)
    {
    case 0:
    case 1:
    case 2: return m_lineLayer;
    case 4:
    case 5: return m_pointLayer;
    default: return -1;
    }
}

int CGeoidLine::LineColour(int code)
{
    switch (code)
    {
    case 0:
    case 2: return 10;
    case 1: return 11;
    case 4: return 9;
    case 5: return 12;
    default: return 14;
    }
}

CGeoidLine::~CGeoidLine()
{
    FreeLines();
    ResetProject();
}

bool CGeoidLine::Create(int) { return IsOpen() || StartProject(); }

// The result tells whether the project was read, not whether a centre line came out of it;
// HasCenterSections answers that.
bool CGeoidLine::Load(int)
{
    const bool read = ReadProject(name, false);
    if (read)
        FinishLines();
    return read;
}

void CGeoidLine::Abort()
{
    FreeLines();
    ResetProject();
    CGeoidFile::Abort();
}

int CGeoidLine::SetUpLayer(const char* layerName, int colour, int colour2)
{
    const int layer = m_project->FindOrCreateLayer(layerName);
    TMLayerInfo info{};
    info.layer = layer;
    if (layer >= 0 && m_project->GetLayerInfo(info))
    {
        // The layer's settings are read, changed and written back so that the others survive. The
        // number is set again in case the read replaced it.
        info.layer = layer;
        info.colour = colour;
        info.colour2 = colour2;
        info.on = 1;
        m_project->SetLayerInfo(info);
    }
    return layer;
}

bool CGeoidLine::StartProject()
{
    // The reset sets the format to -1, so it is saved and put back.
    const int kept = format;
    ResetProject();
    format = kept;
    // A unique temporary file: a fixed name in the working folder would
    // delete whatever file of that name the user keeps there.
    std::string pattern = (std::filesystem::temp_directory_path() / "kve-geoid-XXXXXX").string();
    // Replaces the X characters in place and creates the file. If this fails, the former project
    // is already gone.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    close(fd);
    // Only the unique name is needed; the project works under that name with ".pro" added.
    std::filesystem::remove(pattern);
    m_workFile = pattern + ".pro";
    // Attribute definitions carry the vertices' KPs and attributes.
    m_project = std::make_unique<CTMProjectFile>(m_workFile.c_str(), 1, 1, 1);
    m_lineLayer = SetUpLayer("SURVEYLINES", 11, 3);
    m_pointLayer = SetUpLayer("GEOIDPOINTS", 9, 1);
    return true;
}

bool CGeoidLine::ResetProject()
{
    // The project is released before its file is deleted, so that it no longer uses it. Clearing
    // the path makes a second call harmless.
    m_project.reset();
    if (!m_workFile.empty())
    {
        std::error_code ec;
        std::filesystem::remove(m_workFile, ec);
        m_workFile.clear();
    }
    m_terrain = m_lineLayer = m_pointLayer = -1;
    format = -1;
    return true;
}

bool CGeoidLine::IsOpen() const { return m_project && m_pointLayer > 0; }

bool CGeoidLine::LinkTerrain(int linkFlag, int linkAngle, double linkDistance, int force)
{
    if (!m_project || m_pointLayer <= 0)
        return false;
    // Without force, a terrain model already present on the point layer is reused and the link
    // settings are ignored.
    if (force == 0 && m_project->CheckDtm(m_pointLayer, &m_terrain))
        return m_terrain >= 0;
    // The angle arrives in whole degrees and is passed on in radians, so 90 becomes about 1.5708.
    m_project->SetLinkSettings(linkAngle * 0.017453292519943295, linkDistance, true);
    m_project->SetLayerLinkFlag(m_pointLayer, linkFlag != 0);
    // A failed link clears the terrain number, so heights are not read from an earlier model.
    if (!m_project->LinkDtm(m_pointLayer, &m_terrain))
        m_terrain = -1;
    return m_terrain >= 0;
}

bool CGeoidLine::SaveProject(const std::string& fileName, bool report)
{
    if (fileName.empty())
        return false;
    // A project without objects is not written and counts as a failure, logged only when `report`
    // is set.
    if (m_project && m_project->GetObjectCount() >= 1)
        return m_project->Write(fileName.c_str(), 1, report ? 1 : 0);
    if (report)
        Klog::WriteWithFlags(1, Klog::Error, "Unable to write to file: %s", fileName.c_str());
    return false;
}

double CGeoidLine::GetHeight(double x, double y, double z)
{
    if (!m_project || m_terrain == -1)
        return -999.0;
    double v = 0.0;
    // The gap value is tested before scaling, which would otherwise turn it into an ordinary
    // height.
    if (!m_project->GetDtmElevation(m_terrain, x, y, &v) || v == -999.0)
        return -999.0;
    // A scale of 0 means unscaled: offset 2, scale 0, terrain 45.5 and z 40 give 2 + 45.5 - 40 =
    // 7.5.
    return offset + (scale == 0.0 ? 1.0 : scale) * v - z;
}

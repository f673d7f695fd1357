#include "cad/engine/CVereze2000.h"

#include "cad/engine/CTMProjectFile.h"
#include "core/CKVERegistry.h"
#include "core/ProgramInfo.h"
#include "core/StringUtilities.h"
#include "core/TextFields.h"
#include "geometry/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

struct Column
{
    int id;
    const char* name;
};

constexpr Column kColumns[] = {{1, "Datum"},     {2, "Name"},  {3, "StromKm"}, {4, "Rechtsw"}, {5, "Hochw"},
                               {6, "Tiefe"},     {7, "Abschnitt"}, {8, "Hoehe"}, {9, "RNW"}, {10, "Station"},
                               {11, "Ufer"},     {12, "Code"}, {13, "Typ"}};

double AtoF(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

/// C `atoi` without its overflow: beyond the int range saturates.
int AtoI(const std::string& text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

void Fill(CVereze2000::Record& r, int id, const std::string& field)
{
    switch (id)
    {
    case 1: r.Datum = field.substr(0, 10); break;
    case 2: r.Name = field.substr(0, 80); break;
    case 3: r.StromKm = AtoF(field); break;
    case 4: r.Rechtsw = AtoF(field); break;
    case 5: r.Hochw = AtoF(field); break;
    case 6: r.Tiefe = AtoF(field); break;
    case 7: r.Abschnitt = field.substr(0, 80); break;
    case 8: r.Hoehe = AtoF(field); break;
    case 9: r.RNW = AtoF(field); break;
    case 10: r.Station = AtoF(field); break;
    case 11: r.Ufer = field == "Links" ? -1 : field == "Rechts" ? 1 : 0; break;
    case 12: r.Code = AtoI(field); break;
    case 13: r.Typ = AtoI(field); break;
    default: break;
    }
}

} // namespace

CVereze2000::CVereze2000(CTMProjectFile* target, bool geoid)
{
    Reset();
    project = target;
    geoidMode = geoid;
    ReadSettings();
    if (!project)
        return;
    pointLayer = project->FindOrCreateLayer(pointLayerName);
    lineLayer = project->FindOrCreateLayer(lineLayerName);
    routeLayer = project->FindOrCreateLayer(routeLayerName);
    if (geoidMode)
    {
        project->DeleteLayerByName("GEOIDPOINTS", false);
        // Deleting a layer moves the ones above it down.
        pointLayer = project->FindLayer(pointLayerName.substr(0, 16));
        lineLayer = project->FindLayer(lineLayerName.substr(0, 16));
        routeLayer = project->FindLayer(routeLayerName.substr(0, 16));
        geoidPointLayer = project->FindOrCreateLayer("GEOIDPOINTS");
        surveyLineLayer = project->FindOrCreateLayer("SURVEYLINES");
    }
}

CVereze2000::~CVereze2000()
{
    if (geoidMode)
        BuildModel();
    Reset();
}

void CVereze2000::ReadSettings()
{
    Kve::CKVERegistry registry(Kve::GetModuleFileTitle(false) + "\\Settings\\Vereze2000", 2, 5);
    auto number = [&registry](const char* key, int fallback) {
        std::uint32_t value = 0;
        if (!registry.ReadDwordOr(key, value, static_cast<std::uint32_t>(fallback)))
            registry.WriteDword(key, value);
        return static_cast<int>(std::min<std::uint32_t>(value, INT32_MAX));
    };
    auto text = [&registry](const char* key, const char* fallback) {
        std::string value;
        if (!registry.ReadStringOr(key, value, fallback))
            registry.WriteString(key, value);
        return value;
    };
    linkAcross = number("LinkAcross", 10);
    linkAlong = number("LinkAlong", 10);
    linkDist = number("LinkDist", 1000);
    linkAngle = number("LinkAngle", 160);
    pointLayerName = text("LayerPoints", "EINZELPUNKTE");
    lineLayerName = text("LayerLines", "PROFILLINIEN");
    routeLayerName = text("LayerRoutes", "FAHRRINNEN");
}

void CVereze2000::Reset()
{
    columns.clear();
    filePath.clear();
    geoidMode = false;
    sections.clear();
    linkAcross = 10;
    linkAlong = 10;
    linkDist = 1000;
    linkAngle = 160;
    project = nullptr;
    pointLayer = lineLayer = routeLayer = geoidPointLayer = surveyLineLayer = -1;
}

bool CVereze2000::ParseLine(const std::string& line)
{
    std::string text = line;
    text.erase(0, text.find_first_not_of(" \t"));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    std::replace(text.begin(), text.end(), ',', '.');
    std::vector<std::string> fields;
    if (::SplitString(text, fields, ';', false) < 5)
        return false;
    if (text.find("Rechtsw;Hochw") != std::string::npos)
    {
        for (std::size_t i = 0; i < fields.size(); ++i)
            for (const Column& c : kColumns)
                if (fields[i] == c.name)
                    columns[c.id] = static_cast<int>(i);
        ++headerLines;
        return true;
    }
    Record record;
    for (const auto& [id, index] : columns)
    {
        if (index >= static_cast<int>(fields.size()))
            return false; // a short line: nothing of it is used
        Fill(record, id, fields[static_cast<std::size_t>(index)]);
    }
    if (record.Typ >= 1 && record.Typ <= 4)
        AddRecord(record);
    return record.Typ >= 0 && record.Typ <= 4;
}

void CVereze2000::AddRecord(const Record& r)
{
    if (!project)
        return;
    switch (r.Typ)
    {
    case 1:
    {
        if (r.Rechtsw == 0.0 || r.Hochw == 0.0)
            return;
        TMRecordInfo info = {};
        info.layer = pointLayer;
        info.colour = 2;
        TMPointData point = {};
        point.x = r.Rechtsw;
        point.y = r.Hochw;
        point.z = r.Hoehe;
        point.attr1 = r.Code;
        point.attr2 = r.Station;
        project->CreatePoint(info, point);
        ++points;
        return;
    }
    case 2:
        m_x = {r.Rechtsw};
        m_y = {r.Hochw};
        m_z = {r.Hoehe};
        m_km = {r.StromKm};
        m_first = r;
        return;
    case 3:
    case 4:
        m_x.push_back(r.Rechtsw);
        m_y.push_back(r.Hochw);
        m_z.push_back(r.Hoehe);
        m_km.push_back(r.StromKm);
        if (r.Typ == 3)
            ++lineVertices;
        else
            EndLine(r);
        return;
    default: return;
    }
}

std::string CVereze2000::LineComment(const Record& r) const
{
    std::string comment = Kve::format_string("Name:      %s\r\nAbschnitt: %s\r\n", r.Name.c_str(), r.Abschnitt.c_str());
    if (m_first.RNW != 0.0)
    {
        comment += Kve::format_string("RWN: %.3lf", m_first.RNW);
        if (r.RNW != m_first.RNW)
            comment += Kve::format_string(" - %.3lf", r.RNW);
        comment += "\r\n";
    }
    if (r.Tiefe != 0.0)
        comment += Kve::format_string("Tiefe:  %.2lf\r\n", r.Tiefe);
    if (r.Station != 0.0)
        comment += Kve::format_string("Station: %.2lf\r\n", r.Station);
    if (m_first.Code != 0)
    {
        comment += Kve::format_string("Code: %d", m_first.Code);
        if (r.Code != m_first.Code)
            comment += Kve::format_string(" - %d", r.Code);
    }
    return comment.substr(0, 255);
}

int CVereze2000::AddNamedSet(const std::vector<double>& xs, const std::vector<double>& ys,
                             const std::vector<double>& zs, const std::string& name, int layer, int colour,
                             const std::string& comment)
{
    const int set =
        project->AddSet(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), name, layer, colour);
    if (set <= 0)
        return set;
    TMRecordInfo info = {};
    project->GetRecordInfo(set, &info);
    std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
    std::snprintf(info.comment, sizeof info.comment, "%s", comment.c_str());
    std::snprintf(info.hyperlink, sizeof info.hyperlink, "%s", filePath.c_str());
    project->SetRecordInfo(set, &info);
    return set;
}

void CVereze2000::EndLine(const Record& r)
{
    const std::size_t n = m_x.size();
    if (n < 2)
        return;
    const int layer = n > 2 ? routeLayer : geoidMode ? geoidPointLayer : lineLayer;
    const int colour = n > 2 || geoidMode ? 9 : 14;
    const int set = AddNamedSet(m_x, m_y, m_z, r.Name, layer, colour, LineComment(r));
    if (n == 2)
    {
        if (!geoidMode)
        {
            ++profileLines;
            return;
        }
        ++crossSections;
        CSection s;
        const double theta = ::BearingDeg(m_x[0], m_y[0], m_x[1], m_y[1], 0.0, true) * M_PI / 180.0;
        s.dx = std::sin(theta) * linkAcross;
        s.dy = std::cos(theta) * linkAcross;
        s.ax = m_x[0] - s.dx, s.ay = m_y[0] - s.dy, s.az = m_z[0];
        s.bx = m_x[1] + s.dx, s.by = m_y[1] + s.dy, s.bz = m_z[1];
        sections.push_back(s);
        return;
    }
    lineVertices += 2;
    ++routes;
    if (set <= 0)
        return;
    for (std::size_t i = 1; i < n; ++i)
        project->FitChainage(set, m_km[i - 1], m_km[i], static_cast<int>(i), static_cast<int>(i + 1), false);
    project->RemoveSmallSections(set, 0.05, -1, -1);
}

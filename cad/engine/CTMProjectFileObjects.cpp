// CTMProjectFile: record counts, names, texts, blocks, images and the
// exchange of the project with DXF, DWG and DGN files.
#include "cad/engine/CTMProjectFile.h"

#include "core/MessageNotifier.h"
#include "core/StringUtilities.h"
#include "core/TextTrim.h"

#include <strings.h>

#include <cstring>

using namespace Kve::TM;

namespace
{

int KindMask(int kind, bool forCounting)
{
    switch (kind)
    {
    case 0:
        return 2;
    case 1:
    case 2:
        return 8;
    case 3:
        return 32;
    case 4:
        return forCounting ? 16 : 1983;
    case 5:
        return forCounting ? 256 : 1983;
    default:
        return 1983;
    }
}

std::string Trim(const std::string& text)
{
    return Kve::TrimText(text, " \t\r\n");
}

bool EndsWithNoCase(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() &&
           strcasecmp(text.c_str() + text.size() - ending.size(), ending.c_str()) == 0;
}

} // namespace

std::vector<int> CTMProjectFile::MarkedRecords()
{
    std::vector<int> records;
    int rec = 0;
    for (int start = 1; m_engine->TM_Search4SelectRec(0, 0, start, 1, &rec) == 0; start = rec + 1)
        records.push_back(rec);
    return records;
}

int CTMProjectFile::GetObjectCount()
{
    int n = 0;
    m_nLastError = m_engine->TM_GetObjectCount(&n);
    return n;
}

int CTMProjectFile::GetRecordCount()
{
    return GetObjectCount();
}

bool CTMProjectFile::IsValidRecord(int rec)
{
    return m_engine->TM_ValidRec(rec, 0) == 0;
}

bool CTMProjectFile::IsValidPoint(int pointNumber)
{
    return m_engine->TM_ValidPoint(pointNumber) == 0;
}

int CTMProjectFile::GetLayerRecords(const std::string& layerName, int kind, std::vector<int>& records)
{
    const int mask = KindMask(kind, false);
    m_nLastError = m_engine->TM_SelectByLayer(layerName.c_str(), mask, 0, 3, 0);
    m_nLastError = m_engine->TM_SelectByView(m_nView, mask, 0, 0, 0);
    int n = 0;
    m_nLastError = m_engine->TM_SelectFlagCount(0, 0, &n);
    records = MarkedRecords();
    records.resize(static_cast<std::size_t>(std::max(n, 0)));
    return n;
}

int CTMProjectFile::CountLayerRecords(const std::string& layerName, int kind)
{
    m_nLastError = m_engine->TM_SelectByLayer(layerName.c_str(), KindMask(kind, true), 0, 3, 0);
    int n = 0;
    m_nLastError = m_engine->TM_SelectFlagCount(0, 0, &n);
    return n;
}

int CTMProjectFile::CountPoints(const char* layerName, bool includeSetMembers, bool onlyWhenShown)
{
    if (layerName)
    {
        if (onlyWhenShown && !IsLayerShown(FindLayer(layerName)))
            return 0;
        m_nLastError = m_engine->TM_SelectByLayer(layerName, 2, 0, 3, 0);
    }
    else
        m_nLastError = m_engine->TM_SelectByType(kPoint, 0, 3, 0);
    int n = 0;
    for (int rec : MarkedRecords())
    {
        TMPointAttr block = {};
        ReadPointAttr(rec, block);
        if (includeSetMembers || block.setrec == 0)
            ++n;
    }
    return n;
}

int CTMProjectFile::MarkLinesOfLayer(const char* layerName, bool onlyWhenShown)
{
    if (layerName)
    {
        if (onlyWhenShown && !IsLayerShown(FindLayer(layerName)))
            return -1;
        m_nLastError = m_engine->TM_SelectByLayer(layerName, 32, 0, 3, 0);
    }
    else
        m_nLastError = m_engine->TM_SelectByType(kSet, 0, 3, 0);
    return 0;
}

int CTMProjectFile::CountSingleSegmentLines(const char* layerName, bool onlyWhenShown)
{
    return CountLinesOfLayer(layerName, onlyWhenShown, false);
}

int CTMProjectFile::CountPolylines(const char* layerName, bool onlyWhenShown)
{
    return CountLinesOfLayer(layerName, onlyWhenShown, true);
}

int CTMProjectFile::CountLinesOfLayer(const char* layerName, bool onlyWhenShown, bool multiSegment)
{
    if (MarkLinesOfLayer(layerName, onlyWhenShown) < 0)
        return 0;
    int n = 0;
    for (int rec : MarkedRecords())
    {
        TMRecordInfo info = {};
        int segments = 0;
        if (GetSegmentCount(rec, &info, &segments) && (multiSegment ? segments > 1 : segments == 1))
            ++n;
    }
    return n;
}

int CTMProjectFile::FindLineByName(const std::string& name, const char* layerName)
{
    if (MarkLinesOfLayer(layerName, false) < 0)
        return -1;
    for (int rec : MarkedRecords())
    {
        TMRecordInfo info = {};
        int segments = 0;
        if (GetSegmentCount(rec, &info, &segments) && segments == 1 && name == info.name)
            return rec;
    }
    return -1;
}

std::string CTMProjectFile::GetRecordTypeName(int type)
{
    switch (type)
    {
    case 1:
        return "POINT";
    case 3:
        return "PLINE";
    case 4:
        return "TEXT";
    case 5:
        return "SET";
    case 7:
        return "TABLE";
    case 8:
        return "ATTRIBUTE";
    case 10:
        return "BLOCK";
    default:
        return Kve::format_string("Undefined Type (%d)", type);
    }
}

std::string CTMProjectFile::GetLineKindName(int kind)
{
    switch (kind)
    {
    case 0:
        return "Point";
    case 1:
        return "Line";
    case 2:
        return "Route";
    case 3:
    case 4:
    case 5:
        return "";
    default:
        return Kve::format_string("Undefined Type (%d)", kind);
    }
}

std::string CTMProjectFile::GetRecordName(int rec)
{
    char name[81] = {};
    m_nLastError = m_engine->TM_GetRecName(rec, 81, name);
    return m_nLastError == 0 ? std::string(name) : std::string();
}

bool CTMProjectFile::SetRecordName(int rec, const std::string& name)
{
    const std::string text = Trim(name).substr(0, 80);
    m_nLastError = m_engine->TM_PutRecName(rec, static_cast<int>(text.size()), text.c_str());
    return m_nLastError == 0;
}

bool CTMProjectFile::AddText(double x, double y, double z, const std::string& text, int layer)
{
    if (text.empty())
        return false;
    int rec = 0;
    m_nLastError = m_engine->TM_NewTextRec(x, y, z, 3.0, 0.0, 1.0, 0.0, 2, ResolveLayer(layer), 15, m_nView, 0, 0,
                                           2, 0, static_cast<int>(text.size()), text.c_str(), &rec);
    return m_nLastError == 0;
}

bool CTMProjectFile::GetTextInfo(int rec, TMPointData& point)
{
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info) || info.type != kText)
        return false;
    int ints[4] = {};
    double doubles[7] = {};
    std::vector<char> text(4000, '\0');
    m_nLastError = m_engine->TM_GetTextRec(rec, std::min(info.count + 2, 4000), ints, doubles, text.data());
    point.rec = rec;
    point.x = doubles[0];
    point.y = doubles[1];
    point.z = doubles[2];
    return m_nLastError == 0;
}

std::string CTMProjectFile::GetBlockName(const TMRecordInfo& info)
{
    if (info.type != kBlock)
        return "";
    char name[80] = {};
    int ints[5] = {};
    double doubles[9] = {};
    m_nLastError = m_engine->TM_GetBlockInsert(info.rec, name, ints, doubles);
    return name;
}

bool CTMProjectFile::GetBlockInfo(int rec, TMRecordInfo& info, TMPointData* point)
{
    m_nLastError = m_engine->TM_GetRecInfo(rec, &info.type, &info.layer, &info.colour, &info.word4, &info.link,
                                           &info.word6, &info.word7, &info.flags, &info.count);
    if (m_nLastError != 0 || info.type != kBlock)
        return false;
    char name[80] = {};
    int ints[5] = {};
    double doubles[9] = {};
    m_nLastError = m_engine->TM_GetBlockInsert(rec, name, ints, doubles);
    info.rec = rec;
    std::snprintf(info.name, sizeof info.name, "%.80s", name);
    if (point)
    {
        *point = {};
        point->rec = rec;
        point->x = doubles[0];
        point->y = doubles[1];
        point->z = doubles[2];
    }
    return m_nLastError == 0;
}

bool CTMProjectFile::PutBlockInsert(const TMRecordInfo& info, bool create, const TMPointData* point)
{
    if (info.type != kBlock)
        return false;
    char name[80] = {};
    int ints[5] = {};
    double doubles[9] = {};
    m_nLastError = m_engine->TM_GetBlockInsert(info.rec, name, ints, doubles);
    const std::string newName(info.name, strnlen(info.name, 59));
    if (point)
    {
        doubles[0] = point->x;
        doubles[1] = point->y;
        doubles[2] = point->z;
    }
    ints[1] = 1;
    if (create)
    {
        int rec = 0;
        m_nLastError = m_engine->TM_NewBlockInsert(info.word7, newName.c_str(), info.layer, info.colour, ints,
                                                   doubles, &rec);
    }
    else
        m_nLastError = m_engine->TM_ModifyBlockInsert(info.rec, newName.c_str(), ints, doubles);
    return m_nLastError == 0;
}

int CTMProjectFile::GetImageNames(std::vector<std::string>& names)
{
    int n = 0;
    m_nLastError = m_engine->TM_NumImages(&n);
    for (int i = 0; i < n; ++i)
    {
        double d[4] = {};
        int a = 0, b = 0;
        char name[256] = {};
        m_nLastError = m_engine->TM_GetImageInfo(i, d, &a, &b, name);
        names.push_back(name);
    }
    return n;
}

bool CTMProjectFile::AddImage(const std::string& path, double d1, double d2, double d3, double d4)
{
    int index = 0;
    m_nLastError = m_engine->TM_NewImage(d1, d3, d4, d2, 1, m_nView, path.substr(0, 255).c_str(), &index);
    return m_nLastError == 0;
}

bool CTMProjectFile::DeleteRecord(int rec)
{
    m_nLastError = m_engine->TM_DeleteRecs(rec);
    return m_nLastError == 0;
}

int CTMProjectFile::CopyRecord(int rec)
{
    int copy = 0;
    m_nLastError = m_engine->TM_CopyRec(rec, &copy);
    return m_nLastError == 0 ? copy : -1;
}

bool CTMProjectFile::ReverseLine(int rec)
{
    TMRecordInfo info = {};
    if (GetRecordInfo(rec, &info) && info.count > 1)
        m_nLastError = m_engine->TM_PlineReverse(rec, 1, info.count);
    return m_nLastError == 0;
}

bool CTMProjectFile::ImportDwg(bool dxf, const std::string& path)
{
    m_nLastError = m_engine->TM_DwgIn(dxf ? 1 : 0, m_nView, path);
    if (m_nLastError == 0 && !m_engine->TM_NoticeText().empty())
    {
        m_strMessage = m_engine->TM_NoticeText();
        Kve::ShowMessage(m_strMessage, "", Kve::kMbIconWarning);
    }
    return m_nLastError == 0;
}

bool CTMProjectFile::ImportDgn(const std::string& dgnPath, const std::string& second, int i1, int i2, int i3, int i4)
{
    int status = 0;
    try
    {
        m_nLastError = m_engine->TM_DgnIn(m_nView, i1, i2, i3, i4, dgnPath, second, &status);
    }
    catch (const std::exception&)
    {
    }
    return m_nLastError == 0;
}

bool CTMProjectFile::ExportDwg(bool dxf, const char* path, bool selectedOnly, bool quiet)
{
    std::string target = path ? path : m_szPath;
    const std::string extension = dxf ? ".dxf" : ".dwg";
    if (!EndsWithNoCase(target, extension))
        target += extension;
    m_engine->TM_SelectByView(m_nView, 0xFFFF, 0, 3, 0);
    m_nLastError = m_engine->TM_DwgOut(1.0, 5.0, 3.0, 1, 0, 0, 1, 0, 0, selectedOnly ? 1 : 0, dxf ? 1 : 0, m_nView,
                                       0, target);
    if (m_nLastError != 0)
    {
        m_strMessage = Kve::format_string("Could not write DXF file %s\n(Status %d)", target.c_str(), m_nLastError);
        if (!m_engine->TM_ErrorText().empty())
            m_strMessage += "\n" + m_engine->TM_ErrorText();
    }
    else
        m_strMessage = Kve::format_string("Successfully exported to DXF File %s", target.c_str());
    if (!quiet)
        Kve::ShowMessage(m_strMessage, "", Kve::kMbOk);
    return m_nLastError == 0;
}

bool CTMProjectFile::ExportDgn(const std::string& path, const std::string& second, const std::string& third)
{
    int status = 0;
    try
    {
        m_nLastError = m_engine->TM_DgnOut(m_nView, 1, path, second, third, &status);
    }
    catch (const std::exception&)
    {
        m_nLastError = -1;
    }
    if (m_nLastError == 0 && status != 0)
        m_nLastError = status;
    if (m_nLastError != 0)
    {
        m_strMessage = Kve::format_string("Could not write DGN file %s\n(Status %d)", path.c_str(), m_nLastError);
        if (!m_engine->TM_ErrorText().empty())
            m_strMessage += "\n" + m_engine->TM_ErrorText();
        Kve::ShowMessage(m_strMessage, "", Kve::kMbOk);
    }
    else
    {
        m_strMessage = Kve::format_string("Successfully exported to DGN File %s", path.c_str());
        const bool notice = !m_engine->TM_NoticeText().empty();
        if (notice)
            m_strMessage += "\n" + m_engine->TM_NoticeText();
        Kve::ShowMessage(m_strMessage, "", notice ? Kve::kMbIconWarning : Kve::kMbIconInformation);
    }
    return m_nLastError == 0;
}

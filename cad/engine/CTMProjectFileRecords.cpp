// CTMProjectFile: record information and points.
#include "cad/engine/CTMProjectFile.h"

#include <cstring>

using namespace Kve::TM;

namespace
{

void CopyName(char (&out)[81], const char* text)
{
    std::snprintf(out, sizeof out, "%.80s", text);
}

} // namespace

bool CTMProjectFile::GetRecordInfo(int rec, TMRecordInfo* info)
{
    m_nLastError = m_engine->TM_GetRecInfo(rec, &info->type, &info->layer, &info->colour, &info->word4, &info->link,
                                           &info->word6, &info->word7, &info->flags, &info->count);
    if (m_nLastError != 0)
        return false;
    info->rec = rec;
    if (info->type == kText)
    {
        int ints[4] = {};
        double doubles[7] = {};
        std::vector<char> text(4000, '\0');
        m_nLastError = m_engine->TM_GetTextRec(rec, std::min(info->count + 2, 4000), ints, doubles, text.data());
        CopyName(info->name, text.data());
    }
    else if (info->type == kBlock)
    {
        m_nLastError = m_engine->TM_GetRecInfo(rec, &info->type, &info->layer, &info->colour, &info->word4,
                                               &info->link, &info->word6, &info->word7, &info->flags, &info->count);
        if (info->type == kBlock)
        {
            char name[80] = {};
            int ints[5] = {};
            double doubles[9] = {};
            m_nLastError = m_engine->TM_GetBlockInsert(rec, name, ints, doubles);
            CopyName(info->name, name);
        }
    }
    else
    {
        char name[81] = {};
        m_nLastError = m_engine->TM_GetRecName(rec, 81, name);
        CopyName(info->name, m_nLastError == 0 ? name : "");
    }
    if (m_bAttributesReady)
    {
        info->hyperlink[0] = info->comment[0] = '\0';
        if (HasAttribute(m_nHyperlinkDef, rec))
            m_nLastError = m_engine->TM_GetStringAttrib(m_nHyperlinkDef, "hyperlink", rec, 1, 256, info->hyperlink);
        if (HasAttribute(m_nCommentsDef, rec))
            m_nLastError += m_engine->TM_GetStringAttrib(m_nCommentsDef, "comment1", rec, 1, 256, info->comment);
    }
    return m_nLastError == 0;
}

bool CTMProjectFile::SetRecordInfo(int rec, const TMRecordInfo* info)
{
    if (info->type == kText)
    {
        int ints[4] = {};
        double doubles[7] = {};
        std::vector<char> text(4000, '\0');
        m_nLastError = m_engine->TM_GetTextRec(rec, 4000, ints, doubles, text.data());
        // The name holds only the first 80 characters of the text: the
        // text is rewritten only when the name was changed.
        if (m_nLastError == 0 && std::strncmp(text.data(), info->name, 80) != 0)
            m_nLastError = m_engine->TM_ModifyTextRec(rec, doubles, ints, static_cast<int>(strnlen(info->name, 80)),
                                                      info->name);
    }
    else
        SetRecordName(rec, std::string(info->name, strnlen(info->name, 80)));
    m_nLastError = m_engine->TM_SetRecInfo(rec, 1, info->colour);
    m_nLastError = m_engine->TM_SetRecInfo(rec, 1024, info->layer);
    m_nLastError = m_engine->TM_SetRecInfo(rec, 128, info->flags & 0x80);
    if (m_bAttributesReady && !(m_nHyperlinkDef == -1 && m_nCommentsDef == -1))
    {
        if (m_nHyperlinkDef != -1 && (info->hyperlink[0] || HasAttribute(m_nHyperlinkDef, rec)))
            m_nLastError = m_engine->TM_PutStringAttrib(m_nHyperlinkDef, "hyperlink", rec, 1, 256, info->hyperlink);
        if (m_nCommentsDef != -1 && (info->comment[0] || HasAttribute(m_nCommentsDef, rec)))
            m_nLastError += m_engine->TM_PutStringAttrib(m_nCommentsDef, "comment1", rec, 1, 256, info->comment);
    }
    return m_nLastError == 0;
}

int CTMProjectFile::GetVertexCount(int rec)
{
    // The count alone: the name and the link texts are not needed here.
    TMRecordInfo info = {};
    m_nLastError = m_engine->TM_GetRecInfo(rec, &info.type, &info.layer, &info.colour, &info.word4, &info.link,
                                           &info.word6, &info.word7, &info.flags, &info.count);
    return m_nLastError == 0 ? info.count : -1;
}

int CTMProjectFile::CountSegmentsOf(int rec, int type, int count)
{
    if (type == kSet)
    {
        TMLineAttr line = {};
        const int radiusPoints = ReadLineAttr(rec, line) ? line.radiuspoints : 0;
        // A damaged "radiuspoints" must not make the count negative.
        return std::max(0, count - std::max(0, radiusPoints) - 1);
    }
    if (type == kPline)
        return std::max(0, count - 1);
    return 0;
}

bool CTMProjectFile::GetSegmentCount(int rec, TMRecordInfo* info, int* segments)
{
    *segments = 0;
    if (!GetRecordInfo(rec, info))
        return false;
    *segments = CountSegmentsOf(rec, info->type, info->count);
    return true;
}

bool CTMProjectFile::GetPointXyz(int rec, TMPointData* point)
{
    int number = 0;
    m_nLastError = m_engine->TM_PtRec2PtNum(rec, &number);
    if (m_nLastError != 0)
        return false;
    m_nLastError = m_engine->TM_GetPtXyz(number, &point->x, &point->y, &point->z);
    if (m_nLastError != 0)
        return false;
    point->rec = rec;
    GetPointAttributes(rec, &point->kp, &point->radius1, &point->radius2, &point->setrec, &point->attr1,
                       &point->attr2);
    return true;
}

bool CTMProjectFile::GetPoint(int rec, TMRecordInfo* info, TMPointData* point)
{
    return GetRecordInfo(rec, info) && GetPointXyz(rec, point);
}

bool CTMProjectFile::SetPointXyz(int rec, const TMPointData* point)
{
    int number = 0;
    m_nLastError = m_engine->TM_PtRec2PtNum(rec, &number);
    if (m_nLastError != 0)
        return false;
    m_nLastError = m_engine->TM_PutPtXyz(number, point->x, point->y, point->z);
    if (m_nLastError != 0)
        return false;
    char name[81] = {};
    m_nLastError = m_engine->TM_GetRecName(rec, 81, name);
    if (m_bAttributesReady)
        WritePointAttributes(rec, point->kp, point->radius1, point->radius2, point->setrec, point->attr1,
                             point->attr2);
    return m_nLastError == 0;
}

bool CTMProjectFile::SetPoint(int rec, const TMRecordInfo* info, const TMPointData* point)
{
    return SetRecordInfo(rec, info) && SetPointXyz(rec, point);
}

int CTMProjectFile::GetPointOwner(int pointNumber)
{
    int rec = 0;
    m_nLastError = m_engine->TM_PtNum2PtRec(pointNumber, &rec);
    if (m_nLastError != 0)
        return -1;
    TMRecordInfo info = {};
    TMPointData point = {};
    GetRecordInfo(rec, &info);
    GetPointXyz(rec, &point);
    return point.setrec > 0 ? point.setrec : -1;
}

bool CTMProjectFile::IsLayerDtmLinked(int layer) const
{
    return m_dtmLayers.count(layer) != 0;
}

bool CTMProjectFile::LinkRecordsToPolyline(int layerA, int layerB, int recFilter)
{
    if (layerA < 0 || layerB < 0 || layerA == layerB)
        return false;
    int target = -1;
    for (int rec = 1; rec <= GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        if (GetRecordInfo(rec, &info) && info.layer == layerB && (recFilter < 0 || rec == recFilter) &&
            (info.type == kPline || info.type == kSet))
        {
            target = rec;
            break;
        }
    }
    if (target < 0)
        return false;
    const int count = GetObjectCount();
    for (int rec = 1; rec <= count; ++rec)
    {
        TMRecordInfo info = {};
        if (GetRecordInfo(rec, &info) && info.layer == layerA)
            m_engine->TM_SetRecInfo(rec, 8, target);
    }
    return true;
}

bool CTMProjectFile::SetRecordLink(CTMProjectFile* project, TMRecordInfo* info, const int* value)
{
    if (!project || !info || !value)
        return false;
    info->link = *value;
    return project->m_engine->TM_SetRecInfo(info->rec, 8, *value) == 0;
}

// CTMProjectFile: the point, line and link attributes.
#include "cad/engine/CTMProjectFile.h"

#include "core/LittleEndian.h"

#include <cmath>
#include <cstring>

using namespace Kve::TM;

bool CTMProjectFile::HasAttribute(int definition, int rec)
{
    int has = 0;
    m_engine->TM_RecHasAttribute(definition, rec, &has);
    return has == 1;
}

bool CTMProjectFile::ReadPointAttr(int rec, TMPointAttr& block)
{
    if (!m_bAttributesReady)
        return false;
    block = {};
    if (m_nPointTmlDef >= 0 && HasAttribute(m_nPointTmlDef, rec))
    {
        const int d = m_nPointTmlDef;
        m_nLastError = m_engine->TM_GetDblAttrib(d, "kp", rec, 1, &block.kp);
        m_nLastError += m_engine->TM_GetDblAttrib(d, "radius1", rec, 1, &block.radius1);
        m_nLastError += m_engine->TM_GetDblAttrib(d, "radius2", rec, 1, &block.radius2);
        int setrec = 0;
        m_nLastError += m_engine->TM_GetIntAttrib(d, "setrec", rec, 1, &setrec);
        block.setrec = setrec;
        m_nLastError += m_engine->TM_GetDblAttrib(d, "attr1", rec, 1, &block.attr1);
        m_nLastError += m_engine->TM_GetDblAttrib(d, "attr2", rec, 1, &block.attr2);
        return m_nLastError == 0;
    }
    if (m_nPointDef >= 0 && HasAttribute(m_nPointDef, rec))
    {
        unsigned char raw[48] = {};
        m_nLastError = m_engine->TM_GetAttribBuffer(m_nPointDef, rec, 1, 48, raw);
        block.kp = Kve::GetLE<double>(raw, 0);
        block.radius1 = Kve::GetLE<double>(raw, 8);
        block.radius2 = Kve::GetLE<double>(raw, 16);
        block.setrec = Kve::GetLE<std::int32_t>(raw, 24);
        block.attr1 = Kve::GetLE<double>(raw, 32);
        block.attr2 = Kve::GetLE<double>(raw, 40);
        return m_nLastError == 0;
    }
    return false;
}

bool CTMProjectFile::GetPointAttributes(int rec, double* kp, double* radius1, double* radius2, int* setrec,
                                        double* attr1, double* attr2)
{
    TMPointAttr block = {};
    if (!ReadPointAttr(rec, block))
        return false;
    *kp = block.kp;
    *radius1 = block.radius1;
    *radius2 = block.radius2;
    *setrec = block.setrec;
    *attr1 = block.attr1;
    *attr2 = block.attr2;
    return true;
}

bool CTMProjectFile::WritePointAttr(int rec, const TMPointAttr& block)
{
    return WritePointAttributes(rec, block.kp, block.radius1, block.radius2, block.setrec, block.attr1,
                                block.attr2);
}

bool CTMProjectFile::WritePointAttributes(int rec, double kp, double radius1, double radius2, int setrec,
                                          double attr1, double attr2)
{
    if (!m_bAttributesReady || m_nPointTmlDef < 0)
        return false;
    const int d = m_nPointTmlDef;
    m_nLastError = m_engine->TM_PutDblAttrib(d, "kp", rec, 1, kp);
    m_nLastError += m_engine->TM_PutDblAttrib(d, "radius1", rec, 1, radius1);
    m_nLastError += m_engine->TM_PutDblAttrib(d, "radius2", rec, 1, radius2);
    m_nLastError += m_engine->TM_PutIntAttrib(d, "setrec", rec, 1, setrec);
    m_nLastError += m_engine->TM_PutDblAttrib(d, "attr1", rec, 1, attr1);
    m_nLastError += m_engine->TM_PutDblAttrib(d, "attr2", rec, 1, attr2);
    return m_nLastError == 0;
}

bool CTMProjectFile::IsScaleSignificant(double x)
{
    return x != 0.0 && std::fabs(std::fabs(x) - 1.0) > 1e-6;
}

bool CTMProjectFile::ReadLineAttr(int rec, TMLineAttr& block)
{
    if (!m_bAttributesReady)
        return false;
    block = {};
    bool read = false;
    if (m_nLineTmlDef >= 0 && HasAttribute(m_nLineTmlDef, rec))
    {
        int radiusPoints = 0;
        m_nLastError = m_engine->TM_GetDblAttrib(m_nLineTmlDef, "kpscalefactor", rec, 1, &block.kpscalefactor);
        m_nLastError += m_engine->TM_GetIntAttrib(m_nLineTmlDef, "radiuspoints", rec, 1, &radiusPoints);
        block.radiuspoints = radiusPoints;
        read = m_nLastError == 0;
    }
    else if (m_nLineDef >= 0 && HasAttribute(m_nLineDef, rec))
    {
        unsigned char raw[24] = {};
        m_nLastError = m_engine->TM_GetAttribBuffer(m_nLineDef, rec, 1, 24, raw);
        block.kpscalefactor = Kve::GetLE<double>(raw, 8);
        block.radiuspoints = Kve::GetLE<std::int32_t>(raw, 16);
        read = m_nLastError == 0;
    }
    block.scaled = IsScaleSignificant(block.kpscalefactor) ? 1 : 0;
    return read;
}

bool CTMProjectFile::WriteLineAttr(int rec, const TMLineAttr& block)
{
    if (!m_bAttributesReady || m_nLineTmlDef < 0)
        return false;
    m_nLastError = m_engine->TM_PutDblAttrib(m_nLineTmlDef, "kpscalefactor", rec, 1, block.kpscalefactor);
    m_nLastError += m_engine->TM_PutIntAttrib(m_nLineTmlDef, "radiuspoints", rec, 1, block.radiuspoints);
    return m_nLastError == 0;
}

bool CTMProjectFile::WriteLineValues(int rec, double kpscalefactor, int radiuspoints)
{
    TMLineAttr block = {};
    block.kpscalefactor = kpscalefactor;
    block.radiuspoints = radiuspoints;
    return WriteLineAttr(rec, block);
}

bool CTMProjectFile::ReadRecordLinks(int rec, TMRecordLinks& links)
{
    if (!m_bAttributesReady)
        return false;
    links = {};
    m_nLastError = 0;
    if (m_nHyperlinkDef >= 0 && HasAttribute(m_nHyperlinkDef, rec))
        m_nLastError = m_engine->TM_GetStringAttrib(m_nHyperlinkDef, "hyperlink", rec, 1, 256, links.hyperlink);
    if (m_nCommentsDef >= 0 && HasAttribute(m_nCommentsDef, rec))
        m_nLastError += m_engine->TM_GetStringAttrib(m_nCommentsDef, "comment1", rec, 1, 256, links.comment1);
    return m_nLastError == 0;
}

bool CTMProjectFile::WriteRecordLinks(int rec, const TMRecordLinks& links)
{
    if (!m_bAttributesReady || (m_nHyperlinkDef < 0 && m_nCommentsDef < 0))
        return false;
    m_nLastError = 0;
    if (m_nHyperlinkDef >= 0 && (links.hyperlink[0] || HasAttribute(m_nHyperlinkDef, rec)))
        m_nLastError = m_engine->TM_PutStringAttrib(m_nHyperlinkDef, "hyperlink", rec, 1, 256, links.hyperlink);
    if (m_nCommentsDef >= 0 && (links.comment1[0] || HasAttribute(m_nCommentsDef, rec)))
        m_nLastError += m_engine->TM_PutStringAttrib(m_nCommentsDef, "comment1", rec, 1, 256, links.comment1);
    return m_nLastError == 0;
}

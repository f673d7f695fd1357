// CTMProjectFile: polyline vertices and segments of SETs and PLINEs.
#include "cad/engine/CTMProjectFile.h"

#include "core/MessageNotifier.h"
#include "core/StringUtilities.h"
#include "geometry/PlaneGeometry.h"

#include <cmath>
#include <cstdlib>

using namespace Kve::TM;

bool CTMProjectFile::ReadSetVertexNumber(int rec, int n, int* number)
{
    m_nLastError = m_engine->TM_GetSetPoint(rec, n, number);
    return m_nLastError == 0;
}

bool CTMProjectFile::IsRadiusVertex(int rec, int n)
{
    int number = 0;
    return ReadSetVertexNumber(rec, n, &number) && number < 0;
}

bool CTMProjectFile::GetPolylineVertex(int rec, TMPointData* out, int n)
{
    const int count = GetVertexCount(rec);
    if (n < 1 || n > count)
        return false;
    int number = 0;
    if (!ReadSetVertexNumber(rec, n, &number))
        return false;
    const bool negative = number < 0;
    int pointRec = 0;
    m_nLastError = m_engine->TM_PtNum2PtRec(std::abs(number), &pointRec);
    if (m_nLastError != 0)
    {
        TMRecordInfo info = {};
        GetRecordInfo(rec, &info);
        Kve::ShowMessage(Kve::format_string("Corrupted SET record (%d) on layer %s detected\nCan not find POINT (Cp "
                                            "%d/%d)\nSET will be removed",
                                            rec, GetLayerName(info.layer).c_str(), n, count),
                         "", Kve::kMbOk);
        m_nLastError = kNotFound;
        return false;
    }
    if (!GetPointXyz(pointRec, out))
        return false;
    out->isRadiusPoint = negative ? 1 : 0;
    return true;
}

bool CTMProjectFile::SetPolylineVertex(int rec, TMPointData* in, int n)
{
    const int count = GetVertexCount(rec);
    if (n < 1 || n > count)
        return false;
    int number = 0;
    if (!ReadSetVertexNumber(rec, n, &number))
        return false;
    in->isRadiusPoint = number < 0 ? 1 : 0;
    int pointRec = 0;
    m_nLastError = m_engine->TM_PtNum2PtRec(std::abs(number), &pointRec);
    if (m_nLastError != 0)
        return false;
    in->setrec = rec;
    return SetPointXyz(pointRec, in);
}

int CTMProjectFile::GetSetPointNumber(int rec, int n)
{
    int number = 0;
    return ReadSetVertexNumber(rec, n, &number) ? number : -1;
}

int CTMProjectFile::EndVertexOfSegment(int rec, int n, int count)
{
    if (n + 1 > count)
        return -1;
    if (!IsRadiusVertex(rec, n + 1))
        return n + 1;
    if (n + 2 > count || IsRadiusVertex(rec, n + 2))
        return -1;
    return n + 2;
}

bool CTMProjectFile::GetSetSegment(int rec, TMSegment* out, int n)
{
    const int count = GetVertexCount(rec);
    if (n == count)
        n = count - 1;
    if (n < 1 || n > count)
        return false;
    int number = 0;
    if (!ReadSetVertexNumber(rec, n, &number) || number < 0)
        return false;
    const int end = EndVertexOfSegment(rec, n, count);
    if (end < 0)
        return false;
    TMPointData a = {};
    TMPointData b = {};
    if (!GetPolylineVertex(rec, &a, n) || !GetPolylineVertex(rec, &b, end))
        return false;
    out->rec = rec;
    out->index = n;
    out->x1 = a.x;
    out->y1 = a.y;
    out->z1 = a.z;
    out->x2 = b.x;
    out->y2 = b.y;
    out->z2 = b.z;
    out->kp1 = a.kp;
    out->kp2 = b.kp;
    out->radius = a.radius1;
    out->attr1 = a.attr1;
    out->attr2 = a.attr2;
    m_nLastError = 0;
    return true;
}

bool CTMProjectFile::SetSetSegment(int rec, const TMSegment* in, int n)
{
    const int count = GetVertexCount(rec);
    if (n < 1 || n > count)
        return false;
    if (n == count)
        n = count - 1;
    if (n < 1 || IsRadiusVertex(rec, n))
        return false;
    const int end = EndVertexOfSegment(rec, n, count);
    if (end < 0)
        return false;
    TMPointData a = {};
    TMPointData b = {};
    if (!GetPolylineVertex(rec, &a, n) || !GetPolylineVertex(rec, &b, end))
        return false;
    a.x = in->x1;
    a.y = in->y1;
    a.z = in->z1;
    a.kp = in->kp1;
    a.radius1 = in->radius;
    a.attr1 = in->attr1;
    a.attr2 = in->attr2;
    b.x = in->x2;
    b.y = in->y2;
    b.z = in->z2;
    b.kp = in->kp2;
    b.radius1 = in->radius;
    SetPointXyz(a.rec, &a);
    SetPointXyz(b.rec, &b);
    RecomputeRadiusPoints(rec);
    return m_nLastError == 0;
}

bool CTMProjectFile::SetSetSegmentInfo(int rec, const TMRecordInfo* info, const TMSegment* in, int n)
{
    return SetRecordInfo(rec, info) && SetSetSegment(rec, in, n);
}

int CTMProjectFile::GetPolylineSegments(int rec, std::vector<TMSegment>& out)
{
    return CollectSegments(rec, out, kSet, "SET", &CTMProjectFile::GetSetSegment);
}

bool CTMProjectFile::GetPlineSegment(int rec, TMSegment* out, int n)
{
    int count = 0;
    double begin = 0.0;
    double elevation = 0.0;
    m_nLastError = m_engine->TM_PlineGetHeader(rec, &count, &begin, &elevation);
    if (m_nLastError != 0 || n < 1 || n > count)
        return false;
    if (elevation == kNoElevation)
        elevation = 0.0;
    // Each segment starts where the one before it ends along the line.
    double before = 0.0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    m_nLastError = m_engine->TM_PlineGetCp(rec, 1, &x1, &y1);
    for (int i = 1; i < n && m_nLastError == 0; ++i)
    {
        m_nLastError = m_engine->TM_PlineGetCp(rec, i + 1, &x2, &y2);
        before += Length2D(x2 - x1, y2 - y1);
        x1 = x2;
        y1 = y2;
    }
    x2 = x1;
    y2 = y1;
    if (n < count)
        m_nLastError = m_engine->TM_PlineGetCp(rec, n + 1, &x2, &y2);
    double bearing = 0.0;
    double length = 0.0;
    m_nLastError = m_engine->TM_Inverse(x1, y1, x2, y2, &bearing, &length);
    out->rec = rec;
    out->index = n;
    out->x1 = x1;
    out->y1 = y1;
    out->z1 = elevation;
    out->x2 = x2;
    out->y2 = y2;
    out->z2 = elevation;
    out->kp1 = (begin + before) / 1000.0;
    out->kp2 = (begin + before + length) / 1000.0;
    return m_nLastError == 0;
}

bool CTMProjectFile::GetPlineSegmentInfo(int rec, TMRecordInfo* info, TMSegment* out, int n)
{
    const bool infoRead = GetRecordInfo(rec, info);
    return GetPlineSegment(rec, out, n) && infoRead;
}

bool CTMProjectFile::SetPlineSegment(int rec, const TMSegment* in, int n)
{
    int count = 0;
    double begin = 0.0;
    double elevation = 0.0;
    m_nLastError = m_engine->TM_PlineGetHeader(rec, &count, &begin, &elevation);
    if (m_nLastError != 0 || n < 1 || n > count)
        return false;
    m_nLastError = m_engine->TM_PlineSetHeader(rec, count, begin, in->z1);
    m_nLastError = m_engine->TM_PlineMoveCp(in->x1, in->y1, rec, n);
    if (n < count)
        m_nLastError = m_engine->TM_PlineMoveCp(in->x2, in->y2, rec, n + 1);
    double bearing = 0.0;
    double length = 0.0;
    m_nLastError = m_engine->TM_Inverse(in->x1, in->y1, in->x2, in->y2, &bearing, &length);
    return m_nLastError == 0;
}

bool CTMProjectFile::SetPlineSegmentInfo(int rec, const TMRecordInfo* info, const TMSegment* in, int n)
{
    return SetRecordInfo(rec, info) && SetPlineSegment(rec, in, n);
}

bool CTMProjectFile::InsertPlineVertex(int rec, int n)
{
    if (n < 1)
        return false;
    const int count = GetVertexCount(rec);
    TMSegment segment = {};
    if (!GetPlineSegment(rec, &segment, std::min(n, count)))
        return false;
    m_nLastError = m_engine->TM_PlineAddCp(segment.x1, segment.y1, rec, n);
    return m_nLastError == 0;
}

bool CTMProjectFile::DeletePlineVertex(int rec, int n)
{
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info) || info.count <= 2 || n < 1 || n > info.count)
        return false;
    m_nLastError = m_engine->TM_PlineDeleteCp(rec, n);
    return m_nLastError == 0;
}

int CTMProjectFile::GetPlineSegments(int rec, std::vector<TMSegment>& out)
{
    return CollectSegments(rec, out, kPline, "PLINE", &CTMProjectFile::GetPlineSegment);
}

int CTMProjectFile::CollectSegments(int rec, std::vector<TMSegment>& out, int type, const char* typeName,
                                    bool (CTMProjectFile::*segmentAt)(int, TMSegment*, int))
{
    out.clear();
    TMRecordInfo info = {};
    int segments = 0;
    if (!GetSegmentCount(rec, &info, &segments))
        return 0;
    if (info.type != type)
    {
        m_strMessage = Kve::format_string("Current record %s (%d) is not a %s", info.name, rec, typeName);
        Kve::ShowMessage(m_strMessage, "", Kve::kMbOk);
        return 0;
    }
    out.reserve(static_cast<std::size_t>(segments));
    for (int i = 1; i < info.count && static_cast<int>(out.size()) < segments; ++i)
    {
        TMSegment segment = {};
        if ((this->*segmentAt)(rec, &segment, i))
            out.push_back(segment);
    }
    out.resize(static_cast<std::size_t>(segments));
    return segments;
}

void CTMProjectFile::SegmentLengthAndBearing(const TMSegment& s, double* length, double* bearing, bool threeD,
                                             bool useRadius)
{
    *length = GetSegmentLength(s, threeD, useRadius);
    *bearing = BearingDeg(s.x1, s.y1, s.x2, s.y2, 0.0, true);
}

double CTMProjectFile::GetSegmentLength(const TMSegment& s, bool threeD, bool useRadius)
{
    const double r = useRadius ? s.radius : 0.0;
    return threeD ? SegmentLength3D(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, r) : SegmentLength(s.x1, s.y1, s.x2, s.y2, r);
}

double CTMProjectFile::GetSegmentBearing(const TMSegment& s, bool useRadius)
{
    return BearingDeg(s.x1, s.y1, s.x2, s.y2, useRadius ? s.radius : 0.0, true);
}

// CTMProjectFile: chainage (KP, km) of SETs, offset lines and cross lines.
#include "cad/engine/CTMProjectFile.h"

#include "core/StringUtilities.h"
#include "geometry/ArcGeometry.h"
#include "geometry/PlaneGeometry.h"

#include <cmath>

using namespace Kve::TM;

namespace
{

/// Resolves -1 to the first and the last vertex; false when the range is
/// empty (from = to) or the record is no SET.
bool ResolveRange(CTMProjectFile& p, int rec, int& from, int& to, int* count)
{
    TMRecordInfo info = {};
    if (!p.GetRecordInfo(rec, &info) || info.type != kSet)
        return false;
    *count = info.count;
    if (from == -1)
        from = 1;
    if (to == -1)
        to = info.count;
    return from != to && from >= 1 && to <= info.count && from <= to;
}

} // namespace

double CTMProjectFile::VertexKp(int rec, int n)
{
    TMPointData v = {};
    return GetPolylineVertex(rec, &v, n) ? v.kp : 0.0;
}

bool CTMProjectFile::SetVertexKp(int rec, int n, double kp)
{
    TMPointData v = {};
    if (!GetPolylineVertex(rec, &v, n))
        return false;
    v.kp = kp;
    return SetPolylineVertex(rec, &v, n);
}

bool CTMProjectFile::ComputeChainage(int rec, double startKm, int from, int to, bool threeD)
{
    int count = 0;
    if (!ResolveRange(*this, rec, from, to, &count))
        return false;
    bool first = true;
    TMPointData previous = {};
    double last = startKm;
    for (int n = from; n <= to; ++n)
    {
        TMPointData v = {};
        if (!GetPolylineVertex(rec, &v, n) || v.isRadiusPoint)
            continue;
        if (first)
            v.kp = startKm;
        else
        {
            double bearing = 0.0;
            double d = 0.0;
            m_engine->TM_Inverse(previous.x, previous.y, v.x, v.y, &bearing, &d);
            const double r = previous.radius1;
            if (r != 0.0 && std::fabs(d * 0.5 / r) <= 1.0)
                d = 2.0 * r * std::asin(d * 0.5 / r);
            if (threeD)
                d = std::sqrt(d * d + (v.z - previous.z) * (v.z - previous.z));
            v.kp = previous.kp + d * 0.001;
        }
        first = false;
        SetPolylineVertex(rec, &v, n);
        previous = v;
        last = v.kp;
    }
    TMLineAttr line = {};
    if (ReadLineAttr(rec, line))
        WriteLineValues(rec, startKm == last ? 0.0 : 1.0, line.radiuspoints);
    return true;
}

bool CTMProjectFile::ScaleChainage(int rec, double factor)
{
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info) || info.type != kSet)
        return false;
    TMLineAttr line = {};
    const bool readable = ReadLineAttr(rec, line);
    if (factor == 0.0)
    {
        factor = readable ? line.kpscalefactor : 0.0;
        if (factor == 0.0)
            return ComputeChainage(rec, 0.0, -1, -1, false);
    }
    if (factor == 1.0)
        return ComputeChainage(rec, VertexKp(rec, 1), -1, -1, false);
    const double k0 = VertexKp(rec, 1);
    ComputeChainage(rec, 0.0, -1, -1, false);
    for (int n = 1; n <= info.count; ++n)
        SetVertexKp(rec, n, VertexKp(rec, n) * factor + k0);
    if (ReadLineAttr(rec, line))
        WriteLineValues(rec, factor, line.radiuspoints);
    return true;
}

double CTMProjectFile::ChainageRatio(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return 0.0;
    if (std::fabs(std::fabs(a) - std::fabs(b)) > 5e-6)
        return a / b;
    return (a < 0.0) != (b < 0.0) ? -1.0 : 1.0;
}

bool CTMProjectFile::FitChainage(int rec, double startKm, double endKm, int from, int to, bool threeD)
{
    int count = 0;
    if (!ResolveRange(*this, rec, from, to, &count) || !ComputeChainage(rec, 0.0, from, to, threeD))
        return false;
    const double e = VertexKp(rec, to);
    if (e == 0.0)
        return false;
    double s = 0.0;
    if (endKm - startKm == 0.0)
        s = startKm == 0.0 ? 0.0 : 1.0;
    else
    {
        s = ChainageRatio(endKm - startKm, e);
        if (s == 0.0 && startKm != 0.0)
            s = 1.0;
    }
    for (int n = from; n <= to; ++n)
        SetVertexKp(rec, n, s * VertexKp(rec, n) + startKm);
    TMLineAttr line = {};
    if (ReadLineAttr(rec, line))
        WriteLineValues(rec, s, line.radiuspoints);
    return true;
}

bool CTMProjectFile::SetChainageValues(int rec, const double* kms, int n, int from, int to)
{
    if (n < 1 || !FitChainage(rec, kms[0], kms[n - 1], from, to, false))
        return false;
    int count = 0;
    ResolveRange(*this, rec, from, to, &count);
    int j = 0;
    for (int v = from; v <= to && j < n; ++v)
    {
        TMPointData vertex = {};
        if (!GetPolylineVertex(rec, &vertex, v) || vertex.isRadiusPoint)
            continue;
        vertex.kp = kms[j++];
        SetPolylineVertex(rec, &vertex, v);
    }
    return true;
}

int CTMProjectFile::GetChainageDirection(int rec)
{
    const int count = GetVertexCount(rec);
    if (count < 1)
        return 0;
    const double first = VertexKp(rec, 1);
    const double last = VertexKp(rec, count);
    return last > first ? 1 : last < first ? -1 : 0;
}

int CTMProjectFile::GetRadiusPointCount(int rec)
{
    TMLineAttr line = {};
    return ReadLineAttr(rec, line) ? line.radiuspoints : 0;
}

double CTMProjectFile::GetChainageScale(int rec)
{
    TMLineAttr line = {};
    return ReadLineAttr(rec, line) ? line.kpscalefactor : 0.0;
}

int CTMProjectFile::CreateOffsetLine(int rec, double offset, const char* prefix, int from, int to)
{
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info) || info.type != kSet)
        return 0;
    int poly = 0;
    int poly2 = 0;
    int newRec = 0;
    m_nLastError = m_engine->TM_ComputePolysegRec(rec, 0, 0.0, nullptr, &poly);
    if (m_nLastError != 0)
        return 0;
    m_nLastError = m_engine->TM_OffsetPolyseg(poly, offset, &poly2);
    m_engine->TM_DeletePolyseg(poly);
    if (m_nLastError != 0)
        return 0;
    m_nLastError = m_engine->TM_PolysegToRec(poly2, 1, 0, 1, rec, 0, info.type, info.word7, info.layer, info.colour,
                                             info.word4, &newRec);
    m_engine->TM_DeletePolyseg(poly2);
    if (m_nLastError != 0)
        return 0;

    const std::string pre = prefix ? prefix : "";
    TMRecordInfo newInfo = {};
    GetRecordInfo(newRec, &newInfo);
    const std::string name = offset == 0.0 ? Kve::format_string("%s%s (COPY)", pre.c_str(), info.name)
                                           : Kve::format_string("%s%s (%.0lf)", pre.c_str(), info.name, offset);
    std::snprintf(newInfo.name, sizeof newInfo.name, "%.80s", name.c_str());
    SetRecordInfo(newRec, &newInfo);

    DeriveRadiiFromRadiusPoints(newRec);
    RecomputeRadiusPoints(newRec);
    RecomputeRadiusPoints(rec);
    ValidateSets();

    const int m = GetVertexCount(rec);
    const int k = GetVertexCount(newRec);
    if (m == k)
    {
        for (int i = 1; i <= m; ++i)
        {
            TMPointData s = {};
            if (GetPolylineVertex(rec, &s, i))
                SetVertexKp(newRec, i, s.kp);
        }
    }
    else
    {
        int j = 1;
        for (int si = 2; si <= m - 1 && j < k - 1; ++si)
        {
            TMSegment a = {};
            TMSegment b = {};
            if (!GetSetSegment(newRec, &a, j))
                break;
            int joint = j + 1;
            if (IsRadiusVertex(newRec, joint))
                ++joint;
            if (joint >= k || !GetSetSegment(newRec, &b, joint))
                break;
            TMPointData s = {};
            if (!GetPolylineVertex(rec, &s, si) || s.isRadiusPoint)
                continue;
            const double bisector = CornerBisector(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2) * M_PI / 180.0;
            const double distance =
                std::fabs((a.y2 - s.y) * std::sin(bisector) - (a.x2 - s.x) * std::cos(bisector));
            if (offset == 0.0 || distance < 5.0)
            {
                SetVertexKp(newRec, joint, s.kp);
                j = joint;
            }
        }
        SetVertexKp(newRec, 1, VertexKp(rec, 1));
        SetVertexKp(newRec, k, VertexKp(rec, m));
    }

    if (from != -1 || to != -1)
    {
        int trimTo = to;
        int trimFrom = from;
        if (m != k)
        {
            auto nearest = [&](int sourceVertex) {
                TMPointData s = {};
                TMPointData v1 = {};
                if (!GetPolylineVertex(rec, &s, sourceVertex) || !GetPolylineVertex(newRec, &v1, 1))
                    return sourceVertex;
                double best = Length2D(v1.x - s.x, v1.y - s.y);
                int found = sourceVertex;
                for (int i = 2; i <= k - 1; ++i)
                {
                    TMPointData v = {};
                    if (!GetPolylineVertex(newRec, &v, i))
                        continue;
                    const double d = Length2D(v.x - s.x, v.y - s.y);
                    if (d <= best)
                    {
                        best = d;
                        found = i;
                    }
                }
                return found;
            };
            if (to != -1)
                trimTo = nearest(to);
            if (from != -1)
                trimFrom = nearest(from);
        }
        if (to != -1 && trimTo < GetVertexCount(newRec))
            DeleteVertices(newRec, trimTo + 1, GetVertexCount(newRec));
        if (from != -1 && trimFrom > 1)
            DeleteVertices(newRec, 1, trimFrom - 1);
    }
    return newRec;
}

int CTMProjectFile::OffsetPolyline(int rec, double offset, const std::string& name, int layer, int colour)
{
    const int newRec = CreateOffsetLine(rec, offset, "", -1, -1);
    if (newRec <= 0)
        return newRec;
    TMRecordInfo info = {};
    if (!GetRecordInfo(newRec, &info))
        return newRec;
    if (!name.empty())
        std::snprintf(info.name, sizeof info.name, "%.80s", name.c_str());
    info.layer = ResolveLayer(layer);
    if (colour != -1)
        info.colour = colour;
    SetRecordInfo(newRec, &info);
    for (int n = 1; n <= info.count; ++n)
    {
        int number = 0;
        int pointRec = 0;
        if (ReadSetVertexNumber(newRec, n, &number) && m_engine->TM_PtNum2PtRec(std::abs(number), &pointRec) == 0)
            m_engine->TM_SetRecInfo(pointRec, 1024, info.layer);
    }
    return newRec;
}

int CTMProjectFile::CreateCrossLine(int rec, double chainageMetres, double left, double right, const char* prefix,
                                    bool alongLine, double angleDeg, int decimals)
{
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info) || info.type != kSet)
        return 0;
    const int direction = GetChainageDirection(rec);
    if (direction == 0)
        return 0;
    const double h = chainageMetres * 0.001;
    double before = 0.0;
    double station = -1.0;
    for (int i = 1; i < info.count;)
    {
        TMSegment s = {};
        if (!GetSetSegment(rec, &s, i))
        {
            ++i;
            continue;
        }
        const double length = SegmentLength(s.x1, s.y1, s.x2, s.y2, s.radius);
        if (direction > 0 ? h <= s.kp2 : h >= s.kp2)
        {
            double t = 0.0;
            if (direction > 0 && s.kp2 - s.kp1 > 0.0)
                t = (h - s.kp1) / (s.kp2 - s.kp1);
            else if (direction < 0 && s.kp1 - s.kp2 > 0.0)
                t = 1.0 - (h - s.kp2) / (s.kp1 - s.kp2);
            station = before + t * length;
            break;
        }
        before += length;
        i = IsRadiusVertex(rec, i + 1) ? i + 2 : i + 1;
    }
    if (station < 0.0)
        return 0;

    int poly = 0;
    double startStation = 0.0;
    m_nLastError = m_engine->TM_ComputePolysegRec(rec, 1, 0.0, &startStation, &poly);
    if (m_nLastError != 0)
        return 0;
    if (startStation != 0.0)
        m_engine->TM_StationPolyseg(0.0, poly);
    double x = 0.0, y = 0.0, z = 0.0, u = 0.0, v = 0.0;
    m_nLastError = m_engine->TM_LocateStationOnPolyseg(poly, station, &x, &y, &z, &u, &v);
    m_engine->TM_DeletePolyseg(poly);
    if (m_nLastError != 0)
        return 0;
    if (!alongLine)
    {
        u = std::sin(angleDeg * M_PI / 180.0);
        v = std::cos(angleDeg * M_PI / 180.0);
    }
    else if (angleDeg != 0.0)
    {
        const double a = std::atan2(u, v) + angleDeg * M_PI / 180.0;
        u = std::sin(a);
        v = std::cos(a);
    }
    int line = 0;
    int newRec = 0;
    m_engine->TM_NewPolyseg(&line);
    m_engine->TM_AddLine2Polyseg(line, 0, 0, x - u * left, y - v * left, z, x + u * right, y + v * right, z);
    m_nLastError = m_engine->TM_PolysegToRec(line, 1, 0, 1, rec, 0, info.type, info.word7, info.layer, info.colour,
                                             info.word4, &newRec);
    m_engine->TM_DeletePolyseg(line);
    if (m_nLastError != 0)
        return 0;
    // The decimals come from the caller: only 0 to 9 make a sound format.
    const std::string mask = Kve::format_string("%%s%%08.%dlf", std::clamp(decimals, 0, 9));
    TMRecordInfo newInfo = {};
    GetRecordInfo(newRec, &newInfo);
    char name[256] = {};
    std::snprintf(name, sizeof name, mask.c_str(), prefix ? prefix : "", h);
    std::snprintf(newInfo.name, sizeof newInfo.name, "%.80s", name);
    SetRecordInfo(newRec, &newInfo);
    ComputeChainage(newRec, -left * 0.001, -1, -1, false);
    return newRec;
}

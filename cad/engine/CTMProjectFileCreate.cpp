// CTMProjectFile: creating points, PLINEs and SETs.
#include "cad/engine/CTMProjectFile.h"

#include <strings.h>

#include <cstring>

using namespace Kve::TM;

namespace
{

constexpr int kPointsPerCall = 10; // points per engine call

} // namespace

int CTMProjectFile::CreatePoint(TMRecordInfo& info, TMPointData& point)
{
    if (info.layer < 0)
        info.layer = m_nCurrentLayer;
    int number = 0;
    int rec = 0;
    m_nLastError = m_engine->TM_NewPtRec(point.x, point.y, point.z, info.layer, m_nView, 0, &number, &rec);
    if (info.name[0] && m_nLastError == 0)
        SetRecordName(rec, info.name);
    if (m_nLastError != 0)
        return -1;
    info.rec = rec;
    info.type = kPoint;
    SetRecordInfo(rec, &info);
    TMPointAttr block = {point.kp, point.radius1, point.radius2, point.setrec, 0, point.attr1, point.attr2};
    WritePointAttr(rec, block);
    return rec;
}

int CTMProjectFile::FindOrCreatePoint(TMRecordInfo& info, TMPointData& point, bool reuse)
{
    if (reuse)
    {
        const std::string layer = GetLayerName(info.layer);
        m_engine->TM_SelectByLayer(layer.c_str(), 2, 0, 3, 0);
        m_engine->TM_SelectByView(m_nView, 2, 0, 0, 0);
        for (int rec : MarkedRecords())
            if (strcasecmp(GetRecordName(rec).c_str(), info.name) == 0)
            {
                info.rec = rec;
                info.type = kPoint;
                SetPoint(rec, &info, &point);
                return rec;
            }
    }
    return CreatePoint(info, point);
}

bool CTMProjectFile::AddPoint(double x, double y, double z, double radius, bool circle, int layer)
{
    return AddPoint(x, y, z, std::string(), radius, circle, layer);
}

bool CTMProjectFile::AddPoint(double x, double y, double z, const std::string& name, double radius, bool circle,
                              int layer)
{
    layer = ResolveLayer(layer);
    int number = 0;
    int rec = 0;
    m_nLastError = m_engine->TM_NewPtRec(x, y, z, layer, m_nView, 0, &number, &rec);
    if (circle && m_nLastError == 0 && radius > 0.0)
    {
        int circleRec = 0;
        m_nLastError = m_engine->TM_CreatePlineCircle(x, y, radius, m_nView, layer, &circleRec);
    }
    if (!name.empty() && m_nLastError == 0)
        SetRecordName(rec, name);
    return m_nLastError == 0;
}

bool CTMProjectFile::AddCircle(double x, double y, double radius, int layer)
{
    if (radius <= 0.0)
        return false;
    int rec = 0;
    m_nLastError = m_engine->TM_CreatePlineCircle(x, y, radius, m_nView, ResolveLayer(layer), &rec);
    return m_nLastError == 0;
}

int CTMProjectFile::PutPointLabel(int pointNumber)
{
    m_nLastError = m_engine->TM_PutPtLabel(pointNumber, 0.1, 0.0, 0.0, 0.0, 0.0, 0, 0, 1, 107, 0, 0);
    return m_nLastError;
}

int CTMProjectFile::AddPointArray(const double* xs, const double* ys, const double* zs, int count, int* numbers,
                                  int* records, int layer)
{
    layer = ResolveLayer(layer);
    std::vector<char> work(810, '\0');
    for (int done = 0; done < count; done += kPointsPerCall)
    {
        int first = 0;
        m_engine->TM_FirstAvailablePt(&first);
        char names[kPointsPerCall][17] = {};
        for (int i = 0; i < kPointsPerCall; ++i)
            std::snprintf(names[i], sizeof names[i], "%d", first + i);
        const int n = std::min(kPointsPerCall, count - done);
        int created = 0;
        int extra[5] = {};
        m_nLastError = m_engine->TM_PutPtArray(xs + done, ys + done, zs + done, names, n, layer, m_nView, 0, 0, 0, 1,
                                               0, work.data(), nullptr, &created, numbers, records, extra);
        if (m_nLastError != 0)
            return -1;
        if (created != n)
            return done + created;
    }
    return count;
}

int CTMProjectFile::AddPoints(const double* xs, const double* ys, const double* zs, int count, int layer)
{
    int numbers[kPointsPerCall] = {};
    int records[kPointsPerCall] = {};
    return AddPointArray(xs, ys, zs, count, numbers, records, layer);
}

bool CTMProjectFile::AddPolyline(double x1, double y1, double x2, double y2, int layer)
{
    return AddPolyline(x1, y1, x2, y2, std::string(), layer);
}

bool CTMProjectFile::AddPolyline(double x1, double y1, double x2, double y2, const std::string& name, int layer)
{
    const double xy[4] = {x1, y1, x2, y2};
    int rec = 0;
    m_nLastError = m_engine->TM_NewPlineRec(ResolveLayer(layer), m_nView, 2, xy, &rec);
    if (!name.empty() && m_nLastError == 0)
        SetRecordName(rec, name);
    return m_nLastError == 0;
}

bool CTMProjectFile::AddPolyline(const double xy[4], int layer)
{
    return AddPolyline(xy[0], xy[1], xy[2], xy[3], std::string(), layer);
}

bool CTMProjectFile::AddPolyline(const double xy[4], const std::string& name, int layer)
{
    return AddPolyline(xy[0], xy[1], xy[2], xy[3], name, layer);
}

int CTMProjectFile::AddPolylinePoints(const double* xy, int count, const std::string& name, int layer)
{
    int rec = 0;
    m_nLastError = m_engine->TM_NewPlineRec(ResolveLayer(layer), m_nView, count, xy, &rec);
    if (m_nLastError != 0)
        return -1;
    if (!name.empty())
        SetRecordName(rec, name);
    return rec;
}

int CTMProjectFile::AddPolylineRecord(TMRecordInfo& info, TMSegment& segment)
{
    const double xy[4] = {segment.x1, segment.y1, segment.x2, segment.y2};
    int rec = 0;
    m_nLastError = m_engine->TM_NewPlineRec(ResolveLayer(info.layer), m_nView, 2, xy, &rec);
    if (m_nLastError != 0)
        return -1;
    info.type = kPline;
    SetRecordInfo(rec, &info);
    return rec;
}

int CTMProjectFile::CreateSet(const int* pointNumbers, int count, int layer)
{
    return CreateSet(pointNumbers, count, std::string(), layer);
}

int CTMProjectFile::CreateSet(const int* pointNumbers, int count, const std::string& name, int layer)
{
    if (count < 1)
        return -1;
    int rec = 0;
    m_nLastError = m_engine->TM_NewSetRec(ResolveLayer(layer), m_nView, count, pointNumbers, &rec);
    if (m_nLastError != 0)
        return 0;
    if (!name.empty())
        SetRecordName(rec, name);
    return 1;
}

int CTMProjectFile::CreateSet(const double* xs, const double* ys, const double* zs, int count, int layer)
{
    return CreateSet(xs, ys, zs, count, std::string(), layer);
}

int CTMProjectFile::CreateSet(const double* xs, const double* ys, const double* zs, int count,
                              const std::string& name, int layer)
{
    count = std::min(count, kPointsPerCall);
    int numbers[kPointsPerCall] = {};
    int records[kPointsPerCall] = {};
    const int created = AddPointArray(xs, ys, zs, count, numbers, records, layer);
    if (created < 1)
        return created < 0 ? 0 : -1;
    return CreateSet(numbers, created, name, layer);
}

int CTMProjectFile::AddSet(const double* xs, const double* ys, const double* zs, int count,
                           const std::string& name, int layer, int colour)
{
    // Without points there is no SET: nothing is made and nothing named.
    if (count < 1)
        return -1;
    layer = ResolveLayer(layer);
    TMLayerInfo saved = {};
    saved.layer = layer;
    const bool recolour = colour != -1 && GetLayerInfo(saved);
    if (recolour)
    {
        TMLayerInfo changed = saved;
        changed.colour = changed.colour2 = colour;
        changed.isolated = changed.current = 0;
        SetLayerInfo(changed);
    }
    int numbers[kPointsPerCall] = {};
    int records[kPointsPerCall] = {};
    m_engine->TM_FirstAvailablePt(&numbers[0]);
    int counter = 1;
    std::vector<char> work(810, '\0');
    int set = -1;
    m_nLastError = 0;
    for (int done = 0; done < count && m_nLastError == 0; done += kPointsPerCall)
    {
        char names[kPointsPerCall][17] = {};
        for (int i = 0; i < kPointsPerCall; ++i)
            std::snprintf(names[i], sizeof names[i], "%d", numbers[0]);
        const int n = std::min(kPointsPerCall, count - done);
        int created = 0;
        int extra[5] = {};
        m_nLastError = m_engine->TM_PutPtArray(xs + done, ys + done, zs + done, names, n, layer, m_nView, 0, 0, 1, 1,
                                               0, work.data(), &counter, &created, numbers, records, extra);
        if (m_nLastError != 0)
            break;
        if (done == 0)
            m_nLastError = m_engine->TM_NewSetRec(layer, m_nView, created, numbers, &set);
        else
            for (int i = 0; i < created && m_nLastError == 0; ++i)
                m_nLastError = m_engine->TM_SetAddPt(0, set, 100000, numbers[i]);
        if (m_bAttributesReady && set > 0)
            for (int i = 0; i < created; ++i)
                WritePointAttributes(records[i], 0, 0, 0, set, 0, 0);
    }
    if (recolour)
    {
        TMLayerInfo restore = {};
        restore.layer = layer;
        GetLayerInfo(restore);
        restore.colour = saved.colour;
        restore.colour2 = saved.colour2;
        restore.isolated = restore.current = 0;
        SetLayerInfo(restore);
    }
    if (set <= 0 || m_nLastError != 0)
        return -1;
    if (!name.empty())
        SetRecordName(set, name);
    return set;
}

int CTMProjectFile::AddSetFromPoints(const double* xyz, int count, const std::string& name, int layer, int colour)
{
    std::vector<double> xs, ys, zs;
    for (int i = 0; i < count; ++i)
    {
        xs.push_back(xyz[3 * i]);
        ys.push_back(xyz[3 * i + 1]);
        zs.push_back(xyz[3 * i + 2]);
    }
    return AddSet(xs.data(), ys.data(), zs.data(), count, name, layer, colour);
}

int CTMProjectFile::AppendSetPoints(int set, const double* xs, const double* ys, const double* zs, int count)
{
    if (set <= 0)
        return AddSet(xs, ys, zs, count, std::string(), -1, -1);
    if (count < 1)
        return -1;
    int numbers[kPointsPerCall] = {};
    int records[kPointsPerCall] = {};
    int counter = 1;
    std::vector<char> work(810, '\0');
    for (int done = 0; done < count; done += kPointsPerCall)
    {
        char names[kPointsPerCall][17] = {};
        const int n = std::min(kPointsPerCall, count - done);
        int created = 0;
        int extra[5] = {};
        m_nLastError = m_engine->TM_PutPtArray(xs + done, ys + done, zs + done, names, n, m_nCurrentLayer, m_nView,
                                               0, 0, 1, 1, 0, work.data(), &counter, &created, numbers, records,
                                               extra);
        for (int i = 0; i < created && m_nLastError == 0; ++i)
            m_nLastError = m_engine->TM_SetAddPt(0, set, 100000, numbers[i]);
        if (m_nLastError != 0)
            return -1;
        if (m_bAttributesReady)
            for (int i = 0; i < created; ++i)
                WritePointAttributes(records[i], 0, 0, 0, set, 0, 0);
    }
    return set;
}

int CTMProjectFile::AddLine(TMRecordInfo& info, TMSegment& segment)
{
    const double xs[2] = {segment.x1, segment.x2};
    const double ys[2] = {segment.y1, segment.y2};
    const double zs[2] = {segment.z1, segment.z2};
    const int set = AddSet(xs, ys, zs, 2, info.name, info.layer, info.colour);
    if (set < 0)
        return -1;
    m_nLastError = m_engine->TM_SetRecInfo(set, 1, info.colour);
    info.rec = set;
    TMPointData v = {};
    GetPolylineVertex(set, &v, 1);
    v.kp = segment.kp1;
    v.radius1 = segment.radius;
    v.attr1 = segment.attr1;
    v.attr2 = segment.attr2;
    SetPolylineVertex(set, &v, 1);
    v = {};
    GetPolylineVertex(set, &v, 2);
    v.kp = segment.kp2;
    SetPolylineVertex(set, &v, 2);
    FitChainage(set, segment.kp1, segment.kp2, -1, -1, false);
    return m_nLastError == 0 ? set : -1;
}

int CTMProjectFile::AppendSetVertex(int set, TMRecordInfo& info, TMSegment& segment)
{
    const int count = GetVertexCount(set);
    const int position = count < 0 ? 0 : count + 1;
    if (position <= 2)
        return 0;
    segment.index = position;
    TMRecordInfo pointInfo = {};
    pointInfo.layer = info.layer;
    pointInfo.colour = info.colour;
    TMPointData point = {};
    point.kp = segment.kp2;
    point.setrec = set;
    const int rec = CreatePoint(pointInfo, point);
    if (rec < 0)
        return -1;
    int number = 0;
    m_nLastError = m_engine->TM_PtRec2PtNum(rec, &number);
    if (m_nLastError == 0)
        m_nLastError = m_engine->TM_SetAddPt(0, set, position, number);
    TMPointData back = {};
    if (m_nLastError != 0 || !GetPolylineVertex(set, &back, position))
        return -1;
    return set;
}

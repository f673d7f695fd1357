// CTMProjectFile: editing SETs and keeping their arcs and radius points in
// step. An arc is stored as the signed "radius1" of its start vertex and,
// for drawing, as a centre point the SET refers to with a negative number.
#include "cad/engine/CTMProjectFile.h"

#include "core/MessageNotifier.h"
#include "geometry/PlaneGeometry.h"

#include <cmath>
#include <cstdlib>

using namespace Kve::TM;

namespace
{

// Edits the vertex lists of SET records and converts arcs between their two forms, in both
// directions. RecomputeRadiusPoints builds centres from radii, and DeriveRadiiFromRadiusPoints
// reads radii from centres; both update the centre count in the line attributes. Moving a SET or a
// point shifts real vertices only, then relinks the terrain model and rebuilds the centres. Vertex
// indices start at 1 and change with each insertion or removal, so loops that edit the list run
// from the end to the start. The All variants pass a member function to ForEachSet, which applies
// it to each SET found.
bool IsSet(CTMProjectFile& p, int rec, TMRecordInfo& info)
{
    return p.m_bAttributesReady && p.GetRecordInfo(rec, &info) && info.type == kSet;
}

} // namespace

// Removes a range of vertices with their point records, and widens the range so that no centre is
// left without its arc. SETs of two vertices or fewer are refused.
bool CTMProjectFile::DeleteVertices(int rec, int from, int to)
{
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info) || info.count <= 2 || from < 1 || from > info.count || to > info.count)
        return false;
    // A smaller to, such as the -1 passed by CloseSet, means just the one vertex: from 5 and to -1
    // become 5 to 5.
    to = std::max(from, to);
    std::vector<int> pointRecords;
    int radiusPoints = 0;
    // Remembers the point record while the vertex can still be looked up, and returns the signed
    // number so that the caller can recognise a centre.
    auto collect = [&](int n) {
        int number = 0;
        int pointRec = 0;
        if (ReadSetVertexNumber(rec, n, &number) && m_engine->TM_PtNum2PtRec(std::abs(number), &pointRec) == 0)
            pointRecords.push_back(pointRec);
        return number;
    };
    for (int i = from; i <= to; ++i)
        if (collect(i) < 0)
        {
            TMPointData before = {};
            // The arc of a deleted centre becomes a straight line. Without clearing the radius on
            // the vertex before it, the next RecomputeRadiusPoints would bring the arc back.
            if (i > 1 && GetPolylineVertex(rec, &before, i - 1))
            {
                before.radius1 = 0.0;
                SetPolylineVertex(rec, &before, i - 1);
            }
            ++radiusPoints;
        }
    // A centre just before the range belongs to the arc ending at from, so it goes too. In a list
    // 1, 2, centre 3, 4, deleting 4 removes 3 and 4.
    if (from > 2 && IsRadiusVertex(rec, from - 1))
    {
        collect(from - 1);
        ++radiusPoints;
        --from;
    }
    // Likewise, a centre just after the range belongs to the arc that starts at to.
    if (to < info.count - 1 && IsRadiusVertex(rec, to + 1))
    {
        collect(to + 1);
        ++radiusPoints;
        ++to;
    }
    m_nLastError = m_engine->TM_SetDelPt(0, rec, from, to);
    // The SET lets go of its vertices before their point records are deleted, so it does not refer
    // to missing points in between.
    for (int pointRec : pointRecords)
        m_engine->TM_DeleteRecs(pointRec);
    TMLineAttr line = {};
    if (ReadLineAttr(rec, line))
        WriteLineValues(rec, line.kpscalefactor, line.radiuspoints - radiusPoints);
    return m_nLastError == 0;
}

// Creates a point modelled on the vertex now at this position and puts it in front of that vertex.
// A position outside the list gets an empty template with only the SET's layer.
bool CTMProjectFile::InsertVertex(int rec, int at, bool radiusPoint)
{
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info) || info.count < 2)
        return false;
    TMRecordInfo templateInfo = {};
    TMPointData templatePoint = {};
    templateInfo.layer = info.layer;
    if (at >= 1 && at <= info.count)
    {
        int number = 0;
        ReadSetVertexNumber(rec, at, &number);
        // A centre must directly follow the start vertex of its arc; a point put between them
        // would break the pair.
        if (number < 0)
        {
            Kve::ShowMessage("Can not insert a new control point just before a radius point", "",
                             Kve::kMbIconWarning);
            return false;
        }
        int pointRec = 0;
        if (m_engine->TM_PtNum2PtRec(number, &pointRec) == 0)
        {
            GetRecordInfo(pointRec, &templateInfo);
            GetPointXyz(pointRec, &templatePoint);
        }
    }
    // The copied radius would make the new vertex start an arc of its own, so it is dropped.
    templatePoint.radius1 = 0.0;
    templatePoint.setrec = rec;
    templateInfo.name[0] = '\0';
    if (radiusPoint)
        std::snprintf(templateInfo.name, sizeof templateInfo.name, "RP");
    const int newRec = CreatePoint(templateInfo, templatePoint);
    if (newRec < 0)
        return false;
    int number = 0;
    // CreatePoint returns a record number, but a SET lists its vertices by point number.
    m_nLastError = m_engine->TM_PtRec2PtNum(newRec, &number);
    if (radiusPoint)
    {
        m_engine->TM_SetRecInfo(newRec, 32, 0);
        number = -number;
    }
    m_nLastError = m_engine->TM_SetAddPt(0, rec, at, number);
    return m_nLastError == 0;
}

int CTMProjectFile::RecomputeRadiusPoints(int rec)
{
    TMRecordInfo info = {};
    if (!IsSet(*this, rec, info))
        return 0;
    RemoveRadiusPoints(rec);
    // The removal may have shortened the list, so the count is read again before the loop uses it.
    GetRecordInfo(rec, &info);
    int inserted = 0;
    // Going backwards, a centre inserted at n + 1 only moves vertices that have already been
    // handled.
    for (int n = info.count - 1; n >= 1; --n)
    {
        TMPointData a = {};
        TMPointData b = {};
        if (!GetPolylineVertex(rec, &a, n) || a.radius1 == 0.0 || !GetPolylineVertex(rec, &b, n + 1))
            continue;
        const double r = a.radius1;
        const double c = Length2D(b.x - a.x, b.y - a.y);
        const double theta = BearingRadFromDeltas(b.x - a.x, b.y - a.y);
        // Half the chord over the radius is the sine of half the arc's angle. Beyond 1 either way
        // the chord is longer than the diameter and no such circle exists, so the segment gets no
        // centre.
        const double q = c * 0.5 / r;
        if (q < -1.0 || q > 1.0)
            continue;
        // phi is the bearing from the start vertex to the centre, measured from the y axis. For a
        // chord from (0,0) to (0,10) and radius 10, q is 0.5 and phi 60 degrees, which puts the
        // centre at (8.66, 5). Radius -10 gives 120 degrees and (-8.66, 5), on the other side.
        const double phi = M_PI / 2.0 - std::asin(q) + theta;
        if (!InsertVertex(rec, n + 1, true))
            continue;
        TMPointData centre = {};
        if (GetPolylineVertex(rec, &centre, n + 1))
        {
            // InsertVertex gave the point the position of the arc's end vertex, so the real centre
            // is written over it here.
            centre.x = a.x + r * std::sin(phi);
            centre.y = a.y + r * std::cos(phi);
            centre.isRadiusPoint = 1;
            SetPolylineVertex(rec, &centre, n + 1);
        }
        ++inserted;
    }
    TMLineAttr line = {};
    if (ReadLineAttr(rec, line))
        WriteLineValues(rec, line.kpscalefactor, inserted);
    return 1;
}

namespace
{

template <typename F> int ForEachSet(CTMProjectFile& p, CTMEngine& engine, F f)
{
    engine.TM_SelectByType(kSet, 0, 3, 0);
    // The record numbers are gathered before the first edit, because the functions applied create
    // and delete records that the search would otherwise walk over.
    std::vector<int> sets;
    int rec = 0;
    for (int start = 1; engine.TM_Search4SelectRec(0, 0, start, 1, &rec) == 0; start = rec + 1)
        sets.push_back(rec);
    // The result is that of the last SET handled, and 0 if there was none.
    int result = 0;
    for (int set : sets)
        result = (p.*f)(set);
    return result;
}

} // namespace

int CTMProjectFile::RecomputeAllRadiusPoints()
{
    return ForEachSet(*this, *m_engine, &CTMProjectFile::RecomputeRadiusPoints);
}

// Takes the centres out but leaves radius1 on the vertices, which is what lets
// RecomputeRadiusPoints rebuild them afterwards.
int CTMProjectFile::RemoveRadiusPoints(int rec)
{
    TMRecordInfo info = {};
    if (!IsSet(*this, rec, info))
        return 0;
    for (int n = info.count; n >= 1; --n)
    {
        int number = 0;
        if (!ReadSetVertexNumber(rec, n, &number) || number >= 0)
            continue;
        int pointRec = 0;
        const bool found = m_engine->TM_PtNum2PtRec(-number, &pointRec) == 0;
        m_nLastError = m_engine->TM_SetDelPt(0, rec, n, n);
        if (found)
            m_engine->TM_DeleteRecs(pointRec);
    }
    TMLineAttr line = {};
    if (ReadLineAttr(rec, line))
        WriteLineValues(rec, line.kpscalefactor, 0);
    return 1;
}

int CTMProjectFile::RemoveAllRadiusPoints()
{
    return ForEachSet(*this, *m_engine, &CTMProjectFile::RemoveRadiusPoints);
}

int CTMProjectFile::DeriveRadiiFromRadiusPoints(int rec)
{
    TMRecordInfo info = {};
    if (!IsSet(*this, rec, info))
        return 0;
    // Old radii are cleared first, so an arc remains only where a centre point stands for it.
    ClearRadii(rec);
    GetRecordInfo(rec, &info);
    int converted = 0;
    for (int i = 1; i < info.count;)
    {
        TMPointData a = {};
        if (!GetPolylineVertex(rec, &a, i) || !a.isRadiusPoint || i < 2)
        {
            ++i;
            continue;
        }
        TMPointData b = {};
        TMPointData c = {};
        if (GetPolylineVertex(rec, &b, i - 1) && GetPolylineVertex(rec, &c, i + 1))
        {
            double radius = Length2D(a.x - b.x, a.y - b.y);
            // The sign records on which side of the chord the centre lies. A centre on the chord,
            // as in a half circle, gives 0 and the radius stays positive.
            const int side = SideOfLineTol(b.x, b.y, c.x, c.y, a.x, a.y);
            if (side != 0)
                radius *= side;
            b.radius1 = radius;
            SetPolylineVertex(rec, &b, i - 1);
            ++converted;
        }
        // The next vertex is the end of this arc and can not be a centre. After a centre at 3 the
        // search goes on at 5.
        i += 2;
    }
    TMLineAttr line = {};
    if (ReadLineAttr(rec, line))
        WriteLineValues(rec, line.kpscalefactor, converted);
    return 1;
}

int CTMProjectFile::DeriveAllRadiiFromRadiusPoints()
{
    return ForEachSet(*this, *m_engine, &CTMProjectFile::DeriveRadiiFromRadiusPoints);
}

int CTMProjectFile::ClearRadii(int rec)
{
    TMRecordInfo info = {};
    if (!IsSet(*this, rec, info))
        return 0;
    for (int n = info.count; n >= 1; --n)
    {
        TMPointData v = {};
        if (GetPolylineVertex(rec, &v, n) && v.radius1 != 0.0)
        {
            v.radius1 = 0.0;
            SetPolylineVertex(rec, &v, n);
        }
    }
    return 1;
}

int CTMProjectFile::ClearAllRadii()
{
    return ForEachSet(*this, *m_engine, &CTMProjectFile::ClearRadii);
}

bool CTMProjectFile::IsClosed(int rec, bool samePoint)
{
    int poly = 0;
    m_nLastError = m_engine->TM_ComputePolysegRec(rec, 0, 0.0, nullptr, &poly);
    if (m_nLastError != 0)
        return false;
    int closed = 0;
    m_nLastError = m_engine->TM_IsPolysegClosed(poly, &closed);
    m_engine->TM_DeletePolyseg(poly);
    if (closed != 1)
        return false;
    if (!samePoint)
        return true;
    const int count = GetVertexCount(rec);
    // The stricter test wants the first and last entries to be the same point, not just two points
    // in one place.
    return count > 1 && GetSetPointNumber(rec, 1) == GetSetPointNumber(rec, count);
}

bool CTMProjectFile::CloseSet(int rec)
{
    TMPointData a = {};
    if (!GetPolylineVertex(rec, &a, 1))
        return false;
    // Drops trailing vertices within 0.01 of the first, so that closing does not add a tiny last
    // segment. The count is read again each time because DeleteVertices may take a centre along.
    for (int count = GetVertexCount(rec); count > 1; count = GetVertexCount(rec))
    {
        TMPointData b = {};
        if (!GetPolylineVertex(rec, &b, count) || Length3D(b.x - a.x, b.y - a.y, b.z - a.z) >= 0.01)
            break;
        if (!DeleteVertices(rec, count, -1))
            break;
    }
    m_nLastError = m_engine->TM_CloseRec(rec);
    return IsClosed(rec, true);
}

bool CTMProjectFile::ReverseSet(int rec, bool keepChainage)
{
    TMRecordInfo info = {};
    if (!IsSet(*this, rec, info) || info.count <= 1)
        return false;
    m_nLastError = m_engine->TM_SetReverseElems(0, rec, 1, info.count);
    TMLineAttr line = {};
    if (keepChainage && ReadLineAttr(rec, line))
        WriteLineValues(rec, -line.kpscalefactor, line.radiuspoints);
    std::vector<double> kps;
    double nextRadius = 0.0;
    for (int n = info.count; n >= 1; --n)
    {
        TMPointData v = {};
        if (!GetPolylineVertex(rec, &v, n) || v.isRadiusPoint)
            continue;
        const double ownRadius = v.radius1;
        // A radius belongs to the vertex where its arc starts, and reversing swaps start and end
        // and flips the side. For A with radius 5, then B and C, the new order is C, B, A: A gets
        // 0 and B gets -5.
        v.radius1 = -nextRadius;
        nextRadius = ownRadius;
        SetPolylineVertex(rec, &v, n);
        kps.push_back(v.kp);
    }
    if (!keepChainage)
    {
        std::size_t j = 0;
        // The values were collected from the new end, which is their old order. Handing them out
        // from the new start keeps the sequence along the SET while the vertices change places.
        for (int n = 1; n <= info.count && j < kps.size(); ++n)
        {
            TMPointData v = {};
            if (!GetPolylineVertex(rec, &v, n) || v.isRadiusPoint)
                continue;
            v.kp = kps[j++];
            SetPolylineVertex(rec, &v, n);
        }
    }
    return m_nLastError == 0;
}

bool CTMProjectFile::ShiftSet(int rec, double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return true;
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info) || info.type != kSet)
        return false;
    for (int n = 1; n <= info.count; ++n)
    {
        TMPointData v = {};
        // Centres are left out because RecomputeRadiusPoints below replaces them from the radii.
        if (!GetPolylineVertex(rec, &v, n) || v.isRadiusPoint)
            continue;
        v.x += dx;
        v.y += dy;
        SetPolylineVertex(rec, &v, n);
    }
    RelinkDtmOfMovedSet(rec);
    RecomputeRadiusPoints(rec);
    return true;
}

bool CTMProjectFile::ShiftPoint(int pointRec, double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return true;
    TMPointData p = {};
    if (!GetPointXyz(pointRec, &p))
        return false;
    p.x += dx;
    p.y += dy;
    if (!SetPointXyz(pointRec, &p))
        return false;
    TMRecordInfo owner = {};
    // A point that belongs to a SET changes the shape of that SET, so its model and centres must
    // follow.
    if (p.setrec > 0 && GetRecordInfo(p.setrec, &owner) && owner.type == kSet)
    {
        RelinkDtmOfMovedSet(p.setrec);
        RecomputeRadiusPoints(p.setrec);
    }
    return true;
}

bool CTMProjectFile::RemoveSmallSections(int rec, double minLength, int from, int to)
{
    TMRecordInfo info = {};
    if (!GetRecordInfo(rec, &info) || info.type != kSet)
        return false;
    const int start = from == -1 ? 1 : from;
    const int end = to == -1 ? info.count : to;
    if (start == end)
        return false;
    TMPointData reference = {};
    if (!GetPolylineVertex(rec, &reference, start))
        return false;
    std::vector<std::pair<int, int>> ranges;
    int first = start + 1;
    int lastShort = 0;
    for (int i = start + 1; i <= end; ++i)
    {
        TMPointData v = {};
        if (!GetPolylineVertex(rec, &v, i) || v.isRadiusPoint)
            continue;
        // The length is measured from the last vertex kept, with its radius passed along so that
        // an arc is not taken for its chord.
        const double d = SegmentLength3D(reference.x, reference.y, reference.z, v.x, v.y, v.z, reference.radius1);
        if (d <= minLength)
            lastShort = i - 1;
        else
        {
            if (lastShort > 0)
                ranges.emplace_back(first, lastShort);
            reference = v;
            first = i;
            lastShort = 0;
        }
    }
    // Ranges are deleted from the last to the first, so that the indices of those still waiting
    // stay valid.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
        DeleteVertices(rec, it->first, it->second);
    if (!ranges.empty())
        RecomputeRadiusPoints(rec);
    return true;
}

// Polysegs of the engine: temporary line geometry made from records.
#include "cad/engine/TMEngine.h"

#include "geometry/PlaneGeometry.h"

#include <cmath>

namespace Kve::TM
{

int CTMEngine::BuildPolyseg(const Record& r, Polyseg& poly)
{
    poly = Polyseg{};
    poly.startStation = r.beginStation;
    if (r.type == kPline)
    {
        const double z = r.elevation == kNoElevation ? 0.0 : r.elevation;
        for (std::size_t i = 1; i < r.controlPoints.size(); ++i)
        {
            PolysegElement e;
            e.x1 = r.controlPoints[i - 1].x;
            e.y1 = r.controlPoints[i - 1].y;
            e.x2 = r.controlPoints[i].x;
            e.y2 = r.controlPoints[i].y;
            e.z1 = e.z2 = z;
            poly.elements.push_back(e);
        }
        return kOk;
    }
    if (r.type != kSet)
        return Fail(kBadRecord, "only PLINE and SET records make polysegs");
    struct Vertex
    {
        double x, y, z;
        bool centre;
    };
    std::vector<Vertex> vertices;
    for (int number : r.setPoints)
    {
        const Record* p = FindPoint(std::abs(number));
        if (!p)
            return Fail(kNotFound, "the SET refers to the missing point number " + std::to_string(std::abs(number)));
        vertices.push_back({p->x, p->y, p->z, number < 0});
    }
    std::size_t i = 0;
    while (i < vertices.size() && vertices[i].centre)
        ++i;
    while (i < vertices.size())
    {
        std::size_t j = i + 1;
        const Vertex* centre = nullptr;
        if (j < vertices.size() && vertices[j].centre)
        {
            centre = &vertices[j];
            while (j < vertices.size() && vertices[j].centre)
                ++j;
        }
        if (j >= vertices.size())
            break;
        PolysegElement e;
        e.x1 = vertices[i].x;
        e.y1 = vertices[i].y;
        e.z1 = vertices[i].z;
        e.x2 = vertices[j].x;
        e.y2 = vertices[j].y;
        e.z2 = vertices[j].z;
        if (centre && std::hypot(e.x2 - e.x1, e.y2 - e.y1) > 0.0)
        {
            e.arc = true;
            e.cx = centre->x;
            e.cy = centre->y;
            e.clockwise = SideOfLineTol(e.x1, e.y1, e.x2, e.y2, e.cx, e.cy) >= 0;
        }
        poly.elements.push_back(e);
        i = j;
    }
    return kOk;
}

int CTMEngine::TM_ComputePolysegRec(int rec, int withStation, double /*tolerance*/, double* startStation, int* poly)
{
    const Record* r = FindRecord(rec);
    if (!r)
        return Fail(kBadRecord, "no record " + std::to_string(rec));
    Polyseg p;
    if (const int status = BuildPolyseg(*r, p))
        return status;
    if (p.elements.empty())
        return Fail(kBadIndex, "the line has no segment");
    if (!withStation)
        p.startStation = 0.0;
    if (startStation)
        *startStation = p.startStation;
    *poly = m_nextPolyseg++;
    m_polysegs[*poly] = std::move(p);
    return kOk;
}

int CTMEngine::TM_NewPolyseg(int* poly)
{
    *poly = m_nextPolyseg++;
    m_polysegs[*poly] = Polyseg{};
    return kOk;
}

int CTMEngine::TM_AddLine2Polyseg(int poly, int, int, double x1, double y1, double z1, double x2, double y2,
                                  double z2)
{
    auto it = m_polysegs.find(poly);
    if (it == m_polysegs.end())
        return Fail(kBadArgument, "no polyseg " + std::to_string(poly));
    PolysegElement e;
    e.x1 = x1;
    e.y1 = y1;
    e.z1 = z1;
    e.x2 = x2;
    e.y2 = y2;
    e.z2 = z2;
    it->second.elements.push_back(e);
    return kOk;
}

int CTMEngine::TM_DeletePolyseg(int poly)
{
    return m_polysegs.erase(poly) ? kOk : Fail(kBadArgument, "no polyseg " + std::to_string(poly));
}

int CTMEngine::TM_IsPolysegClosed(int poly, int* closed)
{
    auto it = m_polysegs.find(poly);
    if (it == m_polysegs.end())
        return Fail(kBadArgument, "no polyseg " + std::to_string(poly));
    *closed = it->second.IsClosed() ? 1 : 0;
    return kOk;
}

int CTMEngine::TM_OffsetPolyseg(int poly, double offset, int* newPoly)
{
    auto it = m_polysegs.find(poly);
    if (it == m_polysegs.end())
        return Fail(kBadArgument, "no polyseg " + std::to_string(poly));
    Polyseg out;
    if (!it->second.Offset(offset, out))
        return Fail(kBadArgument, "the line cannot be offset by " + std::to_string(offset) + " m");
    *newPoly = m_nextPolyseg++;
    m_polysegs[*newPoly] = std::move(out);
    return kOk;
}

int CTMEngine::TM_StationPolyseg(double startStation, int poly)
{
    auto it = m_polysegs.find(poly);
    if (it == m_polysegs.end())
        return Fail(kBadArgument, "no polyseg " + std::to_string(poly));
    it->second.startStation = startStation;
    return kOk;
}

int CTMEngine::TM_LocateStationOnPolyseg(int poly, double station, double* x, double* y, double* z, double* u,
                                         double* v)
{
    auto it = m_polysegs.find(poly);
    if (it == m_polysegs.end())
        return Fail(kBadArgument, "no polyseg " + std::to_string(poly));
    if (!it->second.Locate(station, x, y, z, u, v))
        return Fail(kBadIndex, "station " + std::to_string(station) + " lies off the line");
    return kOk;
}

int CTMEngine::TM_PolysegToRec(int poly, int, int, int, int /*sourceRec*/, int, int type, int word7, int layer,
                               int colour, int word4, int* rec)
{
    auto it = m_polysegs.find(poly);
    if (it == m_polysegs.end())
        return Fail(kBadArgument, "no polyseg " + std::to_string(poly));
    const Polyseg& p = it->second;
    if (p.elements.empty())
        return Fail(kBadIndex, "the polyseg has no element");
    if (type == kPline)
    {
        std::vector<double> xy = {p.elements.front().x1, p.elements.front().y1};
        for (const PolysegElement& e : p.elements)
        {
            xy.push_back(e.x2);
            xy.push_back(e.y2);
        }
        if (const int status = TM_NewPlineRec(layer, 0, static_cast<int>(xy.size() / 2), xy.data(), rec))
            return status;
    }
    else if (type == kSet)
    {
        std::vector<int> numbers;
        auto addPoint = [&](double x, double y, double z, bool centre) {
            int number = 0;
            int pointRec = 0;
            const int status = NewPoint(x, y, z, layer, &number, &pointRec);
            numbers.push_back(centre ? -number : number);
            return status;
        };
        for (const PolysegElement& e : p.elements)
        {
            if (const int status = addPoint(e.x1, e.y1, e.z1, false))
                return status;
            if (e.arc)
                if (const int status = addPoint(e.cx, e.cy, e.z1, true))
                    return status;
        }
        const PolysegElement& last = p.elements.back();
        if (const int status = addPoint(last.x2, last.y2, last.z2, false))
            return status;
        if (const int status = TM_NewSetRec(layer, 0, static_cast<int>(numbers.size()), numbers.data(), rec))
            return status;
    }
    else
        return Fail(kBadArgument, "a polyseg becomes a PLINE or a SET only");
    Record& r = m_data.records[static_cast<std::size_t>(*rec - 1)];
    r.colour = colour;
    r.word4 = word4;
    r.word7 = word7;
    r.beginStation = p.startStation;
    return kOk;
}

} // namespace Kve::TM

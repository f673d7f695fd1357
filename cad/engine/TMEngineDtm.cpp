// The engine's terrain models: linking, elevations, point links, contours,
// quick profiles, object search and polyseg areas.
#include "cad/engine/TMEngine.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <unordered_set>

namespace Kve::TM
{

namespace
{

std::mutex g_contourMutex;

ContourSettings& Contours()
{
    static ContourSettings settings;
    return settings;
}

} // namespace

int TM_GetContourSettings(ContourSettings* settings)
{
    std::lock_guard<std::mutex> guard(g_contourMutex);
    *settings = Contours();
    return kOk;
}

int TM_SetContourSettings(const ContourSettings& settings)
{
    std::lock_guard<std::mutex> guard(g_contourMutex);
    Contours() = settings;
    return kOk;
}

std::vector<DtmNode> CTMEngine::DtmNodesOf(int layer) const
{
    // A SET draws an arc through the centre it references with a negative
    // number; that point lies off the terrain, whichever layer holds it.
    std::unordered_set<int> centres;
    for (const Record& r : m_data.records)
        if (r.type == kSet)
            for (int number : r.setPoints)
                if (number < 0)
                    centres.insert(-number);
    std::vector<DtmNode> nodes;
    std::vector<char> taken(m_data.records.size(), 0);
    auto take = [&](std::size_t index) {
        const Record& p = m_data.records[index];
        if (taken[index] || p.type != kPoint || p.z == kNoElevation || centres.count(p.pointNumber))
            return;
        taken[index] = 1;
        nodes.push_back({p.pointNumber, p.x, p.y, p.z});
    };
    for (std::size_t i = 0; i < m_data.records.size(); ++i)
    {
        const Record& r = m_data.records[i];
        if (r.layer != layer)
            continue;
        if (r.type == kPoint)
            take(i);
        else if (r.type == kSet)
            for (int number : r.setPoints)
                if (number > 0)
                    if (auto it = m_data.pointRecords.find(number); it != m_data.pointRecords.end())
                        take(static_cast<std::size_t>(it->second) - 1);
    }
    return nodes;
}

void CTMEngine::MarkEdited()
{
    m_dirty = true;
    ++m_edits;
}

void CTMEngine::RelinkStaleDtms()
{
    if (m_dtmEdits == m_edits)
        return;
    m_dtmEdits = m_edits;
    for (auto it = m_dtms.begin(); it != m_dtms.end();)
    {
        std::vector<DtmNode> nodes = DtmNodesOf(it->first);
        const auto same = [](const DtmNode& a, const DtmNode& b) {
            return a.pointNumber == b.pointNumber && a.x == b.x && a.y == b.y && a.z == b.z;
        };
        const std::vector<DtmNode>& old = it->second.Nodes();
        if (std::equal(nodes.begin(), nodes.end(), old.begin(), old.end(), same))
        {
            ++it;
            continue;
        }
        TMDtm dtm;
        bool built = false;
        try
        {
            built = dtm.Build(std::move(nodes), it->second.Filter()) && dtm.TriangleCount() > 0;
        }
        catch (const std::bad_alloc&)
        {
            built = false; // the model is gone rather than stale
        }
        if (built)
            (it++)->second = std::move(dtm);
        else
            it = m_dtms.erase(it);
    }
}

int CTMEngine::TM_DtmLink(int layer, int* handle)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    if (layer < 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(layer));
    DtmFilter filter;
    filter.maxAngleRad = m_data.links.doubles[0];
    filter.maxEdge = m_data.links.doubles[1];
    TMDtm dtm;
    try
    {
        if (!dtm.Build(DtmNodesOf(layer), filter) || dtm.TriangleCount() == 0)
        {
            m_dtms.erase(layer);
            return Fail(kNotFound, "the points of layer " + std::to_string(layer) + " span no terrain model");
        }
    }
    catch (const std::bad_alloc&)
    {
        m_dtms.erase(layer);
        return Fail(kLimit, "not enough memory for the terrain model of layer " + std::to_string(layer));
    }
    m_dtms[layer] = std::move(dtm);
    *handle = DtmHandleOfLayer(layer);
    return Succeed();
}

int CTMEngine::DtmHandleOfLayer(int layer)
{
    for (const auto& [handle, owner] : m_dtmHandles)
        if (owner == layer)
            return handle;
    const int handle = m_nextDtmHandle++;
    m_dtmHandles.emplace(handle, layer);
    return handle;
}

const TMDtm* CTMEngine::Dtm(int layer)
{
    RelinkStaleDtms();
    auto it = m_dtms.find(layer);
    return it == m_dtms.end() ? nullptr : &it->second;
}

int CTMEngine::TM_CheckDtm(int layer, int* points, int* handle, int* triangles, int* hasDtm)
{
    *points = *triangles = *hasDtm = 0;
    if (layer < 0 || layer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(layer));
    RelinkStaleDtms();
    if (!m_dtms.count(layer) && m_data.layers[layer].words[3] != 0)
    {
        int start = -1;
        TM_DtmLink(layer, &start);
    }
    const TMDtm* dtm = Dtm(layer);
    if (!dtm)
        return Succeed();
    *points = static_cast<int>(dtm->Nodes().size());
    *handle = DtmHandleOfLayer(layer);
    *triangles = static_cast<int>(dtm->TriangleCount());
    *hasDtm = 1;
    return Succeed();
}

int CTMEngine::DtmLayerOfHandle(int handle) const
{
    const auto it = m_dtmHandles.find(handle);
    return it == m_dtmHandles.end() ? -1 : it->second;
}

int CTMEngine::TM_GetDtmElevation(int handle, double x, double y, int* a, int* b, int* c, int* triangle,
                                  int* inside, double* z)
{
    *a = *b = *c = *triangle = *inside = 0;
    *z = kNoElevation;
    RelinkStaleDtms();
    const int layer = DtmLayerOfHandle(handle);
    if (layer < 0)
        return Fail(kNotFound, "no terrain model has the handle " + std::to_string(handle));
    const auto model = m_dtms.find(layer);
    if (model == m_dtms.end())
        return Fail(kNotFound, "the points of layer " + std::to_string(layer) + " (terrain model " +
                                   std::to_string(handle) + ") span no terrain model");
    int corners[3] = {};
    bool inModel = false;
    try
    {
        inModel = model->second.Elevation(x, y, z, corners);
    }
    catch (const std::bad_alloc&)
    {
        *z = kNoElevation;
        return Fail(kLimit, "not enough memory to look up heights in terrain model " + std::to_string(handle));
    }
    if (inModel)
    {
        *a = corners[0];
        *b = corners[1];
        *c = corners[2];
        *inside = 1;
    }
    else
        *z = kNoElevation;
    return Succeed();
}

int CTMEngine::TM_NumLinksAtPnt(int pointNumber, int* count)
{
    *count = 0;
    RelinkStaleDtms();
    for (const auto& [layer, dtm] : m_dtms)
        if (const int n = dtm.LinkCount(pointNumber); n >= 0)
        {
            *count = n;
            return kOk;
        }
    return Fail(kNotFound, "point " + std::to_string(pointNumber) + " is in no terrain model");
}

int CTMEngine::TM_LinkPnt(int pointNumber, int k, int* linked)
{
    *linked = 0;
    RelinkStaleDtms();
    for (const auto& [layer, dtm] : m_dtms)
        if (dtm.HasNode(pointNumber))
        {
            *linked = dtm.Link(pointNumber, k);
            return *linked ? kOk : Fail(kBadIndex, "point " + std::to_string(pointNumber) + " has no link " +
                                                       std::to_string(k));
        }
    return Fail(kNotFound, "point " + std::to_string(pointNumber) + " is in no terrain model");
}

int CTMEngine::TM_GenerateContours(int /*unused*/, int dtmLayer, int contourLayer, int /*textLayer*/)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    const TMDtm* dtm = Dtm(dtmLayer);
    if (!dtm)
        return Fail(kNotFound, "layer " + std::to_string(dtmLayer) + " has no terrain model");
    if (contourLayer < 0 || contourLayer >= static_cast<int>(m_data.layers.size()))
        return Fail(kBadIndex, "no layer " + std::to_string(contourLayer));
    ContourSettings settings;
    TM_GetContourSettings(&settings);
    if (!(settings.doubles[0] > 0.0))
        return Fail(kBadArgument, "the contour interval must be positive");
    for (const DtmContour& line : dtm->Contours(settings.doubles[0], settings.doubles[2]))
    {
        int rec = 0;
        if (const int status = TM_NewPlineRec(contourLayer, 0, static_cast<int>(line.xy.size() / 2),
                                              line.xy.data(), &rec))
            return status;
        m_data.records[rec - 1].elevation = line.level;
    }
    return Succeed();
}

int CTMEngine::TM_QuickProfile(int /*unused*/, const char* /*layers*/, double x1, double y1, double x2, double y2,
                               int* dtmLayer, int* made, double* length)
{
    *made = 0;
    *length = std::hypot(x2 - x1, y2 - y1);
    if (!m_open)
        return -Fail(kNoProject, "no project is open");
    RelinkStaleDtms();
    if (m_dtms.empty())
        return -Fail(kNotFound, "no terrain model is linked");
    for (const auto& [layer, dtm] : m_dtms)
    {
        *dtmLayer = layer;
        for (const auto& run : dtm.Section(x1, y1, x2, y2))
        {
            std::vector<double> uv;
            for (const auto& [u, v] : run)
                uv.insert(uv.end(), {u, v});
            int rec = 0;
            if (TM_NewPlineRec(m_data.currentLayer, 0, static_cast<int>(run.size()), uv.data(), &rec) != kOk)
                return -1;
            m_data.records[rec - 1].flags |= 0x80;
            ++*made;
        }
    }
    Succeed();
    return *made;
}

int CTMEngine::TM_SearchObject(double x, double y, double tolX, double tolY, int /*view*/, int* count, int* nearest)
{
    *count = 0;
    *nearest = 0;
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    double best = HUGE_VAL;
    auto near = [&](double px, double py, double* d) {
        if (std::abs(px - x) > tolX || std::abs(py - y) > tolY)
            return false;
        *d = std::hypot(px - x, py - y);
        return true;
    };
    for (std::size_t i = 0; i < m_data.records.size(); ++i)
    {
        const Record& r = m_data.records[i];
        double found = HUGE_VAL, d = 0.0;
        if (r.type == kPoint && near(r.x, r.y, &d))
            found = d;
        for (const ControlPoint& cp : r.controlPoints)
            if (near(cp.x, cp.y, &d))
                found = std::min(found, d);
        for (int number : r.setPoints)
            if (const Record* p = FindPoint(std::abs(number)); p && near(p->x, p->y, &d))
                found = std::min(found, d);
        if (found == HUGE_VAL)
            continue;
        ++*count;
        if (found < best)
        {
            best = found;
            *nearest = static_cast<int>(i + 1);
        }
    }
    return Succeed();
}

int CTMEngine::TM_AreaOfPolyseg(int poly, double* area, double* length, int* elements)
{
    auto it = m_polysegs.find(poly);
    if (it == m_polysegs.end())
        return Fail(kBadArgument, "no polyseg " + std::to_string(poly));
    // The chords' shoelace sum, plus or minus the circular segment each arc
    // adds beyond its chord (counter-clockwise area counted positive).
    double twice = 0.0, segments = 0.0;
    for (const PolysegElement& e : it->second.elements)
    {
        twice += e.x1 * e.y2 - e.x2 * e.y1;
        if (e.arc)
        {
            const double r = e.Radius();
            const double chord = std::hypot(e.x2 - e.x1, e.y2 - e.y1);
            const double theta = 2.0 * std::asin(std::min(1.0, chord / (2.0 * r)));
            const double segment = r * r / 2.0 * (theta - std::sin(theta));
            segments += e.clockwise ? -segment : segment;
        }
    }
    *area = std::abs(twice / 2.0 + segments);
    *length = it->second.Length();
    *elements = static_cast<int>(it->second.elements.size());
    return Succeed();
}

} // namespace Kve::TM

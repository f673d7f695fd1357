// The engine's views: extents, the plot window drawn through the process's
// drawing callbacks, display and grid settings, and undo steps.
#include "cad/engine/TMEngine.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Kve::TM
{

namespace
{

// Guards g_callbacks, which every engine of the process shares. Both functions that touch the set
// take this lock, so a reader gets four callbacks from one registration and not a mix of two.
std::mutex g_callbackMutex;
TMGraphicCallbacks g_callbacks;

} // namespace

// Replaces the whole set at once, so the last call wins. Null pointers are accepted here;
// TM_PlotWindow refuses to draw while one of the four is null.
int P3RegisterCallbacksGraphic(SetColourCallback setColour, PixelCallback moveTo, PixelCallback lineTo,
                               PixelCallback drawPoint, void* /*unused*/)
{
    std::lock_guard<std::mutex> guard(g_callbackMutex);
    g_callbacks = {setColour, moveTo, lineTo, drawPoint};
    return kOk;
}

// Returns a copy, so the lock is released before a plot starts and is not held while callbacks
// run. A registration made during a plot takes effect with the next one.
TMGraphicCallbacks RegisteredGraphicCallbacks()
{
    std::lock_guard<std::mutex> guard(g_callbackMutex);
    return g_callbacks;
}

// Scans all records for the smallest box around points, text positions and control points. With
// nothing to enclose it still succeeds, but *valid stays 0 and the four extents are left
// unwritten, so callers must test *valid before using them.
int CTMEngine::TM_GetViewExtents(int /*view*/, double* xmin, double* ymin, double* xmax, double* ymax,
                                 double* aspect, int* valid)
{
    *valid = 0;
    *aspect = 1.0;
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    // The inverted infinite box lets the first coordinate set all four sides. If none is added, x0
    // stays above x1, which is the test for emptiness below.
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    auto add = [&](double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    for (const Record& r : m_data.records)
    {
        if (r.type == kPoint)
            add(r.x, r.y);
        else if (r.type == kText && r.doubles.size() >= 2)
            add(r.doubles[0], r.doubles[1]);
        for (const ControlPoint& cp : r.controlPoints)
            add(cp.x, cp.y);
    }
    if (x0 > x1)
        return Succeed(); // nothing to view
    *xmin = x0;
    *ymin = y0;
    *xmax = x1;
    *ymax = y1;
    *valid = 1;
    return Succeed();
}

int CTMEngine::TM_SetClip(int left, int top, int right, int bottom)
{
    m_clip[0] = left;
    m_clip[1] = top;
    m_clip[2] = right;
    m_clip[3] = bottom;
    return kOk;
}

// Together with TM_SetWorld this fixes the mapping that Pixel applies, so both must be set before
// TM_PlotWindow draws.
int CTMEngine::TM_SetViewport(int x0, int y0, int x1, int y1)
{
    m_viewport[0] = x0;
    m_viewport[1] = y0;
    m_viewport[2] = x1;
    m_viewport[3] = y1;
    return kOk;
}

int CTMEngine::TM_SetWorld(double x0, double y0, double x1, double y1)
{
    m_world[0] = x0;
    m_world[1] = y0;
    m_world[2] = x1;
    m_world[3] = y1;
    return kOk;
}

// Maps world coordinates linearly from m_world to m_viewport, with the top of the world,
// m_world[3], landing on m_viewport[1]. With a world of 0 to 100 and viewport rows 0 to 400, y =
// 75 gives fy = 0.25 and row 100.
void CTMEngine::Pixel(double x, double y, int* px, int* py) const
{
    const double w = m_world[2] - m_world[0], h = m_world[3] - m_world[1];
    // A world without width or height would divide by zero; everything then falls on the first
    // edge of the viewport.
    const double fx = w == 0.0 ? 0.0 : (x - m_world[0]) / w;
    const double fy = h == 0.0 ? 0.0 : (m_world[3] - y) / h; // pixel rows run down
    // Far-off coordinates are limited while still long, before the cast, so that the result fits
    // an int.
    auto clampToInt = [](double v) { return static_cast<int>(std::clamp(std::lround(v), -1000000L, 1000000L)); };
    *px = clampToInt(m_viewport[0] + fx * (m_viewport[2] - m_viewport[0]));
    *py = clampToInt(m_viewport[1] + fy * (m_viewport[3] - m_viewport[1]));
}

// Draws one record in the colour already set by the caller, which must also have checked that the
// callbacks are not null. Types other than the three below draw nothing.
void CTMEngine::PlotRecord(const Record& r, const TMGraphicCallbacks& draw)
{
    int px = 0, py = 0;
    // The first point only moves the pen, so a path of a single point leaves no mark.
    auto path = [&](const std::vector<std::pair<double, double>>& xy) {
        for (std::size_t i = 0; i < xy.size(); ++i)
        {
            Pixel(xy[i].first, xy[i].second, &px, &py);
            (i == 0 ? draw.moveTo : draw.lineTo)(px, py);
        }
    };
    if (r.type == kPoint)
    {
        Pixel(r.x, r.y, &px, &py);
        draw.drawPoint(px, py);
    }
    else if (r.type == kPline)
    {
        std::vector<std::pair<double, double>> xy;
        for (const ControlPoint& cp : r.controlPoints)
            xy.emplace_back(cp.x, cp.y);
        path(xy);
    }
    else if (r.type == kSet)
    {
        // Arcs are drawn through points 1 m or 2° apart along them.
        Polyseg poly;
        // A SET whose geometry cannot be built is passed over, and the rest of the plot goes on.
        if (BuildPolyseg(r, poly) != kOk || poly.elements.empty())
            return;
        std::vector<std::pair<double, double>> xy{{poly.elements.front().x1, poly.elements.front().y1}};
        for (const PolysegElement& e : poly.elements)
        {
            if (e.arc)
            {
                const double length = e.Length();
                // The step is 0.035 rad (about 2°) of arc, but at least 1 m. A quarter circle of
                // radius 100 is 157.08 m long, and 157.08 / 3.5 rounds up to 45 steps; at radius
                // 10 the 1 m minimum gives 16. The lower limit of 1 keeps the division below valid
                // for an arc of no length.
                const int steps = std::clamp(static_cast<int>(std::ceil(length / std::max(1.0, e.Radius() * 0.035))), 1, 180);
                for (int k = 1; k < steps; ++k)
                {
                    double x, y, z, u, v;
                    e.Locate(length * k / steps, &x, &y, &z, &u, &v);
                    xy.emplace_back(x, y);
                }
            }
            xy.emplace_back(e.x2, e.y2);
        }
        path(xy);
    }
}

// The window only selects which records are drawn; their place on the surface comes from
// TM_SetWorld and TM_SetViewport. Its corners may be given in either order.
int CTMEngine::TM_PlotWindow(double x0, double y0, double x1, double y1, int, int /*view*/, int, int, int, int, int,
                             int, int, int, int)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    const TMGraphicCallbacks draw = RegisteredGraphicCallbacks();
    if (!draw.setColour || !draw.moveTo || !draw.lineTo || !draw.drawPoint)
        return Fail(kBadArgument, "no drawing callbacks are registered");
    const double lx = std::min(x0, x1), hx = std::max(x0, x1), ly = std::min(y0, y1), hy = std::max(y0, y1);
    for (const Record& r : m_data.records)
    {
        // Only types that PlotRecord can draw go on, so setColour is not called for the others.
        if (r.type != kPoint && r.type != kPline && r.type != kSet)
            continue;
        // The index is checked before the layer is read; a record with an index outside the table
        // counts as visible.
        if (r.layer >= 0 && r.layer < static_cast<int>(m_data.layers.size()) && m_data.layers[r.layer].words[4] == 0)
            continue; // layer switched off
        // Records wholly outside the window are left out.
        double bx0 = HUGE_VAL, by0 = HUGE_VAL, bx1 = -HUGE_VAL, by1 = -HUGE_VAL;
        auto add = [&](double x, double y) {
            bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
        };
        if (r.type == kPoint)
            add(r.x, r.y);
        for (const ControlPoint& cp : r.controlPoints)
            add(cp.x, cp.y);
        // Numbers in setPoints can carry a minus sign, so the point is looked up by magnitude.
        // Numbers without a point add nothing to the box.
        for (int number : r.setPoints)
            if (const Record* p = FindPoint(std::abs(number)))
                add(p->x, p->y);
        // Touching the window edge counts as inside. A record that gave no coordinates still has
        // its inverted infinite box and is skipped here.
        if (bx1 < lx || bx0 > hx || by1 < ly || by0 > hy)
            continue;
        // A record's own colour wins when it is 0 or more; a negative one defers to the layer's
        // words[0], and without a valid layer the colour is 7.
        const int colour = r.colour >= 0 ? r.colour
                           : (r.layer >= 0 && r.layer < static_cast<int>(m_data.layers.size()))
                               ? m_data.layers[r.layer].words[0]
                               : 7;
        draw.setColour(colour);
        PlotRecord(r, draw);
    }
    return Succeed();
}

// The values are copied before the project check, so the array is filled even when the call
// reports that no project is open.
int CTMEngine::TM_GetDisplaySettings(int values[15])
{
    std::copy(std::begin(m_display), std::end(m_display), values);
    return m_open ? kOk : Fail(kNoProject, "no project is open");
}

int CTMEngine::TM_SetDisplaySettings(const int values[15])
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    std::copy(values, values + 15, m_display);
    return kOk;
}

int CTMEngine::TM_GetGridSettings(int view, double* a, double* b, double* e, double* f, int* on, int* c, int* d)
{
    const Grid& g = m_grids[view];
    *a = g.a, *b = g.b, *e = g.e, *f = g.f, *on = g.on, *c = g.c, *d = g.d;
    return m_open ? kOk : Fail(kNoProject, "no project is open");
}

int CTMEngine::TM_SetGridSettings(int view, double a, double b, double e, double f, int on, int c, int d)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    m_grids[view] = {a, b, e, f, on, c, d};
    return kOk;
}

// Sets how many steps are kept and drops the oldest ones beyond that: going from 5 held steps to a
// limit of 2 removes the first three. A limit of 0 empties the list and turns undo off.
int CTMEngine::TM_UndoInit(int levels)
{
    if (levels < 0)
        return Fail(kBadArgument, "a negative number of undo steps");
    m_undoLevels = levels;
    while (static_cast<int>(m_undo.size()) > m_undoLevels)
        m_undo.erase(m_undo.begin());
    return kOk;
}

// Saves the state as it is now, so it must be called before the edit that is to be undone. The
// number returned is the count of steps held, which stops growing once the limit is reached.
int CTMEngine::TM_SetUndoCmd(int /*unused*/, int* command)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    if (m_undoLevels == 0)
        return Fail(kBadArgument, "undo is off");
    // One removal is enough because TM_UndoInit has already trimmed the list to the limit. The
    // test for 0 levels above ensures there is an element to erase.
    if (static_cast<int>(m_undo.size()) >= m_undoLevels)
        m_undo.erase(m_undo.begin());
    // These are full copies, so each step costs memory in proportion to the project. Layers and
    // settings are not among them, and undoing leaves those as they are.
    m_undo.push_back({m_data.records, m_data.pointRecords, m_data.highestPointNumber});
    if (command)
        *command = static_cast<int>(m_undo.size());
    return kOk;
}

int CTMEngine::TM_SelectUndoRecs(int /*unused*/, int* count)
{
    *count = static_cast<int>(m_undo.size());
    return kOk;
}

// Puts back the newest step and discards it. The state it replaces is not kept, so an undo cannot
// itself be undone.
int CTMEngine::TM_UndoCommand(int /*unused*/)
{
    if (m_undo.empty())
        return Fail(kNotFound, "there is nothing to undo");
    // step refers into m_undo, so everything must be taken out of it before pop_back destroys it.
    UndoStep& step = m_undo.back();
    m_data.records = std::move(step.records);
    m_data.pointRecords = std::move(step.pointRecords);
    m_data.highestPointNumber = step.highestPointNumber;
    m_undo.pop_back();
    MarkEdited();
    return Succeed();
}

} // namespace Kve::TM

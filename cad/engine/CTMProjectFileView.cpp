// CTMProjectFile: view window, plotting, display settings, undo, drawing
// callbacks and program-folder utilities.
#include "cad/engine/CTMProjectFile.h"

#include "cad/engine/TMColourTable.h"
#include "core/MessageNotifier.h"
#include "core/ProgramInfo.h"
#include "core/StringUtilities.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace Kve::TM;

namespace
{

// The surface the running plot draws onto; null outside a plot. One plot
// at a time, on one thread (the callbacks carry no context).
TMPlotTarget* g_target = nullptr;

void PenColourCallback(int index)
{
    if (g_target)
        g_target->SetPen(GetColourTableEntry(index));
}

void MoveToCallback(int x, int y)
{
    if (g_target)
        g_target->MoveTo(x, y);
}

void LineToCallback(int x, int y)
{
    if (g_target)
        g_target->LineTo(x, y);
}

void DotCallback(int x, int y)
{
    if (!g_target)
        return;
    g_target->MoveTo(x, y);
    g_target->LineTo(x + 1, y);
}

void CrossCallback(int x, int y)
{
    if (!g_target)
        return;
    g_target->MoveTo(x - 1, y);
    g_target->LineTo(x + 2, y);
    g_target->MoveTo(x, y - 1);
    g_target->LineTo(x, y + 2);
}

/// Installs a target for one plot with a black pen; restores "none" after.
class PlotScope
{
public:
    explicit PlotScope(TMPlotTarget& target)
    {
        g_target = &target;
        target.SetPen(0x000000);
    }
    ~PlotScope() { g_target = nullptr; }
    PlotScope(const PlotScope&) = delete;
    PlotScope& operator=(const PlotScope&) = delete;
};

std::int16_t Short(double v)
{
    return static_cast<std::int16_t>(static_cast<long long>(v));
}

} // namespace

// ---- view window -------------------------------------------------------------------------

void CTMProjectFile::ZoomExtents(double factor)
{
    TMViewPort& v = m_viewWindow;
    if (factor == 0.0)
    {
        m_nLastError =
            m_engine->TM_GetViewExtents(m_nView, &v.xmin, &v.ymin, &v.xmax, &v.ymax, &v.aspect, &v.viewValid);
        const double size = std::max(v.xmax - v.xmin, v.ymax - v.ymin);
        const double cx = (v.xmin + v.xmax) / 2.0, cy = (v.ymin + v.ymax) / 2.0;
        v.xmin = cx - size / 2.0, v.xmax = cx + size / 2.0;
        v.ymin = cy - size / 2.0, v.ymax = cy + size / 2.0;
        factor = 1.2;
    }
    auto scale = [factor](double& lo, double& hi) {
        const double c = (lo + hi) / 2.0;
        double s = hi - lo;
        if (std::abs(s) < 5.0)
            s = 5.0;
        lo = c - s * factor / 2.0;
        hi = c + s * factor / 2.0;
    };
    scale(v.xmin, v.xmax);
    scale(v.ymin, v.ymax);
}

void CTMProjectFile::Pan(int direction, double fraction)
{
    TMViewPort& v = m_viewWindow;
    const double dx = fraction * (v.xmax - v.xmin), dy = fraction * (v.ymax - v.ymin);
    switch (direction)
    {
    case 0: v.ymin += dy, v.ymax += dy; break;
    case 1: v.ymin -= dy, v.ymax -= dy; break;
    case 2: v.xmin -= dx, v.xmax -= dx; break;
    case 3: v.xmin += dx, v.xmax += dx; break;
    default: break;
    }
}

void CTMProjectFile::CenterOn(double x, double y)
{
    TMViewPort& v = m_viewWindow;
    const double w = v.xmax - v.xmin, h = v.ymax - v.ymin;
    v.xmin = x - w / 2.0, v.xmax = x + w / 2.0;
    v.ymin = y - h / 2.0, v.ymax = y + h / 2.0;
}

void CTMProjectFile::SetViewWindow(double x1, double y1, double x2, double y2)
{
    m_viewWindow.xmin = std::min(x1, x2), m_viewWindow.xmax = std::max(x1, x2);
    m_viewWindow.ymin = std::min(y1, y2), m_viewWindow.ymax = std::max(y1, y2);
}

void CTMProjectFile::PushView()
{
    m_viewPorts.push_back(m_viewWindow);
}

bool CTMProjectFile::PopView()
{
    if (m_viewPorts.empty())
        return false;
    m_viewWindow = m_viewPorts.back();
    m_viewPorts.pop_back();
    return true;
}

bool CTMProjectFile::IsViewEmpty() const
{
    return m_viewWindow.width == 0 || m_viewWindow.height == 0;
}

double CTMProjectFile::GetViewAspect() const
{
    const double h = m_viewWindow.ymax - m_viewWindow.ymin;
    return h == 0.0 ? 0.0 : (m_viewWindow.xmax - m_viewWindow.xmin) / h;
}

void CTMProjectFile::PixelToWorld(int px, int py, double* x, double* y) const
{
    const TMViewPort& v = m_viewWindow;
    if (v.width == 0 || v.height == 0)
    {
        *x = *y = 0.0;
        return;
    }
    *x = v.xmin + (v.xmax - v.xmin) * px / v.width;
    *y = v.ymax - py * (v.ymax - v.ymin) / v.height;
}

void CTMProjectFile::WorldToPixel(double x, double y, int out[2]) const
{
    const TMViewPort& v = m_viewWindow;
    out[0] = out[1] = 0;
    if (v.width == 0 || v.height == 0 || v.xmax == v.xmin || v.ymax == v.ymin)
        return;
    out[0] = static_cast<int>((x - v.xmin) * v.width / (v.xmax - v.xmin));
    out[1] = static_cast<int>((v.ymax - y) * v.height / (v.ymax - v.ymin));
}

void CTMProjectFile::SetPlotSize(int width, int height)
{
    m_viewWindow.width = width;
    m_viewWindow.height = height;
}

// ---- plotting ------------------------------------------------------------------------------

void CTMProjectFile::ApplyPlotSize(const int rect[4], bool keepAspect)
{
    TMViewPort& v = m_viewWindow;
    m_engine->TM_SetClip(rect[0] - 1, rect[1] - 1, rect[2] + 1, rect[3] + 1);
    v.width = rect[2] - rect[0];
    v.height = rect[3] - rect[1];
    v.originX = v.originY = 0;
    if (!keepAspect || v.xmax == v.xmin || v.ymax == v.ymin || v.aspect == 0.0)
        return;
    const double w = v.xmax - v.xmin, h = v.ymax - v.ymin;
    if (v.height * w > h * v.aspect * v.width)
        v.height = Short(std::ceil(h / w * v.aspect * v.width));
    else
        v.width = Short(std::ceil(w / h / v.aspect * v.height));
}

void CTMProjectFile::PlotToDC(TMPlotTarget& target, const int* rect, bool keepAspect)
{
    if (m_viewWindow.width == 0 || m_viewWindow.height == 0)
        ZoomExtents(0.0);
    if (m_viewWindow.viewValid == 0)
        return;
    int area[4];
    if (rect)
        std::copy(rect, rect + 4, area);
    else
        target.PaintRect(area);
    PlotScope scope(target);
    ApplyPlotSize(area, keepAspect);
    const TMViewPort& v = m_viewWindow;
    m_engine->TM_SetViewport(0, 0, v.width, v.height);
    m_engine->TM_SetWorld(v.xmin, v.ymin, v.xmax, v.ymax);
    // The world rectangle the clip rectangle covers.
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    PixelToWorld(area[0] - 1, area[3] + 1, &x0, &y0);
    PixelToWorld(area[2] + 1, area[1] - 1, &x1, &y1);
    m_nLastError = m_engine->TM_PlotWindow(x0, y0, x1, y1, 0, m_nView, 0, 0, -1, 4, 0, 0, 0, 1, 0);
}

void CTMProjectFile::PlotToDCScaled(TMPlotTarget& target, const int* rect, bool keepAspect, int n)
{
    int area[4];
    if (rect)
        std::copy(rect, rect + 4, area);
    else
        target.PaintRect(area);
    PlotScope scope(target);
    ApplyPlotSize(area, keepAspect);
    const TMViewPort& v = m_viewWindow;
    m_engine->TM_SetViewport(static_cast<int>(-v.xmin), static_cast<int>(v.ymin), static_cast<int>(-v.xmax),
                             static_cast<int>(v.ymax));
    m_engine->TM_SetWorld(3.0 * n, 4.0 * n, 0.0, 0.0);
    m_nLastError = m_engine->TM_PlotWindow(-99999.0, -99999.0, 99999.0, 99999.0, 0, m_nView, 0, 0, -1, 4, 0, 0, 0,
                                           1, 0);
}

void CTMProjectFile::RegisterDrawingCallbacks()
{
    int values[15] = {};
    const int status = m_engine->TM_GetDisplaySettings(values);
    P3RegisterCallbacksGraphic(PenColourCallback, MoveToCallback, LineToCallback,
                               status != 0 || values[10] == 1 ? DotCallback : CrossCallback, nullptr);
}

// ---- settings ------------------------------------------------------------------------------

int CTMProjectFile::GetPointMarkerStyle()
{
    int values[15] = {};
    return m_engine->TM_GetDisplaySettings(values) == 0 ? values[10] : 1;
}

void CTMProjectFile::SetPointMarkerStyle(int style)
{
    style = std::clamp(style, 1, 3);
    int values[15] = {};
    if (m_engine->TM_GetDisplaySettings(values) != 0 || values[10] == style)
        return;
    values[10] = style;
    m_nLastError = m_engine->TM_SetDisplaySettings(values);
    if (m_nLastError == 0)
        RegisterDrawingCallbacks();
}

void CTMProjectFile::GetGridSettings(int* on, double* a, double* b, int* c, int* d)
{
    double e = 0.0, f = 0.0;
    int flag = 0;
    m_nLastError = m_engine->TM_GetGridSettings(m_nView, a, b, &e, &f, &flag, c, d);
    *on = flag == 1;
}

int CTMProjectFile::SetGridSettings(bool on, double a, double b, int c, int d)
{
    double a0 = 0.0, b0 = 0.0, e = 0.0, f = 0.0;
    int flag = 0, c0 = 0, d0 = 0;
    m_engine->TM_GetGridSettings(m_nView, &a0, &b0, &e, &f, &flag, &c0, &d0);
    return m_engine->TM_SetGridSettings(m_nView, a, b, e, f, on ? 1 : 0, c, d);
}

// ---- undo ----------------------------------------------------------------------------------

int CTMProjectFile::InitUndo(int n)
{
    return m_engine->TM_UndoInit(n);
}

int CTMProjectFile::BeginUndoStep()
{
    const int status = m_engine->TM_SetUndoCmd(0, &m_nUndoCommand);
    m_bUndoArmed = 1;
    return status;
}

bool CTMProjectFile::Undo()
{
    int k = 0;
    m_engine->TM_SelectUndoRecs(0, &k);
    if (k > 0)
        m_engine->TM_UndoCommand(0);
    m_engine->TM_SelectUndoRecs(0, &k);
    m_bUndoArmed = k > 0 ? 1 : 0;
    return k > 0;
}

// ---- utilities -----------------------------------------------------------------------------

std::string CTMProjectFile::GetProgramPath(bool folderOnly, bool withSlash)
{
    std::string path = Kve::GetModulePath(false);
    if (path.size() > 259)
        path.resize(259);
    if (folderOnly)
    {
        const auto slash = path.find_last_of("/\\");
        if (slash != std::string::npos)
            path.resize(withSlash ? slash + 1 : slash);
    }
    return path;
}

bool CTMProjectFile::ConfirmLineDatabaseSize(const char* path)
{
    struct stat info = {};
    if (!path || ::stat(path, &info) != 0 || info.st_size <= 2621440)
        return true;
    const std::string question = Kve::format_string(
        "The filesize of the selected linedatabase file %s\nis larger than the recommended maximum filesize (2.5 "
        "MB)\nSelect OK if you want to continue...",
        path);
    constexpr int kOkCancel = 0x1, kDefaultSecond = 0x100;
    return Kve::ShowMessage(question, "", kOkCancel | Kve::kMbIconWarning | kDefaultSecond) == 1;
}

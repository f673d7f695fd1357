/*
 * Hands drag events to one registered grid: Register remembers the grid and sets up its viewport
 * for drops, Revoke closes the viewport again, and the event methods answer 0 or false, or do
 * nothing, for a window other than that grid.
 */
#include "ui/GridDropTarget.h"

#include "ui/GridCtrl.h"

namespace
{
/// One registration at a time in the process (a re-entry guard, not a lock).
bool g_registering = false;
} // namespace

int CGridDropTarget::Register(QWidget* window)
{
    if (m_registered || g_registering)
        return 0;
    g_registering = true;
    auto* grid = qobject_cast<CGridCtrl*>(window);
    int result = 0;
    if (grid)
    {
        m_grid = grid;
        // The viewport takes over the grid's own flag, so a grid with drops switched off still
        // registers with result 1.
        grid->viewport()->setAcceptDrops(grid->acceptDrops());
        result = 1;
        m_registered = true;
    }
    g_registering = false;
    return result;
}

void CGridDropTarget::Revoke()
{
    m_registered = false;
    // m_grid is a QPointer and reads null once the grid is destroyed, so a late Revoke skips the
    // viewport.
    if (m_grid)
        m_grid->viewport()->setAcceptDrops(false);
}

int CGridDropTarget::OnDragEnter(QWidget* window, const QMimeData* data, bool ctrl, CPoint point)
{
    return m_grid && window == m_grid ? m_grid->OnDragEnter(data, ctrl, point) : 0;
}

int CGridDropTarget::OnDragOver(QWidget* window, const QMimeData* data, bool ctrl, CPoint point)
{
    return m_grid && window == m_grid ? m_grid->OnDragOver(data, ctrl, point) : 0;
}

void CGridDropTarget::OnDragLeave(QWidget* window)
{
    if (m_grid && window == m_grid)
        m_grid->OnDragLeave();
}

bool CGridDropTarget::OnDrop(QWidget* window, const QMimeData* data, CPoint point)
{
    return m_grid && window == m_grid && m_grid->OnDrop(data, point);
}

int CGridDropTarget::OnDragScroll(QWidget* window, bool ctrl) const
{
    if (!m_grid || window != m_grid)
        return 0;
    return ctrl ? 1 : 2;
}

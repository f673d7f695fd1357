#pragma once
// Registers a grid window for drops once and hands the drag events to the
// grid; any other window is refused.

#include "ui/GridTypes.h"

#include <QPointer>

class QWidget;
class QMimeData;

class CGridDropTarget
{
public:
    /// 0 when already registered, while another registration runs, or for a
    /// window that is not a grid; otherwise the registration result.
    int Register(QWidget* window);
    void Revoke();
    bool IsRegistered() const { return m_registered; }

    int OnDragEnter(QWidget* window, const QMimeData* data, bool ctrl, CPoint point);
    int OnDragOver(QWidget* window, const QMimeData* data, bool ctrl, CPoint point);
    void OnDragLeave(QWidget* window);
    bool OnDrop(QWidget* window, const QMimeData* data, CPoint point);
    /// 1 (copy) with Ctrl, else 2 (move), for the grid's window; never the
    /// scroll effect.
    int OnDragScroll(QWidget* window, bool ctrl) const;

private:
    QPointer<CGridCtrl> m_grid;
    bool m_registered = false;
};

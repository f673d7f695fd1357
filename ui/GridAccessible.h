#pragma once
// The grid's answers to screen readers. Children are the cells, numbered
// row by row from 1 (row x columns + column + 1); 0 is the grid itself. The
// grid's role is Qt's Table (24), a cell's Qt's Cell (29).

#include <QAccessibleWidget>
#include <QRect>
#include <QString>

class CGridCtrl;

class CGridCtrlAccessible : public QAccessibleWidget
{
public:
    explicit CGridCtrlAccessible(CGridCtrl* grid);

    int childCount() const override;
    /// Cells are not objects of their own ("no object").
    QAccessibleInterface* child(int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;

    // The per-child answers; false/empty for a child beyond the cells.
    bool IsCellChild(int child) const;
    QString GetName(int child) const;
    QString GetValue(int child) const;
    QString GetDescription(int child) const;
    int GetRole(int child) const;
    /// Focusable | selectable (0x300000), focused 4, selected 2, read-only 0x40.
    unsigned GetState(int child) const;
    int GetFocusChild() const;
    QRect GetLocation(int child) const;
    /// The child under a screen point; -1 outside the client area.
    int HitTest(QPoint screen) const;

private:
    CGridCtrl* Grid() const;
};

/// Registers the grid's accessibility factory (once per process).
void InstallGridAccessibility();

/*
 * Answers questions about a grid by child number, translating between those numbers and row and
 * column. The getters for cells first test the number with IsCellChild and then split child - 1 by
 * the current column count; GetFocusChild and HitTest go the other way. Nothing about the grid is
 * cached, so a number is valid only while the column count stays the same. Qt can create these
 * objects through GridFactory once InstallGridAccessibility has run.
 */
#include "ui/GridAccessible.h"

#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"

#include <QAccessible>

namespace
{

QAccessibleInterface* GridFactory(const QString& className, QObject* object)
{
    // Qt tries the class names up the inheritance chain, so a class derived from the grid arrives
    // here too. The widget test precedes the cast, and nullptr lets Qt go on looking.
    if (className == QLatin1String("CGridCtrl") && object && object->isWidgetType())
        return new CGridCtrlAccessible(static_cast<CGridCtrl*>(object));
    return nullptr;
}

} // namespace

void InstallGridAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(GridFactory);
}

CGridCtrlAccessible::CGridCtrlAccessible(CGridCtrl* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

CGridCtrl* CGridCtrlAccessible::Grid() const
{
    return static_cast<CGridCtrl*>(widget());
}

int CGridCtrlAccessible::childCount() const
{
    return Grid()->GetRowCount() * Grid()->GetColumnCount();
}

QString CGridCtrlAccessible::text(QAccessible::Text t) const
{
    switch (t)
    {
    case QAccessible::Name: return GetName(0);
    case QAccessible::Description: return GetDescription(0);
    default: return QAccessibleWidget::text(t);
    }
}

bool CGridCtrlAccessible::IsCellChild(int child) const
{
    // An empty grid has no valid child, so the callers that check here first never divide by a
    // zero column count.
    return child > 0 && child <= childCount();
}

QString CGridCtrlAccessible::GetName(int child) const
{
    if (child == 0)
        return QStringLiteral("MFCGridCtrl");
    if (!IsCellChild(child))
        return {};
    const int cols = Grid()->GetColumnCount();
    // Rows and columns count from 0: with 4 columns, child 6 gives 5 / 4 = 1 and 5 % 4 = 1, so
    // "Row1Col1".
    return QStringLiteral("Row%1Col%2").arg((child - 1) / cols).arg((child - 1) % cols);
}

QString CGridCtrlAccessible::GetValue(int child) const
{
    if (!IsCellChild(child))
        return {};
    const int cols = Grid()->GetColumnCount();
    const CGridCellBase* cell = Grid()->GetCell((child - 1) / cols, (child - 1) % cols);
    return cell ? cell->GetShownText() : QString();
}

QString CGridCtrlAccessible::GetDescription(int child) const
{
    if (child == 0)
        return QStringLiteral("KVE Grid Control");
    return IsCellChild(child) ? QStringLiteral("Grid Control Cell") : QString();
}

int CGridCtrlAccessible::GetRole(int child) const
{
    if (child == 0)
        return QAccessible::Table;
    return IsCellChild(child) ? int(QAccessible::Cell) : 0;
}

unsigned CGridCtrlAccessible::GetState(int child) const
{
    if (!IsCellChild(child))
        return 0;
    CGridCtrl* grid = Grid();
    const int cols = grid->GetColumnCount(), row = (child - 1) / cols, col = (child - 1) % cols;
    unsigned state = 0x300000;
    if (grid->GetFocusCell() == CCellID(row, col))
        state |= 4;
    if (grid->GetItemState(row, col) & GRIDCELL_SELECTED)
        state |= 2;
    if (grid->IsReadOnly(row, col))
        state |= 0x40;
    return state;
}

int CGridCtrlAccessible::GetFocusChild() const
{
    const CCellID focus = Grid()->GetFocusCell();
    // Without a valid focus cell the answer is 0, the number of the grid itself.
    if (!Grid()->IsValid(focus))
        return 0;
    return focus.row * Grid()->GetColumnCount() + focus.col + 1;
}

QRect CGridCtrlAccessible::GetLocation(int child) const
{
    if (!IsCellChild(child))
        return {};
    CGridCtrl* grid = Grid();
    const int cols = grid->GetColumnCount();
    CRect rect;
    if (!grid->GetCellRect((child - 1) / cols, (child - 1) % cols, rect))
        return {};
    // Cell rectangles are relative to the viewport, so the viewport does the mapping and not the
    // grid widget around it.
    const QPoint topLeft = grid->viewport()->mapToGlobal(QPoint(rect.left, rect.top));
    return QRect(topLeft, QSize(rect.Width(), rect.Height()));
}

int CGridCtrlAccessible::HitTest(QPoint screen) const
{
    CGridCtrl* grid = Grid();
    const QPoint p = grid->viewport()->mapFromGlobal(screen);
    if (!grid->viewport()->rect().contains(p))
        return -1;
    const CCellID cell = grid->GetCellFromPt({p.x(), p.y()}, true);
    // A point inside the viewport but on no cell belongs to the grid itself, hence 0 and not -1.
    if (!grid->IsValid(cell))
        return 0;
    return cell.row * grid->GetColumnCount() + cell.col + 1;
}

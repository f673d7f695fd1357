/*
 * Polls the widget tree on a timer and rewrites the map file when the resulting text differs from
 * the last one. StartGuiTestMap creates the timer; each tick calls Map, which walks the visible
 * top-level windows and their visible children and lets the helpers append lines to one shared
 * text stream. Rect turns a widget's local rectangle into four screen fields, and Clean keeps tabs
 * and line feeds out of the texts so that the field positions hold. The widgets are read in the
 * application's own event loop, so no locking is involved.
 */
#include "ui/GuiTestMap.h"

#include "ui/GridCellCheck.h"
#include "ui/GridCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QGroupBox>
#include <QLabel>
#include <QToolTip>
#include <QLineEdit>
#include <QMenu>
#include <QSaveFile>
#include <QStyle>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace Kve
{
namespace
{

// A change on screen reaches the file up to this much later, or later still while the event loop
// is busy, so a reader has to wait for it.
constexpr int kRefreshMs = 100;
// Counted from row 0 and not from the first row in view: row 199 is the last that can be listed.
constexpr int kMostRows = 200;

// Taken by value because replace() edits in place; "A<tab>B" becomes "A B".
QString Clean(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// `local` must be in the coordinates of `widget`: (5, 10, 20, 8) in a widget whose corner is at
// (100, 200) on screen gives 105, 210, 20, 8. Cells therefore pass the viewport, not the grid.
QString Rect(const QWidget* widget, QRect local)
{
    const QPoint at = widget->mapToGlobal(local.topLeft());
    return QStringLiteral("%1\t%2\t%3\t%4").arg(at.x()).arg(at.y()).arg(local.width()).arg(local.height());
}

// A check box cell's state, "-" for the other cells.
QString CheckState(CGridCtrl& grid, int row, int col)
{
    const auto* check = dynamic_cast<const CGridCellCheck*>(grid.GetCell(row, col));
    // A null cell fails the cast too and also reads "-".
    return check ? QString::number(int(check->GetCheck())) : QStringLiteral("-");
}

// The text a person sees in the cell.
QString ShownText(CGridCtrl& grid, int row, int col)
{
    const CGridCellBase* cell = grid.GetCell(row, col);
    return cell ? cell->GetShownText() : QString();
}

// What the cell needs to show its text whole (0 for an empty cell).
int NeededWidth(CGridCtrl& grid, int row, int col)
{
    CGridCellBase* cell = grid.GetCell(row, col);
    // The stored item text decides whether the cell counts as empty; only a filled cell is
    // measured.
    return cell && !grid.GetItemText(row, col).empty() ? int(cell->GetCellExtent().cx) : 0;
}

void MapGrid(QTextStream& out, const QString& title, CGridCtrl& grid)
{
    // Grids without a name go by their dialog control id.
    const QString name = grid.objectName().isEmpty() ? QString::number(grid.GetDlgCtrlID()) : grid.objectName();
    const CCellID focus = grid.GetFocusCell();
    out << "grid\t" << title << '\t' << name << '\t' << grid.GetMouseMode() << '\t' << focus.row << '\t'
        << focus.col << '\t' << int(grid.hasFocus()) << '\t' << Rect(&grid, grid.rect()) << '\t'
        << grid.GetVirtualWidth() << '\t' << grid.viewport()->width() << '\n';
    for (int row = 0; row < grid.GetRowCount() && row < kMostRows; ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col)
        {
            CRect rect;
            // GetCellRect fills `rect`, and a cell for which it fails is left out like one out of
            // view.
            if (!grid.IsCellVisible(row, col) || !grid.GetCellRect(row, col, rect))
                continue;
            // The grid's cell rectangles are inclusive, so a cell 50 wide at left 10 has right 59
            // and is listed as 49 wide.
            const QRect local(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
            out << "cell\t" << title << '\t' << name << '\t' << row << '\t' << col << '\t'
                << Rect(grid.viewport(), local) << '\t' << int(grid.IsCellSelected(row, col)) << '\t'
                << Clean(ShownText(grid, row, col)) << '\t' << CheckState(grid, row, col)
                << '\t' << NeededWidth(grid, row, col) << '\n';
        }
}

// A table of labelled rows (the labels in its row header) mapped as a grid
// of two columns: the label in column 0, the value (a cell's text or its
// combo box's) in column 1.
void MapTable(QTextStream& out, const QString& title, const QTableWidget& table)
{
    const QVariant id = table.property("kveDlgItemId");
    // The object name comes first, then the dialog item id, then the class name, so the field is
    // filled even for an unnamed table.
    const QString name = !table.objectName().isEmpty() ? table.objectName()
                         : id.isValid()                ? QString::number(id.toInt())
                                                       : QString::fromLatin1(table.metaObject()->className());
    const QHeaderView* labels = table.verticalHeader();
    const QFontMetrics metrics(table.font());
    // (a cell's text stands a few pixels in from its edges)
    const int margins = 2 * table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 4;
    // (a row label stands its header's own margins in)
    const int headerMargins = 2 * labels->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, labels);
    // A table has no mouse mode, hence the constant 0. Both widths include the row header, since
    // it is mapped as column 0: labels 80, columns 200 and a view of 180 give 280 against 260, so
    // 20 pixels do not fit.
    out << "grid\t" << title << '\t' << name << "\t0\t" << table.currentRow() << '\t' << table.currentColumn() << '\t'
        << int(table.hasFocus()) << '\t' << Rect(&table, table.rect()) << '\t'
        << labels->width() + table.horizontalHeader()->length() << '\t' << table.viewport()->width() + labels->width()
        << '\n';
    for (int row = 0; row < table.rowCount() && row < kMostRows; ++row)
    {
        const int y = table.rowViewportPosition(row), h = table.rowHeight(row);
        // Drops hidden rows, whose height is 0, and rows that start above the view, even if partly
        // showing. Rows below the lower edge are still listed, with rectangles beyond the table's.
        if (y < 0 || h <= 0)
            continue;
        const QTableWidgetItem* label = table.verticalHeaderItem(row);
        const QString labelText = label ? label->text() : QString();
        // The header has a viewport of its own, so the label's position is taken from the header
        // and mapped through that viewport.
        const QRect labelRect(0, labels->sectionViewportPosition(row), labels->width(), h);
        out << "cell\t" << title << '\t' << name << '\t' << row << "\t0\t" << Rect(labels->viewport(), labelRect)
            << "\t0\t" << Clean(labelText) << "\t-\t"
            << (labelText.isEmpty() ? 0 : metrics.horizontalAdvance(labelText) + headerMargins) << '\n';
        const QWidget* widget = table.cellWidget(row, 0);
        const auto* combo = qobject_cast<const QComboBox*>(widget);
        const QTableWidgetItem* item = table.item(row, 0);
        // A combo box with an empty current text falls back to the item beneath it, and a row with
        // neither gives an empty value.
        const QString value = combo && !combo->currentText().isEmpty() ? combo->currentText()
                              : item                                   ? item->text()
                                                                       : QString();
        const QRect valueRect(table.columnViewportPosition(0), y, table.columnWidth(0), h);
        // The scroll bar's width stands in for the drop-down button: a text of 60 with margins of
        // 10 and an arrow of 16 needs 86.
        const int arrow = combo ? table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table) : 0;
        out << "cell\t" << title << '\t' << name << '\t' << row << "\t1\t" << Rect(table.viewport(), valueRect)
            << "\t0\t" << Clean(value) << "\t-\t" << (value.isEmpty() ? 0 : metrics.horizontalAdvance(value) + margins + arrow)
            << '\n';
    }
}

// An open submenu is a top-level window itself, so Map lists its entries separately.
void MapMenu(QTextStream& out, const QString& title, const QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (action->isVisible() && !action->isSeparator())
            out << "action\t" << title << '\t' << Clean(action->text()) << '\t'
                << Rect(&menu, menu.actionGeometry(action)) << '\t' << int(action->isEnabled()) << '\n';
}

void MapAreas(QTextStream& out, const QString& title, const QWidget& widget)
{
    const QString name = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                       : widget.objectName();
    // A widget without the property yields an empty list and so no lines.
    for (const QString& line : widget.property(kGuiTestAreas).toStringList())
    {
        const QStringList part = line.split(QLatin1Char('\t'));
        // Name, four numbers and text make six parts; an empty text still counts as one, because
        // split() keeps empty parts.
        if (part.size() < 6)
            continue;
        const QRect local(part[1].toInt(), part[2].toInt(), part[3].toInt(), part[4].toInt());
        // Tabs inside the text have split it into further parts; joining from part 5 on puts it
        // together again with spaces.
        out << "area\t" << title << '\t' << name << '\t' << part[0] << '\t' << Rect(&widget, local) << '\t'
            << Clean(part.mid(5).join(QLatin1Char(' '))) << '\n';
    }
}

// Every shown child's place, and what labels and fields need to show their
// text whole: a flow's geometry checks read these.
void MapWidget(QTextStream& out, const QString& title, const QWidget& child)
{
    // Each widget gets this line and at most one more from the chain below, whose tests exclude
    // each other.
    out << "widget\t" << title << '\t' << child.metaObject()->className() << '\t' << Rect(&child, child.rect())
        << '\n';
    if (const auto* label = qobject_cast<const QLabel*>(&child))
    {
        // Labels that show a picture or nothing get no label line. The needed width is 0 when
        // wrapping, as such a label can grow in height instead.
        if (!label->text().isEmpty() && label->pixmap().isNull())
            out << "label\t" << title << '\t' << Clean(label->text()) << '\t' << Rect(label, label->rect()) << '\t'
                << (label->wordWrap() ? 0 : label->sizeHint().width()) << '\t'
                << label->fontMetrics().horizontalAdvance(label->text()) << '\n';
    }
    else if (const auto* group = qobject_cast<const QGroupBox*>(&child))
        out << "group\t" << title << '\t' << Clean(group->title()) << '\t' << Rect(group, group->rect()) << '\n';
    else if (const auto* field = qobject_cast<const QLineEdit*>(&child))
        out << "field\t" << title << '\t' << Clean(field->text()) << '\t' << Rect(field, field->rect()) << '\t'
            << field->cursorPosition() << '\t' << field->fontMetrics().horizontalAdvance(field->text()) << '\n';
}

QString Map()
{
    QString text;
    QTextStream out(&text);
    for (QWidget* window : QApplication::topLevelWidgets())
    {
        // topLevelWidgets() also returns hidden windows.
        if (!window->isVisible())
            continue;
        const QString title = Clean(window->windowTitle());
        out << "window\t" << title << '\t' << Rect(window, window->rect()) << '\n';
        if (const auto* menu = qobject_cast<const QMenu*>(window))
            MapMenu(out, title, *menu);
        MapAreas(out, title, *window);
        // The search is recursive, so controls nested in panels and group boxes are found as well.
        for (QWidget* child : window->findChildren<QWidget*>())
        {
            if (!child->isVisible())
                continue;
            // (a dialog owned by the window is mapped as a window of its own)
            if (child->window() == window)
                MapWidget(out, title, *child);
            if (auto* button = qobject_cast<QAbstractButton*>(child))
                out << "button\t" << title << '\t' << Clean(button->text()) << '\t' << Rect(button, button->rect())
                    << '\t' << int(button->isEnabled()) << '\t' << int(button->isChecked()) << '\n';
            // By class name: the editor library may carry a copy of the
            // grid's code of its own.
            else if (child->inherits("CGridCtrl"))
                MapGrid(out, title, *static_cast<CGridCtrl*>(child));
            else if (const auto* table = qobject_cast<const QTableWidget*>(child))
                MapTable(out, title, *table);
            MapAreas(out, title, *child);
        }
    }
    if (QToolTip::isVisible())
        out << "tooltip\t" << Clean(QToolTip::text()) << '\n';
    // No line is written when no widget of the program has the keyboard.
    if (const QWidget* focus = QApplication::focusWidget())
        out << "focus\t" << Clean(focus->window()->windowTitle()) << '\t' << focus->metaObject()->className() << '\t'
            << Rect(focus, focus->rect()) << '\n';
    const QWidget* grabber = QWidget::mouseGrabber();
    // Written in every map, so the text is never empty.
    out << "grabber\t" << (grabber ? grabber->metaObject()->className() : "none") << '\n';
    return text;
}

void Write(const QString& path, const QString& text)
{
    // QSaveFile writes to a temporary file and commit() renames it over the old one, so a reader
    // sees either the old list or the new one, never half of it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text.toUtf8());
    file.commit();
}

} // namespace

void StartGuiTestMap()
{
    const char* path = std::getenv("KVE_GUI_TEST_MAP");
    // An empty value counts as unset. The application object must exist already, as it owns the
    // timer and deletes it at exit.
    if (!path || !*path || !QCoreApplication::instance())
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    // The path is copied because the getenv pointer may not outlast later changes to the
    // environment. `last` lives in the lambda from tick to tick, which is why it is mutable; it
    // starts empty, so the first tick always writes.
    QObject::connect(timer, &QTimer::timeout, [file = QString::fromLocal8Bit(path), last = QString()]() mutable {
        const QString text = Map();
        if (text == last)
            return;
        last = text;
        Write(file, text);
    });
    // Modal dialogs and menus run event loops of their own, so the map is kept up while they are
    // open.
    timer->start(kRefreshMs);
}

// From the environment, not from a flag set by StartGuiTestMap: the
// editor library has a copy of this code of its own.
bool GuiTestMapRuns()
{
    // Evaluated on the first call only; later changes to the environment are not noticed, and
    // widgets can ask at each paint at little cost.
    static const bool runs = [] {
        const char* path = std::getenv("KVE_GUI_TEST_MAP");
        return path && *path;
    }();
    return runs;
}

} // namespace Kve

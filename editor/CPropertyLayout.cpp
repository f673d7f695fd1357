/*
 * Shows a layout's output rows in a grid and turns button clicks, menu commands and cell edits
 * into calls on the model. A change of rows or columns runs BuildList, which rebuilds the model
 * and recreates the cells, and then FillCells, which writes texts, colours and the selection into
 * the grid shape BuildList made. Grid row 0 is the header, so model row n stands in grid row n + 1
 * and the handlers convert between the two. While either of the two methods fills the grid,
 * m_filling makes OnListNotify ignore the grid's notifications.
 */
#include "editor/CPropertyLayout.h"

#include "editor/EditorGrids.h"
#include "editor/EditorSettings.h"
#include "editor/IEditorPageHost.h"
#include "editor/ItemsPageModel.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "ui/BtnDataBase.h"
#include "ui/GridCellBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"

#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace
{

// The kind decides between list and free text, and the model decides whether that cell may be
// edited at all. A kind named in neither group stays read-only text whatever the model answers.
std::uint32_t CellFlags(const FinalLayoutModel& model, int row, int kind)
{
    if (kind == ColumnIndex)
        return GCK_READONLY_TEXT;
    switch (kind)
    {
    case ColumnFormat:
    case ColumnDisplay:
    case ColumnFont:
    case ColumnColor: return model.CellEditable(row, kind) ? GCK_COMBO : GCK_READONLY_TEXT;
    case ColumnSource:
    case ColumnRow:
    case ColumnColumn:
    case ColumnSize: return model.CellEditable(row, kind) ? GCK_TEXT : GCK_READONLY_TEXT;
    default: return GCK_READONLY_TEXT;
    }
}

} // namespace

CPropertyLayout::CPropertyLayout(IEditorPageHost& host, CRynexItem* select, QWidget* parent)
    : QWidget(parent), m_host(host), m_model(host.Document()), m_select(select),
      m_buttons(std::make_unique<CBtnDataBase>())
{
    // Each widget gets a Qt parent, which deletes it, so the raw pointers kept as members are
    // never deleted by this class.
    m_box = new QGroupBox(this);
    m_list = new CGridCtrl(0, 0, 1, 1, m_box);
    m_list->setObjectName(QStringLiteral("FinalLayoutGrid"));
    m_remove = new QPushButton(QStringLiteral("&Remove"), m_box);
    m_up = new QPushButton(QStringLiteral("Move &Up"), m_box);
    m_down = new QPushButton(QStringLiteral("Move &Down"), m_box);
    m_properties = new QPushButton(QStringLiteral("Properties..."), m_box);
    m_properties->setToolTip(QStringLiteral("Go straight to the item properties..."));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_remove, m_up, m_down})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_properties);
    auto* box = new QVBoxLayout(m_box);
    box->addWidget(m_list, 1);
    box->addLayout(buttons);
    (new QVBoxLayout(this))->addWidget(m_box);
    connect(m_remove, &QPushButton::clicked, this, &CPropertyLayout::OnRemove);
    connect(m_up, &QPushButton::clicked, this, &CPropertyLayout::OnMoveUp);
    connect(m_down, &QPushButton::clicked, this, &CPropertyLayout::OnMoveDown);
    connect(m_properties, &QPushButton::clicked, this, &CPropertyLayout::OnProperties);
    FitColumnsOnResize(*m_list, [this] { SizeColumns(); });
    m_list->SetNotifyHandler([this](const GridNotification& note) { return OnListNotify(note); });
    BuildList();
    // With -1 no row is selected unless m_select is among the rows.
    FillCells(-1);
}

// Defaulted here and not in the header because the unique_ptr to CBtnDataBase needs the complete
// type to delete it, and the header only forward-declares that class.
CPropertyLayout::~CPropertyLayout() = default;

// Leaves the data cells with empty text, so each caller follows it with FillCells. The old
// selection has to be read before this call if it is to be restored.
void CPropertyLayout::BuildList()
{
    FillingGuard filling(m_filling);
    // The columns and rows are read from the model below, so it has to be rebuilt first.
    m_model.Rebuild();
    const auto& columns = m_model.Columns();
    const int rows = static_cast<int>(m_model.Rows().size());
    InitGridControl(*m_list, static_cast<int>(columns.size()), rows + 1, nullptr, nullptr, 1, 1, true);
    PrepareGrid(*m_list, 1);
    const EditorSettings* settings = m_host.Document().settings;
    // Without settings both the item and the property columns are left-aligned.
    const std::uint32_t itemAlign = settings ? static_cast<std::uint32_t>(settings->itemAlignment) : DT_LEFT;
    const std::uint32_t propAlign = settings ? static_cast<std::uint32_t>(settings->propertyAlignment) : DT_LEFT;
    for (int col = 0; col < static_cast<int>(columns.size()); ++col)
    {
        const int kind = columns[static_cast<std::size_t>(col)];
        SetGridCellKind(*m_list, nullptr, 0, col, GCK_READONLY_TEXT, ColumnTitle(kind), DT_CENTER, 0, -1, nullptr,
                        nullptr, false);
        if (kind <= ColumnItem)
            if (CGridCellBase* cell = m_list->GetCell(0, col))
            {
                cell->SetTipText("Use the right-mouse to enable/disable columns");
                cell->SetShowTip(true);
            }
        const bool centred = kind == ColumnIndex || kind == ColumnRow || kind == ColumnColumn || kind == ColumnSize;
        const std::uint32_t align = centred ? DT_CENTER : kind == ColumnItem ? itemAlign : propAlign;
        for (int row = 0; row < rows; ++row)
        {
            // The list is handed to the cell only if the model reports choices for it; otherwise
            // the cell gets a null pointer.
            EditorChoices choices;
            const bool combo = m_model.CellChoices(row, kind, choices);
            SetChoiceCell(*m_list, m_buttons.get(), row + 1, col, CellFlags(m_model, row, kind), "",
                          combo ? &choices : nullptr, align);
            // The item data holds the zero-based model row, one less than the grid row it is
            // stored in.
            m_list->SetItemData(row + 1, col, row);
        }
    }
    m_box->setTitle(QString::fromLatin1(m_model.Caption().c_str()));
    m_list->SetRedrawEnabled(true, true);
    SizeColumns();
}

// Columns are fitted to the window if the settings ask for it, and also if there are no settings
// or the grid holds nothing but its header.
void CPropertyLayout::SizeColumns()
{
    const EditorSettings* settings = m_host.Document().settings;
    if (m_list->GetColumnCount() == 0)
        return;
    if (!settings || settings->fitLayoutColumns == 1 || m_list->GetRowCount() <= 1)
        m_list->FitColumnsToWindow();
    else
        m_list->AutoSizeColumns();
}

// Takes the model row to select, or -1 to leave the selection as it is. The item in m_select, if
// listed, takes precedence over that argument.
void CPropertyLayout::FillCells(int row)
{
    FillingGuard filling(m_filling);
    const auto& columns = m_model.Columns();
    const auto& rows = m_model.Rows();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        COLORREF fore, back;
        GetItemColours(m_host.Document().settings, *rows[static_cast<std::size_t>(r)], fore, back);
        for (int col = 0; col < static_cast<int>(columns.size()); ++col)
        {
            const int kind = columns[static_cast<std::size_t>(col)];
            m_list->SetItemText(r + 1, col, m_model.CellText(r, kind));
            m_list->SetReadOnly(!m_model.CellEditable(r, kind), r + 1, col);
            // Red from the model wins over the item's own colour, which is used for the item and
            // format columns only.
            if (m_model.CellIsRed(r, kind))
                m_list->SetItemFgColour(r + 1, col, RGB(255, 0, 0));
            else if (kind == ColumnItem || kind == ColumnFormat)
                m_list->SetItemFgColour(r + 1, col, fore);
        }
        // Cleared once found, so the item given to the constructor is selected one time and later
        // fills follow their row argument.
        if (rows[static_cast<std::size_t>(r)] == m_select)
        {
            row = r;
            m_select = nullptr;
        }
    }
    // The edit handler finds changed cells by their modified flag, so the flags must be down after
    // a fill or the filled cells could be taken for edits.
    m_list->SetModified(false);
    if (row >= 0 && !rows.empty())
    {
        // A row past the end falls back to the last one: for row 5 with 3 rows, min(5, 2) + 1
        // selects grid row 3.
        SelectGridRow(*m_list, std::min(row, static_cast<int>(rows.size()) - 1) + 1);
    }
    // Comes last because the button states depend on the selection made just above.
    UpdateStates();
}

// Remove depends on whether anything is selected, while the single row, converted to a model row,
// is passed along for the actions that work on one item.
void CPropertyLayout::UpdateStates()
{
    const auto states = m_model.GetStates(!GetSelectedRows(*m_list).empty(), GetSingleSelectedRow(*m_list) - 1);
    m_remove->setEnabled(states.remove);
    m_up->setEnabled(states.up);
    m_down->setEnabled(states.down);
    m_properties->setEnabled(states.properties);
    m_host.UpdateTitle();
}

// The selection follows the moved item: from grid row 5 the model moves row 4, and the refill
// selects model row 3, which is grid row 4. A refused move only beeps and leaves the grid as it
// was.
void CPropertyLayout::OnMoveUp()
{
    const int row = GetSingleSelectedRow(*m_list) - 1;
    if (!m_model.MoveUp(row))
        return m_host.Beep();
    BuildList();
    FillCells(row - 1);
}

void CPropertyLayout::OnMoveDown()
{
    const int row = GetSingleSelectedRow(*m_list) - 1;
    if (!m_model.MoveDown(row))
        return m_host.Beep();
    BuildList();
    FillCells(row + 1);
}

void CPropertyLayout::OnRemove()
{
    std::vector<int> rows;
    std::vector<CRynexItem*> items;
    // The row numbers go to the model and the items to the question, so both are collected before
    // anything is removed.
    for (const int row : GetSelectedRows(*m_list))
    {
        rows.push_back(row - 1);
        items.push_back(m_model.Rows()[static_cast<std::size_t>(row - 1)]);
    }
    if (rows.empty())
        return m_host.Beep();
    if (!m_host.AskYesNo(RemoveItemsQuestion(items)))
        return;
    // The model returns the row to select after the removal, and FillCells limits it to the rows
    // that remain.
    const int next = m_model.RemoveRows(rows);
    BuildList();
    FillCells(next);
    m_host.UpdateItemCounts(-1);
}

void CPropertyLayout::OnProperties()
{
    const int row = GetSingleSelectedRow(*m_list) - 1;
    // Has to be checked before the row is used as an index into the model's rows.
    if (row < 0)
        return m_host.Beep();
    m_host.RequestItemPage(2, m_model.Rows()[static_cast<std::size_t>(row)]);
}

// Besides the values named in the header, -3 sizes each column to its content and -4 fits the
// columns to the window. Any other value is taken as a column kind and toggled.
void CPropertyLayout::OnColumnCommand(int kind)
{
    EditorSettings* settings = m_host.Document().settings;
    if (kind == -1)
        m_model.ShowAllGeneralColumns();
    else if (kind == -2)
        m_model.ShowAllDisplayColumns();
    else if (kind == -3 || kind == -4)
    {
        if (settings)
            settings->fitLayoutColumns = kind == -4 ? 1 : 0;
        // Only widths change for these two commands, so the cells and the selection are kept and
        // no rebuild is needed.
        SizeColumns();
        return;
    }
    else
        m_model.ToggleColumn(kind);
    // Read before BuildList, which sets the grid up anew.
    const int row = GetSingleSelectedRow(*m_list) - 1;
    BuildList();
    FillCells(row);
}

// The check marks are computed from the settings at the moment of the call, so the menu has to be
// built again for each showing.
std::unique_ptr<QMenu> CPropertyLayout::BuildMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const EditorSettings* settings = m_host.Document().settings;
    const std::int32_t mask = settings ? settings->columnMask : GeneralColumnsMask;
    const bool display = m_host.Document().Kind() == LayoutKindDisplay;
    // The command is captured by value because the action fires long after this lambda has
    // returned.
    const auto add = [this](QMenu* target, const QString& text, bool checked, int command) {
        QAction* action = target->addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        connect(action, &QAction::triggered, this, [this, command] { OnColumnCommand(command); });
    };
    QMenu* quick = menu->addMenu(QStringLiteral("Quick Toggle"));
    // Checked only if every bit of the group is set; a partly shown group appears unchecked.
    add(quick, QStringLiteral("All General Columns"), (mask & GeneralColumnsMask) == GeneralColumnsMask, -1);
    if (display)
        add(quick, QStringLiteral("All Display Columns"), (mask & DisplayColumnsMask) == DisplayColumnsMask, -2);
    QMenu* general = menu->addMenu(QStringLiteral("General Columns"));
    // This entry is always checked and has no command connected, so choosing it does not change
    // the columns.
    QAction* index = general->addAction(QStringLiteral("Index and Item"));
    index->setCheckable(true);
    index->setChecked(true);
    for (int kind = ColumnSource; kind <= ColumnTranslation; ++kind)
        add(general, QString::fromLatin1(ColumnTitle(kind)), (mask & ColumnBit(kind)) != 0, kind);
    if (display)
    {
        QMenu* columns = menu->addMenu(QStringLiteral("Display Columns"));
        // Indexed by kind - ColumnDisplay, so the names must keep the order of the kinds from
        // ColumnDisplay to ColumnColor, with one name for each.
        static const char* const names[] = {"Displaying", "Row", "Column", "Font", "Size", "Color"};
        for (int kind = ColumnDisplay; kind <= ColumnColor; ++kind)
            add(columns, QString::fromLatin1(names[kind - ColumnDisplay]), (mask & ColumnBit(kind)) != 0, kind);
    }
    const bool fit = !settings || settings->fitLayoutColumns == 1;
    add(menu.get(), QStringLiteral("Auto Size Each Column"), !fit, -3);
    add(menu.get(), QStringLiteral("Fit Columns To Fit"), fit, -4);
    return menu;
}

std::intptr_t CPropertyLayout::OnListNotify(const GridNotification& note)
{
    if (m_filling)
        return 0;
    switch (note.code)
    {
    case NM_CLICK:
        UpdateStates();
        break;
    case LVN_ENDLABELEDIT:
    {
        bool changed = false;
        bool rebuild = false;
        const auto& columns = m_model.Columns();
        // Looks through all data cells instead of only the one in the note, so several modified
        // cells are written in one pass. Column 0 is left out.
        for (int row = 1; row < m_list->GetRowCount(); ++row)
            for (int col = 1; col < m_list->GetColumnCount(); ++col)
            {
                if (!m_list->GetModified(row, col))
                    continue;
                const int kind = columns[static_cast<std::size_t>(col)];
                // Stays empty for a cell without choices, and the typed text is passed on to the
                // model along with the lookup's result.
                EditorChoices choices;
                m_model.CellChoices(row - 1, kind, choices);
                const std::string text = m_list->GetItemText(row, col);
                const auto result = m_model.WriteCell(row - 1, kind, text, FindChoiceValue(choices, text));
                // Accumulated over the cells, so a single cell that needs a rebuild is enough to
                // cause one.
                changed |= result.changed;
                rebuild |= result.rebuild;
            }
        m_list->SetModified(false);
        if (changed)
        {
            m_host.UpdateTitle();
            const int row = GetSingleSelectedRow(*m_list) - 1;
            if (rebuild)
                BuildList();
            // Without a rebuild the grid still has its selection, so -1 leaves it alone; after a
            // rebuild the row saved above is selected again.
            FillCells(rebuild ? row : -1);
        }
        break;
    }
    case NM_DBLCLK:
    {
        // Drops double clicks on the header and outside the columns, so both lookups below stay
        // within range.
        if (note.row < 1 || note.column < 0 || note.column >= static_cast<int>(m_model.Columns().size()))
            break;
        const int kind = m_model.Columns()[static_cast<std::size_t>(note.column)];
        const CRynexItem* item = m_model.Rows()[static_cast<std::size_t>(note.row - 1)];
        // These cells do not lead to the item's page on a double click. A source cell counts among
        // them only if its item is a comment.
        const bool editedInPlace = kind == ColumnIndex || kind == ColumnFormat || kind >= ColumnDisplay ||
                                   (kind == ColumnSource && (GetItemTypeFlags(item->itemId) & ItemFlag::Comment));
        if (!editedInPlace)
            m_host.RequestItemPage(2, m_model.Rows()[static_cast<std::size_t>(note.row - 1)]);
        break;
    }
    case NM_RCLICK:
        // exec returns only when the menu has closed, so the temporary menu lives until the chosen
        // command has run.
        BuildMenu()->exec(QCursor::pos() + QPoint(-26, 8));
        break;
    default: break;
    }
    return 0;
}


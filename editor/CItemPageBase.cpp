#include "editor/CItemPageBase.h"

#include "editor/EditorSettings.h"
#include "editor/IEditorPageHost.h"
#include "editor/ItemGridButtons.h"
#include "core/MessageNotifier.h"
#include "core/TypedNumber.h"
#include "editor/ItemPropertyView.h"
#include "layout/CRynexXml.h"
#include "ui/BtnDataBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"

#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include <cstdio>

CItemPageBase::CItemPageBase(IEditorPageHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
}

CItemPageBase::ListButtons CItemPageBase::MakeListButtons(QWidget* listBox, QWidget* layoutBox,
                                                          const QString& downText,
                                                          const std::array<std::function<void()>, 6>& answers)
{
    ListButtons buttons;
    buttons.select = new QPushButton(QStringLiteral("Select"), listBox);
    buttons.add = new QPushButton(QStringLiteral("New"), listBox);
    buttons.add->hide();
    buttons.remove = new QPushButton(QStringLiteral("&Remove"), listBox);
    buttons.up = new QPushButton(QStringLiteral("&Up"), listBox);
    buttons.down = new QPushButton(downText, listBox);
    buttons.layout = new QPushButton(QStringLiteral("&Layout..."), layoutBox);
    const std::array<QPushButton*, 6> all{buttons.select, buttons.add, buttons.remove,
                                          buttons.up,     buttons.down, buttons.layout};
    for (std::size_t i = 0; i < all.size(); ++i)
        connect(all[i], &QPushButton::clicked, this, answers[i]);
    return buttons;
}

void CItemPageBase::EnableListButtons(const ListButtons& buttons, const std::array<bool, 5>& enabled)
{
    const std::array<QPushButton*, 5> all{buttons.select, buttons.add, buttons.remove, buttons.up, buttons.down};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->setEnabled(enabled[i]);
}

void CItemPageBase::FitColumnsOfGrids(std::initializer_list<CGridCtrl*> grids)
{
    for (CGridCtrl* grid : grids)
        FitColumnsOnResize(*grid, [grid] { FitGridColumns(*grid); });
}

CItemPageBase::PropertyPanel CItemPageBase::MakePropertyPanel()
{
    PropertyPanel panel;
    panel.box = new QGroupBox(QStringLiteral(" Properties"), this);
    panel.grid = new CGridCtrl(0, 2, 0, 1, panel.box);
    panel.buttons = std::make_unique<CBtnDataBase>();
    return panel;
}

bool CItemPageBase::Tooltips() const
{
    const EditorSettings* settings = m_host.Document().settings;
    return settings && settings->showTooltips != 0;
}

QHBoxLayout* CItemPageBase::ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    return row;
}

void CItemPageBase::MakeAvailableGrid(QWidget* box)
{
    m_available = new CGridCtrl(0, 1, 1, 0, box);
    m_available->setObjectName(QStringLiteral("AvailableGrid"));
}

void CItemPageBase::FillAvailableGrid(const std::vector<int>& ids, const std::function<std::string(int)>& text,
                                      bool subItemHeaders, std::uint32_t alignment, bool colour)
{
    FillingGuard filling(m_filling);
    CGridCtrl& grid = *m_available;
    InitGridControl(grid, 1, static_cast<int>(ids.size()) + 1, nullptr, nullptr, 1, 0, true);
    PrepareGrid(grid, 1);
    // Several catalogue items are picked at once.
    grid.SetSingleRowSelection(false);
    SetListHeaders(grid, {ListColumnAvailable}, subItemHeaders, Tooltips());
    for (int row = 0; row < static_cast<int>(ids.size()); ++row)
    {
        SetGridCellKind(grid, nullptr, row + 1, 0, GCK_READONLY_TEXT, text(row), alignment, 0, -1, nullptr, nullptr,
                        false);
        grid.SetItemData(row + 1, 0, ids[static_cast<std::size_t>(row)]);
        if (!colour)
            continue;
        COLORREF fore, back;
        const CRynexItem probe(ids[static_cast<std::size_t>(row)]);
        GetItemColours(m_host.Document().settings, probe, fore, back);
        grid.SetItemFgColour(row + 1, 0, fore);
    }
    FinishGrid(grid);
}

void CItemPageBase::StartNumberedList(CGridCtrl& grid, int count, bool subItemHeaders)
{
    InitGridControl(grid, 2, count + 1, nullptr, nullptr, 1, 1, true);
    PrepareGrid(grid, 1);
    SetListHeaders(grid, {ListColumnIndex, ListColumnItem}, subItemHeaders, Tooltips());
    for (int i = 0; i < count; ++i)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%2d", i + 1);
        SetGridCellKind(grid, nullptr, i + 1, 0, GCK_READONLY_TEXT, number, DT_CENTER, 0, -1, nullptr, nullptr,
                        false);
        grid.SetItemData(i + 1, 0, i);
    }
}

void CItemPageBase::ColourItemCell(CGridCtrl& grid, const CRynexItem& item, int row, int column)
{
    COLORREF fore, back;
    GetItemColours(m_host.Document().settings, item, fore, back);
    grid.SetItemFgColour(row, column, fore);
    grid.SetItemBkColour(row, column, back);
}

std::vector<int> CItemPageBase::TakePickedIds(bool locked)
{
    CGridCtrl& available = *m_available;
    std::vector<int> ids;
    if (locked)
        return ids;
    for (const int row : GetSelectedRows(available))
        ids.push_back(static_cast<int>(available.GetItemData(row, 0)));
    if (!ids.empty())
        available.SetSelectedRange(-1, -1, -1, -1);
    return ids;
}

std::vector<int> CItemPageBase::RowsToRemove(CGridCtrl& grid, const std::vector<CRynexItem*>& items,
                                             std::string (*question)(const std::vector<CRynexItem*>&))
{
    std::vector<int> rows;
    std::vector<CRynexItem*> chosen;
    for (const int row : GetSelectedRows(grid))
    {
        rows.push_back(row - 1);
        chosen.push_back(items[static_cast<std::size_t>(row - 1)]);
    }
    if (rows.empty())
        m_host.Beep();
    else if (!m_host.AskYesNo(question(chosen)))
        rows.clear();
    return rows;
}

bool CItemPageBase::ApplyItemChoices(CGridCtrl& grid, const EditorChoices& choices,
                                     const std::function<bool(int index, std::int32_t id)>& change)
{
    bool changed = false;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.GetModified(row, 1))
        {
            const std::int32_t id = FindChoiceValue(choices, grid.GetItemText(row, 1));
            if (id >= 0)
                changed |= change(row - 1, id);
        }
    grid.SetModified(false);
    return changed;
}

void CItemPageBase::ShowMenu(const std::vector<std::pair<QString, std::function<void()>>>& entries)
{
    QMenu menu(this);
    for (const auto& [text, action] : entries)
        connect(menu.addAction(text), &QAction::triggered, this, action);
    menu.addAction(QStringLiteral("Cancel"));
    menu.exec(QCursor::pos() + QPoint(-26, 8));
}

void CItemPageBase::ShowListMenu(bool locked, const std::function<void()>& unlock, bool offer,
                                 const QString& offerText, const std::function<void()>& offerAction)
{
    if (locked)
        ShowMenu({{QStringLiteral("Unlock Layout"), unlock}});
    else if (offer)
        ShowMenu({{offerText, offerAction}});
}

std::intptr_t CItemPageBase::AnswerListNote(const GridNotification& note, const std::function<void()>& update,
                                            const std::function<void()>& edited, const std::function<void()>& menu,
                                            const std::function<void()>& click)
{
    if (m_filling)
        return 0;
    switch (note.code)
    {
    case NM_CLICK:
        if (click)
            click();
        break;
    case LVN_ITEMCHANGED:
        if (note.row >= 1)
            update();
        break;
    case LVN_ENDLABELEDIT: edited(); break;
    case NM_RCLICK: menu(); break;
    default: break;
    }
    return 0;
}

void CItemPageBase::ShowProperties(PropertyPanel& panel, ItemPropertyGrid& model, const std::string& title)
{
    panel.box->setTitle(QString::fromLatin1(title.c_str()));
    BuildItemGrid(*panel.grid, panel.buttons.get(), model, Tooltips());
    ShowItemProperties(*panel.grid, panel.buttons.get(), model);
}

CItemPageBase::PropertyNote CItemPageBase::TakePropertyNote(PropertyPanel& panel, CRynexItem* item,
                                                            const GridNotification& note)
{
    CGridCtrl& grid = *panel.grid;
    CBtnDataBase* buttons = panel.buttons.get();
    PropertyNote answer;
    const bool button = note.code == NM_DBLCLK || note.code == GVN_COMMAND;
    if (m_filling || (!button && note.code != LVN_ENDLABELEDIT))
        return answer;
    ItemPropertyGrid model(m_host.Document(), item);
    if (button)
    {
        answer.kind = PropertyNote::Button;
        answer.changed = OnItemGridButton(grid, buttons, model, note.row, note.column, m_host);
        if (answer.changed)
            m_host.Document().MarkModified();
        return answer;
    }
    const auto result = ReadItemGrid(grid, buttons, model, Tooltips());
    answer.kind = PropertyNote::Edit;
    answer.changed = result.changed;
    answer.reload = result.reload;
    if (result.beep)
        m_host.Beep();
    if (result.refused)
        Kve::ShowMessage(std::string(Kve::TypedNumberRefusal()), "Mosvane", Kve::kMbOk | Kve::kMbIconWarning);
    if (result.changed)
        m_host.Document().MarkModified();
    return answer;
}

std::intptr_t CItemPageBase::AnswerAvailableNote(const GridNotification& note, bool locked,
                                                 const std::function<void()>& update,
                                                 const std::function<void(int row)>& pick)
{
    if (m_filling)
        return 0;
    // A row chosen by the keyboard (the arrows, Space) counts as a click's.
    if (note.code == NM_CLICK || (note.code == LVN_ITEMCHANGED && note.row >= 1))
        update();
    else if (note.code == NM_DBLCLK && note.row >= 1 && !locked)
        pick(note.row);
    return 0;
}

void CItemPageBase::ShowItemLayout(CRynexItem* item)
{
    if (item)
        m_host.RequestItemPage(1, item);
    else
        m_host.Beep();
}

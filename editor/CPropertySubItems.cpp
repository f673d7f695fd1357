#include "editor/CPropertySubItems.h"

#include "editor/EditorGrids.h"
#include "editor/EditorSettings.h"
#include "editor/IEditorPageHost.h"
#include "editor/ItemsPageModel.h"
#include "editor/ItemGridButtons.h"
#include "editor/ItemPropertyView.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "ui/BtnDataBase.h"
#include "ui/GridCellBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"

#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace
{

bool Tooltips(IEditorPageHost& host)
{
    const EditorSettings* settings = host.Document().settings;
    return settings && settings->showTooltips != 0;
}

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    return row;
}

} // namespace

CPropertySubItems::CPropertySubItems(IEditorPageHost& host, int groupStart, CRynexItem* select, QWidget* parent)
    : QWidget(parent), m_host(host), m_model(host.Document(), groupStart),
      m_buttons(std::make_unique<CBtnDataBase>()), m_parentButtons(std::make_unique<CBtnDataBase>()),
      m_subButtons(std::make_unique<CBtnDataBase>())
{
    m_parentBox = new QGroupBox(Latin1(GetItemName(groupStart) + " Parent Items"), this);
    m_subBox = new QGroupBox(this);
    m_parentPropertiesBox = new QGroupBox(QStringLiteral(" Properties"), this);
    m_subPropertiesBox = new QGroupBox(QStringLiteral(" Properties"), this);
    m_parents = new CGridCtrl(0, 2, 1, 1, m_parentBox);
    m_available = new CGridCtrl(0, 1, 1, 0, m_subBox);
    m_subItems = new CGridCtrl(0, 2, 1, 1, m_subBox);
    m_parentProperties = new CGridCtrl(0, 2, 0, 1, m_parentPropertiesBox);
    m_subProperties = new CGridCtrl(0, 2, 0, 1, m_subPropertiesBox);
    m_parents->setObjectName(QStringLiteral("ParentsGrid"));
    m_subItems->setObjectName(QStringLiteral("SubItemsGrid"));
    m_available->setObjectName(QStringLiteral("AvailableGrid"));
    m_parentProperties->setObjectName(QStringLiteral("ParentPropertiesGrid"));
    m_subProperties->setObjectName(QStringLiteral("SubPropertiesGrid"));
    m_addParent = new QPushButton(QStringLiteral("A&dd"), m_parentBox);
    m_removeParent = new QPushButton(QStringLiteral("R&emove"), m_parentBox);
    m_parentUp = new QPushButton(QStringLiteral("U&p"), m_parentBox);
    m_parentDown = new QPushButton(QStringLiteral("Do&wn"), m_parentBox);
    m_select = new QPushButton(QStringLiteral("Select"), m_subBox);
    m_new = new QPushButton(QStringLiteral("New"), m_subBox);
    m_new->hide();
    m_remove = new QPushButton(QStringLiteral("&Remove"), m_subBox);
    m_up = new QPushButton(QStringLiteral("&Up"), m_subBox);
    m_down = new QPushButton(QStringLiteral("D&own"), m_subBox);
    m_layout = new QPushButton(QStringLiteral("&Layout..."), m_subPropertiesBox);

    auto* parentLayout = new QVBoxLayout(m_parentBox);
    parentLayout->addWidget(m_parents, 1);
    parentLayout->addLayout(ButtonRow({m_addParent, m_removeParent, m_parentUp, m_parentDown}));
    auto* subLayout = new QVBoxLayout(m_subBox);
    subLayout->addWidget(m_available, 1);
    subLayout->addWidget(m_subItems, 1);
    subLayout->addLayout(ButtonRow({m_select, m_new, m_remove, m_up, m_down}));
    (new QVBoxLayout(m_parentPropertiesBox))->addWidget(m_parentProperties);
    auto* subProperties = new QVBoxLayout(m_subPropertiesBox);
    subProperties->addWidget(m_subProperties, 1);
    subProperties->addWidget(m_layout, 0, Qt::AlignRight);
    auto* all = new QGridLayout(this);
    all->addWidget(m_parentBox, 0, 0);
    all->addWidget(m_subBox, 0, 1);
    all->addWidget(m_parentPropertiesBox, 1, 0);
    all->addWidget(m_subPropertiesBox, 1, 1);
    all->setRowStretch(0, 1);
    all->setRowStretch(1, 1);

    connect(m_addParent, &QPushButton::clicked, this, &CPropertySubItems::OnAddParent);
    connect(m_removeParent, &QPushButton::clicked, this, &CPropertySubItems::OnRemoveParents);
    connect(m_parentUp, &QPushButton::clicked, this, &CPropertySubItems::OnParentUp);
    connect(m_parentDown, &QPushButton::clicked, this, &CPropertySubItems::OnParentDown);
    connect(m_select, &QPushButton::clicked, this, &CPropertySubItems::OnSelect);
    connect(m_new, &QPushButton::clicked, this, &CPropertySubItems::OnNew);
    connect(m_remove, &QPushButton::clicked, this, &CPropertySubItems::OnRemoveSubItems);
    connect(m_up, &QPushButton::clicked, this, &CPropertySubItems::OnSubUp);
    connect(m_down, &QPushButton::clicked, this, &CPropertySubItems::OnSubDown);
    connect(m_layout, &QPushButton::clicked, this, &CPropertySubItems::OnLayout);
    FitColumnsOnResize(*m_parents, [g = m_parents] { FitGridColumns(*g); });
    FitColumnsOnResize(*m_available, [g = m_available] { FitGridColumns(*g); });
    FitColumnsOnResize(*m_subItems, [g = m_subItems] { FitGridColumns(*g); });
    FitColumnsOnResize(*m_parentProperties, [g = m_parentProperties] { FitGridColumns(*g); });
    FitColumnsOnResize(*m_subProperties, [g = m_subProperties] { FitGridColumns(*g); });
    m_parents->SetNotifyHandler([this](const GridNotification& note) { return OnParentsNotify(note); });
    m_subItems->SetNotifyHandler([this](const GridNotification& note) { return OnSubItemsNotify(note); });
    m_available->SetNotifyHandler([this](const GridNotification& note) { return OnAvailableNotify(note); });
    m_parentProperties->SetNotifyHandler([this](const GridNotification& note) {
        const int parent = SelectedParent();
        CRynexItem* item = parent >= 0 ? m_model.Parents()[static_cast<std::size_t>(parent)] : nullptr;
        return OnPropertiesNotify(*m_parentProperties, m_parentButtons.get(), item, note);
    });
    m_subProperties->SetNotifyHandler([this](const GridNotification& note) {
        return OnPropertiesNotify(*m_subProperties, m_subButtons.get(), SelectedSubItem(), note);
    });

    if (select && select->parentIndex >= 0)
    {
        m_selectParent = m_host.Document().layout->GetItem(select->parentIndex);
        m_selectSub = select;
    }
    else
        m_selectParent = select;
    FillParents(0);
    FillAvailable();
    UpdateParentStates();
}

CPropertySubItems::~CPropertySubItems() = default;

int CPropertySubItems::SelectedParent() const
{
    const int row = GetSingleSelectedRow(*m_parents) - 1;
    return row >= 0 && row < static_cast<int>(m_model.Parents().size()) ? row : -1;
}

CRynexItem* CPropertySubItems::SelectedSubItem() const
{
    const auto subs = m_model.SubItems(SelectedParent());
    const int row = GetSingleSelectedRow(*m_subItems) - 1;
    return row >= 0 && row < static_cast<int>(subs.size()) ? subs[static_cast<std::size_t>(row)] : nullptr;
}

void CPropertySubItems::FillParents(int row)
{
    FillingGuard filling(m_filling);
    m_model.Refresh();
    const auto& parents = m_model.Parents();
    const int count = static_cast<int>(parents.size());
    InitGridControl(*m_parents, 2, count + 1, nullptr, nullptr, 1, 1, true);
    PrepareGrid(*m_parents, 1);
    SetListHeaders(*m_parents, {ListColumnIndex, ListColumnItem}, false, Tooltips(m_host));
    for (int i = 0; i < count; ++i)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%2d", i + 1);
        SetGridCellKind(*m_parents, nullptr, i + 1, 0, GCK_READONLY_TEXT, number, DT_CENTER, 0, -1, nullptr, nullptr,
                        false);
        SetGridCellKind(*m_parents, nullptr, i + 1, 1, GCK_READONLY_TEXT, m_model.ParentText(i), DT_LEFT, 0, -1,
                        nullptr, nullptr, false);
        m_parents->SetItemData(i + 1, 0, i);
        COLORREF fore, back;
        GetItemColours(m_host.Document().settings, *parents[static_cast<std::size_t>(i)], fore, back);
        m_parents->SetItemFgColour(i + 1, 1, fore);
        m_parents->SetItemBkColour(i + 1, 1, back);
        if (parents[static_cast<std::size_t>(i)] == m_selectParent)
        {
            row = i;
            m_selectParent = nullptr;
        }
    }
    FinishGrid(*m_parents);
    m_parents->SetModified(false);
    if (row >= 0 && count > 0)
        SelectGridRow(*m_parents, std::min(row, count - 1) + 1);
}

void CPropertySubItems::FillAvailable()
{
    FillingGuard filling(m_filling);
    const auto& ids = m_model.AvailableIds();
    InitGridControl(*m_available, 1, static_cast<int>(ids.size()) + 1, nullptr, nullptr, 1, 0, true);
    PrepareGrid(*m_available, 1);
    // Several catalogue items are picked at once.
    m_available->SetSingleRowSelection(false);
    SetListHeaders(*m_available, {ListColumnAvailable}, true, Tooltips(m_host));
    for (int row = 0; row < static_cast<int>(ids.size()); ++row)
    {
        SetGridCellKind(*m_available, nullptr, row + 1, 0, GCK_READONLY_TEXT, m_model.AvailableText(row), DT_LEFT, 0,
                        -1, nullptr, nullptr, false);
        m_available->SetItemData(row + 1, 0, ids[static_cast<std::size_t>(row)]);
    }
    FinishGrid(*m_available);
}

void CPropertySubItems::ApplyAvailability()
{
    const int parent = SelectedParent();
    for (int row = 0; row < static_cast<int>(m_model.AvailableIds().size()); ++row)
    {
        const auto availability = m_model.GetAvailability(parent, row);
        COLORREF fore, back;
        const CRynexItem probe(m_model.AvailableIds()[static_cast<std::size_t>(row)]);
        GetItemColours(m_host.Document().settings, probe, fore, back);
        m_available->SetItemFgColour(row + 1, 0, availability.grey ? RGB(128, 128, 128) : fore);
        if (CGridCellBase* cell = m_available->GetCell(row + 1, 0))
        {
            cell->SetTipText(Tooltips(m_host) ? availability.tooltip : std::string());
            cell->SetShowTip(Tooltips(m_host) && !availability.tooltip.empty());
        }
    }
}

void CPropertySubItems::UpdateParentStates()
{
    const bool editable = !m_model.IsLocked();
    const int single = SelectedParent();
    const int count = static_cast<int>(m_model.Parents().size());
    m_addParent->setEnabled(editable);
    m_removeParent->setEnabled(editable && !GetSelectedRows(*m_parents).empty());
    m_parentUp->setEnabled(editable && single >= 1 && single <= count - 1);
    m_parentDown->setEnabled(editable && single >= 0 && single <= count - 2);
    // Only the sub-item to select is selected here.
    FillSubItems(-1);
}

void CPropertySubItems::FillSubItems(int row)
{
    FillingGuard filling(m_filling);
    const int parent = SelectedParent();
    std::string caption = GetItemName(m_model.GroupStart());
    if (parent >= 0)
        caption += " " + std::to_string(parent + 1);
    m_subBox->setTitle(Latin1(caption + " Sub Items"));
    const auto subs = m_model.SubItems(parent);
    const int count = static_cast<int>(subs.size());
    InitGridControl(*m_subItems, 2, count + 1, nullptr, nullptr, 1, 1, true);
    PrepareGrid(*m_subItems, 1);
    SetListHeaders(*m_subItems, {ListColumnIndex, ListColumnItem}, true, Tooltips(m_host));
    for (int i = 0; i < count; ++i)
    {
        const CRynexItem& sub = *subs[static_cast<std::size_t>(i)];
        char number[16];
        std::snprintf(number, sizeof number, "%2d", i + 1);
        SetGridCellKind(*m_subItems, nullptr, i + 1, 0, GCK_READONLY_TEXT, number, DT_CENTER, 0, -1, nullptr, nullptr,
                        false);
        SetChoiceCell(*m_subItems, m_buttons.get(), i + 1, 1, GCK_COMBO, m_model.SubItemText(sub),
                      &m_model.SubItemChoices(), DT_LEFT);
        m_subItems->SetItemData(i + 1, 0, i);
        m_subItems->SetReadOnly(m_model.IsLocked(), i + 1, 1);
        COLORREF fore, back;
        GetItemColours(m_host.Document().settings, sub, fore, back);
        m_subItems->SetItemFgColour(i + 1, 1, fore);
        m_subItems->SetItemBkColour(i + 1, 1, back);
        if (&sub == m_selectSub)
            row = i;
    }
    FinishGrid(*m_subItems);
    m_subItems->SetModified(false);
    if (row >= 0 && count > 0)
    {
        SelectGridRow(*m_subItems, std::min(row, count - 1) + 1);
    }
    UpdateSubStates();
}

void CPropertySubItems::UpdateSubStates()
{
    const bool editable = !m_model.IsLocked();
    const int parent = SelectedParent();
    const int single = GetSingleSelectedRow(*m_subItems) - 1;
    const int count = static_cast<int>(m_model.SubItems(parent).size());
    m_select->setEnabled(editable && !GetSelectedRows(*m_available).empty());
    m_new->setEnabled(editable && parent >= 0);
    m_remove->setEnabled(editable && !GetSelectedRows(*m_subItems).empty());
    m_up->setEnabled(editable && single >= 1 && single <= count - 1);
    m_down->setEnabled(editable && single >= 0 && single <= count - 2);
    CRynexItem* parentItem = parent >= 0 ? m_model.Parents()[static_cast<std::size_t>(parent)] : nullptr;
    ItemPropertyGrid parentGrid(m_host.Document(), parentItem);
    m_parentPropertiesBox->setTitle(Latin1(parentGrid.Title()));
    BuildItemGrid(*m_parentProperties, m_parentButtons.get(), parentGrid, Tooltips(m_host));
    ShowItemProperties(*m_parentProperties, m_parentButtons.get(), parentGrid);
    ApplyAvailability();
    CRynexItem* sub = SelectedSubItem();
    m_layout->setEnabled(sub && (GetItemTypeFlags(sub->itemId) & ItemFlag::SubItem));
    ItemPropertyGrid subGrid(m_host.Document(),
                             sub && !(GetItemTypeFlags(sub->itemId) & ItemFlag::Group) ? sub : nullptr);
    m_subPropertiesBox->setTitle(Latin1(ItemPropertyGrid(m_host.Document(), sub).Title()));
    BuildItemGrid(*m_subProperties, m_subButtons.get(), subGrid, Tooltips(m_host));
    ShowItemProperties(*m_subProperties, m_subButtons.get(), subGrid);
    m_host.UpdateTitle();
}

void CPropertySubItems::OnAddParent()
{
    const int row = m_model.AddParent();
    if (row < 0)
        return;
    FillParents(row);
    UpdateParentStates();
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertySubItems::OnRemoveParents()
{
    std::vector<int> rows;
    std::vector<CRynexItem*> parents;
    for (const int row : GetSelectedRows(*m_parents))
    {
        rows.push_back(row - 1);
        parents.push_back(m_model.Parents()[static_cast<std::size_t>(row - 1)]);
    }
    if (rows.empty())
    {
        m_host.Beep();
        return;
    }
    if (!m_host.AskYesNo(RemoveParentsQuestion(parents)))
        return;
    FillParents(m_model.RemoveParents(rows));
    UpdateParentStates();
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertySubItems::OnParentUp()
{
    const int row = SelectedParent();
    if (!m_model.MoveParent(row, -1))
        return m_host.Beep();
    FillParents(row - 1);
    UpdateParentStates();
}

void CPropertySubItems::OnParentDown()
{
    const int row = SelectedParent();
    if (!m_model.MoveParent(row, 1))
        return m_host.Beep();
    FillParents(row + 1);
    UpdateParentStates();
}

void CPropertySubItems::OnCopyParent()
{
    const int row = SelectedParent();
    if (row < 0 || m_model.IsLocked())
        return;
    if (!m_host.AskYesNo(CopyParentQuestion(*m_model.Parents()[static_cast<std::size_t>(row)])))
        return;
    FillParents(m_model.CopyParent(row));
    UpdateParentStates();
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertySubItems::OnSelect()
{
    if (m_model.IsLocked())
        return;
    std::vector<int> ids;
    for (const int row : GetSelectedRows(*m_available))
        ids.push_back(static_cast<int>(m_available->GetItemData(row, 0)));
    if (ids.empty())
        return;
    m_available->SetSelectedRange(-1, -1, -1, -1);
    const int parent = SelectedParent();
    const int before = static_cast<int>(m_model.SubItems(parent).size());
    const int row = m_model.AddSubItems(parent, ids);
    m_selectSub = nullptr;
    if (row != parent)
    {
        FillParents(row);
        UpdateParentStates();
    }
    FillSubItems(parent == row ? before : 0);
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertySubItems::OnNew()
{
    const int parent = SelectedParent();
    if (parent < 0)
        return m_host.Beep();
    const int before = static_cast<int>(m_model.SubItems(parent).size());
    m_model.AddSubItems(parent, {m_model.GroupStart()});
    FillSubItems(before);
}

void CPropertySubItems::OnAddAll()
{
    if (!m_model.AddAllSubItems(SelectedParent()))
        return m_host.Beep();
    FillSubItems(0);
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertySubItems::OnRemoveSubItems()
{
    const int parent = SelectedParent();
    const auto subs = m_model.SubItems(parent);
    std::vector<int> rows;
    std::vector<CRynexItem*> items;
    for (const int row : GetSelectedRows(*m_subItems))
        if (row - 1 < static_cast<int>(subs.size()))
        {
            rows.push_back(row - 1);
            items.push_back(subs[static_cast<std::size_t>(row - 1)]);
        }
    if (parent < 0 || rows.empty())
        return m_host.Beep();
    if (!m_host.AskYesNo(RemoveItemsQuestion(items)))
        return;
    m_selectSub = nullptr;
    m_model.RemoveSubItems(parent, rows);
    FillSubItems(*std::min_element(rows.begin(), rows.end()));
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertySubItems::MoveSub(int step)
{
    const int row = GetSingleSelectedRow(*m_subItems) - 1;
    if (!m_model.MoveSubItem(SelectedParent(), row, step))
        return m_host.Beep();
    m_selectSub = nullptr;
    FillSubItems(row + step);
}

void CPropertySubItems::OnSubUp()
{
    MoveSub(-1);
}

void CPropertySubItems::OnSubDown()
{
    MoveSub(1);
}

void CPropertySubItems::OnLayout()
{
    if (CRynexItem* sub = SelectedSubItem())
        m_host.RequestItemPage(1, sub);
    else
        m_host.Beep();
}

void CPropertySubItems::OnUnlock()
{
    m_model.Unlock();
    m_host.UpdateTitle();
    FillSubItems(0);
}

void CPropertySubItems::ShowMenu(const std::vector<std::pair<QString, std::function<void()>>>& entries)
{
    QMenu menu(this);
    for (const auto& [text, action] : entries)
        connect(menu.addAction(text), &QAction::triggered, this, action);
    menu.addAction(QStringLiteral("Cancel"));
    menu.exec(QCursor::pos() + QPoint(-26, 8));
}

std::intptr_t CPropertySubItems::OnParentsNotify(const GridNotification& note)
{
    if (m_filling)
        return 0;
    if (note.code == LVN_ITEMCHANGED && note.row >= 1)
        UpdateParentStates();
    else if (note.code == LVN_ENDLABELEDIT)
        UpdateParentStates();
    else if (note.code == NM_RCLICK)
    {
        if (m_model.IsLocked())
            ShowMenu({{QStringLiteral("Unlock Layout"), [this] { OnUnlock(); }}});
        else if (SelectedParent() >= 0)
            ShowMenu({{QStringLiteral("Copy Item"), [this] { OnCopyParent(); }}});
    }
    return 0;
}

std::intptr_t CPropertySubItems::OnSubItemsNotify(const GridNotification& note)
{
    if (m_filling)
        return 0;
    switch (note.code)
    {
    case NM_CLICK:
        m_selectSub = nullptr;
        UpdateSubStates();
        break;
    case LVN_ITEMCHANGED:
        if (note.row >= 1)
            UpdateSubStates();
        break;
    case LVN_ENDLABELEDIT:
    {
        const int parent = SelectedParent();
        for (int row = 1; row < m_subItems->GetRowCount(); ++row)
            if (m_subItems->GetModified(row, 1))
            {
                const std::int32_t id = FindChoiceValue(m_model.SubItemChoices(), m_subItems->GetItemText(row, 1));
                if (id >= 0)
                    m_model.ChangeSubItemId(parent, row - 1, id);
            }
        m_subItems->SetModified(false);
        UpdateSubStates();
        break;
    }
    case NM_RCLICK:
    {
        const int parent = SelectedParent();
        if (m_model.IsLocked())
            ShowMenu({{QStringLiteral("Unlock Layout"), [this] { OnUnlock(); }}});
        else if (parent >= 0 && m_model.SubItems(parent).empty())
            ShowMenu({{QStringLiteral("Add all items..."), [this] { OnAddAll(); }}});
        break;
    }
    default: break;
    }
    return 0;
}

std::intptr_t CPropertySubItems::OnAvailableNotify(const GridNotification& note)
{
    if (m_filling)
        return 0;
    if (note.code == NM_CLICK)
        UpdateSubStates();
    else if (note.code == NM_DBLCLK && note.row >= 1 && !m_model.IsLocked())
    {
        m_available->SetSelectedRange(note.row, 0, note.row, 0);
        OnSelect();
    }
    return 0;
}

std::intptr_t CPropertySubItems::OnPropertiesNotify(CGridCtrl& grid, CBtnDataBase* buttons, CRynexItem* item,
                                                    const GridNotification& note)
{
    if (m_filling)
        return 0;
    if (!item)
        return 0;
    if (note.code == NM_DBLCLK || note.code == GVN_COMMAND)
    {
        ItemPropertyGrid model(m_host.Document(), item);
        if (OnItemGridButton(grid, buttons, model, note.row, note.column, m_host))
        {
            m_host.Document().MarkModified();
            m_host.UpdateTitle();
        }
        return 0;
    }
    if (note.code != LVN_ENDLABELEDIT)
        return 0;
    ItemPropertyGrid model(m_host.Document(), item);
    const auto result = ReadItemGrid(grid, buttons, model, Tooltips(m_host));
    if (result.beep)
        m_host.Beep();
    if (result.changed)
        m_host.Document().MarkModified();
    const int parent = SelectedParent();
    FillParents(parent);
    if (&grid == m_subProperties && result.reload)
        for (int row = 1; row < m_subItems->GetRowCount(); ++row)
            m_subItems->SetItemText(row, 1, m_model.SubItemText(*m_model.SubItems(parent)[static_cast<std::size_t>(row - 1)]));
    ApplyAvailability();
    m_host.UpdateTitle();
    return 0;
}


#include "editor/CPropertyItems.h"

#include "editor/EditorGrids.h"
#include "editor/EditorSettings.h"
#include "editor/IEditorPageHost.h"
#include "editor/ItemGridButtons.h"
#include "editor/ItemPropertyView.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "ui/BtnDataBase.h"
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

bool Tooltips(IEditorPageHost& host)
{
    const EditorSettings* settings = host.Document().settings;
    return settings && settings->showTooltips != 0;
}

std::uint32_t ItemAlignment(IEditorPageHost& host)
{
    const EditorSettings* settings = host.Document().settings;
    return settings ? static_cast<std::uint32_t>(settings->itemAlignment) : DT_LEFT;
}

} // namespace

CPropertyItems::CPropertyItems(IEditorPageHost& host, int groupStart, CRynexItem* select, QWidget* parent)
    : QWidget(parent), m_host(host), m_model(host.Document(), groupStart), m_select(select),
      m_itemButtons(std::make_unique<CBtnDataBase>()), m_propertyButtons(std::make_unique<CBtnDataBase>())
{
    m_left = new QGroupBox(QString::fromLatin1(m_model.Title().c_str()), this);
    m_right = new QGroupBox(QStringLiteral(" Properties"), this);
    m_available = new CGridCtrl(0, 1, 1, 0, m_left);
    m_items = new CGridCtrl(0, 2, 1, 1, m_left);
    m_properties = new CGridCtrl(0, 2, 0, 1, m_right);
    m_available->setObjectName(QStringLiteral("AvailableGrid"));
    m_items->setObjectName(QStringLiteral("ItemsGrid"));
    m_properties->setObjectName(QStringLiteral("PropertiesGrid"));
    m_selectButton = new QPushButton(QStringLiteral("Select"), m_left);
    m_newButton = new QPushButton(QStringLiteral("New"), m_left);
    m_newButton->hide();
    m_removeButton = new QPushButton(QStringLiteral("&Remove"), m_left);
    m_upButton = new QPushButton(QStringLiteral("&Up"), m_left);
    m_downButton = new QPushButton(QStringLiteral("&Down"), m_left);
    m_layoutButton = new QPushButton(QStringLiteral("&Layout..."), m_right);
    m_layoutButton->setToolTip(QStringLiteral("Go straight to the layout overview..."));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_selectButton, m_newButton, m_removeButton, m_upButton, m_downButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* left = new QVBoxLayout(m_left);
    left->addWidget(m_available, 1);
    left->addWidget(m_items, 1);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout(m_right);
    right->addWidget(m_properties, 1);
    right->addWidget(m_layoutButton, 0, Qt::AlignRight);
    auto* all = new QHBoxLayout(this);
    all->addWidget(m_left, 3);
    all->addWidget(m_right, 2);

    connect(m_selectButton, &QPushButton::clicked, this, &CPropertyItems::OnSelect);
    connect(m_newButton, &QPushButton::clicked, this, &CPropertyItems::OnNew);
    connect(m_removeButton, &QPushButton::clicked, this, &CPropertyItems::OnRemove);
    connect(m_upButton, &QPushButton::clicked, this, &CPropertyItems::OnUp);
    connect(m_downButton, &QPushButton::clicked, this, &CPropertyItems::OnDown);
    connect(m_layoutButton, &QPushButton::clicked, this, &CPropertyItems::OnLayout);
    FitColumnsOnResize(*m_available, [g = m_available] { FitGridColumns(*g); });
    FitColumnsOnResize(*m_items, [g = m_items] { FitGridColumns(*g); });
    FitColumnsOnResize(*m_properties, [g = m_properties] { FitGridColumns(*g); });
    m_items->SetNotifyHandler([this](const GridNotification& note) { return OnItemsNotify(note); });
    m_available->SetNotifyHandler([this](const GridNotification& note) { return OnAvailableNotify(note); });
    m_properties->SetNotifyHandler([this](const GridNotification& note) { return OnPropertiesNotify(note); });

    FillAvailable();
    FillItems(0);
}

CPropertyItems::~CPropertyItems() = default;

QPushButton* CPropertyItems::Button(int id) const
{
    switch (id)
    {
    case 1006: return m_selectButton;
    case 1002: return m_newButton;
    case 1003: return m_removeButton;
    case 1005: return m_upButton;
    case 1004: return m_downButton;
    case 1044: return m_layoutButton;
    default: return nullptr;
    }
}

void CPropertyItems::FillAvailable()
{
    FillingGuard filling(m_filling);
    const auto& ids = m_model.AvailableIds();
    InitGridControl(*m_available, 1, static_cast<int>(ids.size()) + 1, nullptr, nullptr, 1, 0, true);
    PrepareGrid(*m_available, 1);
    // Several catalogue items are picked at once.
    m_available->SetSingleRowSelection(false);
    SetListHeaders(*m_available, {ListColumnAvailable}, false, Tooltips(m_host));
    for (int row = 0; row < static_cast<int>(ids.size()); ++row)
    {
        SetGridCellKind(*m_available, nullptr, row + 1, 0, GCK_READONLY_TEXT, m_model.AvailableText(row),
                        ItemAlignment(m_host), 0, -1, nullptr, nullptr, false);
        m_available->SetItemData(row + 1, 0, ids[static_cast<std::size_t>(row)]);
        COLORREF fore, back;
        const CRynexItem probe(ids[static_cast<std::size_t>(row)]);
        GetItemColours(m_host.Document().settings, probe, fore, back);
        m_available->SetItemFgColour(row + 1, 0, fore);
    }
    FinishGrid(*m_available);
}

void CPropertyItems::FillItems(int row)
{
    FillingGuard filling(m_filling);
    m_model.Refresh();
    const int count = static_cast<int>(m_model.Items().size());
    InitGridControl(*m_items, 2, count + 1, nullptr, nullptr, 1, 1, true);
    PrepareGrid(*m_items, 1);
    SetListHeaders(*m_items, {ListColumnIndex, ListColumnItem}, false, Tooltips(m_host));
    const EditorChoices& choices = m_model.ItemChoices();
    for (int i = 0; i < count; ++i)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%2d", i + 1);
        SetGridCellKind(*m_items, nullptr, i + 1, 0, GCK_READONLY_TEXT, number, DT_CENTER, 0, -1, nullptr, nullptr,
                        false);
        SetChoiceCell(*m_items, m_itemButtons.get(), i + 1, 1, GCK_COMBO, "", &choices, ItemAlignment(m_host));
        m_items->SetItemData(i + 1, 0, i);
        m_items->SetItemData(i + 1, 1, i);
    }
    FinishGrid(*m_items);
    FillItemCells(row);
}

void CPropertyItems::FillItemCells(int row)
{
    FillingGuard filling(m_filling);
    const auto& items = m_model.Items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
    {
        m_items->SetItemText(i + 1, 1, m_model.ItemText(i));
        m_items->SetReadOnly(m_model.IsLocked(), i + 1, 1);
        COLORREF fore, back;
        GetItemColours(m_host.Document().settings, *items[static_cast<std::size_t>(i)], fore, back);
        m_items->SetItemFgColour(i + 1, 1, fore);
        m_items->SetItemBkColour(i + 1, 1, back);
        if (items[static_cast<std::size_t>(i)] == m_select)
        {
            row = i;
            m_select = nullptr;
        }
    }
    m_items->SetModified(false);
    if (row >= 0)
    {
        SelectGridRow(*m_items, std::min(row, static_cast<int>(items.size()) - 1) + 1);
    }
    UpdateStates();
}

CRynexItem* CPropertyItems::SelectedItem() const
{
    const int row = GetSingleSelectedRow(*m_items) - 1;
    return row >= 0 && row < static_cast<int>(m_model.Items().size()) ? m_model.Items()[static_cast<std::size_t>(row)]
                                                                       : nullptr;
}

void CPropertyItems::UpdateStates()
{
    const int single = GetSingleSelectedRow(*m_items) - 1;
    const auto states =
        m_model.GetStates(!GetSelectedRows(*m_available).empty(), !GetSelectedRows(*m_items).empty(), single);
    m_selectButton->setEnabled(states.select);
    m_newButton->setEnabled(states.add);
    m_removeButton->setEnabled(states.remove);
    m_upButton->setEnabled(states.up);
    m_downButton->setEnabled(states.down);
    m_layoutButton->setEnabled(states.layout);
    ItemPropertyGrid grid(m_host.Document(), SelectedItem());
    m_right->setTitle(QString::fromLatin1(grid.Title().c_str()));
    BuildItemGrid(*m_properties, m_propertyButtons.get(), grid, Tooltips(m_host));
    ShowItemProperties(*m_properties, m_propertyButtons.get(), grid);
    m_host.UpdateTitle();
}

void CPropertyItems::OnSelect()
{
    if (m_model.IsLocked())
        return;
    std::vector<int> ids;
    for (const int row : GetSelectedRows(*m_available))
        ids.push_back(static_cast<int>(m_available->GetItemData(row, 0)));
    if (ids.empty())
        return;
    m_available->SetSelectedRange(-1, -1, -1, -1);
    const int first = m_model.AddItems(ids);
    FillItems(first);
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertyItems::OnNew()
{
    const int row = m_model.AddNewItem();
    if (row < 0)
        return;
    FillItems(row);
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertyItems::OnAddAll()
{
    if (m_model.AddAllItems() < 0)
        return;
    FillItems(0);
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertyItems::OnRemove()
{
    std::vector<int> rows;
    std::vector<CRynexItem*> items;
    for (const int row : GetSelectedRows(*m_items))
    {
        rows.push_back(row - 1);
        items.push_back(m_model.Items()[static_cast<std::size_t>(row - 1)]);
    }
    if (rows.empty())
    {
        m_host.Beep();
        return;
    }
    if (!m_host.AskYesNo(RemoveItemsQuestion(items)))
        return;
    FillItems(m_model.RemoveRows(rows));
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertyItems::OnUp()
{
    const int row = GetSingleSelectedRow(*m_items) - 1;
    if (!m_model.MoveUp(row))
    {
        m_host.Beep();
        return;
    }
    FillItems(row - 1);
}

void CPropertyItems::OnDown()
{
    const int row = GetSingleSelectedRow(*m_items) - 1;
    if (!m_model.MoveDown(row))
    {
        m_host.Beep();
        return;
    }
    FillItems(row + 1);
}

void CPropertyItems::OnLayout()
{
    if (CRynexItem* item = SelectedItem())
        m_host.RequestItemPage(1, item);
    else
        m_host.Beep();
}

void CPropertyItems::OnUnlock()
{
    m_model.Unlock();
    m_host.UpdateTitle();
    FillItems(0);
}

void CPropertyItems::ShowMenu(const std::vector<std::pair<QString, std::function<void()>>>& entries)
{
    QMenu menu(this);
    for (const auto& [text, action] : entries)
        connect(menu.addAction(text), &QAction::triggered, this, action);
    menu.addAction(QStringLiteral("Cancel"));
    menu.exec(QCursor::pos() + QPoint(-26, 8));
}

std::intptr_t CPropertyItems::OnItemsNotify(const GridNotification& note)
{
    if (m_filling)
        return 0;
    switch (note.code)
    {
    case LVN_ENDLABELEDIT:
    {
        bool changed = false;
        for (int row = 1; row < m_items->GetRowCount(); ++row)
            if (m_items->GetModified(row, 1))
            {
                const std::int32_t id = FindChoiceValue(m_model.ItemChoices(), m_items->GetItemText(row, 1));
                if (id >= 0)
                    changed |= m_model.ChangeItemId(row - 1, id);
            }
        m_items->SetModified(false);
        if (changed)
            FillItemCells(-1);
        UpdateStates();
        break;
    }
    case LVN_ITEMCHANGED:
        if (note.row >= 1)
            UpdateStates();
        break;
    case NM_RCLICK:
        if (m_model.IsLocked())
            ShowMenu({{QStringLiteral("Unlock Layout"), [this] { OnUnlock(); }}});
        else if (m_model.Items().empty())
            ShowMenu({{QStringLiteral("Add all items..."), [this] { OnAddAll(); }}});
        break;
    default: break;
    }
    return 0;
}

std::intptr_t CPropertyItems::OnAvailableNotify(const GridNotification& note)
{
    if (m_filling)
        return 0;
    if (note.code == NM_CLICK)
        UpdateStates();
    else if (note.code == NM_DBLCLK && note.row >= 1 && !m_model.IsLocked())
    {
        const int first = m_model.AddItems({static_cast<int>(m_available->GetItemData(note.row, 0))});
        FillItems(first);
        m_host.UpdateItemCounts(m_model.GroupStart());
    }
    return 0;
}

std::intptr_t CPropertyItems::OnPropertiesNotify(const GridNotification& note)
{
    if (m_filling)
        return 0;
    if (note.code == NM_DBLCLK || note.code == GVN_COMMAND)
    {
        ItemPropertyGrid grid(m_host.Document(), SelectedItem());
        if (OnItemGridButton(*m_properties, m_propertyButtons.get(), grid, note.row, note.column, m_host))
        {
            m_host.Document().MarkModified();
            UpdateStates();
        }
        return 0;
    }
    if (note.code != LVN_ENDLABELEDIT)
        return 0;
    ItemPropertyGrid grid(m_host.Document(), SelectedItem());
    const auto result = ReadItemGrid(*m_properties, m_propertyButtons.get(), grid, Tooltips(m_host));
    if (result.beep)
        m_host.Beep();
    if (result.changed)
    {
        m_host.Document().MarkModified();
        if (result.reload)
            FillItemCells(-1);
        m_host.UpdateTitle();
    }
    return 0;
}


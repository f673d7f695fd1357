#include "editor/CPropertyItems.h"

#include "editor/EditorGrids.h"
#include "editor/EditorSettings.h"
#include "editor/IEditorPageHost.h"
#include "editor/ItemPropertyView.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "ui/BtnDataBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace
{

std::uint32_t ItemAlignment(IEditorPageHost& host)
{
    const EditorSettings* settings = host.Document().settings;
    return settings ? static_cast<std::uint32_t>(settings->itemAlignment) : DT_LEFT;
}

} // namespace

CPropertyItems::CPropertyItems(IEditorPageHost& host, int groupStart, CRynexItem* select, QWidget* parent)
    : CItemPageBase(host, parent), m_model(host.Document(), groupStart), m_select(select),
      m_itemButtons(std::make_unique<CBtnDataBase>())
{
    m_left = new QGroupBox(QString::fromLatin1(m_model.Title().c_str()), this);
    MakeAvailableGrid(m_left);
    m_items = new CGridCtrl(0, 2, 1, 1, m_left);
    m_panel = MakePropertyPanel();
    m_items->setObjectName(QStringLiteral("ItemsGrid"));
    m_panel.grid->setObjectName(QStringLiteral("PropertiesGrid"));
    m_list = MakeListButtons(m_left, m_panel.box, QStringLiteral("&Down"),
                             {[this] { OnSelect(); }, [this] { OnNew(); }, [this] { OnRemove(); }, [this] { OnUp(); },
                              [this] { OnDown(); }, [this] { OnLayout(); }});
    m_list.layout->setToolTip(QStringLiteral("Go straight to the layout overview..."));

    auto* buttons = ButtonRow({m_list.select, m_list.add, m_list.remove, m_list.up, m_list.down});
    auto* left = new QVBoxLayout(m_left);
    left->addWidget(m_available, 1);
    left->addWidget(m_items, 1);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout(m_panel.box);
    right->addWidget(m_panel.grid, 1);
    right->addWidget(m_list.layout, 0, Qt::AlignRight);
    auto* all = new QHBoxLayout(this);
    all->addWidget(m_left, 3);
    all->addWidget(m_panel.box, 2);

    FitColumnsOfGrids({m_available, m_items, m_panel.grid});
    m_items->SetNotifyHandler([this](const GridNotification& note) { return OnItemsNotify(note); });
    m_available->SetNotifyHandler([this](const GridNotification& note) { return OnAvailableNotify(note); });
    m_panel.grid->SetNotifyHandler([this](const GridNotification& note) { return OnPropertiesNotify(note); });

    FillAvailable();
    FillItems(0);
}

CPropertyItems::~CPropertyItems() = default;

QPushButton* CPropertyItems::Button(int id) const
{
    switch (id)
    {
    case 1006: return m_list.select;
    case 1002: return m_list.add;
    case 1003: return m_list.remove;
    case 1005: return m_list.up;
    case 1004: return m_list.down;
    case 1044: return m_list.layout;
    default: return nullptr;
    }
}

void CPropertyItems::FillAvailable()
{
    FillAvailableGrid(m_model.AvailableIds(), [this](int row) { return m_model.AvailableText(row); },
                      false, ItemAlignment(m_host), true);
}

void CPropertyItems::FillItems(int row)
{
    FillingGuard filling(m_filling);
    m_model.Refresh();
    const int count = static_cast<int>(m_model.Items().size());
    StartNumberedList(*m_items, count, false);
    const EditorChoices& choices = m_model.ItemChoices();
    for (int i = 0; i < count; ++i)
    {
        SetChoiceCell(*m_items, m_itemButtons.get(), i + 1, 1, GCK_COMBO, "", &choices, ItemAlignment(m_host));
        m_items->SetItemData(i + 1, 1, i);
    }
    FinishGrid(*m_items);
    FillItemCells(row);
}

void CPropertyItems::ItemsChanged(int row)
{
    FillItems(row);
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertyItems::FillItemCells(int row)
{
    FillingGuard filling(m_filling);
    const auto& items = m_model.Items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
    {
        m_items->SetItemText(i + 1, 1, m_model.ItemText(i));
        m_items->SetReadOnly(m_model.IsLocked(), i + 1, 1);
        ColourItemCell(*m_items, *items[static_cast<std::size_t>(i)], i + 1, 1);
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
    EnableListButtons(m_list, {states.select, states.add, states.remove, states.up, states.down});
    m_list.layout->setEnabled(states.layout);
    ItemPropertyGrid grid(m_host.Document(), SelectedItem());
    ShowProperties(m_panel, grid, grid.Title());
    m_host.UpdateTitle();
}

void CPropertyItems::OnSelect()
{
    const std::vector<int> ids = TakePickedIds(m_model.IsLocked());
    if (ids.empty())
        return;
    ItemsChanged(m_model.AddItems(ids));
}

void CPropertyItems::OnNew()
{
    const int row = m_model.AddNewItem();
    if (row < 0)
        return;
    ItemsChanged(row);
}

void CPropertyItems::OnAddAll()
{
    if (m_model.AddAllItems() < 0)
        return;
    ItemsChanged(0);
}

void CPropertyItems::OnRemove()
{
    const std::vector<int> rows = RowsToRemove(*m_items, m_model.Items(), RemoveItemsQuestion);
    if (rows.empty())
        return;
    ItemsChanged(m_model.RemoveRows(rows));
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
    ShowItemLayout(SelectedItem());
}

void CPropertyItems::OnUnlock()
{
    m_model.Unlock();
    m_host.UpdateTitle();
    FillItems(0);
}

std::intptr_t CPropertyItems::OnItemsNotify(const GridNotification& note)
{
    const auto edited = [this] {
        if (ApplyItemChoices(*m_items, m_model.ItemChoices(),
                             [this](int index, std::int32_t id) { return m_model.ChangeItemId(index, id); }))
            FillItemCells(-1);
        UpdateStates();
    };
    const auto menu = [this] {
        ShowListMenu(m_model.IsLocked(), [this] { OnUnlock(); }, m_model.Items().empty(),
                     QStringLiteral("Add all items..."), [this] { OnAddAll(); });
    };
    return AnswerListNote(note, [this] { UpdateStates(); }, edited, menu);
}

std::intptr_t CPropertyItems::OnAvailableNotify(const GridNotification& note)
{
    return AnswerAvailableNote(note, m_model.IsLocked(), [this] { UpdateStates(); }, [this](int row) {
        ItemsChanged(m_model.AddItems({static_cast<int>(m_available->GetItemData(row, 0))}));
    });
}

std::intptr_t CPropertyItems::OnPropertiesNotify(const GridNotification& note)
{
    const PropertyNote answer = TakePropertyNote(m_panel, SelectedItem(), note);
    if (answer.kind == PropertyNote::Button && answer.changed)
        UpdateStates();
    else if (answer.kind == PropertyNote::Edit && answer.changed)
    {
        if (answer.reload)
            FillItemCells(-1);
        m_host.UpdateTitle();
    }
    return 0;
}

#pragma once
// The items page: a group whose items stand directly in the layout. A thin
// view over ItemsPageModel: the group's catalogue items ("Available"), the
// layout's items of the group with buttons to add, remove and reorder them,
// and the properties of the selected item.

#include "editor/CItemPageBase.h"
#include "editor/ItemsPageModel.h"

#include <memory>

class CPropertyItems : public CItemPageBase
{
    Q_OBJECT
public:
    CPropertyItems(IEditorPageHost& host, int groupStart, CRynexItem* select, QWidget* parent);
    ~CPropertyItems() override;

    ItemsPageModel& Model() { return m_model; }
    CGridCtrl& AvailableGrid() { return *m_available; }
    CGridCtrl& ItemsGrid() { return *m_items; }
    CGridCtrl& PropertiesGrid() { return *m_panel.grid; }

    void OnSelect();
    void OnNew();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnLayout();
    void OnAddAll();
    void OnUnlock();

    QPushButton* Button(int id) const;

private:
    void FillAvailable();
    /// Re-collects the items and fills the grid selecting `row` (or the item
    /// to select when it is in the group).
    void FillItems(int row);
    /// After the list changed: filled again selecting `row`, the counts of
    /// the items shown anew.
    void ItemsChanged(int row);
    void FillItemCells(int row);
    void UpdateStates();
    CRynexItem* SelectedItem() const;
    std::intptr_t OnItemsNotify(const GridNotification& note);
    std::intptr_t OnAvailableNotify(const GridNotification& note);
    std::intptr_t OnPropertiesNotify(const GridNotification& note);

    ItemsPageModel m_model;
    CRynexItem* m_select;
    CGridCtrl* m_items = nullptr;
    QGroupBox* m_left = nullptr;
    std::unique_ptr<CBtnDataBase> m_itemButtons;
    PropertyPanel m_panel;
    ListButtons m_list;
};

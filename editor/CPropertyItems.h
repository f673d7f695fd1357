#pragma once
// The items page: a group whose items stand directly in the layout. A thin
// view over ItemsPageModel: the group's catalogue items ("Available"), the
// layout's items of the group with buttons to add, remove and reorder them,
// and the properties of the selected item.

#include "editor/ItemsPageModel.h"

#include <QWidget>

#include <memory>

class CBtnDataBase;
class CGridCtrl;
class IEditorPageHost;
class QGroupBox;
class QPushButton;
struct GridNotification;

class CPropertyItems : public QWidget
{
    Q_OBJECT
public:
    CPropertyItems(IEditorPageHost& host, int groupStart, CRynexItem* select, QWidget* parent);
    ~CPropertyItems() override;

    ItemsPageModel& Model() { return m_model; }
    CGridCtrl& AvailableGrid() { return *m_available; }
    CGridCtrl& ItemsGrid() { return *m_items; }
    CGridCtrl& PropertiesGrid() { return *m_properties; }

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
    void FillItemCells(int row);
    void UpdateStates();
    CRynexItem* SelectedItem() const;
    std::intptr_t OnItemsNotify(const GridNotification& note);
    std::intptr_t OnAvailableNotify(const GridNotification& note);
    std::intptr_t OnPropertiesNotify(const GridNotification& note);
    void ShowMenu(const std::vector<std::pair<QString, std::function<void()>>>& entries);

    IEditorPageHost& m_host;
    /// Set while a grid is filled: its selection reports are not answered.
    bool m_filling = false;
    ItemsPageModel m_model;
    CRynexItem* m_select;
    CGridCtrl* m_available = nullptr;
    CGridCtrl* m_items = nullptr;
    CGridCtrl* m_properties = nullptr;
    QGroupBox* m_left = nullptr;
    QGroupBox* m_right = nullptr;
    std::unique_ptr<CBtnDataBase> m_itemButtons;
    std::unique_ptr<CBtnDataBase> m_propertyButtons;
    QPushButton* m_selectButton = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QPushButton* m_layoutButton = nullptr;
};

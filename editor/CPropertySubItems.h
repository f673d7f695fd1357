#pragma once
// The sub-items page: a group whose items are parents holding sub-items. A
// thin view over SubItemsPageModel: the group's parents, the catalogue's
// sub-items ("Available"), the selected parent's sub-items, and the
// properties of the selected parent and sub-item.

#include "editor/CItemPageBase.h"
#include "editor/SubItemsPageModel.h"

#include <memory>

class CPropertySubItems : public CItemPageBase
{
    Q_OBJECT
public:
    CPropertySubItems(IEditorPageHost& host, int groupStart, CRynexItem* select, QWidget* parent);
    ~CPropertySubItems() override;

    SubItemsPageModel& Model() { return m_model; }
    CGridCtrl& ParentsGrid() { return *m_parents; }
    CGridCtrl& AvailableGrid() { return *m_available; }
    CGridCtrl& SubItemsGrid() { return *m_subItems; }
    CGridCtrl& ParentPropertiesGrid() { return *m_parentPanel.grid; }
    CGridCtrl& SubPropertiesGrid() { return *m_subPanel.grid; }
    /// The selected parent row (-1 none) and its selected sub-item.
    int SelectedParent() const;
    CRynexItem* SelectedSubItem() const;

    void OnAddParent();
    void OnRemoveParents();
    void OnParentUp();
    void OnParentDown();
    void OnCopyParent();
    void OnSelect();
    void OnNew();
    void OnAddAll();
    void OnRemoveSubItems();
    void OnSubUp();
    void OnSubDown();
    void OnLayout();
    void OnUnlock();

private:
    void FillParents(int row);
    /// After the list of parents changed: filled again selecting `row`,
    /// the states and the counts of the items shown anew.
    void ParentsChanged(int row);
    void FillAvailable();
    void UpdateParentStates();
    void FillSubItems(int row);
    void UpdateSubStates();
    void ApplyAvailability();
    void MoveSub(int step);
    std::intptr_t OnParentsNotify(const GridNotification& note);
    std::intptr_t OnSubItemsNotify(const GridNotification& note);
    std::intptr_t OnAvailableNotify(const GridNotification& note);
    std::intptr_t OnPropertiesNotify(PropertyPanel& panel, CRynexItem* item, const GridNotification& note);

    SubItemsPageModel m_model;
    /// The parent the next fill of the parents selects.
    CRynexItem* m_selectParent = nullptr;
    /// The sub-item the fills of the sub-items select while it is listed.
    CRynexItem* m_selectSub = nullptr;
    CGridCtrl* m_parents = nullptr;
    CGridCtrl* m_subItems = nullptr;
    QGroupBox* m_parentBox = nullptr;
    QGroupBox* m_subBox = nullptr;
    std::unique_ptr<CBtnDataBase> m_buttons;
    PropertyPanel m_parentPanel;
    PropertyPanel m_subPanel;
    QPushButton* m_addParent = nullptr;
    QPushButton* m_removeParent = nullptr;
    QPushButton* m_parentUp = nullptr;
    QPushButton* m_parentDown = nullptr;
    ListButtons m_list;
};

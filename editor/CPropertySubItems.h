#pragma once
// The sub-items page: a group whose items are parents holding sub-items. A
// thin view over SubItemsPageModel: the group's parents, the catalogue's
// sub-items ("Available"), the selected parent's sub-items, and the
// properties of the selected parent and sub-item.

#include "editor/SubItemsPageModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class CBtnDataBase;
class CGridCtrl;
class IEditorPageHost;
class QGroupBox;
class QPushButton;
struct GridNotification;

class CPropertySubItems : public QWidget
{
    Q_OBJECT
public:
    CPropertySubItems(IEditorPageHost& host, int groupStart, CRynexItem* select, QWidget* parent);
    ~CPropertySubItems() override;

    SubItemsPageModel& Model() { return m_model; }
    CGridCtrl& ParentsGrid() { return *m_parents; }
    CGridCtrl& AvailableGrid() { return *m_available; }
    CGridCtrl& SubItemsGrid() { return *m_subItems; }
    CGridCtrl& ParentPropertiesGrid() { return *m_parentProperties; }
    CGridCtrl& SubPropertiesGrid() { return *m_subProperties; }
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
    void FillAvailable();
    void UpdateParentStates();
    void FillSubItems(int row);
    void UpdateSubStates();
    void ApplyAvailability();
    void MoveSub(int step);
    void ShowMenu(const std::vector<std::pair<QString, std::function<void()>>>& entries);
    std::intptr_t OnParentsNotify(const GridNotification& note);
    std::intptr_t OnSubItemsNotify(const GridNotification& note);
    std::intptr_t OnAvailableNotify(const GridNotification& note);
    std::intptr_t OnPropertiesNotify(CGridCtrl& grid, CBtnDataBase* buttons, CRynexItem* item,
                                     const GridNotification& note);

    IEditorPageHost& m_host;
    /// Set while a grid is filled: its selection reports are not answered.
    bool m_filling = false;
    SubItemsPageModel m_model;
    CRynexItem* m_selectParent = nullptr;
    CRynexItem* m_selectSub = nullptr;
    CGridCtrl* m_parents = nullptr;
    CGridCtrl* m_available = nullptr;
    CGridCtrl* m_subItems = nullptr;
    CGridCtrl* m_parentProperties = nullptr;
    CGridCtrl* m_subProperties = nullptr;
    QGroupBox* m_parentBox = nullptr;
    QGroupBox* m_subBox = nullptr;
    QGroupBox* m_parentPropertiesBox = nullptr;
    QGroupBox* m_subPropertiesBox = nullptr;
    std::unique_ptr<CBtnDataBase> m_buttons;
    std::unique_ptr<CBtnDataBase> m_parentButtons;
    std::unique_ptr<CBtnDataBase> m_subButtons;
    QPushButton* m_addParent = nullptr;
    QPushButton* m_removeParent = nullptr;
    QPushButton* m_parentUp = nullptr;
    QPushButton* m_parentDown = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_layout = nullptr;
};

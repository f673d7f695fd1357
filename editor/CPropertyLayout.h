#pragma once
// The final layout page: the layout as it will be output, one row per
// output item with switchable columns. A thin view over FinalLayoutModel.

#include "editor/FinalLayoutModel.h"

#include <QWidget>

#include <memory>

class CBtnDataBase;
class CGridCtrl;
class IEditorPageHost;
class QGroupBox;
class QMenu;
class QPushButton;
struct GridNotification;

class CPropertyLayout : public QWidget
{
    Q_OBJECT
public:
    CPropertyLayout(IEditorPageHost& host, CRynexItem* select, QWidget* parent);
    ~CPropertyLayout() override;

    FinalLayoutModel& Model() { return m_model; }
    CGridCtrl& ListGrid() { return *m_list; }

    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnProperties();
    /// Column commands by kind; -1 all general, -2 all display columns.
    void OnColumnCommand(int kind);
    /// Builds the right-click menu (shown by a right click).
    std::unique_ptr<QMenu> BuildMenu();

private:
    void BuildList();
    void FillCells(int row);
    void SizeColumns();
    void UpdateStates();
    std::intptr_t OnListNotify(const GridNotification& note);

    IEditorPageHost& m_host;
    FinalLayoutModel m_model;
    CRynexItem* m_select;
    bool m_filling = false;
    CGridCtrl* m_list = nullptr;
    QGroupBox* m_box = nullptr;
    std::unique_ptr<CBtnDataBase> m_buttons;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_properties = nullptr;
};

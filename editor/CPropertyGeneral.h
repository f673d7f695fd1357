#pragma once
// The general layout page: the layout as a whole (information grid) and the
// purpose's output settings and trigger (mode grid), with a sample of a
// display layout's default font and colours. A thin view over
// GeneralPageModel.

#include "editor/GeneralPageModel.h"

#include <QWidget>

#include <memory>

class CBtnDataBase;
class CGridCtrl;
class IEditorPageHost;
class QGroupBox;
class QLabel;
struct GridNotification;

class CPropertyGeneral : public QWidget
{
    Q_OBJECT
public:
    CPropertyGeneral(IEditorPageHost& host, QWidget* parent);
    ~CPropertyGeneral() override;

    GeneralPageModel& Model() { return *m_model; }
    CGridCtrl& InfoGrid() { return *m_info; }
    CGridCtrl& ModeGrid() { return *m_mode; }
    QLabel& Sample() { return *m_sample; }

    /// Opens the sheet of a mode row's button (1 file name, 28 events); the
    /// file-name sheet's pattern takes `typed` as typed into it (0: none).
    bool EditWithSheet(int sheetKind, char typed = 0);

private:
    void BuildInfoGrid();
    void ShowInfo();
    void BuildModeGrid();
    void ShowMode();
    void ShowDisplaySample();
    bool ModeTyped(int row, char typed);
    std::intptr_t OnInfoNotify(const GridNotification& note);
    std::intptr_t OnModeNotify(const GridNotification& note);
    void ModeButton(int row);

    IEditorPageHost& m_host;
    std::unique_ptr<GeneralPageModel> m_model;
    CGridCtrl* m_info = nullptr;
    CGridCtrl* m_mode = nullptr;
    QGroupBox* m_modeBox = nullptr;
    QLabel* m_sample = nullptr;
    std::unique_ptr<CBtnDataBase> m_infoButtons;
    std::unique_ptr<CBtnDataBase> m_modeButtons;
};

#pragma once
// A tabbed dialog or wizard the user can resize by its frame or the grip in
// the lower right corner: pages and standard buttons follow the size, the
// sheet never gets smaller than it was built, and its rectangle or window
// placement can be kept in the settings store between runs.

#include "ui/CDlgItemResizer.h"
#include "ui/KveDialog.h"

#include <QRect>

#include <map>
#include <vector>

class QTabBar;

class CResizablePropertySheet : public Kve::QDialog
{
    Q_OBJECT

public:
    // Control ids of the sheet's own controls.
    static constexpr int kIdTabControl = 12320;
    static constexpr int kIdApply = 12321;
    static constexpr int kIdBack = 12323;
    static constexpr int kIdNext = 12324;
    static constexpr int kIdFinish = 12325;
    static constexpr int kIdLine = 12326;   ///< a wizard's etched line above the buttons
    static constexpr int kIdHeader = 12327; ///< a wizard's line below its header
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdHelp = 9;

    explicit CResizablePropertySheet(const QString& caption = {}, QWidget* parent = nullptr, int firstPage = 0);
    /// The caption from the program's string table.
    CResizablePropertySheet(int captionId, QWidget* parent, int firstPage = 0);
    ~CResizablePropertySheet() override;

    /// Before the sheet is initialised: the pages, and whether it is a wizard
    /// (Back, Next, Finish instead of tabs and OK, Apply).
    void AddPage(QWidget* page, const QString& title);
    void SetWizardMode(bool wizard) { m_wizard = wizard; }
    bool IsWizard() const { return m_wizard; }

    void SetRegistryKeys(int product, int module, const char* section);
    void AddSystemMenuItem(std::uint32_t stringId, std::uint32_t command);
    bool LoadDialogRectangle() { return RestoreRectangle(true); }
    void SaveDialogRectangle() { SaveRectangle(); }
    bool LoadWindowPlacement(bool restoreAlways) { return RestorePlacement(restoreAlways); }
    void SaveWindowPlacement() { SavePlacement(); }

    /// Lays the sheet out at its built size and fixes the initial client
    /// and page rectangles (the minimum size); runs once, also on first show.
    bool OnInitDialog();
    /// Initialises when needed and runs the sheet modally.
    int DoModal();

    /// The page rectangle grown with the client area since initialisation.
    QRect GetPageRect() const;
    QRect InitialClientRect() const { return m_initialClient; }
    QWidget* GetDlgItem(int id) const;
    QWidget* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    int GetPageCount() const { return int(m_pages.size()); }
    void SetActivePage(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Page
    {
        QWidget* widget;
        QString title;
    };

    QWidget* MakeButton(int id, const QString& text);
    void BuildControls();
    void OnButton(int id);

    CDlgItemResizer m_resizer;
    QRect m_pageRect;
    QRect m_initialClient;
    std::vector<Page> m_pages;
    std::map<int, QWidget*> m_controls;
    QTabBar* m_tabs = nullptr;
    int m_active = 0;
    bool m_wizard = false;
    bool m_initialised = false;
};

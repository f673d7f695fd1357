#pragma once
// The layout editor: one modal dialog holding one layout, a shortcut bar
// that selects a page and the page area beside it. It is built from the
// caller's request, copied whole, and writes nothing back into it.

#include "editor/EditorFiles.h"
#include "editor/EditorRequest.h"
#include "editor/EditorSettings.h"
#include "editor/GeneratorFlags.h"
#include "editor/IEditorPageHost.h"
#include "editor/ShortcutBar.h"
#include "editor/MonitorReader.h"
#include "editor/TemplateDatabase.h"
#include "layout/CGridMap.h"
#include "layout/CRynexDefaultProperty.h"
#include "layout/CRynexXml.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CIMCAGenerator;
struct KmlSourceChoices;
struct VisualEditSources;
class CGenericProperty;
class CSheetGeneralSettings;
class QMenuBar;
class QPushButton;
class CShortcutBarCtrl;
class CImageList;

class CMosvaneDlg : public QDialog, public IEditorPageHost
{
    Q_OBJECT
public:
    CMosvaneDlg(const EditorRequest* request, QWidget* parent);
    ~CMosvaneDlg() override;

    /// Initialises from the request and runs the dialog modally: 1 OK or
    /// Close, 2 Cancel (also after a requested generator).
    int DoModal();

    /// Initialisation from the request, without showing the dialog.
    void InitFromRequest();
    /// The user's settings from the store (the start of a run) and back
    /// into it (its end).
    void ReadSettings();
    void WriteSettings();

    /// The path of the edited layout's file.
    std::string GetLayoutPath() const { return Layout.GetFileName(); }
    /// Marks the layout as changed (the pages call it after an edit).
    void SetModified(bool modified);
    bool IsModified() const { return Layout.header.modified != 0; }

    /// The window title from the file, its state, the kind and the page;
    /// Apply is enabled exactly while there are unsaved changes.
    void UpdateTitle() override;

    void OnOK();
    void OnCancel();
    /// File menu Exit.
    void OnExit();
    void OnApply();

    // Files and templates.
    void NewLayout(CRynexXml& layout);
    void NewLayoutOfKind(int kind);
    void OpenLayout(int kind);
    /// Save: in place inside the kind's layout folder, else Save As. True
    /// when the layout was written or had nothing to save.
    /// Saves to `path`, by default the layout's own file (a generated
    /// layout names its file in the kind's folder).
    bool SaveLayout(const std::string& path = {});
    bool SaveLayoutAs();
    /// True when the caller must stop (Cancel, or a failed save).
    bool AskSaveChanges();
    void InitTemplateDatabase(const std::string& proposed);
    bool LoadTemplateDatabase(const std::string& path);
    bool ChooseTemplateDatabase() override;

    // Navigation.
    void BuildShortcutBar();
    /// Selects the bar entry of a page in its group, shows the page.
    void SelectPage(int groupPage, int page);
    void ShowSelectedPage();
    void ShowItemPage(CRynexItem* item, int action);
    void ShowItemPageByIndex(int itemIndex, int subItemIndex);
    void UpdateOverviewItems();
    void UpdateItemCounts(int category) override;
    /// A click on a bar entry (New, Open, Save, Properties act as buttons).
    void OnShortcutEntry(int page);
    /// The settings sheet (menu "Properties..." and the overview entry);
    /// everything is taken back on OK only.
    void OnSettingsSheet();
    /// The generator commands of the menu: 0 KML, 1 VisualEdit, 2 IMCA.
    void OnGenerate(int generator);
    const std::vector<ShortcutGroup>& Groups() const { return m_groups; }
    CShortcutBarCtrl& ShortcutBar() const { return *m_bar; }
    /// The bar's messages: item picked, group opened, right button released.
    void OnShortcutNotify(int message, std::span<const std::int32_t> values);
    void OnShortcutContextMenu(int area);
    CGenericProperty& PropertyWindow() const { return *m_property; }

    // IEditorPageHost.
    EditorDocument Document() override;
    void RequestItemPage(int action, CRynexItem* item) override;
    bool AskYesNo(const std::string& question) override;
    std::string AskOpenFile(const std::string& title, const std::string& folder,
                            const std::string& name, const std::string& filter) override;
    void Beep() override;
    int RequestKind() const override { return FixedKind; }
    std::string TemplateDatabasePath() const override { return TemplateDatabase; }
    std::string ProjectDatabaseFolder() const override;
    void TakePurpose(int purpose) override;

    CRynexXml Layout;
    EditorRequest Request;
    /// The request's kind, -1 for free editing.
    int FixedKind = -1;
    int Mode = LayoutKindDriver;
    int SelectedGroup = 0;
    int SelectedPage = 1;
    bool AutoRetrieve = false;
    std::string LastLayout;
    std::string TemplateDatabase;
    std::string SoundingFile;
    std::string PointDataFile;
    /// The template database's definition lists.
    ::TemplateDatabase Definitions;
    CRynexDefaultProperty Defaults;
    /// The grids the layer lists were read from.
    CGridMap Grids;
    /// The controller's monitoring settings, read when the monitoring
    /// list is first filled.
    MonitorReaderSlot Monitors;
    /// Survey, second and chart datum names of the template database.
    std::array<std::string, 3> DatumNames;
    std::vector<std::string> FontNames;
    /// What the request's generator bits asked for.
    GeneratorChoice Generator;
    EditorSettings Settings;
    /// The systems, nodes and computations the generator dialogs offer.
    std::function<KmlSourceChoices()> SourceChoices;
    std::function<VisualEditSources()> VisualEditChoices;
    /// The IMCA generator's settings, kept between its runs.
    std::unique_ptr<CIMCAGenerator> ImcaGenerator;

    /// Asks for the file of Save As, starting in `folder` with `name`;
    /// empty when cancelled. A file dialog unless replaced.
    std::function<std::string(const std::string& folder, const std::string& name)> AskSaveAsPath;
    /// Asks for a file to open with a filter ("Generic Layout XML Files
    /// (*.xml)" or "Database Files (*.db)"); empty when cancelled.
    std::function<std::string(const std::string& folder, const std::string& name,
                              const std::string& filter)>
        AskOpenPath;
    /// Runs the settings sheet; its result code (a modal run unless
    /// replaced).
    std::function<int(CSheetGeneralSettings&)> RunSettingsSheet;
    /// The settings sheet's page shown first.
    int SettingsPage = 0;
    /// The unsaved-changes question; a message box unless replaced.
    std::function<SaveChangesAnswer()> AskSaveChangesAnswer;

protected:
    void reject() override { OnCancel(); }
    void accept() override { OnOK(); }

private:
    void BuildControls();
    void BuildMenu();
    void FillControls();
    void StartNewLayout(int kind);
    void AfterLayoutChange();
    NewLayoutSettings MakeNewLayoutSettings() const;
    void SelectBarEntry(int groupPage, int page);
    void ReadBarSelection();
    /// The template database the user browses for; empty when cancelled or
    /// refused (a name the layout cannot hold).
    std::string AskTemplateDatabasePath();

    std::vector<ShortcutGroup> m_groups;
    CShortcutBarCtrl* m_bar = nullptr;
    CImageList* m_smallImages = nullptr;
    CImageList* m_largeImages = nullptr;
    void ReleaseBarImages();
    void SaveBarState() const;
    CGenericProperty* m_property = nullptr;
    QMenuBar* m_menu = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    bool m_buildingBar = false;
};

#pragma once
// The layout editor: one modal dialog holding one layout, a shortcut bar
// that selects a page and the page area beside it. It is built from the
// caller's request, copied whole, and writes nothing back into it.

#include "editor/EditorRequest.h"
#include "editor/EditorSettings.h"
#include "editor/GeneratorFlags.h"
#include "layout/CRynexXml.h"

#include <QDialog>

#include <functional>
#include <string>

struct KmlSourceChoices;
struct VisualEditSources;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class CMosvaneDlg : public QDialog
{
    Q_OBJECT
public:
    CMosvaneDlg(const EditorRequest* request, QWidget* parent);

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
    bool IsModified() const { return m_modified; }

    /// The window title from the file, its state, the kind and the page;
    /// Apply is enabled exactly while there are unsaved changes.
    void UpdateTitle();

    void OnOK();
    void OnCancel();
    void OnApply();

    CRynexXml Layout;
    EditorRequest Request;
    int FixedKind = -1;
    int Mode = LayoutKindDriver;
    int SelectedGroup = 0;
    int SelectedPage = 1;
    bool AutoRetrieve = false;
    std::string LastLayout;
    std::string TemplateDatabase;
    std::string SoundingFile;
    std::string PointDataFile;
    /// What the request's generator bits asked for.
    GeneratorChoice Generator;
    EditorSettings Settings;
    /// The systems, nodes and computations the generator dialogs offer.
    std::function<KmlSourceChoices()> SourceChoices;
    std::function<VisualEditSources()> VisualEditChoices;
    /// Asks for the file of Save As, starting in `folder` with `name`;
    /// empty when cancelled. A file dialog unless replaced.
    std::function<std::string(const std::string& folder, const std::string& name)> AskSaveAsPath;

    /// Save: in place inside the kind's layout folder, else Save As. True
    /// when the layout was written.
    bool SaveLayout();
    bool SaveLayoutAs();

protected:
    void reject() override { OnCancel(); }
    void accept() override { OnOK(); }

private:
    void BuildControls();
    void FillControls();
    void StartNewLayout(int kind);

    QListWidget* m_shortcutBar = nullptr;
    QLabel* m_pageTitle = nullptr;
    QTableWidget* m_itemTable = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    bool m_modified = false;
};

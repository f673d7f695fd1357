#pragma once
// The editor's own options on three pages: view options, the grid colours
// and the default item properties. The editor fills the record and the
// default property, runs the sheet, and takes everything back on OK only.
// A page the user never opened writes nothing back.

#include "layout/CRynexDefaultProperty.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CProjectSettings;
class QTabWidget;

struct GeneralSettingsRecord
{
    std::int32_t itemAlignment = 0;
    std::int32_t propAlignment = 0;
    std::int32_t showTooltips = 1;
    std::int32_t autoRetrieve = 1;
    std::int32_t autoUseTemplate = 1;
    std::int32_t autoUseTemplateXml = 1;
    std::int32_t saveAsSaveAs = 1;
    std::int32_t showItemCountInShortcutBar = 1;
    std::array<std::int32_t, 12> colors{};
    std::int32_t fitColumnsInLayout = 1;
    std::int32_t fitColumnsInProperties = 1;
    std::int32_t showAllDelimiters = 0;
    std::int32_t showPpsResults = 0;
};

class CSheetGeneralSettings;

/// A page of the general settings sheet: built when first shown, applied
/// on OK only when it was.
class CGeneralSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CGeneralSettingsPage(CSheetGeneralSettings& sheet);
    virtual void InitDialog() = 0;
    virtual void Apply() = 0;
    bool IsInitialised() const { return m_initialised; }
    void EnsureInitialised();

protected:
    CSheetGeneralSettings& Sheet() const { return m_sheet; }

private:
    CSheetGeneralSettings& m_sheet;
    bool m_initialised = false;
};

class CSheetGeneralSettings : public QDialog
{
    Q_OBJECT
public:
    /// Start page 0 view, 1 colours, 2 defaults; others give the first.
    CSheetGeneralSettings(int startPage, QWidget* parent);
    ~CSheetGeneralSettings() override;

    int exec() override;
    void accept() override;

    /// The page index last made active.
    std::int32_t ActivePage = 0;
    GeneralSettingsRecord settings;
    CRynexDefaultProperty DefaultProperty;
    /// Borrowed: the editor's project settings (colour scheme) and fonts.
    const CProjectSettings* projectSettings = nullptr;
    std::vector<std::string> fontNames;

    QTabWidget* Tabs() const { return m_tabs; }
    CGeneralSettingsPage* Page(int index) const { return m_pages[index]; }

private:
    QTabWidget* m_tabs;
    CGeneralSettingsPage* m_pages[3] = {};
};

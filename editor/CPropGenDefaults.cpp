/*
 * Builds a settings page of two property grids over one default property record. InitDialog()
 * makes a model for each grid on the sheet's DefaultProperty, then the grids on those models.
 * Apply() does nothing, so edits are not held back until the sheet is accepted. Mask rows go
 * through EditMask(), which runs a nested format sheet, and Reset() rewrites the shared record and
 * refills both grids.
 */
#include "editor/CPropGenDefaults.h"

#include "core/MessageNotifier.h"
#include "editor/CPropViewFormat.h"
#include "editor/CSheetFormatSpecifier.h"
#include "layout/ChoiceLists.h"
#include "session/CProjectSettings.h"
#include "ui/DialogControlHelpers.h"
#include "ui/SysColours.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int kYesNo = 0x4;
// Red and blue are both 0xE6 (230), so the value reads the same in RGB and BGR byte order. Once
// they differ, the order matters.
constexpr std::int32_t kViewLabelBackground = 0xE6FFE6; // RGB(230,255,230)

QLabel* CaptionLabel(const char* text, int id, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    SetDlgItemId(label, id);
    // A label does not paint its own background by default, so without this the Window colour set
    // below would not show.
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
    colours.setColor(QPalette::WindowText, ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)));
    label->setPalette(colours);
    return label;
}

} // namespace

CPropGenDefaults::CPropGenDefaults(CSheetGeneralSettings& sheet) : CGeneralSettingsPage(sheet) {}

CPropGenDefaults::~CPropGenDefaults() = default;

void CPropGenDefaults::InitDialog()
{
    CRynexDefaultProperty& defaults = Sheet().DefaultProperty;
    // The models must exist before the grids, which take them by reference, and both must outlive
    // any use the grids make of them.
    m_general = std::make_unique<GeneralDefaultsModel>(defaults);
    m_display = std::make_unique<DisplayDefaultsModel>(defaults, Sheet().fontNames);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CaptionLabel("Display Layout Properties:", 1049, this));
    m_displayGrid = new CPropertyGridView(*m_display, this);
    SetDlgItemId(m_displayGrid, 1048);
    layout->addWidget(m_displayGrid, 3);
    layout->addWidget(CaptionLabel("General Item Properties:", 1050, this));
    m_generalGrid = new CPropertyGridView(*m_general, this);
    SetDlgItemId(m_generalGrid, 1047);
    layout->addWidget(m_generalGrid, 2);
    m_reset = new QPushButton(QStringLiteral("Reset..."), this);
    m_reset->setToolTip(QStringLiteral("Reset all default properties\nto factory defaults"));
    SetDlgItemId(m_reset, 1187);
    layout->addWidget(m_reset, 0, Qt::AlignLeft);
    connect(m_reset, &QPushButton::clicked, this, [this] { Reset(); });

    // Without project settings the shade is looked up in colour scheme 0.
    const int scheme = Sheet().projectSettings ? Sheet().projectSettings->GetColourScheme() : 0;
    const QColor viewShade =
        ToQColor(GetColourTableEntry(FindNearestPaletteColor(kViewLabelBackground), scheme));
    // Only the headers from DisplayModeRow down are tinted. They are used before Fill() runs, so
    // the grid must have its header items from construction on.
    for (int row = DisplayDefaultsModel::DisplayModeRow; row < DisplayDefaultsModel::kRows; ++row)
        m_displayGrid->verticalHeaderItem(row)->setBackground(viewShade);
    // Read once, while the page is built; a later change of the option does not touch these
    // headers.
    if (Sheet().settings.showTooltips)
    {
        const std::pair<int, const char*> tips[] = {
            {DisplayDefaultsModel::ColourSourceRow,
             "General Color Selection\nSelect S52 colors if you need palette "
             "support\nSelect RGB colors for an extensive list with colors"},
            {DisplayDefaultsModel::FontNameRow,
             "Default Display Font Name\nNew added items will use this font by "
             "default"},
            {DisplayDefaultsModel::FontSizeRow,
             "Default Display Font Size\nNew added items will use this size by "
             "default"},
            {DisplayDefaultsModel::PaletteFontColourRow,
             "Default Display Font Color\nNew added items will use this "
             "color by default"},
            {DisplayDefaultsModel::RgbFontColourRow,
             "Default Display Font Color\nNew added items will use this "
             "color by default"},
        };
        for (const auto& [row, tip] : tips)
            m_displayGrid->verticalHeaderItem(row)->setToolTip(QString::fromLatin1(tip));
    }
    // The editor's own alignment, not the one being edited on the view page.
    for (CPropertyGridView* grid : {m_displayGrid, m_generalGrid})
        grid->SetValueAlignment(Sheet().settings.propAlignment);
    auto editor = [this](int kind, std::string& text) { return EditMask(kind, text); };
    SetMaskEditor(editor);
    m_displayGrid->Fill();
    m_generalGrid->Fill();
    // The page opens tall enough to show every row of both grids.
    for (CPropertyGridView* grid : {m_displayGrid, m_generalGrid})
        grid->FitHeightToRows();
}

void CPropGenDefaults::SetMaskEditor(const CPropertyGridView::MaskEditor& editor)
{
    m_displayGrid->SetMaskEditor(editor);
    m_generalGrid->SetMaskEditor(editor);
}

// Runs a modal format sheet on the text. True means the text was replaced; on cancel it is left as
// it was.
bool CPropGenDefaults::EditMask(int kind, std::string& text)
{
    CSheetFormatSpecifier sheet(kind, 0, this);
    sheet.projectSettings = Sheet().projectSettings;
    sheet.formatText = text;
    // The view format page keeps its mask in a field of its own, while the other format pages read
    // formatText. Both are set here, and the result is taken from the same place below.
    if (auto* view = sheet.GetPage<CPropViewFormat>())
        view->mask = text;
    if (sheet.exec() != QDialog::Accepted)
        return false;
    auto* view = sheet.GetPage<CPropViewFormat>();
    text = view ? view->mask : sheet.formatText;
    return true;
}

void CPropGenDefaults::Reset()
{
    if (Kve::ShowMessage("Are you sure to reset all your user-defined default properties",
                         "Mosvane", kYesNo | Kve::kMbIconQuestion) != Kve::kIdYes)
        return;
    // This changes the record behind the models and not the cells, so both grids have to be filled
    // again to show the factory values.
    ResetDefaultProperty(Sheet().DefaultProperty, Sheet().fontNames);
    m_displayGrid->Fill();
    m_generalGrid->Fill();
}

// The general settings sheet: the defaults grids over the default
// property, the view options and the colours, OK and Cancel.

#include "editor/CPropGenDefaults.h"
#include "editor/CPropGenSetColors.h"
#include "editor/CPropGenView.h"
#include "editor/CSheetGeneralSettings.h"
#include "editor/DefaultsGridModels.h"
#include "editor/EditorSettings.h"
#include "editor/tests/PageTestSupport.h"
#include "ui/CCmbColorSelector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace
{
using G = GeneralDefaultsModel;
using D = DisplayDefaultsModel;
} // namespace

// Checks the two defaults grids on a default property alone, then the settings sheet that holds
// them beside the view options and colours. The grid models write straight into the property, and
// the values of one row decide which others are visible. The sheet works on its own
// DefaultProperty and settings, which tests fill before it runs and read after it closes. A page
// is not initialised until it is shown, so a test switches tabs before using another page's
// controls.
TEST(DefaultsGrids, RowsShownByKindAndValuesRead)
{
    CRynexDefaultProperty defaults;
    G general(defaults);
    EXPECT_FALSE(general.RowVisible(G::TimeMaskRow));
    // The mask is stored while its row is hidden. Choosing the user-defined type shows the row
    // with that text, and leaving the type hides the row but keeps the mask.
    defaults.timeFormat->mask = "%H:%M";
    EXPECT_TRUE(general.ReadBack(G::TimeFormatRow, "User Defined"));
    EXPECT_EQ(defaults.timeFormat->type, 15);
    EXPECT_TRUE(general.RowVisible(G::TimeMaskRow));
    EXPECT_EQ(general.Cell(G::TimeMaskRow).text, "%H:%M");
    EXPECT_TRUE(general.ReadBack(G::TimeFormatRow, "NMEA"));
    EXPECT_FALSE(general.RowVisible(G::TimeMaskRow));
    EXPECT_EQ(defaults.timeFormat->mask, "%H:%M");
    EXPECT_TRUE(general.ReadBack(G::DeskewRow, "Yes"));
    // The base class is named because the display part of the property has flags of its own.
    EXPECT_TRUE(defaults.CRynexProperty::flags & CRynexProperty::FlagDeskew);
    EXPECT_TRUE(general.ReadBack(G::ReferenceRow, "True"));
    EXPECT_TRUE(defaults.CRynexProperty::flags & CRynexProperty::FlagReferenceTrue);
    // This number tells which kind of format sheet edits the mask.
    EXPECT_EQ(general.MaskKind(G::GeoMaskRow), 3);
    EXPECT_EQ(general.Cell(G::NrFormatRow).choices.size(), 6u);

    D display(defaults, {"Alpha", "Consolas"});
    // The sign is dropped, so -2.5 is stored as 2.5 and shown with two decimals and the unit.
    EXPECT_TRUE(display.ReadBack(D::StaleAgeRow, "-2.5"));
    EXPECT_EQ(defaults.staleAge, 2.5);
    EXPECT_EQ(display.Cell(D::StaleAgeRow).text, "2.50 [sec]");
    // Just the leading marker is put in upper case; the text after it stays as typed.
    EXPECT_TRUE(display.ReadBack(D::StaleTextRow, "#v old"));
    EXPECT_EQ(defaults.staleText, "#V old");
    // The colour source swaps three palette rows for three RGB rows. The values behind the hidden
    // rows are kept, so switching back loses nothing.
    EXPECT_TRUE(display.ReadBack(D::ColourSourceRow, "Use S52 colors"));
    for (int row : {D::PaletteBackgroundRow, D::PaletteFontColourRow, D::ViewPaletteColourRow})
        EXPECT_TRUE(display.RowVisible(row));
    for (int row : {D::RgbBackgroundRow, D::RgbFontColourRow, D::ViewRgbColourRow})
        EXPECT_FALSE(display.RowVisible(row));
    EXPECT_EQ(defaults.backRgb, 0x4F4F2F) << "hidden values stay";
    EXPECT_TRUE(display.ReadBack(D::ViewFontNameRow, "alpha"));
    // The typed name takes the spelling of the font list, and the digit 4 marks it as the view's
    // own font.
    EXPECT_EQ(defaults.viewProperty->fontName, "Alpha");
    EXPECT_EQ(defaults.viewProperty->viewFlags & 0xF, 0x4);
    EXPECT_EQ(display.Cell(D::ViewFontSizeRow).choices.front(), "[From Parent]");

    // No default font stored (a first start): the font new display
    // layouts take is the one shown, and offered though not installed.
    CRynexDefaultProperty unset;
    unset.CQDisplay::fontName.clear();
    EXPECT_EQ(D(unset, {"Arial", "Monaco"}).Cell(D::FontNameRow).text, "Monaco");
    const GridCellView fallback = D(unset, {"Arial"}).Cell(D::FontNameRow);
    EXPECT_EQ(fallback.text, "Courier New");
    EXPECT_EQ(fallback.choices.front(), "Courier New");

    // The model's own preference decides, not the order of the list: Monaco wins over the earlier
    // Lucida Console. The result has the fixed spelling even when the installed name differs in
    // case.
    EXPECT_EQ(ChooseResetFontName({"Arial", "lucida console", "monaco"}), "Monaco");
    EXPECT_EQ(ChooseResetFontName({"Arial"}), "Courier New");
    // The reset also undoes the edits above: the view inherits name and size from the parent
    // again, and the colours return to RGB.
    ResetDefaultProperty(defaults, {"Arial"});
    EXPECT_EQ(defaults.CQDisplay::fontName, "Courier New");
    EXPECT_EQ(defaults.viewProperty->viewFlags, 0x222);
    EXPECT_EQ(defaults.viewProperty->fontRgb, -2);
    EXPECT_EQ(defaults.staleText, "#V STALE");
    EXPECT_EQ(defaults.CQDisplay::flags & CQDisplay::FlagRgb, CQDisplay::FlagRgb);
}

TEST(GeneralSettingsSheet, ResetThenCancelChangesNothing)
{
    GuiTestApp();
    for (bool ok : {false, true})
    {
        CSheetGeneralSettings sheet(2, nullptr);
        sheet.fontNames = {"Arial"};
        sheet.DefaultProperty.CQDisplay::fontName = "Mine";
        sheet.DefaultProperty.staleText = "old";
        // Answers the question raised by the reset with Yes. It has to exist while the sheet runs,
        // or the click would meet a real message box.
        MessageCapture yes(Kve::kIdYes);
        RunSheetWith(sheet,
                     [&](CSheetGeneralSettings& shown)
                     {
                         EXPECT_EQ(shown.Tabs()->currentIndex(), 2);
                         EXPECT_FALSE(shown.Page(0)->IsInitialised());
                         auto* page = static_cast<CPropGenDefaults*>(shown.Page(2));
                         page->ResetButton()->click();
                         EXPECT_EQ(yes.texts.size(), 1u);
                         // Only this branch accepts the sheet; the other run ends as rejected.
                         if (ok)
                         {
                             ExpectRenderedPage(shown, "general_settings_defaults");
                             shown.Tabs()->setCurrentIndex(1);
                             shown.accept();
                         }
                     });
        // The reset has already changed this copy in both runs, so a caller must look at the
        // result before taking it over.
        EXPECT_EQ(sheet.DefaultProperty.CQDisplay::fontName, "Courier New")
            << "the sheet's copy is reset; the editor takes it on OK only";
        // The accepted run moved to tab 1 first, while the other never left tab 2.
        EXPECT_EQ(sheet.ActivePage, ok ? 1 : 2);
        EXPECT_EQ(sheet.result(), ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(GeneralSettingsSheet, UserDefinedRowOpensTheFormatSheet)
{
    GuiTestApp();
    CSheetGeneralSettings sheet(2, nullptr);
    // The mask row belongs to the user-defined type, so the type is set before the sheet opens.
    sheet.DefaultProperty.nrFormat->type = CRynexNrFormat::TypeUserDefined;
    sheet.DefaultProperty.nrFormat->SetMask("%.1lf");
    RunSheetWith(sheet,
                 [&](CSheetGeneralSettings& shown)
                 {
                     auto* page = static_cast<CPropGenDefaults*>(shown.Page(2));
                     int openedKind = -1;
                     // Stands in for the real format sheet: it gets the current mask, may change
                     // it in place and returns true to have it taken over.
                     page->SetMaskEditor(
                         [&](int kind, std::string& text)
                         {
                             openedKind = kind;
                             EXPECT_EQ(text, "%.1lf");
                             text = "%.4lf";
                             return true;
                         });
                     // The row's number decides the kind passed on, which is 1 for the number
                     // mask.
                     page->GeneralGrid()->EditMask(G::NrMaskRow);
                     EXPECT_EQ(openedKind, 1);
                     shown.accept();
                 });
    EXPECT_EQ(sheet.DefaultProperty.nrFormat->GetMask(), "%.4lf");
}

TEST(GeneralSettingsSheet, ViewOptionsAndColours)
{
    GuiTestApp();
    CSheetGeneralSettings sheet(0, nullptr);
    // No alignment entry matches 5, so the box has no selection and OK stores -1. The valid 2
    // beside it survives unchanged.
    sheet.settings.itemAlignment = 5;
    sheet.settings.propAlignment = 2;
    EditorSettings::Colours defaults{};
    EditorSettings::ResetColors(defaults);
    // The second colour is not in the selector's list, so its box must start without a selection
    // instead of showing a wrong colour.
    sheet.settings.colors = {0x000000, 0x123456};
    MessageCapture yes(Kve::kIdYes);
    RunSheetWith(
        sheet,
        [&](CSheetGeneralSettings& shown)
        {
            auto* view = static_cast<CPropGenView*>(shown.Page(0));
            EXPECT_EQ(view->ComboBox(CPropGenView::ItemAlignmentCombo)->currentIndex(), -1);
            EXPECT_EQ(view->ComboBox(CPropGenView::PropAlignmentCombo)->currentText().toStdString(),
                      "Right");
            // One click turns the option on, as the stored 1 shows after OK.
            view->CheckBox(CPropGenView::PpsCheck)->click();
            ExpectRenderedPage(shown, "general_settings_view");
            // The tab is switched first, so that the colour page has been set up before its boxes
            // and its reset button are used.
            shown.Tabs()->setCurrentIndex(1);
            auto* colours = static_cast<CPropGenSetColors*>(shown.Page(1));
            EXPECT_EQ(colours->Combo(1)->currentIndex(), -1) << "a colour the list does not hold";
            ExpectRenderedPage(shown, "general_settings_colours");
            colours->ResetButton()->click();
            shown.accept();
        });
    EXPECT_EQ(sheet.settings.itemAlignment, -1);
    EXPECT_EQ(sheet.settings.propAlignment, 2);
    EXPECT_EQ(sheet.settings.showPpsResults, 1);
    // The reset replaces all eight colours, including the one that the list could not show.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sheet.settings.colors[static_cast<std::size_t>(i)],
                  defaults[static_cast<std::size_t>(i)])
            << i;
}

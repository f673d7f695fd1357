// The font page: rows over the view property, inheritance in the sample,
// and the page in its sheet.

#include "editor/CPropFontProperty.h"
#include "editor/CPropertyGridView.h"
#include "editor/CSheetFormatSpecifier.h"
#include "editor/FontPropertyModel.h"
#include "editor/tests/PageTestSupport.h"
#include "ui/CLabel.h"

#include <QTableWidget>

namespace
{

using M = FontPropertyModel;

// Checks how font settings pass from the display through a parent to a sub-item, first in the
// model alone and then in the sheet with its grid and sample. The model works on the view property
// it is given, so ReadBack writes there and Sample follows the inheritance again on each call.
// TestDisplay supplies the end of that chain, with its flag choosing between the RGB and the
// palette colour. In the sheet test the page's members are set before the sheet runs and read
// again after it closes.
CQDisplay TestDisplay(bool rgb)
{
    CQDisplay display;
    display.flags = rgb ? CQDisplay::FlagRgb : 0;
    display.fontName = "DisplayFont";
    display.fontSize = 24;
    display.fontRgb = 0x00FF00;
    display.fontS52 = 3;
    return display;
}

} // namespace

TEST(FontModel, InheritanceReachesTheSample)
{
    const CQDisplay display = TestDisplay(true);
    CRynexViewProperty parent;
    parent.viewFlags = 0x444;
    parent.fontName = "ParentFont";
    parent.fontSize = 30;
    parent.fontRgb = 0x0000FF;
    CRynexViewProperty sub;
    sub.viewFlags = 0x222;
    // As a colour, -2 means the parent's and -1 the display's; other values checked here are
    // colours of their own.
    sub.fontRgb = -2;
    M model(sub, FontContext::SubItem, &parent, display, {"Alpha", "Beta"});
    EXPECT_EQ(model.Cell(M::NameRow).text, "[From Parent]");
    EXPECT_EQ(model.Cell(M::NameRow).choices.front(), "[From Parent]");
    FontSample sample = model.Sample(0);
    EXPECT_EQ(sample.fontName, "ParentFont");
    // Points are three quarters of the stored size, rounded down: 30 gives 22, 24 gives 18 and 18
    // gives 13.
    EXPECT_EQ(sample.points, 22);
    EXPECT_EQ(sample.text, 0x0000FFu);
    // The parent now inherits as well, so the sub-item's values come from the display, two steps
    // away. No new model is needed because the parent is read when the sample is made.
    parent.viewFlags = 0x111;
    parent.fontRgb = -1;
    sample = model.Sample(0);
    EXPECT_EQ(sample.fontName, "DisplayFont");
    EXPECT_EQ(sample.points, 18);
    EXPECT_EQ(sample.text, 0x00FF00u);

    // The name is matched without regard to case and stored as the list spells it. The digit 4
    // then marks the font as the item's own.
    EXPECT_TRUE(model.ReadBack(M::NameRow, "beta"));
    EXPECT_EQ(sub.viewFlags & 0xF, 0x4);
    EXPECT_EQ(sub.fontName, "Beta");
    EXPECT_TRUE(model.ReadBack(M::SizeRow, "18"));
    EXPECT_EQ(sub.viewFlags & 0xF00, 0x400);
    EXPECT_EQ(model.Sample(0).points, 13);
    EXPECT_FALSE(model.ReadBack(M::BoldRow, "Bold")) << "bold already";
    EXPECT_TRUE(model.ReadBack(M::BoldRow, "Normal"));
    EXPECT_TRUE(model.ReadBack(M::ItalicRow, "Yes"));
    EXPECT_TRUE(model.Sample(0).italic);
    // Red sits in the lowest byte, so RGB(1,2,3) becomes 0x030201.
    EXPECT_TRUE(model.ReadBack(M::RgbColourRow, "RGB(1,2,3)"));
    EXPECT_EQ(sub.fontRgb, 0x030201);
    EXPECT_TRUE(model.ReadBack(M::RgbColourRow, "[From Display]"));
    EXPECT_EQ(sub.fontRgb, -1);
    // A name that is not in the font list is refused.
    EXPECT_FALSE(model.ReadBack(M::NameRow, "No Such Font"));
    EXPECT_TRUE(model.RowVisible(M::RgbColourRow));
    EXPECT_FALSE(model.RowVisible(M::PaletteColourRow));

    CRynexViewProperty plain;
    const CQDisplay palette = TestDisplay(false);
    // A plain item has no parent: null is passed, and the first choice is the display instead of
    // the parent.
    M paletteModel(plain, FontContext::PlainItem, nullptr, palette, {});
    EXPECT_EQ(paletteModel.Cell(M::NameRow).choices.front(), "[From Display]");
    EXPECT_TRUE(paletteModel.RowVisible(M::PaletteColourRow));
    EXPECT_FALSE(paletteModel.RowVisible(M::RgbColourRow));
    // The 3 is the display's fontS52 and the 1 is the number handed to Sample, so one palette
    // index can give different colours.
    EXPECT_EQ(paletteModel.Sample(1).text, GetColourTableEntry(3, 1));
}

TEST(FontPage, BoldAtOnceAndRowsByColourMode)
{
    GuiTestApp();
    for (bool rgb : {true, false})
    {
        // The page keeps a pointer to this object, so it is declared before the sheet and outlives
        // it.
        const CQDisplay display = TestDisplay(rgb);
        CSheetFormatSpecifier sheet(10, 0, nullptr);
        auto* page = sheet.GetPage<CPropFontProperty>();
        page->context = FontContext::PlainItem;
        page->display = &display;
        // Bold has to start off, as a new view property is already bold and the edit below would
        // change nothing.
        page->view.fontProperty = 0;
        RunSheetWith(sheet,
                     [&](CSheetFormatSpecifier& shown)
                     {
                         EXPECT_EQ(page->Grid()->isRowHidden(M::RgbColourRow), !rgb);
                         EXPECT_EQ(page->Grid()->isRowHidden(M::PaletteColourRow), rgb);
                         EXPECT_FALSE(page->SampleLabel()->LogFont().bold());
                         page->Grid()->EditRow(M::BoldRow, "Bold");
                         // The sample follows the edit while the sheet is still open, before OK.
                         EXPECT_TRUE(page->SampleLabel()->LogFont().bold());
                         if (rgb)
                             ExpectRenderedPage(shown, "font_page");
                         shown.accept();
                     });
        EXPECT_EQ(page->view.fontProperty, 1);
    }
}

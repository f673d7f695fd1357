// The general layout page's information and mode grids.

#include "editor/GeneralPageModel.h"
#include "editor/tests/EditorModelSupport.h"

#include <gtest/gtest.h>

#include <ctime>

// Checks the information and mode grids, whose rows are addressed by number and edited by passing
// the typed text to the model. ReadInfo and ReadMode turn the text into header values, and the
// text, visibility and read-only queries then answer from the same layout. Choices in one row can
// show or hide others, and a rebuild result tells that the set of rows has to be made anew. The
// meaning of a row and the choices in it also depend on the layout's kind and its lock bits.
TEST(GeneralPage, InformationRows)
{
    EditedLayout edited(LayoutKindExport);
    // The file lies in the database folder although the two paths differ in case, so its row is
    // not red. The -1 leaves the kind open for editing.
    GeneralPageModel page(edited.Document(), -1, "/p/Database/T.db", "/P/database");
    EXPECT_EQ(page.InfoText(0), "Export");
    EXPECT_FALSE(page.InfoReadOnly(0));
    EXPECT_EQ(page.InfoText(6), "T.db");
    EXPECT_FALSE(page.InfoRed(6));
    bool purpose = false;
    // Typed words match without regard to case, and a change of kind is also reported through the
    // last argument.
    EXPECT_TRUE(page.ReadInfo(0, "display", purpose));
    EXPECT_TRUE(purpose);
    EXPECT_EQ(edited.layout.header.kind, LayoutKindDisplay);
    struct Lock
    {
        const char* text;
        std::int32_t bits;
    };
    // Bit 1 locks the layout settings and bit 2 the data settings, so 3 locks both.
    for (const Lock& lock : {Lock{"All Settings Locked", 3}, Lock{"Only Layout Settings", 1},
                             Lock{"Only Data Settings", 2}, Lock{"Not Locked", 0}})
    {
        EXPECT_TRUE(page.ReadInfo(2, lock.text, purpose));
        EXPECT_EQ(edited.layout.header.readonlyFlags, lock.bits);
        EXPECT_EQ(page.InfoText(2), lock.text);
    }
    // NOW is replaced by the current date in UTC followed by ".1", while other version text is
    // stored in lower case.
    EXPECT_TRUE(page.ReadInfo(3, "NOW", purpose));
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char today[32];
    std::snprintf(today, sizeof today, "%4d.%02d.%02d.1", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    EXPECT_EQ(edited.layout.header.version, today);
    EXPECT_TRUE(page.ReadInfo(3, "V2.A", purpose));
    EXPECT_EQ(edited.layout.header.version, "v2.a");
    EXPECT_TRUE(page.ReadInfo(4, "Name", purpose));
    // Writing the value already stored is not a change.
    EXPECT_FALSE(page.ReadInfo(4, "Name", purpose));

    // A kind given to the constructor fixes the first row and limits its choices to that kind,
    // whatever the header holds; here the header says display. The file outside the database
    // folder turns row 6 red.
    GeneralPageModel fixed(edited.Document(), 4, "/elsewhere/T.db", "/P/Database");
    EXPECT_TRUE(fixed.InfoReadOnly(0));
    EXPECT_TRUE(fixed.InfoRed(6));
    EditorChoices choices;
    fixed.InfoChoices(0, choices);
    EXPECT_EQ(choices.names, std::vector<std::string>{"Controller"});
}

TEST(GeneralPage, AdvancedDelimiterComesAndGoes)
{
    EditedLayout edited(LayoutKindExport);
    GeneralPageModel page(edited.Document(), -1, "", "");
    EXPECT_FALSE(page.ModeVisible(9));
    // This choice just opens row 9 for free codes; the stored delimiter stays, so no change is
    // reported. Picking a named delimiter closes the row again.
    EXPECT_FALSE(page.ReadMode(8, "[Advanced]").changed);
    EXPECT_TRUE(page.ModeVisible(9));
    EXPECT_TRUE(page.ReadMode(8, "COMMA").changed);
    EXPECT_EQ(edited.layout.header.output.delimiter, ",");
    EXPECT_FALSE(page.ModeVisible(9));
    EXPECT_EQ(page.ModeText(8), "COMMA");
    // Codes 59 and 32 are a semicolon and a space. No single named delimiter covers both, so a new
    // model starts with the advanced row open.
    edited.layout.header.output.SetDelimiterCodes("59 32");
    GeneralPageModel advanced(edited.Document(), -1, "", "");
    EXPECT_TRUE(advanced.ModeVisible(9));
    EXPECT_EQ(advanced.ModeText(9), " ; SPACE ");
    EXPECT_EQ(DelimiterName(0), "[None]");
    EXPECT_EQ(DelimiterName(13), "CR");
    // Codes without a name or a plain character show their number, and values beyond one byte give
    // an empty text.
    EXPECT_EQ(DelimiterName(200), "ASCII 200");
    EXPECT_EQ(DelimiterName(300), "");
}

TEST(GeneralPage, SystemBasedExportRows)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(3, 20, "EM 2040");
    GeneralPageModel page(edited.Document(), -1, "", "");
    EXPECT_TRUE(page.ReadMode(27, "System based").rebuild);
    EXPECT_EQ(page.ModeRowCount(), 34);
    edited.AddParent(203, {}).sourceIds[CRynexItem::SlotSystem1] = 3;
    edited.AddParent(179, {}).sourceIds[CRynexItem::SlotSystem1] = 5;
    edited.AddParent(241, {}).sourceIds[CRynexItem::SlotSystem1] = 6;
    // The 34 basic rows serve one system. The items use three, and each further one adds a system
    // row and a rate row: 34 + 2 * 2 = 38.
    EXPECT_EQ(page.ModeRowCount(), 38);
    EXPECT_EQ(page.ModeLabel(34), "Another System:");
    EXPECT_EQ(page.ModeLabel(35), "Export Rate:");
    EXPECT_TRUE(page.ModeVisible(31));
    // The added rows open step by step: choosing the first system shows row 34, and choosing
    // another system there shows its rate in row 35.
    EXPECT_FALSE(page.ModeVisible(35));
    EXPECT_TRUE(page.ReadMode(31, "EM 2040").changed);
    EXPECT_TRUE(page.ModeVisible(34));
    // System 5 is used by an item but not listed in the layout, so its id in brackets is what
    // identifies it.
    EXPECT_TRUE(page.ReadMode(34, "[unknown] (5)").changed);
    EXPECT_TRUE(page.ModeVisible(35));
    EXPECT_FALSE(page.ModeGrey(35));
    EXPECT_EQ(page.ModeText(31), "EM 2040");
}

TEST(GeneralPage, DisplayRatesAndLocks)
{
    EditedLayout edited(LayoutKindDisplay);
    GeneralPageModel page(edited.Document(), -1, "", "");
    EXPECT_EQ(page.ModeCaption(), "Display specific settings");
    EXPECT_EQ(page.ModeLabel(32), "Update Rate:");
    // On a display this row is just a hint, so it is both grey and read-only.
    EXPECT_EQ(page.ModeText(32), "Please use Refresh Rate in the display");
    EXPECT_TRUE(page.ModeGrey(32));
    EXPECT_TRUE(page.ModeReadOnly(32));
    EXPECT_TRUE(page.ModeVisible(19));
    EXPECT_FALSE(page.ModeVisible(0));
    // The font row names the layout's font, installed or not.
    for (const char* font : {"Lucida Console", "Courier New"})
    {
        edited.layout.header.display.fontName = font;
        EXPECT_EQ(page.ModeText(19), font);
    }

    EditedLayout log(LayoutKindLogFile);
    GeneralPageModel logPage(log.Document(), -1, "", "");
    // The model looks at the lock when asked, so setting it after construction works. Bit 1 locks
    // row 10 and sheets 4 and 7, while row 27 and sheet 9 stay open until bit 2 is set as well.
    log.layout.header.readonlyFlags = 1;
    EXPECT_FALSE(logPage.ModeReadOnly(27));
    EXPECT_TRUE(logPage.ModeReadOnly(10));
    EXPECT_TRUE(logPage.SheetAllowed(9));
    EXPECT_FALSE(logPage.SheetAllowed(7));
    EXPECT_FALSE(logPage.SheetAllowed(4));
    log.layout.header.readonlyFlags = 3;
    EXPECT_TRUE(logPage.ModeReadOnly(27));
    EXPECT_FALSE(logPage.SheetAllowed(9));
    log.layout.header.readonlyFlags = 0;
    EXPECT_TRUE(logPage.ReadMode(2, "Recording").changed);
    EXPECT_EQ(logPage.ModeText(2), "Recording");
    EXPECT_TRUE(logPage.ReadMode(2, "Started/Stopped by Eventing System").changed);
    // The two bits in 0x12 are checked together: this choice sets 0x10 and must leave 0x02 clear.
    EXPECT_EQ(log.layout.header.output.outputFlags & 0x12, 0x10);
    // The target folder of row 5 appears once moving after logging is chosen.
    EXPECT_FALSE(logPage.ModeVisible(5));
    EXPECT_TRUE(logPage.ReadMode(4, "Move after Logging").changed);
    EXPECT_TRUE(logPage.ModeVisible(5));
    EXPECT_EQ(logPage.ModeText(5), "[not selected]");
    // An unset folder shows a placeholder naming the default; a folder of another place shows as
    // its path.
    EXPECT_EQ(logPage.ModeText(0), "[ project's logfiles folder ]");
    log.layout.header.output.folder = "/somewhere/else";
    EXPECT_EQ(logPage.ModeText(0), "/somewhere/else");
    // A text that is no number is refused (the rate stays); a rate of 0 is
    // taken and shown red.
    const double before = log.layout.header.output.updateRate;
    const auto refused = logPage.ReadMode(33, "abc");
    EXPECT_TRUE(refused.refused);
    EXPECT_FALSE(refused.changed);
    EXPECT_EQ(log.layout.header.output.updateRate, before);
    EXPECT_TRUE(logPage.ReadMode(33, "0").changed);
    EXPECT_TRUE(logPage.ModeRed(33));
}

TEST(GeneralPage, TheUpdateRateTakesADecimalComma)
{
    // As typed under a comma locale, with or without the unit the row shows;
    // a thousands separator is never one.
    const struct
    {
        const char* text;
        double rate;
    } cases[] = {{"2,5", 2.5}, {"2.5", 2.5}, {"2,50 seconds", 2.5}, {"0,25 seconds", 0.25}, {"1.500", 1.5}};
    for (const auto& c : cases)
    {
        EditedLayout edited(LayoutKindExport);
        // The starting trigger is fixed so that each text is read under the same condition.
        edited.layout.header.output.triggerKind = 0;
        GeneralPageModel page(edited.Document(), -1, "", "");
        const auto result = page.ReadMode(33, c.text);
        EXPECT_FALSE(result.refused) << c.text;
        EXPECT_DOUBLE_EQ(edited.layout.header.output.updateRate, c.rate) << c.text;
        // A typed rate replaces the standard one, so the standard choice is cleared.
        EXPECT_EQ(edited.layout.header.output.standardUpdateRate, 0) << c.text;
    }
    // Two separators, a second number after a blank or a word make the whole text invalid. Nothing
    // is taken from its valid beginning, so "2,5,0" does not become 2.5.
    for (const char* text : {"1.500,5", "2,5,0", "2 5", "two"})
    {
        EditedLayout edited(LayoutKindExport);
        GeneralPageModel page(edited.Document(), -1, "", "");
        const double before = edited.layout.header.output.updateRate;
        EXPECT_TRUE(page.ReadMode(33, text).refused) << text;
        EXPECT_EQ(edited.layout.header.output.updateRate, before) << text;
    }
}

TEST(GeneralPage, ColourRowsAreColourCells)
{
    struct Case
    {
        int kind;
        int row;
        ColourCellMode mode;
    };
    // A row number means different things by kind: 14 and 15 are the colours of an export, 17, 18,
    // 21 and 22 those of a display. Palette and RGB rows both report their mode on the same
    // untouched layout.
    const Case cases[] = {
        {LayoutKindDisplay, 17, ColourCellMode::Palette}, {LayoutKindDisplay, 18, ColourCellMode::Rgb},
        {LayoutKindDisplay, 21, ColourCellMode::Palette}, {LayoutKindDisplay, 22, ColourCellMode::Rgb},
        {LayoutKindDisplay, 14, ColourCellMode::None},    {LayoutKindExport, 14, ColourCellMode::Palette},
        {LayoutKindExport, 15, ColourCellMode::Rgb},      {LayoutKindExport, 17, ColourCellMode::None},
        {LayoutKindLogFile, 14, ColourCellMode::None},
    };
    for (const Case& c : cases)
    {
        EditedLayout edited(c.kind);
        GeneralPageModel page(edited.Document(), -1, "", "");
        EXPECT_EQ(page.ModeColourCell(c.row).mode, c.mode) << c.kind << " row " << c.row;
    }

    EditedLayout display(LayoutKindDisplay);
    GeneralPageModel page(display.Document(), -1, "", "");
    // Rows 17 and 22 belong to different pairs: one writes the palette index of the background,
    // the other the RGB value of the font.
    EXPECT_TRUE(page.ReadModeColour(17, 6).changed);
    EXPECT_EQ(display.layout.header.display.backS52, 6);
    EXPECT_EQ(page.ModeColourCell(17).value, 6);
    EXPECT_TRUE(page.ReadModeColour(22, 0x00A0B0C0).changed);
    EXPECT_EQ(display.layout.header.display.fontRgb, 0x00A0B0C0);
    EXPECT_EQ(page.ModeColourCell(22).value, 0x00A0B0C0);
    EXPECT_FALSE(page.ReadModeColour(19, 3).changed) << "no colour row";
}

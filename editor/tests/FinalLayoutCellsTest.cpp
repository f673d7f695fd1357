// The final layout page's size, row and column cells read back.

#include "editor/FinalLayoutCells.h"

#include <gtest/gtest.h>

// Checks how text typed into the size, row and column cells becomes stored values and how the size
// reads back. A size passes through ParseFontSizeText, then ApplyFontSize, then FontSizeCellText,
// and the sub-item argument decides whether unusable text means the parent or the display. The
// chosen source is kept in a flags word shared with other settings, beside the stored size.
TEST(FinalLayoutCells, TypedSizes)
{
    struct Case
    {
        const char* text;
        bool subItem;
        const char* shown;
        std::int32_t storedSize;
    };
    const Case cases[] = {
        {"Parent", false, "[From Display]", 20}, {"Parent", true, "[From Parent]", 20},
        {"display", true, "[From Display]", 20}, {"4", false, "[From Display]", 20},
        {"4", true, "[From Parent]", 20},        {"12", false, "12", 12},
        {"2000", false, "[From Display]", 20},   {"2000", true, "[From Parent]", 20},
        {"-2", false, "[From Display]", 20},     {"-2", true, "[From Parent]", 20},
        {"-1", true, "[From Display]", 20},      {"900", true, "900", 900},
        {"6", false, "6", 6},                    {"abc", true, "[From Parent]", 20},
    };
    for (const Case& c : cases)
    {
        // Every case starts from an own size of 20, so a 20 left behind by an inherited choice
        // shows that the number was not touched.
        std::int32_t flags = SizeOwn | 0x11;
        std::int32_t size = 20;
        ApplyFontSize(ParseFontSizeText(c.text, c.subItem), flags, size);
        EXPECT_EQ(FontSizeCellText(flags, size), c.shown) << c.text << " sub " << c.subItem;
        EXPECT_EQ(size, c.storedSize) << c.text;
        EXPECT_EQ(flags & 0x11, 0x11) << "other source bits kept";
    }
}

TEST(FinalLayoutCells, SizeChangeIsReportedAgainstTheStoredSize)
{
    std::int32_t flags = SizeOwn;
    std::int32_t size = 12;
    EXPECT_FALSE(ApplyFontSize(ParseFontSizeText("12", false), flags, size));
    // The size stays 12, so the change reported here is the move from an own size to the
    // display's.
    EXPECT_TRUE(ApplyFontSize(ParseFontSizeText("dis", false), flags, size));
    EXPECT_EQ(size, 12) << "the stored size stays when it comes from the display";
}

TEST(FinalLayoutCells, RowsAndColumns)
{
    EXPECT_EQ(ReadRowOrColumn("-3"), 0);
    EXPECT_EQ(ReadRowOrColumn("0"), 0);
    EXPECT_EQ(ReadRowOrColumn("7x"), 7);
    EXPECT_EQ(ReadRowOrColumn("x7"), 0);
}

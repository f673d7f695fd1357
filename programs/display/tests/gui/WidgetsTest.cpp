/*
 * Checks the S-52 colour selector and the tip window without showing them on screen. The selector
 * tests first drive selection by colour index and by text, then compare a grabbed picture with a
 * stored one and probe single pixels of one drawn entry. The tip window tests check the placement
 * arithmetic with plain numbers, then the measured size and the picture with and without lines.
 * Tests that compare pictures set the same fixed font, since text size and shape depend on it.
 */
#include "GoldenImage.h"
#include "programs/display/gui/CCmbS52ColorSelector.h"
#include "programs/display/gui/CTipWindow.h"
#include "programs/display/engine/MatrixGeometry.h"
#include "programs/display/engine/S52ColourEntries.h"

#include <gtest/gtest.h>

#include "core/ColourTable.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

using namespace Kve;

namespace
{

// The size is set in pixels rather than points, so that it does not change with the screen's
// resolution.
QFont TestFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

TEST(S52ColorSelector, EntriesAndSelection)
{
    CCmbS52ColorSelector selector(1);
    ASSERT_EQ(selector.count(), 24);
    // Colour index and list position are two different numberings: colour 23 sits at position 6,
    // while position 23 is the entry found for "WHITE".
    selector.SelectColor(23);
    EXPECT_EQ(selector.currentIndex(), 6) << "Purple is the 7th entry";
    EXPECT_EQ(selector.GetSelectedText(), QStringLiteral("Purple"));
    selector.SelectColor(99);
    EXPECT_EQ(selector.GetSelectedColor(), 23) << "an unknown index keeps the selection";
    selector.SelectByText(QStringLiteral("light red"));
    EXPECT_EQ(selector.GetSelectedColor(), 3);
    selector.SetTableKind(2);
    // The repeated call must not append the entries again, which would give 48.
    selector.SetTableKind(2);
    EXPECT_EQ(selector.count(), 24) << "filled once";
    // Kind 4 is refused and the kind set before it stays.
    selector.SetTableKind(4);
    EXPECT_EQ(selector.TableKind(), 2);
    // With no current entry the selector answers colour 0, not the colour selected last.
    selector.setCurrentIndex(-1);
    EXPECT_EQ(selector.GetSelectedColor(), 0);
    EXPECT_EQ(FindS52EntryByIndex(23), 6);
    EXPECT_EQ(FindS52EntryByText("WHITE"), 23);
    EXPECT_EQ(kS52ColourEntries[FindS52EntryByText("Orange")].colourIndex, 22);
    EXPECT_EQ(kS52ColourEntries[FindS52EntryByText("Dark Brown")].colourIndex, 21);
}

TEST(S52ColorSelector, RendersOffscreen)
{
    CCmbS52ColorSelector selector(1);
    selector.setFont(TestFont());
    selector.resize(180, 26);
    selector.SelectColor(23);
    const QImage image = selector.grab().toImage();
    EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("s52_selector"), 40, 0.03));
}

TEST(S52ColorSelector, EntriesDrawTheirSwatchInTheLeftQuarterAndTheNameAfterIt)
{
    CCmbS52ColorSelector selector(1);
    selector.setFont(TestFont());
    QImage image(200, 20, QImage::Format_ARGB32);
    const QRect rect(0, 0, 200, 20);
    const int purple = 6;
    const COLORREF purpleRef = GetColourTableEntry(23, 1);
    // A COLORREF keeps red in its lowest byte, then green, then blue: 0x00FF0000 is pure blue.
    const QColor swatch(purpleRef & 0xFF, (purpleRef >> 8) & 0xFF, (purpleRef >> 16) & 0xFF);
    const QPalette colours = selector.palette();
    // Being selected changes only the background; being disabled changes only the swatch, which
    // then takes the disabled text colour.
    const struct
    {
        bool selected;
        bool disabled;
        QColor background;
        QColor swatch;
    } cases[] = {{false, false, colours.color(QPalette::Active, QPalette::Base), swatch},
                 {true, false, colours.color(QPalette::Active, QPalette::Highlight), swatch},
                 {false, true, colours.color(QPalette::Active, QPalette::Base),
                  colours.color(QPalette::Disabled, QPalette::WindowText)}};
    for (const auto& c : cases)
    {
        // Cleared for each case, so that a pixel DrawItem leaves unpainted cannot pass with the
        // colour of the case before.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            selector.DrawItem(painter, rect, purple, c.selected, c.disabled, false);
        }
        EXPECT_EQ(image.pixelColor(1, 10), c.background) << "the 2-pixel margin";
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black)) << "the swatch's frame";
        EXPECT_EQ(image.pixelColor(20, 10), c.swatch);
        // A quarter of 200 is 50, so the frame's last column is 49; row 17 lies inside the 2-pixel
        // margin of the 20 rows.
        EXPECT_EQ(image.pixelColor(49, 17), QColor(Qt::black)) << "the frame ends at a quarter of the width";
        EXPECT_EQ(image.pixelColor(50, 10), c.background);
        // The name starts 2 pixels after the quarter.
        bool textAfterQuarter = false;
        // One pixel unlike the background is enough, as the exact glyph shapes are not the matter
        // here.
        for (int x = 52; x < 200 && !textAfterQuarter; ++x)
            for (int y = 2; y < 20; ++y)
                textAfterQuarter = textAfterQuarter || image.pixelColor(x, y) != c.background;
        EXPECT_TRUE(textAfterQuarter);
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(image.pixelColor(51, y), c.background) << "nothing between swatch and name, row " << y;
    }
}

TEST(TipWindow, PlacementsOpenTowardsTheMiddle)
{
    const QRect client(0, 0, 400, 300);
    // Placement 4 puts the tip up and to the left of the point, 5 up and right, 6 down and left, 7
    // down and right, as the table below shows.
    EXPECT_EQ(CTipWindow::GetAutoPlacement(client, {350, 250}), 4) << "lower right";
    EXPECT_EQ(CTipWindow::GetAutoPlacement(client, {350, 50}), 6);
    EXPECT_EQ(CTipWindow::GetAutoPlacement(client, {200, 250}), 5) << "on the middle counts as left";
    EXPECT_EQ(CTipWindow::GetAutoPlacement(client, {10, 10}), 7);
    struct Case
    {
        int placement;
        int left;
        int top;
    };
    // Left 40 is 100 - 50 - 10 and left 110 is 100 + 10; top 65 is 100 - 25 - 10 and top 135 is
    // 100 + 25 + 10, with 25 as half of 51 rounded down. Placement 9 leaves the point as it is.
    const Case cases[] = {{0, 40, 100}, {1, 110, 100}, {2, 100, 65}, {3, 100, 135}, {4, 40, 65},
                          {5, 110, 65}, {6, 40, 135}, {7, 110, 135}, {9, 100, 100}};
    for (const auto& c : cases)
    {
        int left = 0;
        int top = 0;
        TipTopLeft(c.placement, 100, 100, 50, 51, left, top);
        EXPECT_EQ(left, c.left) << c.placement;
        EXPECT_EQ(top, c.top) << c.placement;
    }
}

TEST(TipWindow, LinesAndNoData)
{
    QWidget parent;
    parent.resize(400, 300);
    CTipWindow tip(&parent);
    tip.setFont(TestFont());
    tip.ShowAt(10, 10, 8);
    EXPECT_FALSE(tip.isVisible()) << "no lines: hidden";
    const QSize noData = tip.MeasureSize();
    EXPECT_GT(noData.width(), 8);

    tip.AddLine(QStringLiteral("Easting:"), QStringLiteral("512345.67 m"));
    tip.AddLine(QString(), QStringLiteral("(no label)"));
    tip.AddLine(QStringLiteral("Depth:"), QStringLiteral("12.40 m"));
    const QSize size = tip.MeasureSize();
    // The 2 extra pixels are added once for the whole tip, not for each line.
    EXPECT_EQ(size.height(), 3 * QFontMetrics(tip.font()).height() + 2);
    tip.resize(size);
    EXPECT_TRUE(test::MatchesGolden(tip.grab().toImage(), QStringLiteral("tip_window"), 40, 0.03));

    tip.ClearLines();
    // Measured again, since the widget would otherwise keep the height of three lines.
    tip.resize(tip.MeasureSize());
    EXPECT_TRUE(test::MatchesGolden(tip.grab().toImage(), QStringLiteral("tip_window_no_data"), 40, 0.03));
}

} // namespace

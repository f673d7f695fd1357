/*
 * Checks a matrix of character cells by numbers, for the cell arithmetic and the level and image
 * box functions, and by pixels, for what is painted into an in-memory image. Setup must come
 * before drawing, because the cells are derived from the font and the area given there. Positions
 * are worked out from Cell(), so the checks do not depend on one exact glyph size.
 */
#include "GoldenImage.h"
#include "programs/display/gui/CQMatrix.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace Kve;

namespace
{

QFont DisplayFont()
{
    // The size is set in pixels, not points, so the cells do not change with the screen's
    // resolution.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    return font;
}

const char* const kChart = KVE_TEST_DATA_DIR "/chart.png";

TEST(Matrix, DrawsNothingBeforeSetup)
{
    CQMatrix matrix;
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    matrix.DrawGrid(painter);
    matrix.DrawLine(painter, 1, 1, 2, 1, Qt::white);
    matrix.DrawImage(painter, kChart, 1, 1, 100, 50, 50);
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(50, 10), QColor(Qt::black).rgb());
}

TEST(Matrix, CellsFollowTheFontAndTheMouse)
{
    CQMatrix matrix;
    matrix.Setup(DisplayFont(), Qt::white, QRect(0, 0, 400, 300), 0, 1, CQMatrix::DefaultFlags);
    const CellSize cell = matrix.Cell();
    ASSERT_GT(cell.width, 0);
    EXPECT_EQ(matrix.Columns(), 400 / cell.width);
    EXPECT_EQ(matrix.Rows(), 300 / cell.height);
    matrix.SetMousePosition(0, 0);
    EXPECT_EQ(matrix.MouseRow(), 0);
    EXPECT_EQ(matrix.MouseColumn(), 0);
    // Cells count from 1: one pixel past three cell widths is in column 4, one pixel past two cell
    // heights in row 3. Position 0,0 gives 0 for both.
    matrix.SetMousePosition(cell.width * 3 + 1, cell.height * 2 + 1);
    EXPECT_EQ(matrix.MouseColumn(), 4);
    EXPECT_EQ(matrix.MouseRow(), 3);
}

TEST(Matrix, LevelsAndImageBoxes)
{
    // Five levels per point around 50: (120 - 50) * 5 = 350. The input is not limited to 100, and
    // EffectBrightness turns this excessive level into no change.
    EXPECT_EQ(BrightnessLevel(120), 350);
    EXPECT_EQ(EffectBrightness(BrightnessLevel(120)), 0);
    EXPECT_EQ(ContrastLevel(0), -95);
    EXPECT_EQ(BrightnessLevel(50), 0);
    EXPECT_EQ(BrightnessLevel(100), 250);
    EXPECT_EQ(ContrastLevel(100), 95);
    // Size -1 takes the full width and keeps the proportions: 400 * 40 / 80 = 200.
    const ImageBox aspect = ImageItemBox(0, 0, -1, 80, 40, 400, 300);
    EXPECT_EQ(aspect.width, 400);
    EXPECT_EQ(aspect.height, 200);
    // Size -2 takes the height left below the top edge, 300 - 100 = 200, and derives the width:
    // 200 * 80 / 40 = 400.
    const ImageBox byHeight = ImageItemBox(0, 100, -2, 80, 40, 400, 300);
    EXPECT_EQ(byHeight.height, 200);
    EXPECT_EQ(byHeight.width, 400);
    const ImageBox half = ImageItemBox(10, 20, 50, 80, 40, 400, 300);
    EXPECT_EQ(half.width, 40);
    EXPECT_EQ(half.height, 20);
    // Size 0 ignores the proportions and fills what is left: 400 - 100 by 300 - 50.
    const ImageBox fill = ImageItemBox(100, 50, 0, 80, 40, 400, 300);
    EXPECT_EQ(fill.width, 300);
    EXPECT_EQ(fill.height, 250);
}

TEST(Matrix, BrightnessShiftAndContrastAboutMidGrey)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(100, 128, 200));
    image.setPixel(1, 0, qRgb(0, 255, 28));
    const QImage brighter = CQMatrix::ApplyBrightnessContrast(image, 50, 0);
    EXPECT_EQ(qRed(brighter.pixel(0, 0)), 150);
    EXPECT_EQ(qGreen(brighter.pixel(1, 0)), 255) << "limited";
    const QImage flat = CQMatrix::ApplyBrightnessContrast(image, 0, -95);
    EXPECT_EQ(qGreen(flat.pixel(0, 0)), 128) << "mid-grey stays";
    // The distance from 128 shrinks to 5 percent: 128 - 128 * 0.05 = 121.6.
    EXPECT_NEAR(qRed(flat.pixel(1, 0)), 122, 1) << "contrast -95 pulls towards mid-grey";
}

TEST(Matrix, GridLinesAndImageMatchTheGoldenImage)
{
    CQMatrix matrix;
    QImage image(320, 200, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 40));
    QPainter painter(&image);
    painter.setFont(DisplayFont());
    matrix.Setup(DisplayFont(), Qt::white, image.rect(), 0, 1, CQMatrix::DefaultFlags);
    const CellSize cell = matrix.Cell();
    matrix.SetMousePosition(cell.width * 5 + 2, cell.height * 3 + 2);
    matrix.DrawGrid(painter);
    // A length of 0 means up to the right edge.
    matrix.DrawLine(painter, 2, 1, 0, 2, QColor(255, 0, 0));
    matrix.DrawLine(painter, 1, 20, 1, 1, QColor(0, 255, 0));
    matrix.DrawImage(painter, kChart, 5, 3, 100, 50, 50);
    matrix.DrawImage(painter, kChart, 5, 12, 100, 60, 20);
    matrix.DrawImage(painter, "/no/such/image.png", 1, 1, 100, 50, 50);
    painter.end();
    // The red line runs along the top of row 2 to the right edge.
    const QRgb red = image.pixel(image.width() - 2, cell.height);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 60);
    // The plain image sits at the corner of row 5, column 3 at its own size.
    const QRgb corner = image.pixel(2 * cell.width + 1, 4 * cell.height + 1);
    EXPECT_NEAR(qRed(corner), 32, 6);
    EXPECT_NEAR(qBlue(corner), 120, 6);
    EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("matrix")));
}

} // namespace

/*
 * Draws small trees and documents into images in memory and checks chosen pixels. The first test
 * loads a stored file and converts known map points to pixels, the second feeds input that has
 * nothing to show, and the third calls the drawing function below the preview directly. Each
 * painter lives in an inner block, so painting has ended before the pixels are read. One
 * environment variable rewrites the stored file before it is loaded, another saves the picture for
 * viewing.
 */
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "cad/bfz/CadBfzWriter.h"
#include "cad/canvas/BfzPreview.h"
#include "cad/canvas/DrawOnDc.h"
#include "cad/draw2d/tests/DrawingTestTrees.h"

using namespace Kve::cad;

namespace
{
// In bytes this is 217, 237, 255, the background the tests look for: 0.85 x 255 = 216.75.
const Kve::color sea{0.85f, 0.93f, 1.0f, 1.0f};

std::string fixture() { return std::string(KVE_TEST_DATA_DIR) + "/preview.bfz"; }

// The tolerance holds for each channel separately, and alpha is not compared.
bool near_colour(QRgb p, int r, int g, int b, int tolerance)
{
    return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
           std::abs(qBlue(p) - b) <= tolerance;
}
} // namespace

TEST(BfzPreview, FixtureFileDrawnOffscreen)
{
    if (std::getenv("KVE_WRITE_PREVIEW_FIXTURE") != nullptr)
        write_bfz(fixture(), KveTest::preview_tree());
    CBfzFile doc(fixture());
    ASSERT_TRUE(doc.IsLoaded());
    QImage image(400, 260, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        DrawPreview(doc, painter, QRect(0, 0, 400, 260), sea, false);
    }
    if (const char* out = std::getenv("KVE_PREVIEW_PNG"))
        image.save(out);

    // 200 x 120 m into 400 x 260 px: 1.9 px per metre, centred at (200, 130).
    auto at = [](double x, double y) { return QPoint(static_cast<int>(200 + (x - 100) * 1.9), static_cast<int>(130 - (y - 60) * 1.9)); };
    EXPECT_TRUE(near_colour(image.pixel(2, 2), 217, 237, 255, 2)); // background
    // Map y points up and pixel y down, so this is (200, 130 + 60 x 1.9) = (200, 244).
    const QPoint quay = at(100, 0);
    bool red = false;
    // One red pixel within two rows of the computed one is enough, which leaves room for rounding
    // and line smoothing.
    for (int dy = -2; dy <= 2; ++dy) {
        const QRgb p = image.pixel(quay.x(), quay.y() + dy);
        red = red || (qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80);
    }
    EXPECT_TRUE(red) << "no quay line at " << quay.x() << "," << quay.y();
    // The quay's label starts at its first vertex (alignment 9: bottom left).
    const QPoint start = at(0, 0);
    // Counts reddish pixels in x 12 to 69 and y 224 to 239. The window stops short of row 244 so
    // that the quay line itself is not counted, and the blue limit shuts out the background.
    int dark = 0;
    for (int y = start.y() - 20; y < start.y() - 4; ++y)
        for (int x = start.x() + 2; x < start.x() + 60; ++x)
            dark += qRed(image.pixel(x, y)) > 150 && qBlue(image.pixel(x, y)) < 120 ? 1 : 0;
    EXPECT_GT(dark, 20) << "no label ink above the quay's start"; // in the line's colour
    const QPoint buoy = at(150, 90);
    EXPECT_TRUE(near_colour(image.pixel(buoy), 0, 153, 0, 40));
}

TEST(BfzPreview, FailuresPaintTheBackground)
{
    CBfzFile doc;
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        DrawPreview(doc, painter, QRect(5, 5, 10, 10), sea, false); // one empty layer: no box
        // An empty rectangle must return quietly here, whereas draw_on_dc throws on one.
        DrawPreview(doc, painter, QRect(0, 0, 0, 0), sea, false);
    }
    EXPECT_TRUE(near_colour(image.pixel(7, 7), 217, 237, 255, 2));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
}

TEST(DrawOnDc, PlacesTheBitmapAtTheRectangle)
{
    group root;
    auto l = std::make_unique<line>();
    l->add_line().vertices = {{0, 0}, {10, 10}};
    root.add(std::move(l));
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        Kve::cad::draw2d::draw_on_dc(root, painter, QRect(20, 20, 30, 30), {1, 1, 1, 1}, false);
        EXPECT_THROW(Kve::cad::draw2d::draw_on_dc(root, painter, QRect(0, 0, 0, 5), {1, 1, 1, 1}, false),
                     std::logic_error);
    }
    // The rectangle covers pixels 20 to 49, so 19 and 50 lie just outside and must keep the black.
    EXPECT_EQ(image.pixel(19, 19), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(47, 47), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 0));
    // Smoothing may split the line between two rows, so their red values are summed: two white
    // pixels give 510, and the line must take off more than 40.
    EXPECT_LT(qRed(image.pixel(35, 34)) + qRed(image.pixel(35, 35)), 2 * 255 - 40); // the diagonal
}

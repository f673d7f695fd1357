/*
 * Draws with the canvas into small images or bitmaps and reads single pixels back. Positions are
 * given in metres, so an expected pixel is the coordinate times the resolution, mostly 1000 or
 * 3000 pixels per metre. The images start white, which lets the colour helpers tell drawn pixels
 * from untouched ones. Pixels just inside and just outside a shape are often checked together, to
 * pin down its place as well as its colour.
 */
#include <cmath>

#include <QFontInfo>
#include <gtest/gtest.h>

#include "cad/canvas/QPainterCanvas.h"
#include "cad/draw2d/ShapeFunctions.h"

using Kve::canvas::qpainter_canvas;
using Kve::canvas::qpainter_subcanvas;

namespace
{
const Kve::color red{1, 0, 0, 1};
const Kve::color black{0, 0, 0, 1};

QImage white_image(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The limits are loose enough for slightly blended pixels, while the white test below is exact, so
// that even faint ink counts as ink.
bool is_red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60 && qAlpha(p) > 200; }
bool is_white(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }

/// The columns and rows that hold ink (not white).
QRect ink(const QImage& image)
{
    // Starts as a null rectangle, which uniting with the first inked pixel replaces. An image
    // without ink therefore gives an empty result.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!is_white(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

TEST(QPainterCanvas, BitmapBytesBgraLandAsAnOpaqueRedPixel)
{
    Kve::canvas::bitmap<Kve::canvas::rgba_pixel> b(2, 2);
    // Written as raw bytes on purpose: the test fixes the order in memory, blue, green, red,
    // alpha, whatever the pixel's members are called.
    auto* bytes = reinterpret_cast<std::uint8_t*>(b.data());
    bytes[0] = 0;
    bytes[1] = 0;
    bytes[2] = 255;
    bytes[3] = 255;
    QImage image = white_image(8, 8);
    {
        qpainter_canvas canvas(&image, {3000, 3000});
        canvas.draw_bitmap({0, 0}, b);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_TRUE(is_white(image.pixel(1, 0))); // transparent pixels leave the white
    EXPECT_TRUE(is_white(image.pixel(2, 2)));
}

TEST(QPainterCanvas, CanvasOverABitmapDrawsIntoItsPixels)
{
    Kve::canvas::bitmap<Kve::canvas::rgba_pixel> b(30, 30);
    {
        // The inner block ends the canvas before the bitmap is read. The square is 0.005 x 3000 =
        // 15 pixels wide, so (5, 5) is inside it and (20, 20) is not.
        qpainter_canvas canvas(b, {3000, 3000});
        Kve::canvas::fill_rectangle(canvas, {0.0, 0.0, 0.005, 0.005}, red);
    }
    // Pixels are stored row by row, so the index is y x width + x.
    const auto& p = b.pixels[5 * 30 + 5];
    EXPECT_EQ(p.red, 255);
    EXPECT_EQ(p.alpha, 255);
    EXPECT_EQ(b.pixels[20 * 30 + 20].alpha, 0);
    Kve::canvas::bitmap<Kve::canvas::rgba_pixel> none(0, 3);
    qpainter_canvas nothing(none, {3000, 3000}); // draws nothing, fails nothing
    nothing.clear(red);
}

TEST(QPainterCanvas, SubcanvasSizesAndResolution)
{
    QImage image = white_image(4, 4);
    qpainter_canvas canvas(&image, {3930, 3930});
    auto sub = canvas.create_subcanvas(0.01, 0.005);
    auto* q = dynamic_cast<qpainter_subcanvas*>(sub.get());
    ASSERT_NE(q, nullptr);
    // 0.01 x 3930 = 39.3 and 0.005 x 3930 = 19.65. The second value shows that sizes are cut off,
    // since rounding would give 20.
    EXPECT_EQ(q->image.width(), 39);
    EXPECT_EQ(q->image.height(), 19);
    qpainter_canvas coarse(&image, {3000, 3000});
    EXPECT_EQ(coarse.create_subcanvas(0.01, 0.01)->resolution(), std::make_pair(3000.0, 3000.0));
    EXPECT_TRUE(canvas.supports_gradients() && canvas.capability_a() && canvas.capability_d());
}

TEST(QPainterCanvas, SubcanvasAnchorLandsOnThePosition)
{
    QImage image = white_image(40, 40);
    qpainter_canvas canvas(&image, {3930, 3930});
    auto sub = canvas.create_subcanvas(0.004, 0.004);
    auto* q = dynamic_cast<qpainter_subcanvas*>(sub.get());
    // 0.004 x 3930 = 15.72, cut to 15, so pixel (7, 7) marked below is the middle one.
    ASSERT_EQ(q->image.width(), 15);
    q->image.setPixel(7, 7, qRgba(255, 0, 0, 255));
    sub->anchor = {0.002, 0.002}; // pixel (7.86, 7.86)
    canvas.draw_subcanvas({0.005, 0.005}, sub, Kve::canvas::affine_matrix{});
    // Device 19.65 - 7.86 + 7 = 18.79: the red pixel covers device pixel 19.
    EXPECT_TRUE(is_red(image.pixel(19, 19)));
    // The diagonal neighbours must stay pure white: the image is placed on whole pixels and not
    // smeared over several.
    EXPECT_TRUE(is_white(image.pixel(18, 18)));
    EXPECT_TRUE(is_white(image.pixel(20, 20)));
}

TEST(QPainterCanvas, ImageOperationsLeaveTheCanvasScale)
{
    // Draws the same line with and without image operations before it. Those operations work in
    // device pixels, so a transform left behind by them would move or resize the line.
    auto draw = [](bool withImage) {
        QImage image = white_image(60, 60);
        qpainter_canvas canvas(&image, {3000, 3000});
        if (withImage) {
            Kve::canvas::bitmap<Kve::canvas::rgba_pixel> b(1, 1);
            // Lands on pixel 57, inside the compared part, but the bitmap is transparent and
            // leaves no trace.
            canvas.draw_bitmap({0.019, 0.019}, b);
            const Kve::canvas::point_type tri[3] = {{0, 0}, {0.001, 0}, {0, 0.001}};
            // The triangle is only 3 pixels wide in the top left corner, which the copy below cuts
            // away.
            canvas.fill_gradient_triangle(tri, tri + 3, {red, red, red});
        }
        const Kve::canvas::point_type line[2] = {{0.005, 0.01}, {0.015, 0.012}};
        canvas.draw_polyline(line, line + 2, black, 0.001, 0);
        return image.copy(QRect(10, 10, 50, 50));
    };
    EXPECT_EQ(draw(false), draw(true));
}

TEST(QPainterCanvas, GradientTriangleBlendsCornersSmallOnesTakeTheAverage)
{
    QImage image = white_image(100, 100);
    qpainter_canvas canvas(&image, {1000, 1000});
    const Kve::canvas::point_type tri[3] = {{0.0, 0.0}, {0.099, 0.0}, {0.0, 0.099}};
    canvas.fill_gradient_triangle(tri, tri + 3, {red, {0, 1, 0, 1}, {0, 0, 1, 1}});
    // Close to the first corner the red share is still about 1 - 2 / 99, or 98 percent.
    const QRgb nearRed = image.pixel(1, 1);
    EXPECT_GT(qRed(nearRed), 230);
    // The centroid, 99 / 3 = 33 on both axes. Each corner colour has a weight of one third there,
    // so each channel is 255 / 3 = 85.
    const QRgb middle = image.pixel(33, 33);
    EXPECT_NEAR(qRed(middle), 85, 6);
    EXPECT_NEAR(qGreen(middle), 85, 6);
    EXPECT_NEAR(qBlue(middle), 85, 6);
    // Beyond the slanted side, where x + y exceeds 99.
    EXPECT_TRUE(is_white(image.pixel(90, 90)));

    QImage small = white_image(10, 10);
    qpainter_canvas tiny(&small, {1000, 1000});
    // The legs are 4 pixels long, small enough to be painted in one colour.
    const Kve::canvas::point_type little[3] = {{0.0, 0.0}, {0.004, 0.0}, {0.0, 0.004}};
    tiny.fill_gradient_triangle(little, little + 3, {red, {0, 1, 0, 1}, {0, 0, 1, 1}});
    // This pixel touches the red corner, so blending would leave it mostly red. Equal channels
    // show that the average of the three corners was used.
    const QRgb inside = small.pixel(0, 0);
    EXPECT_NEAR(qRed(inside), qGreen(inside), 3);
    EXPECT_NEAR(qGreen(inside), qBlue(inside), 3);
}

TEST(QPainterCanvas, FontsResolveToLiberation)
{
    for (int family = 0; family < 3; ++family) {
        QFont font(qpainter_canvas::family_name(family));
        // QFontInfo reports the face really found by the font system, whereas QFont would only
        // repeat the requested name.
        const QString resolved = QFontInfo(font).family();
        EXPECT_TRUE(resolved.startsWith("Liberation")) << resolved.toStdString();
    }
}

TEST(QPainterCanvas, TextIsPlacedByTheAlignment)
{
    // Draws the word afresh for each alignment with its anchor on pixel (150, 90), so the ink
    // boxes differ only through the alignment.
    auto ink_of = [](int alignment) {
        QImage image = white_image(300, 200);
        qpainter_canvas canvas(&image, {3000, 3000});
        canvas.draw_text({0.05, 0.03}, L"Hamn", black, {0, 0, 20.0f}, alignment);
        return ink(image);
    };
    const QRect left = ink_of(0);   // starts at x 150, top at y 90
    const QRect right = ink_of(2);  // ends at x 150
    const QRect centre = ink_of(4); // centred, anchor half an ascent below the top
    const QRect base = ink_of(8);   // ends at x 150, baseline on y 90
    ASSERT_FALSE(left.isEmpty());
    EXPECT_NEAR(left.left(), 150, 4);
    EXPECT_GE(left.top(), 88);
    EXPECT_NEAR(right.right(), 150, 4);
    EXPECT_NEAR((centre.left() + centre.right()) / 2.0, 150, 4);
    EXPECT_LT(centre.top(), 90);
    EXPECT_GT(centre.bottom(), 90);
    // "Hamn" has no letter reaching below the baseline, so the lowest ink marks the baseline
    // itself.
    EXPECT_NEAR(base.bottom(), 90, 3);
    QImage image = white_image(300, 200);
    qpainter_canvas canvas(&image, {3000, 3000});
    const Kve::canvas::font_spec font{0, 0, 20.0f};
    // Text widths come back in metres. The ink is a little narrower than the advance width because
    // of the space beside the letters, hence the tolerance.
    EXPECT_NEAR(canvas.text_width(L"Hamn", font) * 3000, left.width(), 6);
    // A point is 1/72 inch, or 0.35278 mm, so 20 points are about 7.06 mm.
    EXPECT_NEAR(canvas.font_size(font), 20 * 0.00035277777, 1e-9);
    EXPECT_NEAR(canvas.font_ascent(font) + canvas.font_descent(font), canvas.font_size(font), 1e-12);
    EXPECT_EQ(canvas.text_width(L"", font), 0.0);
    const Kve::canvas::font_spec odd{0, 7, 20.0f}; // style 7 draws regular
    EXPECT_NEAR(canvas.text_width(L"Hamn", odd), canvas.text_width(L"Hamn", font), 1e-12);
}

TEST(QPainterCanvas, ThinLinesFadeInsteadOfThinning)
{
    // Half a pixel wide, so the alpha becomes 1 x 0.5 = 0.5.
    const QPen thin = qpainter_canvas::make_pen({0, 0, 0, 1}, 0.5 / 3000, 0, 3000);
    EXPECT_NEAR(thin.color().alphaF(), 0.5, 0.01);
    // Two pixels wide, above the limit for fading, so the colour keeps its own alpha of 0.8.
    const QPen wide = qpainter_canvas::make_pen({0, 0, 0, 0.8f}, 2.0 / 3000, 3, 3000);
    EXPECT_NEAR(wide.color().alphaF(), 0.8, 0.01);
    EXPECT_EQ(wide.style(), Qt::DashDotLine);
    // An unknown style number falls back to a solid line.
    EXPECT_EQ(qpainter_canvas::make_pen(black, 1, 9, 3000).style(), Qt::SolidLine);
}

TEST(QPainterCanvas, PiesEllipsesAndRings)
{
    QImage image = white_image(100, 100);
    qpainter_canvas canvas(&image, {1000, 1000});
    // A width of zero must leave no ink. This is checked before the pies are drawn, because they
    // share the image.
    canvas.fill_ellipse({0.05, 0.05}, 0.0, 0.02, red, 0.0);
    EXPECT_TRUE(ink(image).isEmpty());
    // Equal angles: the whole ellipse; 0..pi/2: the upper right quarter.
    canvas.fill_pie({0.025, 0.025}, 0.04, 0.04, 1.0, 1.0, red, 0.0);
    // The radius is 20 pixels around (25, 25), and this pixel lies 15 to the left of the centre. A
    // pie of no extent would miss it.
    EXPECT_TRUE(is_red(image.pixel(10, 25)));
    canvas.fill_pie({0.075, 0.075}, 0.04, 0.04, 0.0, M_PI / 2, red, 0.0);
    // Angles run counter-clockwise as seen on screen: from the centre (75, 75), this pixel is to
    // the right and up, the next one to the left and down.
    EXPECT_TRUE(is_red(image.pixel(85, 65)));
    EXPECT_TRUE(is_white(image.pixel(65, 85)));

    QImage holed = white_image(100, 100);
    qpainter_canvas rings(&holed, {1000, 1000});
    const std::vector<Kve::canvas::ring> r = {{{0.01, 0.01}, {0.09, 0.01}, {0.09, 0.09}, {0.01, 0.09}},
                                              {{0.04, 0.04}, {0.06, 0.04}, {0.06, 0.06}, {0.04, 0.06}},
                                              {{0.02, 0.02}, {0.03, 0.03}}}; // two points: ignored
    // All rings go in one call, since a hole appears only when the inner ring is filled together
    // with the outer. Pixel (20, 50) lies between them, (50, 50) inside the inner one.
    rings.fill_rings(r.data(), r.data() + r.size(), red);
    EXPECT_TRUE(is_red(holed.pixel(20, 50)));
    EXPECT_TRUE(is_white(holed.pixel(50, 50)));
}

TEST(QPainterCanvas, PatternsTileFromTheDeviceOriginAndBitmapsKeepTheirResolution)
{
    QImage image = white_image(40, 40);
    qpainter_canvas canvas(&image, {1000, 1000});
    auto pattern = canvas.create_subcanvas(0.002, 0.002);
    // The tile is 2 x 2 pixels and this fills its column 0. Repeated from the device origin, it
    // makes even columns red, so 20 is red and 21 is not.
    Kve::canvas::fill_rectangle(*pattern, {0.0, 0.0, 0.001, 0.002}, red); // left half red
    const Kve::canvas::point_type square[4] = {{0.01, 0.01}, {0.03, 0.01}, {0.03, 0.03}, {0.01, 0.03}};
    canvas.fill_polygon_with_pattern(square, square + 4, pattern);
    EXPECT_TRUE(is_red(image.pixel(20, 20)));
    EXPECT_FALSE(is_red(image.pixel(21, 20)));
    EXPECT_TRUE(is_white(image.pixel(5, 5)));
    canvas.fill_area_with_pattern(Kve::cg::area{}, pattern); // draws nothing

    QImage sheet = white_image(40, 40);
    qpainter_canvas device(&sheet, {3000, 3000});
    Kve::canvas::bitmap<Kve::canvas::rgba_pixel> b(2, 2);
    for (auto& p : b.pixels)
        p = {0, 0, 255, 255};
    // Equal to the canvas resolution, so one bitmap pixel covers one device pixel.
    b.resolution_x = b.resolution_y = 3000;
    device.draw_bitmap({0.002, 0.003}, b); // pixel for pixel at (6, 9)
    // The two red pixels checked are opposite corners of the 2 x 2 block, and columns 5 and 8 are
    // its white neighbours.
    EXPECT_TRUE(is_red(sheet.pixel(6, 9)));
    EXPECT_TRUE(is_red(sheet.pixel(7, 10)));
    EXPECT_TRUE(is_white(sheet.pixel(8, 9)));
    EXPECT_TRUE(is_white(sheet.pixel(5, 9)));
    device.draw_bitmap_in_rect({0.0, 0.0}, 0.002, 0.002, 0.0, b); // stretched to 6 x 6 pixels
    EXPECT_TRUE(is_red(sheet.pixel(5, 5)));
    EXPECT_TRUE(is_white(sheet.pixel(7, 0)));
}

TEST(QPainterCanvas, ClipRectangleBoundsThePatternFillAndTheOriginMoves)
{
    QImage image = white_image(40, 40);
    qpainter_canvas canvas(&image, {1000, 1000});
    auto pattern = canvas.create_subcanvas(0.002, 0.002);
    pattern->clear(red);
    // In pixels this is x 10 to 19 and y 10 to 29. The sides differ, so (15, 25) inside and (25,
    // 15) outside would reveal a swap of width and height.
    canvas.set_clip_rect(0.01, 0.01, 0.01, 0.02);
    canvas.fill_clip_with_pattern(pattern);
    EXPECT_TRUE(is_red(image.pixel(15, 25)));
    EXPECT_TRUE(is_white(image.pixel(25, 15)));
    EXPECT_TRUE(is_white(image.pixel(5, 5)));

    QImage moved = white_image(40, 40);
    qpainter_canvas shifted(&moved, {1000, 1000});
    // The origin moves to pixel (20, 20), so the 5 pixel square drawn at zero covers 20 to 24 and
    // leaves its usual place white.
    shifted.set_origin({0.02, 0.02});
    Kve::canvas::fill_rectangle(shifted, {0.0, 0.0, 0.005, 0.005}, red);
    EXPECT_TRUE(is_red(moved.pixel(22, 22)));
    EXPECT_TRUE(is_white(moved.pixel(2, 2)));
}

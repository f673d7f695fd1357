#pragma once
// The device canvas: every canvas operation on a QPainter. It is built over
// a caller's painter, over a QImage, or over the pixels of an RGBA or RGB
// bitmap (no copy: drawing writes into the caller's bitmap, which must
// outlive the canvas).
//
// Canvas-space operations draw under the world transform device x
// scale(resolution): coordinates in metres land on pixels
// (x * resolution-x, y * resolution-y). Pattern fills, the shaded triangle,
// images and bitmaps compute device pixels themselves, one pattern or bitmap
// pixel per device pixel.
//
// Faces: family 0 "Arial", 1 "Times New Roman", 2 "Courier New" (through
// fontconfig: Liberation Sans, Serif, Mono). Text is placed by the canvas
// alignment rules with Qt's font metrics. Pens are drawn half as wide as
// asked, and lines thinner than one pixel fainter instead of thinner, as
// drawings of this system always looked.

#include <memory>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include "cad/draw2d/CanvasBase.h"

namespace Kve::canvas
{
class qpainter_canvas : public virtual base
{
public:
    /// Over a caller's painter (its transform is given back at the end).
    qpainter_canvas(QPainter& painter, resolution_pair resolution);
    /// Over an image; a null image draws nothing.
    qpainter_canvas(QImage* image, resolution_pair resolution);
    /// Over a bitmap's own pixels (ARGB32, resp. 24-bit BGR).
    qpainter_canvas(bitmap_i<rgba_pixel>& pixels, resolution_pair resolution);
    qpainter_canvas(bitmap_i<rgb_pixel>& pixels, resolution_pair resolution);
    ~qpainter_canvas() override;

    /// Moves the canvas origin to (x, y) metres.
    void set_origin(const point_type& p);
    void set_clip_rect(double x, double y, double width, double height);

    bool capability_a() const override { return true; }
    bool supports_gradients() const override { return true; }
    bool capability_b() const override { return true; }
    bool capability_c() const override { return true; }
    bool capability_d() const override { return true; }

    subcanvas_ptr create_subcanvas(double width, double height) override;
    void fill_clip_with_pattern(subcanvas_ptr pattern) override;
    void clear(const color& c) override;
    void draw_subcanvas(const point_type& position, subcanvas_ptr image, const affine_matrix& m) override;
    void draw_polyline(const point_type* first, const point_type* last, const color& c, double width,
                       std::int32_t style) override;
    void draw_polygon(const point_type* first, const point_type* last, const color& c, double width,
                      std::int32_t style) override;
    void fill_polygon(const point_type* first, const point_type* last, const color& c) override;
    void fill_polygon_with_pattern(const point_type* first, const point_type* last, subcanvas_ptr pattern) override;
    void fill_gradient_triangle(const point_type* first, const point_type* last,
                                const std::vector<color>& colours) override;
    void draw_ellipse(const point_type& centre, double width, double height, const color& c, double lineWidth,
                      std::int32_t style, double rotation) override;
    void fill_ellipse(const point_type& centre, double width, double height, const color& c,
                      double rotation) override;
    void fill_ellipse_with_pattern(const point_type& centre, double width, double height, subcanvas_ptr pattern,
                                   double rotation) override;
    void draw_arc(const point_type& centre, double width, double height, double start, double end, const color& c,
                  double lineWidth, std::int32_t style, double rotation) override;
    void fill_pie(const point_type& centre, double width, double height, double start, double end, const color& c,
                  double rotation) override;
    void draw_area(const Kve::cg::area& a, const color& c, double width, std::int32_t style) override;
    void fill_rings(const ring* first, const ring* last, const color& c) override;
    void fill_area(const Kve::cg::area& a, const color& c) override;
    void fill_rings_with_pattern(const ring* first, const ring* last, subcanvas_ptr pattern) override;
    void fill_area_with_pattern(const Kve::cg::area& a, subcanvas_ptr pattern) override;
    void draw_text(const point_type& anchor, const std::wstring& text, const color& c, const font_spec& font,
                   std::int32_t alignment) override;
    void draw_rotated_text(const point_type& anchor, double angle, const std::wstring& text, const color& c,
                           const font_spec& font, std::int32_t alignment) override;
    double text_width(const std::wstring& text, const font_spec& font) override;
    double font_ascent(const font_spec& font) override;
    double font_descent(const font_spec& font) override;
    double font_size(const font_spec& font) override;
    double line_height(const font_spec& font) override;
    void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                             const bitmap_i<prgba_pixel>& b) override;
    void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                             const bitmap_i<rgba_pixel>& b) override;
    void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                             const bitmap_i<rgb_pixel>& b) override;
    void draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                             const bitmap_i<index_pixel>& b) override;
    void draw_bitmap(const point_type& p, const bitmap_i<prgba_pixel>& b) override;
    void draw_bitmap(const point_type& p, const bitmap_i<rgba_pixel>& b) override;
    void draw_bitmap(const point_type& p, const bitmap_i<rgb_pixel>& b) override;
    void draw_bitmap(const point_type& p, const bitmap_i<index_pixel>& b) override;

    /// The face of a font family index.
    static QString family_name(std::int32_t family);
    /// The pen of a colour and width (metres) at a resolution.
    static QPen make_pen(const color& c, double width, std::int32_t style, double resolutionX);
    static QColor to_qcolor(const color& c);

protected:
    qpainter_canvas() = default;
    /// Paints on `image` from now on.
    void attach_image(QImage* image);
    /// Ends painting (before the image goes).
    void detach_image();

private:
    void prepare();
    void canvas_space();
    void device_space();
    QFont make_font(const font_spec& wanted) const;
    void draw_turned_ellipse(const point_type& centre, double width, double height, double rotation);
    void draw_image_at(const point_type& p, const QImage& image, double bx, double by);
    void draw_image_in_rect(const point_type& p, double w, double h, double angle, const QImage& image);
    QPolygonF device_polygon(const point_type* first, const point_type* last) const;
    void fill_device_path(const QPainterPath& path, subcanvas_ptr pattern);

    std::unique_ptr<QImage> owned_image_;
    std::unique_ptr<QPainter> owned_painter_;
    QPainter* painter_ = nullptr;
    QTransform device_transform_;
};

/// An off-screen ARGB image of trunc(width x resolution) by
/// trunc(height x resolution) pixels, transparent at first, drawn with the
/// canvas operations and used as an icon or a pattern.
class qpainter_subcanvas : public subcanvas, public qpainter_canvas
{
public:
    qpainter_subcanvas(const base& parent, double width, double height);
    ~qpainter_subcanvas() override;

    QImage image;
};
} // namespace Kve::canvas

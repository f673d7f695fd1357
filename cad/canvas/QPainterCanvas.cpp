/*
 * Draws shapes, text, images and patterns given in metres through a QPainter, which is either
 * borrowed or created here on an image. Between calls the painter's world transform is the
 * resolution scaling followed by device_transform_, the mapping for work in device pixels. Methods
 * that switch to device pixels must return to the metre scaling before they end, or later shapes
 * would be drawn at the wrong scale. A canvas over a null image has no painter, so the drawing
 * calls test for that first.
 */
#include "cad/canvas/QPainterCanvas.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainterPath>

#include "cad/draw2d/ShapeFunctions.h"

namespace Kve::canvas
{
namespace
{
constexpr double degrees = 57.29577951308232;

QPolygonF polygon(const point_type* first, const point_type* last)
{
    QPolygonF points;
    points.reserve(static_cast<int>(last - first));
    for (const point_type* p = first; p != last; ++p)
        points.append(QPointF(p->x, p->y));
    return points;
}

// With the odd-even rule, parts a self-crossing ring covers twice stay unfilled.
QPainterPath ring_path(const std::vector<point_type>& ring)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(polygon(ring.data(), ring.data() + ring.size()));
    path.closeSubpath();
    return path;
}

// The explicit length keeps embedded null characters, and fromWCharArray copes with both 16-bit
// and 32-bit wchar_t.
QString to_qstring(const std::wstring& text) { return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size())); }

// The image refers to the bitmap's own memory, so the bitmap must outlive it. An empty bitmap
// gives a null image, which the drawing helpers skip.
template <typename Pixel>
QImage wrap(const bitmap_i<Pixel>& b, QImage::Format format)
{
    if (b.data() == nullptr || b.width() == 0 || b.height() == 0)
        return {};
    return QImage(reinterpret_cast<const uchar*>(b.data()), static_cast<int>(b.width()), static_cast<int>(b.height()),
                  b.stride(), format);
}

QImage wrap_indexed(const bitmap_i<index_pixel>& b)
{
    QImage image = wrap(b, QImage::Format_Indexed8);
    if (!image.isNull()) {
        // No palette comes with the pixels: show the indexes as grey levels.
        QList<QRgb> greys;
        for (int i = 0; i < 256; ++i)
            greys.append(qRgb(i, i, i));
        image.setColorTable(greys);
    }
    return image;
}

// QColor::fromRgbF refuses an alpha outside 0 to 1, so values are limited first: 1.2 becomes 1 and
// -0.1 becomes 0.
float channel(float c) { return std::clamp(c, 0.0f, 1.0f); }
} // namespace

QColor qpainter_canvas::to_qcolor(const color& c)
{
    return QColor::fromRgbF(channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha));
}

QPen qpainter_canvas::make_pen(const color& c, double width, std::int32_t style, double resolutionX)
{
    color faded = c;
    // A line thinner than one device pixel is faded in proportion to its width: at 3000 pixels per
    // metre, 0.0001 metres is 0.3 pixels, so alpha is multiplied by 0.3. Width 0 ends up fully
    // transparent, where Qt would otherwise draw a one-pixel cosmetic line.
    if (width < 1.0 / resolutionX)
        faded.alpha = static_cast<float>(faded.alpha * width * resolutionX);
    QPen pen(to_qcolor(faded));
    pen.setWidthF(0.5 * width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(1.5);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    // The range check protects the array index; an unknown style draws solid.
    pen.setStyle(style >= 0 && style <= 4 ? styles[style] : Qt::SolidLine);
    return pen;
}

QString qpainter_canvas::family_name(std::int32_t family)
{
    switch (family) {
    case 1:
        return QStringLiteral("Times New Roman");
    case 2:
        return QStringLiteral("Courier New");
    default:
        return QStringLiteral("Arial");
    }
}

qpainter_canvas::qpainter_canvas(QPainter& painter, resolution_pair resolution) : base(resolution), painter_(&painter)
{
    prepare();
}

qpainter_canvas::qpainter_canvas(QImage* image, resolution_pair resolution) : base(resolution)
{
    if (image != nullptr)
        attach_image(image);
}

// The image wraps the caller's pixels without a copy, so drawing writes straight into them and the
// bitmap must stay alive and in place as long as the canvas. The stride is passed on because rows
// may be padded.
qpainter_canvas::qpainter_canvas(bitmap_i<rgba_pixel>& pixels, resolution_pair resolution) : base(resolution)
{
    if (pixels.data() != nullptr)
        owned_image_ = std::make_unique<QImage>(reinterpret_cast<uchar*>(pixels.data()), static_cast<int>(pixels.width()),
                                                static_cast<int>(pixels.height()), pixels.stride(), QImage::Format_ARGB32);
    if (owned_image_)
        attach_image(owned_image_.get());
}

// Works like the RGBA constructor, but the three-byte format has no alpha, so translucent colours
// are blended into opaque pixels.
qpainter_canvas::qpainter_canvas(bitmap_i<rgb_pixel>& pixels, resolution_pair resolution) : base(resolution)
{
    if (pixels.data() != nullptr)
        owned_image_ = std::make_unique<QImage>(reinterpret_cast<uchar*>(pixels.data()), static_cast<int>(pixels.width()),
                                                static_cast<int>(pixels.height()), pixels.stride(), QImage::Format_BGR888);
    if (owned_image_)
        attach_image(owned_image_.get());
}

// A borrowed painter lives on after the canvas, so the metre scaling is taken off it again. A
// painter created here ends with the canvas and needs no such step.
qpainter_canvas::~qpainter_canvas()
{
    if (!owned_painter_ && painter_ != nullptr)
        painter_->setWorldTransform(device_transform_);
}

void qpainter_canvas::attach_image(QImage* image)
{
    // The old painter is ended before another is made. For a null image painter_ stays null, which
    // turns later drawing calls into no-ops.
    painter_ = nullptr;
    owned_painter_.reset();
    if (image->isNull())
        return;
    owned_painter_ = std::make_unique<QPainter>(image);
    painter_ = owned_painter_.get();
    prepare();
}

// Has to run before the attached image is destroyed, because a QPainter must not outlive its paint
// device.
void qpainter_canvas::detach_image()
{
    owned_painter_.reset();
    painter_ = nullptr;
}

void qpainter_canvas::prepare()
{
    // The transform found on the painter is kept before scaling is added; reading it after
    // canvas_space would apply the resolution twice.
    device_transform_ = painter_->worldTransform();
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    canvas_space();
}

// Metres in, device pixels out.
void qpainter_canvas::canvas_space()
{
    const auto [rx, ry] = resolution();
    // In Qt's products the left factor acts first: metres are scaled to pixels, then placed by the
    // device transform. The transform is set anew instead of multiplied onto the current one, so
    // repeated calls do not accumulate.
    painter_->setWorldTransform(QTransform::fromScale(rx, ry) * device_transform_);
}

void qpainter_canvas::device_space() { painter_->setWorldTransform(device_transform_); }

void qpainter_canvas::set_origin(const point_type& p)
{
    if (painter_ == nullptr)
        return;
    const auto [rx, ry] = resolution();
    // The shift is in pixels and acts before the earlier device transform, so origins add up: 0.01
    // and then 0.02 metres at 3000 pixels per metre move drawing by 30 and then 60 pixels, 90 in
    // all.
    device_transform_ = QTransform::fromTranslate(p.x * rx, p.y * ry) * device_transform_;
    canvas_space();
}

void qpainter_canvas::set_clip_rect(double x, double y, double width, double height)
{
    // The rectangle is in metres under the current transform, and it replaces the previous clip
    // instead of being intersected with it.
    if (painter_ != nullptr)
        painter_->setClipRect(QRectF(x, y, width, height), Qt::ReplaceClip);
}

subcanvas_ptr qpainter_canvas::create_subcanvas(double width, double height)
{
    return std::make_shared<qpainter_subcanvas>(*this, width, height);
}

void qpainter_canvas::clear(const color& c)
{
    if (painter_ == nullptr)
        return;
    painter_->save();
    device_space();
    // Source mode overwrites the pixels, so clearing to a transparent colour really erases; normal
    // blending would leave the old content visible. The save and restore around it bring back both
    // the mode and the metre scaling.
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    const QPaintDevice* device = painter_->device();
    painter_->fillRect(QRectF(0, 0, device->width(), device->height()), to_qcolor(c));
    painter_->restore();
}

void qpainter_canvas::draw_polyline(const point_type* first, const point_type* last, const color& c, double width,
                                    std::int32_t style)
{
    // An empty range is rejected here, so `first` need not point at anything then.
    if (painter_ == nullptr || last - first < 1)
        return;
    painter_->setPen(make_pen(c, width, style, resolution().first));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPolyline(polygon(first, last));
}

void qpainter_canvas::draw_polygon(const point_type* first, const point_type* last, const color& c, double width,
                                   std::int32_t style)
{
    if (painter_ == nullptr || last - first < 1)
        return;
    painter_->setPen(make_pen(c, width, style, resolution().first));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPolygon(polygon(first, last));
}

void qpainter_canvas::fill_polygon(const point_type* first, const point_type* last, const color& c)
{
    if (painter_ == nullptr || last - first < 1)
        return;
    // The outline pen is switched off, as a pen left over from an earlier call would widen the
    // filled shape.
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(to_qcolor(c));
    painter_->drawPolygon(polygon(first, last), Qt::OddEvenFill);
}

// Shared by drawing and filling: the caller has already checked the painter and set pen and brush.
// `rotation` is in radians and turns the ellipse about its centre, by moving the origin there and
// drawing around (0, 0).
void qpainter_canvas::draw_turned_ellipse(const point_type& centre, double width, double height, double rotation)
{
    if (rotation == 0.0) {
        painter_->drawEllipse(QRectF(centre.x - width / 2, centre.y - height / 2, width, height));
        return;
    }
    painter_->save();
    painter_->translate(centre.x, centre.y);
    painter_->rotate(rotation * degrees);
    painter_->drawEllipse(QRectF(-width / 2, -height / 2, width, height));
    painter_->restore();
}

void qpainter_canvas::draw_ellipse(const point_type& centre, double width, double height, const color& c,
                                   double lineWidth, std::int32_t style, double rotation)
{
    if (painter_ == nullptr)
        return;
    painter_->setPen(make_pen(c, lineWidth, style, resolution().first));
    painter_->setBrush(Qt::NoBrush);
    draw_turned_ellipse(centre, width, height, rotation);
}

void qpainter_canvas::fill_ellipse(const point_type& centre, double width, double height, const color& c,
                                   double rotation)
{
    // Sizes that are zero or negative are not filled.
    if (painter_ == nullptr || width <= 0.0 || height <= 0.0)
        return;
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(to_qcolor(c));
    draw_turned_ellipse(centre, width, height, rotation);
}

// Azimuths (from up, clockwise) to Qt's angles (from +x, counter-clockwise
// on the device). Like the drawings of this system always were, an arc is
// not turned by the ellipse's rotation.
void qpainter_canvas::draw_arc(const point_type& centre, double width, double height, double start, double end,
                               const color& c, double lineWidth, std::int32_t style, double)
{
    if (painter_ == nullptr)
        return;
    const QRectF rect(centre.x - width / 2, centre.y - height / 2, width, height);
    // An azimuth of 0 is Qt's 90 degrees. From start 0 to end pi/2 the arc begins at 90 and sweeps
    // by -90, which runs from the top clockwise to the right-hand side.
    const double qtStart = 90.0 - start * degrees;
    QPainterPath path;
    // Moving to the arc's start first keeps arcTo from joining it to the path's initial point with
    // a line.
    path.arcMoveTo(rect, qtStart);
    path.arcTo(rect, qtStart, -(end - start) * degrees);
    painter_->setPen(make_pen(c, lineWidth, style, resolution().first));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPath(path);
}

void qpainter_canvas::fill_pie(const point_type& centre, double width, double height, double start, double end,
                               const color& c, double rotation)
{
    if (painter_ == nullptr)
        return;
    // Equal angles mean the full ellipse here; as a sweep they would be 0 degrees and fill
    // nothing.
    if (start == end) {
        fill_ellipse(centre, width, height, c, rotation);
        return;
    }
    const QRectF rect(centre.x - width / 2, centre.y - height / 2, width, height);
    QPainterPath path;
    // Starting at the centre makes arcTo add the first radius, and closing the subpath adds the
    // second.
    path.moveTo(centre.x, centre.y);
    path.arcTo(rect, 90.0 - start * degrees, -(end - start) * degrees);
    path.closeSubpath();
    painter_->fillPath(path, to_qcolor(c));
}

void qpainter_canvas::draw_area(const Kve::cg::area& a, const color& c, double width, std::int32_t style)
{
    if (painter_ == nullptr)
        return;
    painter_->setPen(make_pen(c, width, style, resolution().first));
    painter_->setBrush(Qt::NoBrush);
    // Holes are outlined in the same way as outer rings, and drawPolygon joins the last vertex to
    // the first.
    for (const auto& edge : a.rings)
        painter_->drawPolygon(polygon(edge.vertices.data(), edge.vertices.data() + edge.vertices.size()));
}

namespace
{
// The first ring is the outer boundary and the following ones are cut out of it. The range must
// not be empty, since the first ring is read at once; later rings of fewer than three points
// enclose nothing and are skipped.
QPainterPath rings_path(const ring* first, const ring* last)
{
    QPainterPath path = ring_path(*first);
    for (const ring* r = first + 1; r < last; ++r)
        if (r->size() >= 3)
            path = path.subtracted(ring_path(*r));
    return path;
}

// Here a ring's `hole` flag, not its place in the list, decides whether it is cut out, so the
// order of rings does not matter. All holes are gathered first and subtracted in a single step.
QPainterPath area_path(const Kve::cg::area& a)
{
    QPainterPath outer;
    QPainterPath holes;
    outer.setFillRule(Qt::OddEvenFill);
    holes.setFillRule(Qt::OddEvenFill);
    for (const auto& edge : a.rings) {
        QPainterPath& target = edge.hole ? holes : outer;
        target.addPolygon(polygon(edge.vertices.data(), edge.vertices.data() + edge.vertices.size()));
        target.closeSubpath();
    }
    return holes.isEmpty() ? outer : outer.subtracted(holes);
}
} // namespace

void qpainter_canvas::fill_rings(const ring* first, const ring* last, const color& c)
{
    // These tests uphold what rings_path needs: at least one ring, and points in the first.
    if (painter_ == nullptr || first == last || first->empty())
        return;
    painter_->fillPath(rings_path(first, last), to_qcolor(c));
}

void qpainter_canvas::fill_area(const Kve::cg::area& a, const color& c)
{
    if (painter_ == nullptr || a.rings.empty())
        return;
    painter_->fillPath(area_path(a), to_qcolor(c));
}

QFont qpainter_canvas::make_font(const font_spec& wanted) const
{
    QFont font(family_name(wanted.family));
    // Pixel size of the em at this resolution, given as points of the
    // painter's device (whose dots per inch may be anything).
    const double pixels = wanted.size * static_cast<double>(metres_per_point) * resolution().second;
    const int dpi = painter_ != nullptr ? painter_->device()->logicalDpiY() : 96;
    // An em of 50 pixels on a 96 dpi device becomes 37.5 points, which Qt turns back into 50
    // pixels. The lower limit is there because setPointSizeF does not accept sizes of 0 or less.
    font.setPointSizeF(std::max(pixels * 72.0 / dpi, 0.01));
    // Bit 0 is bold and bit 1 italic, so 3 is both. Values outside 1 to 3 are plain, even one such
    // as 5 whose bit 0 is set.
    const std::int32_t style = wanted.style >= 1 && wanted.style <= 3 ? wanted.style : 0;
    font.setBold((style & 1) != 0);
    font.setItalic((style & 2) != 0);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double qpainter_canvas::text_width(const std::wstring& text, const font_spec& font)
{
    if (text.empty() || painter_ == nullptr)
        return 0.0;
    // Measuring against the painter's own device uses the same dots per inch as make_font, so the
    // pixel advance divided by the resolution is the width in metres.
    const QFontMetricsF metrics(make_font(font), painter_->device());
    return metrics.horizontalAdvance(to_qstring(text)) / resolution().first;
}

double qpainter_canvas::font_ascent(const font_spec& font)
{
    if (painter_ == nullptr)
        return 0.0;
    const QFontMetricsF metrics(make_font(font), painter_->device());
    return metrics.ascent() / resolution().second;
}

// The descent is what the ascent leaves of the em size, not Qt's own descent, so the two add up to
// font_size. Text alignment in draw_rotated_text relies on the same split.
double qpainter_canvas::font_descent(const font_spec& font) { return font_size(font) - font_ascent(font); }

double qpainter_canvas::font_size(const font_spec& font) { return font.size * static_cast<double>(metres_per_point); }

double qpainter_canvas::line_height(const font_spec& font)
{
    if (painter_ == nullptr)
        return 0.0;
    const QFontMetricsF metrics(make_font(font), painter_->device());
    // Unlike font_size, lineSpacing includes the font's leading, so this can differ from the em
    // size.
    return metrics.lineSpacing() / resolution().second;
}

void qpainter_canvas::draw_text(const point_type& anchor, const std::wstring& text, const color& c,
                                const font_spec& font, std::int32_t alignment)
{
    draw_rotated_text(anchor, 0.0, text, c, font, alignment);
}

void qpainter_canvas::draw_rotated_text(const point_type& anchor, double angle, const std::wstring& text,
                                        const color& c, const font_spec& font, std::int32_t alignment)
{
    if (painter_ == nullptr || text.empty())
        return;
    const QFont qfont = make_font(font);
    const QFontMetricsF metrics(qfont, painter_->device());
    const auto [rx, ry] = resolution();
    const double ascent = metrics.ascent() / ry;
    // Alignment is computed around (0, 0), which gives an offset from the anchor that can be
    // rotated along with the text.
    const point_type origin =
        aligned_text_origin({0.0, 0.0}, alignment, metrics.horizontalAdvance(to_qstring(text)) / rx, ascent,
                            font_size(font) - ascent);
    painter_->save();
    // From left to right: shift by the alignment offset and down to the baseline, where drawText
    // places its point, turn about the anchor, move to the anchor, then apply the device
    // transform. The metre scaling is left out because the font is already sized in device pixels
    // and would be enlarged a second time.
    painter_->setWorldTransform(QTransform::fromTranslate(origin.x * rx, origin.y * ry + metrics.ascent()) *
                                QTransform().rotate(angle * degrees) *
                                QTransform::fromTranslate(anchor.x * rx, anchor.y * ry) * device_transform_);
    painter_->setFont(qfont);
    painter_->setPen(to_qcolor(c));
    painter_->drawText(QPointF(0, 0), to_qstring(text));
    painter_->restore();
}

// Gives the points in pixels, before the device transform, for use while device_space is in force.
// The products are formed in single precision.
QPolygonF qpainter_canvas::device_polygon(const point_type* first, const point_type* last) const
{
    const auto [rx, ry] = resolution();
    QPolygonF points;
    for (const point_type* p = first; p != last; ++p)
        points.append(QPointF(static_cast<float>(p->x) * static_cast<float>(rx),
                              static_cast<float>(p->y) * static_cast<float>(ry)));
    return points;
}

namespace
{
// Gives null for a null pointer, for a subcanvas of another class and for one without pixels;
// callers then draw nothing.
const QImage* pattern_image(const subcanvas_ptr& pattern)
{
    const auto* sub = dynamic_cast<const qpainter_subcanvas*>(pattern.get());
    return sub != nullptr && !sub->image.isNull() ? &sub->image : nullptr;
}
} // namespace

// Patterns repeat from the device origin, one pattern pixel per device pixel.
void qpainter_canvas::fill_device_path(const QPainterPath& path, subcanvas_ptr pattern)
{
    const QImage* image = pattern_image(pattern);
    if (painter_ == nullptr || image == nullptr)
        return;
    // The path is already in pixels, so the metre scaling has to be off while it is filled, and is
    // put back afterwards.
    device_space();
    painter_->fillPath(path, QBrush(*image));
    canvas_space();
}

// The painter's clip holds whatever the fill covers: the whole surface is
// filled under it.
void qpainter_canvas::fill_clip_with_pattern(subcanvas_ptr pattern)
{
    if (painter_ == nullptr)
        return;
    QPainterPath surface;
    surface.addRect(QRectF(0, 0, painter_->device()->width(), painter_->device()->height()));
    // fill_device_path applies the device transform, so the surface rectangle goes through its
    // inverse first; the two cancel and the fill covers the whole surface even with a moved
    // origin.
    fill_device_path(device_transform_.inverted().map(surface), std::move(pattern));
}

void qpainter_canvas::fill_polygon_with_pattern(const point_type* first, const point_type* last, subcanvas_ptr pattern)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(device_polygon(first, last));
    fill_device_path(path, std::move(pattern));
}

void qpainter_canvas::fill_ellipse_with_pattern(const point_type& centre, double width, double height,
                                                subcanvas_ptr pattern, double rotation)
{
    const auto [rx, ry] = resolution();
    QPainterPath path;
    path.addEllipse(QRectF(-width * rx / 2, -height * ry / 2, width * rx, height * ry));
    // Only the outline is turned and moved; the pattern itself keeps its direction, because the
    // brush is not part of this transform.
    const QTransform turn = QTransform().rotate(rotation * degrees) * QTransform::fromTranslate(centre.x * rx, centre.y * ry);
    fill_device_path(turn.map(path), std::move(pattern));
}

void qpainter_canvas::fill_rings_with_pattern(const ring* first, const ring* last, subcanvas_ptr pattern)
{
    if (first == last || first->empty())
        return;
    const auto [rx, ry] = resolution();
    // rings_path works in metres, so its result is scaled to pixels before the fill.
    fill_device_path(QTransform::fromScale(rx, ry).map(rings_path(first, last)), std::move(pattern));
}

void qpainter_canvas::fill_area_with_pattern(const Kve::cg::area&, subcanvas_ptr) {}

void qpainter_canvas::draw_subcanvas(const point_type& position, subcanvas_ptr image, const affine_matrix& m)
{
    const auto* sub = dynamic_cast<const qpainter_subcanvas*>(image.get());
    if (painter_ == nullptr || sub == nullptr || sub->image.isNull())
        return;
    const auto [rx, ry] = resolution();
    const auto [sx, sy] = sub->resolution();
    // Converts the subcanvas's pixels to this canvas's pixels: an image made at 3000 per metre is
    // enlarged by 2 on a canvas at 6000. The matrix's translation, m[4] and m[5], is not scaled
    // and so counts in device pixels.
    const double kx = rx / sx;
    const double ky = ry / sy;
    const QTransform matrix(m.m[0] * kx, m.m[1] * kx, m.m[2] * ky, m.m[3] * ky, m.m[4], m.m[5]);
    painter_->save();
    // The anchor is brought to the origin in the image's own pixels first, so the matrix turns and
    // scales about it; only then is the image moved to its position.
    painter_->setWorldTransform(QTransform::fromTranslate(-sx * sub->anchor.x, -sy * sub->anchor.y) * matrix *
                                QTransform::fromTranslate(rx * position.x, ry * position.y) * device_transform_);
    painter_->drawImage(QPointF(0, 0), sub->image);
    painter_->restore();
}

// Shaded triangles: each pixel whose centre lies in the triangle gets the
// colour interpolated from the corners by its barycentric weights (alpha
// too); a triangle of 16 square pixels or less is filled in the average.
void qpainter_canvas::fill_gradient_triangle(const point_type* first, const point_type* last,
                                             const std::vector<color>& colours)
{
    if (painter_ == nullptr || last - first != 3 || colours.size() < 3)
        return;
    const QPolygonF p = device_polygon(first, last);
    color average{};
    for (int i = 0; i < 3; ++i) {
        average.red += colours[i].red / 3.0f;
        average.green += colours[i].green / 3.0f;
        average.blue += colours[i].blue / 3.0f;
        average.alpha += colours[i].alpha / 3.0f;
    }
    const QRectF bounds = p.boundingRect();
    device_space();
    // The bounding box is what is measured: a 4 by 4 box gives 16 and is filled flat, a 5 by 4 box
    // gives 20 and is shaded.
    if (bounds.width() * bounds.height() <= 16.0) {
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(to_qcolor(average));
        painter_->drawPolygon(p);
        canvas_space();
        return;
    }
    // This is twice the signed area of the triangle and the divisor of the weights below; 0 means
    // the corners lie on one line.
    const double det = (p[1].y() - p[2].y()) * (p[0].x() - p[2].x()) + (p[2].x() - p[1].x()) * (p[0].y() - p[2].y());
    const int x0 = static_cast<int>(std::floor(bounds.left()));
    const int y0 = static_cast<int>(std::floor(bounds.top()));
    // The extra column keeps the right edge inside the patch: from 10.2 to 14.7, x0 is 10 and w is
    // 6, covering pixels 10 to 15.
    const int w = static_cast<int>(std::ceil(bounds.right())) - x0 + 1;
    const int h = static_cast<int>(std::ceil(bounds.bottom())) - y0 + 1;
    // The product is taken in 64 bits so it cannot overflow an int. At most 2^26 pixels are
    // allocated: 8192 by 8192 just passes, and a larger patch is not drawn.
    if (det == 0.0 || w <= 0 || h <= 0 || static_cast<long long>(w) * h > (1LL << 26)) {
        canvas_space();
        return;
    }
    QImage patch(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; those outside the triangle must be transparent to leave
    // the background as it is.
    patch.fill(Qt::transparent);
    // The small tolerance keeps pixel centres lying on an edge from being lost to rounding, which
    // would leave gaps between neighbouring triangles.
    constexpr double edge = -1e-9;
    for (int row = 0; row < h; ++row) {
        auto* line = reinterpret_cast<QRgb*>(patch.scanLine(row));
        const double y = y0 + row + 0.5;
        for (int col = 0; col < w; ++col) {
            const double x = x0 + col + 0.5;
            const double l0 = ((p[1].y() - p[2].y()) * (x - p[2].x()) + (p[2].x() - p[1].x()) * (y - p[2].y())) / det;
            const double l1 = ((p[2].y() - p[0].y()) * (x - p[2].x()) + (p[0].x() - p[2].x()) * (y - p[2].y())) / det;
            // The weights sum to 1, so the third follows from the others. At a corner its own
            // weight is 1, and at the centroid each is a third.
            const double l2 = 1.0 - l0 - l1;
            if (l0 < edge || l1 < edge || l2 < edge)
                continue;
            const color c{static_cast<float>(l0 * colours[0].red + l1 * colours[1].red + l2 * colours[2].red),
                          static_cast<float>(l0 * colours[0].green + l1 * colours[1].green + l2 * colours[2].green),
                          static_cast<float>(l0 * colours[0].blue + l1 * colours[1].blue + l2 * colours[2].blue),
                          static_cast<float>(l0 * colours[0].alpha + l1 * colours[1].alpha + l2 * colours[2].alpha)};
            line[col] = to_qcolor(c).rgba();
        }
    }
    // Whole-number coordinates place each patch pixel on the device pixel it was computed for, as
    // long as the device transform only shifts by whole pixels.
    painter_->drawImage(QPointF(x0, y0), patch);
    canvas_space();
}

void qpainter_canvas::draw_image_at(const point_type& p, const QImage& image, double bx, double by)
{
    if (painter_ == nullptr || image.isNull())
        return;
    const auto [rx, ry] = resolution();
    // A bitmap with its own resolution keeps its size in metres: at 1500 per metre on a canvas of
    // 3000 it is scaled by 2, and x = 0.1 becomes 150 image pixels, hence device pixel 300. If
    // either resolution is 0, image pixels map one to one to device pixels.
    if (bx != 0.0 && by != 0.0) {
        painter_->setWorldTransform(QTransform::fromScale(rx / bx, ry / by) * device_transform_);
        painter_->drawImage(QPointF(p.x * bx, p.y * by), image);
    } else {
        device_space();
        painter_->drawImage(QPointF(p.x * rx, p.y * ry), image);
    }
    canvas_space();
}

void qpainter_canvas::draw_image_in_rect(const point_type& p, double w, double h, double angle, const QImage& image)
{
    if (painter_ == nullptr || image.isNull())
        return;
    const auto [rx, ry] = resolution();
    // The image is turned about its top-left corner, which sits at `p`. Turning precedes the
    // resolution scaling, so it happens in metres and stays a true rotation when the two
    // resolutions differ.
    painter_->setWorldTransform(QTransform().rotate(angle * degrees) * QTransform::fromTranslate(p.x, p.y) *
                                QTransform::fromScale(rx, ry) * device_transform_);
    painter_->drawImage(QRectF(0, 0, w, h), image);
    canvas_space();
}

// The overloads differ in the pixel format alone, which must match the memory layout: this one has
// colours already multiplied by alpha, and reading them as plain ARGB would darken translucent
// pixels.
void qpainter_canvas::draw_bitmap(const point_type& p, const bitmap_i<prgba_pixel>& b)
{
    draw_image_at(p, wrap(b, QImage::Format_ARGB32_Premultiplied), b.resolution_x, b.resolution_y);
}
void qpainter_canvas::draw_bitmap(const point_type& p, const bitmap_i<rgba_pixel>& b)
{
    draw_image_at(p, wrap(b, QImage::Format_ARGB32), b.resolution_x, b.resolution_y);
}
void qpainter_canvas::draw_bitmap(const point_type& p, const bitmap_i<rgb_pixel>& b)
{
    draw_image_at(p, wrap(b, QImage::Format_BGR888), b.resolution_x, b.resolution_y);
}
void qpainter_canvas::draw_bitmap(const point_type& p, const bitmap_i<index_pixel>& b)
{
    draw_image_at(p, wrap_indexed(b), b.resolution_x, b.resolution_y);
}
void qpainter_canvas::draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                          const bitmap_i<prgba_pixel>& b)
{
    draw_image_in_rect(p, w, h, angle, wrap(b, QImage::Format_ARGB32_Premultiplied));
}
void qpainter_canvas::draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                          const bitmap_i<rgba_pixel>& b)
{
    draw_image_in_rect(p, w, h, angle, wrap(b, QImage::Format_ARGB32));
}
void qpainter_canvas::draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                          const bitmap_i<rgb_pixel>& b)
{
    draw_image_in_rect(p, w, h, angle, wrap(b, QImage::Format_BGR888));
}
void qpainter_canvas::draw_bitmap_in_rect(const point_type& p, double w, double h, double angle,
                                          const bitmap_i<index_pixel>& b)
{
    draw_image_in_rect(p, w, h, angle, wrap_indexed(b));
}

namespace
{
// Fractions are cut off: 0.0005 metres at 3000 per metre is 1.5 and gives 1 pixel.
int pixels_of(double metres, double resolution) { return static_cast<int>(std::trunc(metres * resolution)); }
} // namespace

// The canvas part starts without a painter, since the image is a member and does not exist until
// the base is built; the painter is attached at the end. A size below one pixel gives a null
// image, and such a subcanvas ignores drawing.
qpainter_subcanvas::qpainter_subcanvas(const base& parent, double width_, double height_)
    : base(parent.resolution()),
      image(std::max(0, pixels_of(width_, parent.resolution().first)),
            std::max(0, pixels_of(height_, parent.resolution().second)), QImage::Format_ARGB32)
{
    width = width_;
    height = height_;
    if (!image.isNull()) {
        // Clearing makes undrawn parts see-through when the subcanvas is later used as a picture
        // or pattern.
        image.fill(Qt::transparent);
        attach_image(&image);
    }
}

// Members are destroyed before the base class, so without this call the image would go while the
// base's painter was still active on it.
qpainter_subcanvas::~qpainter_subcanvas() { detach_image(); }
} // namespace Kve::canvas

/*
 * Runs CAD geometry through a point function in place. The layer walk picks the direct child
 * groups marked WGS84 and sends a fresh visitor through each one. That visitor rewrites meshes,
 * points and clouds itself and hands the geometry inside lines and areas to a second visitor. Only
 * line vertices can be densified, by halving a segment while its image bends more than the
 * tolerance. The layer walk passes tolerance 0, so there one vertex gives one vertex.
 */
#include "cad/draw2d/Reprojection.h"

#include "cad/model/FourCharCode.h"
#include "cad/model/ObjectIds.h"
#include "core/Klog.h"
#include "geodesy/operations/coordinate_transform.h"

#include <memory>

namespace Kve::cad
{
namespace geom
{
namespace
{
using point2 = Kve::vertex<double>;
using point3 = Kve::vertex3d<double>;

// Planar points enter the function at height 0, and the height that comes back is dropped.
point3 lift(const point2& p) { return point3(p.x, p.y, 0.0); }
point2 image_of(const point_function& f, const point2& p)
{
    const point3 r = f(lift(p));
    return {r.x, r.y};
}
point3 image_of(const point_function& f, const point3& p) { return f(p); }

point2 midpoint(const point2& a, const point2& b) { return {a.x * 0.5 + b.x * 0.5, a.y * 0.5 + b.y * 0.5}; }
point3 midpoint(const point3& a, const point3& b)
{
    return point3(a.x * 0.5 + b.x * 0.5, a.y * 0.5 + b.y * 0.5, a.z * 0.5 + b.z * 0.5);
}

// Squared distance from the middle of the chord a-b to m, compared with the squared tolerance to
// save a root. Ends (0, 0) and (10, 0) with m at (5, 3) give 9: bent for tolerance 2, straight for
// tolerance 3, since the comparison is strict.
double deviation_squared(const point2& a, const point2& b, const point2& m)
{
    const double dx = (a.x + b.x) / 2.0 - m.x;
    const double dy = (a.y + b.y) / 2.0 - m.y;
    return dx * dx + dy * dy;
}
double deviation_squared(const point3& a, const point3& b, const point3& m)
{
    const double dz = (a.z + b.z) / 2.0 - m.z;
    return deviation_squared(point2{a.x, a.y}, point2{b.x, b.y}, point2{m.x, m.y}) + dz * dz;
}
} // namespace

// The midpoint's image, then the ends' images, in this order.
template <typename Point> bool geom_reprojection_visitor::bends(const Point& a, const Point& m, const Point& b, Point& mImage)
{
    mImage = image_of(point_function_, m);
    const Point bImage = image_of(point_function_, b);
    const Point aImage = image_of(point_function_, a);
    return deviation_squared(aImage, bImage, mImage) > tolerance_squared;
}

template <typename Point>
void geom_reprojection_visitor::refine(const Point& p, const Point& q, int depth, std::vector<Point>& out)
{
    // rewrite() starts each half at depth 1, so depths 1 to 9 can add points: 511 per half, and
    // 1023 with the segment's own midpoint.
    if (depth == 10)
        return;
    const Point m = midpoint(p, q);
    Point mImage;
    if (!bends(p, m, q, mImage))
        return;
    // First half, midpoint, second half keeps the output in order from p to q. The ends are not
    // added here; the caller owns them.
    refine(p, m, depth + 1, out);
    out.push_back(mImage);
    refine(m, q, depth + 1, out);
}

template <typename Point> void geom_reprojection_visitor::rewrite(std::vector<Point>& vertices)
{
    // Also covers the empty list, on which front() below would be undefined.
    if (tolerance_squared == 0.0 || vertices.size() < 2) {
        for (Point& v : vertices)
            v = image_of(point_function_, v);
        return;
    }
    // The images go to a separate list because midpoints must be taken between source vertices,
    // which an update in place would already have replaced.
    std::vector<Point> out{image_of(point_function_, vertices.front())};
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const Point& a = vertices[i - 1];
        const Point& b = vertices[i];
        const Point m = midpoint(a, b);
        Point mImage;
        if (bends(a, m, b, mImage)) {
            refine(a, m, 1, out);
            out.push_back(mImage);
            refine(m, b, 1, out);
        }
        // Only the end is added, as the start was added by the previous segment; a shared vertex
        // therefore appears once.
        out.push_back(image_of(point_function_, b));
    }
    vertices.swap(out);
}

void geom_reprojection_visitor::visit_line(line& l) { rewrite(l.vertices); }
void geom_reprojection_visitor::visit_line_3d(line_3d& l) { rewrite(l.vertices); }
void geom_reprojection_visitor::visit_arc(arc& a) { a.centre = image_of(point_function_, a.centre); }
void geom_reprojection_visitor::visit_arc_3d(arc_3d& a) { a.centre = point_function_(a.centre); }
void geom_reprojection_visitor::visit_elliptical_arc(elliptical_arc& a)
{
    a.centre = image_of(point_function_, a.centre);
}
} // namespace geom

void reprojection_visitor::visit_triangle_mesh(triangle_mesh& m)
{
    for (auto& v : m.vertices)
        v = point_function_(v);
}

void reprojection_visitor::visit_area(area& a)
{
    for (area_edge& edge : a.edges)
        for (geom::primitive& element : edge.geometry)
            element.accept(geometry_visitor);
}

void reprojection_visitor::visit_line(line& l) { l.accept_components(geometry_visitor); }

void reprojection_visitor::visit_point_3d(point_3d& p) { p.position = point_function_(p.position); }

void reprojection_visitor::visit_point_cloud(point_cloud& c)
{
    for (auto& p : c.points) {
        // The cloud point's own height goes into the function and may affect x and y, but the
        // resulting z is not stored.
        const Kve::vertex3d<double> r = point_function_(p);
        p.x = r.x;
        p.y = r.y;
    }
}

namespace
{
/// The layer walk; `make_layer_function` gives each layer its own function.
template <typename MakeFunction> int reproject_wgs84_layers(group& file, MakeFunction make_layer_function)
{
    static const std::uint32_t wkte = fourcc("wkte");
    static const std::uint32_t name = fourcc("name");
    int rewritten = 0;
    try {
        // Inside the outer try: if this throws, no layer has been touched and the result is 0.
        assign_missing_ids(file);
        for (primitive& child : file.children) {
            group* layer = child.as_group();
            if (layer == nullptr || layer->texts.value_or(wkte, {}) != "WGS84")
                continue;
            // A failing layer is logged and the walk goes on with the next. Elements visited
            // before the failure keep their new coordinates, and the layer is not counted.
            try {
                reprojection_visitor visitor(make_layer_function(), 0.0);
                layer->accept(visitor);
                ++rewritten;
            } catch (const std::exception& e) {
                const std::string layerName = layer->texts.value_or(name, "Unknown");
                Klog::Write(Klog::Error, "Failed To transform layer %s - %s", layerName.c_str(), e.what());
            }
        }
    } catch (const std::exception& e) {
        Klog::Write(Klog::Error, "Failed to transform cad file %s", e.what());
    }
    return rewritten;
}
} // namespace

point_function transform_point_source_function(const Kve::geo2::coordinate_transform& transform)
{
    // Shared so that the function stays copyable; converting writes the
    // copy's cached points, never the caller's transform.
    auto copy = std::make_shared<const Kve::geo2::coordinate_transform>(transform);
    // Copies of this function share one transform, cached points included; a separate transform
    // takes another call.
    return [copy](Kve::vertex3d<double> p) {
        const Kve::geo2::vertex3d r = copy->transform_point_source({p.x, p.y, p.z});
        return Kve::vertex3d<double>(r.x, r.y, r.z);
    };
}

int reproject_layers(group& file, const Kve::geo2::coordinate_transform& transform)
{
    return reproject_wgs84_layers(file, [&transform] { return transform_point_source_function(transform); });
}

int reproject_layers(group& file, const point_function& layer_function)
{
    return reproject_wgs84_layers(file, [&layer_function] { return point_function(layer_function); });
}
} // namespace Kve::cad

#pragma once
// Rewriting the coordinates of CAD trees in place through a point function,
// optionally densifying straight segments so that their image follows the
// curved image of the segment (at most 1023 new vertices per segment).
// Radii, angles, attributes and label positions are left alone; point-cloud
// heights are kept, mesh and point heights take the transformed values.

#include <functional>

#include "cad/model/Objects.h"

namespace Kve::geo2
{
class coordinate_transform;
}

namespace Kve::cad
{
using point_function = std::function<Kve::vertex3d<double>(Kve::vertex3d<double>)>;

namespace geom
{
class geom_reprojection_visitor : public modifying_visitor
{
public:
    geom_reprojection_visitor(point_function f, double tolerance)
        : point_function_(std::move(f)), tolerance_squared(tolerance * tolerance)
    {
    }

    void visit_elliptical_arc(elliptical_arc& a) override;
    void visit_arc_3d(arc_3d& a) override;
    void visit_arc(arc& a) override;
    void visit_line_3d(line_3d& l) override;
    void visit_line(line& l) override;

    point_function point_function_;
    double tolerance_squared; // 0: no densification

private:
    template <typename Point> void rewrite(std::vector<Point>& vertices);
    template <typename Point>
    void refine(const Point& p, const Point& q, int depth, std::vector<Point>& out);
    template <typename Point> bool bends(const Point& a, const Point& m, const Point& b, Point& mImage);
};
} // namespace geom

class reprojection_visitor : public modifying_visitor
{
public:
    reprojection_visitor(const point_function& f, double tolerance) : geometry_visitor(f, tolerance), point_function_(f) {}

    void visit_triangle_mesh(triangle_mesh& m) override;
    void visit_area(area& a) override;
    void visit_line(line& l) override;
    void visit_point_3d(point_3d& p) override;
    void visit_point_cloud(point_cloud& c) override;

    geom::geom_reprojection_visitor geometry_visitor;
    point_function point_function_;
};

/// A point function over its own copy of `transform`: a point of the
/// transform's source system to its target system, the point itself when the
/// two are the same, (0, 0, 0) when it cannot be mapped; it never throws.
point_function transform_point_source_function(const Kve::geo2::coordinate_transform& transform);

/// Rewrites every direct child group of `file` whose `wkte` text is exactly
/// "WGS84", at any depth, through a fresh copy of `transform` per layer (no
/// densification). Ids are assigned first. Failures go to the log ("Failed
/// To transform layer %s - %s", "Failed to transform cad file %s"); nothing
/// is thrown. Returns the number of layers rewritten in full.
int reproject_layers(group& file, const Kve::geo2::coordinate_transform& transform);

/// The same through a copy of any point function per layer.
int reproject_layers(group& file, const point_function& layer_function);
} // namespace Kve::cad

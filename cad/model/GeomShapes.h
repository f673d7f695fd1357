#pragma once
// The concrete geometric primitives: polylines in 2-D and 3-D, circular
// arcs in 2-D and 3-D, elliptical arcs and non-rational B-splines.

#include <cstdint>
#include <map>
#include <vector>

#include "cad/model/GeomPrimitive.h"
#include "cad/model/GeomVisitor.h"
#include "geometry/Vertex.h"
#include "geometry/Vertex3d.h"

namespace Kve::cad::geom
{

/// A polyline over a point type with its per-vertex channels.
template <typename Point> class line_base : public vertex_attributes
{
public:
    using point_type = Point;
    std::vector<Point> vertices;
};

class line : public line_base<Kve::vertex<double>>
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<line>(*this); }
    void accept(visitor& v) const override { v.visit_line(*this); }
    void accept(modifying_visitor& v) override { v.visit_line(*this); }
};

class line_3d : public line_base<Kve::vertex3d<double>>
{
public:
    std::unique_ptr<primitive> clone() const override { return std::make_unique<line_3d>(*this); }
    void accept(visitor& v) const override { v.visit_line_3d(*this); }
    void accept(modifying_visitor& v) override { v.visit_line_3d(*this); }
};

/// A 2-D circular arc. `counter_clockwise` false: the bearing increases from
/// the start angle to the end angle.
class arc : public vertex_attributes
{
public:
    arc() = default;
    /// Derives the two points from centre, radius and angles.
    arc(double startAngle, double endAngle, Kve::vertex<double> centre, double radius,
        bool counterClockwise);

    double start_angle = 0.0;
    double end_angle = 0.0;
    double radius = 0.0;
    Kve::vertex<double> centre;
    bool counter_clockwise = false;
    Kve::vertex<double> start_point;
    Kve::vertex<double> end_point;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<arc>(*this); }
    void accept(visitor& v) const override { v.visit_arc(*this); }
    void accept(modifying_visitor& v) override { v.visit_arc(*this); }
};

/// A circular arc in plan with heights at its ends; the centre's height is
/// their mean.
class arc_3d : public vertex_attributes
{
public:
    arc_3d() = default;
    /// From the stored angles, the plan centre and the two end heights.
    arc_3d(double startAngle, double endAngle, Kve::vertex<double> centre, double radius,
           bool counterClockwise, double startZ, double endZ);
    /// Through two points with a signed radius: positive turns clockwise,
    /// anything else counter-clockwise. A chord longer than the diameter
    /// puts the centre on the chord at `radius` from the start.
    arc_3d(const Kve::vertex3d<double>& start, const Kve::vertex3d<double>& end, double signedRadius);

    double start_angle = 0.0;
    double end_angle = 0.0;
    Kve::vertex3d<double> centre;
    double radius = 0.0;
    bool counter_clockwise = false;
    Kve::vertex3d<double> start_point;
    Kve::vertex3d<double> end_point;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<arc_3d>(*this); }
    void accept(visitor& v) const override { v.visit_arc_3d(*this); }
    void accept(modifying_visitor& v) override { v.visit_arc_3d(*this); }
};

/// An elliptical arc; its two points are not derived (zero when read).
class elliptical_arc : public vertex_attributes
{
public:
    double start_angle = 0.0;
    double end_angle = 0.0;
    Kve::vertex<double> centre;
    double semi_axis_a = 0.0;
    double semi_axis_b = 0.0;
    double rotation = 0.0;
    bool counter_clockwise = false;
    Kve::vertex<double> start_point;
    Kve::vertex<double> end_point;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<elliptical_arc>(*this); }
    void accept(visitor& v) const override { v.visit_elliptical_arc(*this); }
    void accept(modifying_visitor& v) override { v.visit_elliptical_arc(*this); }
};

/// A non-rational B-spline of degree knots - control points - 1.
class spline : public primitive
{
public:
    /// Throws std::logic_error "spline degree must be positive" or "spline
    /// does not have enough control points for the given polynomial degree".
    spline(std::vector<Kve::vertex3d<double>> controlPoints, std::vector<double> knots);

    std::vector<Kve::vertex3d<double>> control_points;
    std::vector<double> knots;
    std::map<std::uint32_t, std::vector<std::int32_t>> int_channels;
    std::map<std::uint32_t, std::vector<double>> real_channels;
    std::int32_t degree = 0;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<spline>(*this); }
    void accept(visitor& v) const override { v.visit_spline(*this); }
    void accept(modifying_visitor& v) override { v.visit_spline(*this); }
};

inline const line* primitive::as_line() const { return dynamic_cast<const line*>(this); }
inline const line_3d* primitive::as_line_3d() const { return dynamic_cast<const line_3d*>(this); }
inline const arc* primitive::as_arc() const { return dynamic_cast<const arc*>(this); }
inline const arc_3d* primitive::as_arc_3d() const { return dynamic_cast<const arc_3d*>(this); }
inline const elliptical_arc* primitive::as_elliptical_arc() const
{
    return dynamic_cast<const elliptical_arc*>(this);
}
inline const spline* primitive::as_spline() const { return dynamic_cast<const spline*>(this); }

} // namespace Kve::cad::geom

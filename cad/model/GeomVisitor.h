#pragma once
// The two visitor families over geometric primitives. Every entry does
// nothing, so a derived visitor overrides only the kinds it handles. The
// spare entry is called by no primitive.

namespace Kve::cad::geom
{
class primitive;
class line;
class line_3d;
class arc;
class arc_3d;
class elliptical_arc;
class spline;

class visitor
{
public:
    virtual ~visitor() = default;
    virtual void visit_spline(const spline&) {}
    virtual void visit_spare(const primitive&) {}
    virtual void visit_elliptical_arc(const elliptical_arc&) {}
    virtual void visit_arc_3d(const arc_3d&) {}
    virtual void visit_arc(const arc&) {}
    virtual void visit_line_3d(const line_3d&) {}
    virtual void visit_line(const line&) {}
};

class modifying_visitor
{
public:
    virtual ~modifying_visitor() = default;
    virtual void visit_spline(spline&) {}
    virtual void visit_spare(primitive&) {}
    virtual void visit_elliptical_arc(elliptical_arc&) {}
    virtual void visit_arc_3d(arc_3d&) {}
    virtual void visit_arc(arc&) {}
    virtual void visit_line_3d(line_3d&) {}
    virtual void visit_line(line&) {}
};
} // namespace Kve::cad::geom

/*
 * Defines the tree of drawable primitives and the two visitor interfaces that walk it. A caller
 * passes a visitor to accept; a leaf calls back the visit method of its own kind, while a group
 * calls enter_group, then its children, then leave_group. Label and icon settings are base classes
 * shared by several kinds. Groups own their children, and copies are made through clone. Stored
 * boxes are plain fields that accept and clone do not recalculate.
 */
#pragma once
// The drawing model: the 2-D, already projected form of a CAD object tree.
// Coordinates are map coordinates (for example Mercator metres); styles are
// resolved; every primitive keeps the id of the CAD object it came from.
//
// A bounding box is (min x, min y, max x, max y); a box of four zeros is
// unset and overlaps everything. Kinds without a stored box answer the empty
// box (DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX).

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/ptr_container/ptr_vector.hpp>

#include "cad/draw2d/InterpolateMap.h"
#include "cad/model/AttributeTable.h"
#include "cad/model/Color.h"
#include "cad/model/Visitor.h"
#include "geometry/Area.h"
#include "geometry/TriangleMesh.h"
#include "geometry/Vertex3d.h"

namespace Kve::cad::draw2d
{
using box_type = std::array<double, 4>;
// The limits are inverted so that merging by min and max needs no special case: empty_box merged
// with (1, 2, 3, 4) gives (1, 2, 3, 4).
inline constexpr box_type empty_box{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
inline constexpr box_type unset_box{0.0, 0.0, 0.0, 0.0};

class group;
class area;
class line;
class circle;
class point;
class text_label;
class icon_predefined;
class point_cloud;
class triangle_mesh;
class primitive;

// Reads the tree without changing it. Handlers do nothing by default, so a subclass overrides just
// the kinds it needs, and enter_group answers true so that nested primitives are still reached.
class visitor
{
public:
    virtual ~visitor() = default;
    virtual void visit_triangle_mesh(const triangle_mesh&) {}
    virtual void visit_text_label(const text_label&) {}
    virtual void visit_point_cloud(const point_cloud&) {}
    virtual void visit_icon_predefined(const icon_predefined&) {}
    virtual void visit_reserved(const primitive&) {}
    virtual void visit_area(const area&) {}
    virtual void visit_circle(const circle&) {}
    virtual void visit_line(const line&) {}
    virtual void visit_point(const point&) {}
    virtual bool enter_group(const group&) { return true; }
    virtual void leave_group(const group&) {}
};

// Makes the same walk over a tree it may alter in place. accept does no follow-up work, so a
// handler that moves coordinates must also update the stored box and those of the enclosing
// groups.
class modifying_visitor
{
public:
    virtual ~modifying_visitor() = default;
    virtual void visit_triangle_mesh(triangle_mesh&) {}
    virtual void visit_text_label(text_label&) {}
    virtual void visit_point_cloud(point_cloud&) {}
    virtual void visit_icon_predefined(icon_predefined&) {}
    virtual void visit_reserved(primitive&) {}
    virtual void visit_area(area&) {}
    virtual void visit_circle(circle&) {}
    virtual void visit_line(line&) {}
    virtual void visit_point(point&) {}
    virtual bool enter_group(group&) { return true; }
    virtual void leave_group(group&) {}
};

class primitive
{
public:
    virtual ~primitive() = default;
    virtual std::unique_ptr<primitive> clone() const = 0;
    virtual void accept(visitor& v) const = 0;
    virtual void accept(modifying_visitor& v) = 0;
    // point, text_label and icon_predefined keep this default, so merging boxes by min and max
    // leaves their positions out.
    virtual box_type bounding_box() const { return empty_box; }

    double scam = 0.0;
    bool hidden = false;
    std::int32_t id = 0;

protected:
    // Copying is protected to prevent slicing through a base reference; clone is the public way to
    // copy a primitive of unknown kind.
    primitive() = default;
    primitive(const primitive&) = default;
    primitive& operator=(const primitive&) = default;
};

// Boost's ptr_vector finds this by argument-dependent lookup when a group is copied, so it must
// stay in the namespace of primitive. Boost's own default uses new T(p), which cannot work for an
// abstract class. The container takes ownership of the released pointer.
inline primitive* new_clone(const primitive& p) { return p.clone().release(); }

/// The label of a primitive.
class text_attributes
{
public:
    virtual ~text_attributes() = default;
    std::wstring text;
    double offset_x = 0.0;
    double offset_y = 0.0;
    std::int32_t font_family = 0;
    // Bold italic is 1 + 2 * 1 = 3, the same numbering as font_spec::style.
    std::int32_t font_style = 0; // weight + 2 x slant
    float font_size = 10.0f;     // points
    std::int32_t alignment = 0;  // 0..11, the canvas text alignment
    color colour;
    float rotation = 0.0f;
    bool map_relative_rotation = false;
    bool keep_upright = false;
    double world_height = 0.0; // map metres; > 0 replaces font_size
    bool label_hidden = false;
};

/// An icon drawn at a primitive: a registered image by name and/or a
/// predefined shape 0..8 (-1 none).
struct icon_attributes {
    std::string name;
    double offset_x = 0.0;
    double offset_y = 0.0;
    float angle = 0.0f;
    bool map_relative_angle = false;
    bool text_beside_icon = false;
    std::int32_t icon = -1;
    color colour;
};

// Supplies clone by copy-constructing Derived, so each concrete kind must pass its own name. A
// class derived further from area would be cloned as a plain area unless it overrides clone
// itself.
template <typename Derived, typename Base = primitive> class primitive_kind : public Base
{
public:
    std::unique_ptr<primitive> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class group : public primitive_kind<group>
{
public:
    boost::ptr_vector<primitive> children;
    box_type box = unset_box;

    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    box_type bounding_box() const override { return box; }
};

// text_attributes and icon_attributes both declare offset_x, offset_y and colour, so these names
// are ambiguous here and need qualifying, as in a.text_attributes::offset_x. The same holds for
// line, circle and point.
class area : public primitive_kind<area>, public Kve::cg::area, public text_attributes, public icon_attributes
{
public:
    color fill_colour;
    color line_colour;
    double line_width = 0.0003;
    std::int32_t line_style = 0;
    box_type box = unset_box;

    void accept(visitor& v) const override { v.visit_area(*this); }
    void accept(modifying_visitor& v) override { v.visit_area(*this); }
    box_type bounding_box() const override { return box; }
};

using vertex_value_map = std::unordered_map<std::uint32_t, std::vector<double>>;

class line : public primitive_kind<line>, public text_attributes, public icon_attributes
{
public:
    std::vector<Kve::vertex<double>> vertices;
    color line_colour;
    double line_width = 0.0003;
    std::int32_t line_style = 0;
    box_type box = unset_box;
    std::int32_t label_placement = 1; // 0 middle, 1 start, 2 end
    std::int32_t icon_placement = 2;  // 0 middle, 1 start, 2 end, -1 none
    vertex_value_map vertex_values;

    void accept(visitor& v) const override { v.visit_line(*this); }
    void accept(modifying_visitor& v) override { v.visit_line(*this); }
    box_type bounding_box() const override { return box; }
};

// Carries the same label, icon and placement fields as line, with the same defaults, because
// tandem_visitor pairs it with a Kve::cad::line as its source.
class circle : public primitive_kind<circle>, public text_attributes, public icon_attributes
{
public:
    Kve::vertex<double> centre;
    double radius = 0.0; // map units
    color line_colour;
    double line_width = 0.0003;
    std::int32_t line_style = 0;
    box_type box = unset_box;
    std::int32_t label_placement = 1;
    std::int32_t icon_placement = 2;
    vertex_value_map vertex_values;

    void accept(visitor& v) const override { v.visit_circle(*this); }
    void accept(modifying_visitor& v) override { v.visit_circle(*this); }
    box_type bounding_box() const override { return box; }
};

class point : public primitive_kind<point>, public text_attributes, public icon_attributes
{
public:
    Kve::vertex<double> position;

    void accept(visitor& v) const override { v.visit_point(*this); }
    void accept(modifying_visitor& v) override { v.visit_point(*this); }
};

class text_label : public primitive_kind<text_label>, public text_attributes
{
public:
    Kve::vertex<double> position;

    void accept(visitor& v) const override { v.visit_text_label(*this); }
    void accept(modifying_visitor& v) override { v.visit_text_label(*this); }
};

// A shape standing on its own rather than attached to another primitive. Its icon starts at 0, a
// real shape, whereas icon_attributes starts at -1 for none.
class icon_predefined : public primitive_kind<icon_predefined>
{
public:
    Kve::vertex<double> position;
    std::int32_t icon = 0;
    color colour;
    float angle = 0.0f;
    bool map_relative_angle = false;

    void accept(visitor& v) const override { v.visit_icon_predefined(*this); }
    void accept(modifying_visitor& v) override { v.visit_icon_predefined(*this); }
};

/// The attribute set of a point cloud; only the integer table is filled
/// (codes 1021: soundings, 1024: their decimals).
struct cloud_attributes {
    Kve::cad::integer_table integers;
};

class point_cloud : public primitive_kind<point_cloud>
{
public:
    std::vector<Kve::vertex3d<double, float>> points;
    color colour{0.0f, 0.0f, 0.0f, 1.0f};
    float font_size = 8.0f;
    float world_height = 0.0f;
    // Starts empty, and lookup throws on an empty ramp, so test empty() before asking for a
    // colour.
    Kve::interpolate_map colour_scale;
    cloud_attributes attributes;
    box_type box = unset_box;

    void accept(visitor& v) const override { v.visit_point_cloud(*this); }
    void accept(modifying_visitor& v) override { v.visit_point_cloud(*this); }
    box_type bounding_box() const override { return box; }
};

class triangle_mesh : public primitive_kind<triangle_mesh>,
                      public Kve::cg::triangle_mesh<Kve::vertex3d<double>, std::uint32_t>
{
public:
    color colour;
    // Starts as empty_box, unlike the other stored boxes: a mesh whose box was not filled in
    // overlaps nothing, where an unset box overlaps everything.
    box_type box = empty_box;
    Kve::interpolate_map colour_scale;

    void accept(visitor& v) const override { v.visit_triangle_mesh(*this); }
    void accept(modifying_visitor& v) override { v.visit_triangle_mesh(*this); }
    box_type bounding_box() const override { return box; }
};

/// Told of each pair the projection makes; may change the new primitive.
class tandem_visitor
{
public:
    virtual ~tandem_visitor() = default;
    virtual void area_made(const Kve::cad::area&, area&) {}
    virtual void circle_made(const Kve::cad::line&, circle&) {}
    virtual void line_made(const Kve::cad::line&, line&) {}
};
} // namespace Kve::cad::draw2d

#pragma once
// The object kinds of a CAD tree. A group owns its children in drawing
// order; a line and an area edge own their geometric primitives. A tree
// has no parent pointers: a position is a path of child indexes (cursor).

#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include <boost/ptr_container/ptr_vector.hpp>

#include "cad/model/GeomShapes.h"
#include "cad/model/Primitive.h"
#include "geometry/TriangleMesh.h"
#include "geometry/Vertex3d.h"

class CSurveyLine;

namespace Kve::cad
{
using point3 = Kve::vertex3d<double>;

class group : public primitive
{
public:
    /// Clones on copy, deletes on destruction, refuses null with the
    /// bad-pointer error "Null pointer in 'push_back()'".
    using child_vector = boost::ptr_vector<primitive>;
    using predicate = std::function<bool(const primitive&)>;

    group() = default;
    /// Reads the CAD Bfz file at `path` (bare or wrapped); reading errors
    /// pass on.
    explicit group(const std::string& path);
    /// Reads the object stream at `offset` of `in`; `length` 0 or below runs
    /// to the end of the stream.
    group(std::istream& in, std::int32_t offset, std::int64_t length);

    child_vector children;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<group>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    int type_code() const override { return 1; }

    /// Appends and takes ownership.
    void add(std::unique_ptr<primitive> child);
    void add(primitive* child);
    point_3d& add_point(const point3& position);
    bool any_child(const predicate& p) const;
    /// The first direct child whose text `code` equals `text` byte for byte.
    child_vector::const_iterator find_child_by_text(std::uint32_t code, const std::string& text) const;
    child_vector::iterator find_child_by_text(std::uint32_t code, const std::string& text);
    bool remove_first_child(const predicate& p);
};

class point_3d : public primitive
{
public:
    point3 position;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<point_3d>(*this); }
    void accept(visitor& v) const override { v.visit_point_3d(*this); }
    void accept(modifying_visitor& v) override { v.visit_point_3d(*this); }
    int type_code() const override { return 2; }
};

class line : public primitive
{
public:
    line() = default;
    /// The geometry of a survey line's sections (3-D polylines and arcs with
    /// the channels "vxmp", "bza1", "bza2"); empty tables and id 0.
    explicit line(const CSurveyLine& surveyLine);

    geom::primitive_vector components;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<line>(*this); }
    void accept(visitor& v) const override { v.visit_line(*this); }
    void accept(modifying_visitor& v) override { v.visit_line(*this); }
    int type_code() const override { return 3; }
    /// True when a 2-D or 3-D polyline with vertices has its first and last
    /// vertex equal or closer than 1e-4 (squared 1e-8).
    virtual bool is_closed() const;

    void add(std::unique_ptr<geom::primitive> component);
    geom::line& add_line();
    void accept_components(geom::visitor& v) const;
    void accept_components(geom::modifying_visitor& v);
};

struct area_edge {
    geom::primitive_vector geometry;
    bool inner = false;
};

class area : public primitive
{
public:
    std::list<area_edge> edges;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<area>(*this); }
    void accept(visitor& v) const override { v.visit_area(*this); }
    void accept(modifying_visitor& v) override { v.visit_area(*this); }
    int type_code() const override { return 4; }
};

class point_cloud : public primitive
{
public:
    template <typename T> using channel_list = std::vector<std::pair<std::uint32_t, std::vector<T>>>;

    std::vector<point3> points;
    // Per-point channels; nothing in the system fills or reads them.
    channel_list<std::uint8_t> byte_channels;
    channel_list<std::int32_t> int_channels;
    channel_list<std::uint32_t> unsigned_channels;
    channel_list<double> real_channels;
    channel_list<std::string> text_channels;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<point_cloud>(*this); }
    void accept(visitor& v) const override { v.visit_point_cloud(*this); }
    void accept(modifying_visitor& v) override { v.visit_point_cloud(*this); }
    int type_code() const override { return 5; }
};

class triangle_mesh : public Kve::cg::triangle_mesh<point3, std::uint32_t>, public primitive
{
public:
    triangle_mesh() = default;
    triangle_mesh(const triangle_mesh&) = default;
    /// The vertices, the triangles, then the attribute tables and id.
    triangle_mesh& operator=(const triangle_mesh& other)
    {
        vertices = other.vertices;
        triangles = other.triangles;
        primitive::operator=(other);
        return *this;
    }

    std::unique_ptr<primitive> clone() const override { return std::make_unique<triangle_mesh>(*this); }
    void accept(visitor& v) const override { v.visit_triangle_mesh(*this); }
    void accept(modifying_visitor& v) override { v.visit_triangle_mesh(*this); }
    int type_code() const override { return 6; }
};

class text_label : public primitive
{
public:
    point3 position;
    std::string text;
    std::int32_t font_byte1 = 0;
    std::int32_t font_byte2 = 0;
    float font_size = 10.0f;
    std::int32_t alignment = 0;
    float angle = 0.0f;
    double offset[2] = {0.0, 0.0};
    bool flag1 = false;
    bool flag2 = true;
    double absolute_height = 0.0;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<text_label>(*this); }
    void accept(visitor& v) const override { v.visit_text_label(*this); }
    void accept(modifying_visitor& v) override { v.visit_text_label(*this); }
    int type_code() const override { return 8; }
};

inline const group* primitive::as_group() const { return dynamic_cast<const group*>(this); }
inline group* primitive::as_group() { return dynamic_cast<group*>(this); }
inline const line* primitive::as_line() const { return dynamic_cast<const line*>(this); }
inline line* primitive::as_line() { return dynamic_cast<line*>(this); }
inline const area* primitive::as_area() const { return dynamic_cast<const area*>(this); }
inline const point_3d* primitive::as_point_3d() const { return dynamic_cast<const point_3d*>(this); }
inline const point_cloud* primitive::as_point_cloud() const { return dynamic_cast<const point_cloud*>(this); }
inline const triangle_mesh* primitive::as_triangle_mesh() const
{
    return dynamic_cast<const triangle_mesh*>(this);
}
inline const text_label* primitive::as_text_label() const { return dynamic_cast<const text_label*>(this); }

} // namespace Kve::cad

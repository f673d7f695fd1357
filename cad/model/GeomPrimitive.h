#pragma once
// Geometric primitives: the pieces of a CAD line or area edge (2-D and 3-D
// polylines, circular arcs, elliptical arcs, splines), walked by the
// geometry visitors.
//
// Angles are bearings in radians, clockwise from grid north (+y): the point
// at angle a on a circle of centre (cx, cy) and radius r is
// (cx + r sin a, cy + r cos a).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <boost/ptr_container/ptr_vector.hpp>

namespace Kve::cad::geom
{
class visitor;
class modifying_visitor;
class vertex_attributes;
class line;
class line_3d;
class arc;
class arc_3d;
class elliptical_arc;
class spline;

class primitive
{
public:
    virtual ~primitive() = default;
    virtual std::unique_ptr<primitive> clone() const = 0;
    virtual void accept(visitor& v) const = 0;
    virtual void accept(modifying_visitor& v) = 0;

    // Checked down-casts: null for another class.
    const vertex_attributes* as_vertex_attributes() const;
    vertex_attributes* as_vertex_attributes();
    const line* as_line() const;
    const line_3d* as_line_3d() const;
    const arc* as_arc() const;
    const arc_3d* as_arc_3d() const;
    const elliptical_arc* as_elliptical_arc() const;
    const spline* as_spline() const;

protected:
    primitive() = default;
    primitive(const primitive&) = default;
    primitive& operator=(const primitive&) = default;
};

/// Lets the owning vector clone its elements.
inline primitive* new_clone(const primitive& p) { return p.clone().release(); }

/// An owning vector of geometric primitives: clones on copy, deletes on
/// destruction, refuses null ("Null pointer in 'push_back()'").
using primitive_vector = boost::ptr_vector<primitive>;

/// Per-vertex value lists keyed by four-character code; value i belongs to
/// vertex i (for arcs 0 the start, 1 the end). A list may be shorter than
/// the vertices: missing values read as 0.
class vertex_attributes : public primitive
{
public:
    using int_map = std::unordered_map<std::uint32_t, std::vector<std::int32_t>>;
    using real_map = std::unordered_map<std::uint32_t, std::vector<double>>;

    vertex_attributes() : int_channels(8), real_channels(8)
    {
        int_channels.max_load_factor(1.0f);
        real_channels.max_load_factor(1.0f);
    }

    int_map int_channels;
    real_map real_channels;

    /// Value `index` of a real channel; 0 when the channel is absent or short.
    double real_value(std::uint32_t code, std::size_t index) const
    {
        auto it = real_channels.find(code);
        return it == real_channels.end() || index >= it->second.size() ? 0.0 : it->second[index];
    }
};

inline const vertex_attributes* primitive::as_vertex_attributes() const
{
    return dynamic_cast<const vertex_attributes*>(this);
}
inline vertex_attributes* primitive::as_vertex_attributes() { return dynamic_cast<vertex_attributes*>(this); }

} // namespace Kve::cad::geom

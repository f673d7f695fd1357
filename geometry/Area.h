#pragma once
// Plane areas made of closed rings, each an outer boundary or a hole, and
// their operations: boolean operations (intersection, difference, exclusive
// or, union) by scanbeam clipping, ring areas and measures, point tests,
// orientation, complement, polygon split, offset and cleaning.
//
// A ring is closed implicitly (the first vertex is not repeated). The
// boolean operations read their operands with the even-odd rule (hole flags
// and orientation play no part) and return outer rings clockwise and holes
// counter-clockwise (x east, y north). An area whose measure is negative
// stands for the unbounded complement of its holes.

#include <cstddef>
#include <list>
#include <vector>

#include "geometry/Vertex.h"

namespace Kve::cg
{
class area
{
public:
    struct edge {
        std::vector<vertex<double>> vertices;
        bool hole = false;

        using value_type = vertex<double>;
        /// Lets a back-inserting iterator append vertices to the ring.
        void push_back(const vertex<double>& v) { vertices.push_back(v); }
        std::size_t size() const { return vertices.size(); }
    };

    std::vector<edge> rings;

    void clear() { rings.clear(); }
    bool empty() const { return rings.empty(); }

    /// Forward iteration over all vertices of all rings in ring order.
    class const_vertex_iterator
    {
    public:
        using value_type = vertex<double>;
        using reference = const vertex<double>&;
        using pointer = const vertex<double>*;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        const_vertex_iterator() = default;
        const_vertex_iterator(const std::vector<edge>* rings, std::size_t ring, std::size_t index)
            : m_rings(rings), m_ring(ring), m_index(index)
        {
            SkipEmpty();
        }
        reference operator*() const { return (*m_rings)[m_ring].vertices[m_index]; }
        pointer operator->() const { return &**this; }
        const_vertex_iterator& operator++()
        {
            ++m_index;
            SkipEmpty();
            return *this;
        }
        const_vertex_iterator operator++(int)
        {
            auto copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const const_vertex_iterator& o) const
        {
            return m_ring == o.m_ring && m_index == o.m_index;
        }
        bool operator!=(const const_vertex_iterator& o) const { return !(*this == o); }

    private:
        void SkipEmpty()
        {
            while (m_rings && m_ring < m_rings->size() && m_index >= (*m_rings)[m_ring].vertices.size()) {
                ++m_ring;
                m_index = 0;
            }
        }
        const std::vector<edge>* m_rings = nullptr;
        std::size_t m_ring = 0;
        std::size_t m_index = 0;
    };

    const_vertex_iterator vertices_begin() const { return {&rings, 0, 0}; }
    const_vertex_iterator vertices_end() const { return {&rings, rings.size(), 0}; }
};

enum area_operation { area_op_intersection = 0, area_op_difference = 1, area_op_xor = 2, area_op_union = 3 };

/// Replaces `result` by subject op clip (result may be an operand). Throws
/// std::runtime_error "malformed area given as input to area binary
/// operation" when the contours cannot be joined; keeps the previous result
/// when the operation is abandoned on an inconsistent edge.
void area_binary_operation(int operation, const area& subject, const area& clip, area& result);
area area_intersection(const area& a, const area& b);
area area_difference(const area& a, const area& b);
area area_xor(const area& a, const area& b);
area area_union(const area& a, const area& b);
bool areas_intersect(const area& a, const area& b);

/// Positive for a counter-clockwise ring; 0 below three vertices.
double ring_signed_area(const area::edge& ring);
/// Outer areas minus hole areas.
double area_measure(const area& a);
bool is_bounded(const area& a);
/// Strictly inside the ring (points on the outline give false).
bool ring_contains(const vertex<double>& p, const area::edge& ring);
bool on_ring_boundary(const vertex<double>& p, const area::edge& ring);
/// Inside the area; a point on an outer boundary counts unless
/// `outerBoundaryOut` is set, one on a hole boundary only when
/// `holeBoundaryIn` is set.
bool area_contains(const vertex<double>& p, const area& a, bool outerBoundaryOut, bool holeBoundaryIn);
bool area_contains_parity(const vertex<double>& p, const area& a, bool outerBoundaryOut,
                          bool holeBoundaryIn);
/// Polygons with their outer ring first and their holes after it.
std::list<std::vector<area::edge>> split_polygons(const area& a);
area complement(const area& a);
void complement_in_place(area& a);
/// Outer rings counter-clockwise, holes clockwise.
void normalize_orientation(area& a);
bool is_outer(const area::edge& ring);
/// Mitre offset of every vertex by d to the right of the direction of travel.
void offset_ring(area::edge& ring, double d);
void offset_area(area& a, double d);
void snap_vertices_to_edges(area& a, double tolerance);
/// Snaps, drops degenerate vertices, unites the area with itself and then
/// removes what is no wider than `tolerance`: vertices that near-repeat
/// their neighbour or lie on the line through their neighbours, and rings of
/// (near) zero area. Rings the union cannot join are kept as they are, less
/// such vertices. The pass for rings on their way to a file or the screen.
void clean_area(area& a, double tolerance);
} // namespace Kve::cg

#pragma once
// A triangle mesh: its vertices and its triangles as three vertex indices
// each, in the order the mesh was built.

#include <array>
#include <vector>

namespace Kve::cg
{
template <typename Vertex, typename Index> struct triangle_mesh {
    using vertex_type = Vertex;
    using triangle = std::array<Index, 3>;

    std::vector<Vertex> vertices;
    std::vector<triangle> triangles;
};
} // namespace Kve::cg

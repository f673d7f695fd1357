#pragma once
// The terrain model (DTM) of one layer: a Delaunay triangulation of the
// layer's points, of which the link settings may drop long-edged or
// sharp-angled triangles. Each node is a point of the project (its point
// number); the edges of the kept triangles are the node's links.
// Elevations are linear within the containing triangle.

#include <cstdint>
#include <vector>

namespace Kve::TM
{

struct DtmNode
{
    int pointNumber = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// Which triangles a link drops: one with an edge longer than `maxEdge`
/// (when above 0) or an inner angle above `maxAngleRad` (when above 0).
struct DtmFilter
{
    double maxAngleRad = 0.0;
    double maxEdge = 0.0;
};

/// One iso-line piece: its vertices in order (closed when first == last).
struct DtmContour
{
    double level = 0.0;
    std::vector<double> xy;
};

class TMDtm
{
public:
    /// Triangulates the nodes; false when fewer than three of them span an
    /// area (the model then has no triangles).
    bool Build(std::vector<DtmNode> nodes, const DtmFilter& filter);

    const std::vector<DtmNode>& Nodes() const { return m_nodes; }
    /// The filter the model was built with.
    const DtmFilter& Filter() const { return m_filter; }
    /// Kept triangles: node indexes, three per triangle, counter-clockwise.
    const std::vector<std::uint32_t>& Triangles() const { return m_triangles; }
    std::size_t TriangleCount() const { return m_triangles.size() / 3; }
    bool HasNode(int pointNumber) const;
    /// The point number that starts the model (its first node); 0 when empty.
    int StartPoint() const { return m_nodes.empty() ? 0 : m_nodes.front().pointNumber; }

    /// Links at a point; -1 when the point is no node.
    int LinkCount(int pointNumber) const;
    /// The k-th (1-based) linked point number; 0 when there is none.
    int Link(int pointNumber, int k) const;

    /// The triangle containing (x, y); false outside the model. `corners`
    /// receives its three point numbers. Throws std::bad_alloc when the
    /// memory of the locator (made on the first call) is refused.
    bool Elevation(double x, double y, double* z, int corners[3]) const;

    /// Lines of equal height at base + k·interval over the kept triangles,
    /// joined across shared edges.
    std::vector<DtmContour> Contours(double interval, double base) const;

    /// The section of the model along (x1, y1)–(x2, y2): one run of
    /// (distance along the line, height) pairs per stretch inside the model.
    std::vector<std::vector<std::pair<double, double>>> Section(double x1, double y1, double x2, double y2) const;

private:
    void BuildLinks();
    void BuildLocator() const;
    void SeedCentres(std::size_t t) const;
    void BuildWalkOrder() const;
    void SpreadSeeds() const;
    std::size_t Walk(std::size_t from, double x, double y) const;
    std::size_t KeptAt(std::size_t t, double x, double y) const;
    bool Encloses(std::size_t t, double x, double y) const;
    double PlaneZ(std::size_t t, double x, double y) const;
    int NodeIndex(int pointNumber) const;

    std::vector<DtmNode> m_nodes;
    DtmFilter m_filter;
    std::vector<std::uint32_t> m_triangles;
    std::vector<std::uint32_t> m_linkStart; // links of node i: m_links[m_linkStart[i] .. m_linkStart[i + 1])
    std::vector<std::uint32_t> m_links;
    std::vector<std::uint32_t> m_order; // node indexes sorted by point number
    // The whole triangulation (clockwise, as swept) with its neighbours, in
    // which heights are found by walking: its hull is convex, which the
    // kept triangles' need not be. m_keptIndex names the kept triangle of
    // each, or `kNone`.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::vector<std::uint32_t> m_sweepTriangles;
    std::vector<std::uint32_t> m_sweepOpposite;
    std::vector<std::uint32_t> m_keptIndex;
    // The triangles once more for walks, each with its corners' coordinates
    // and its neighbours in one cache line, in the order of their centroids
    // along a space-filling curve: a step of a walk then mostly reads the
    // line beside the last. Between survey lines a walk crosses hundreds of
    // triangles millimetres wide, each a cache miss in the sweep's order
    // (which follows the soundings). `sweep` names the triangle of the
    // sweep, opposite the half-edges of the neighbours in this order.
    struct alignas(64) WalkTriangle
    {
        double x[3], y[3];
        std::uint32_t opposite[3];
        std::uint32_t sweep;
    };
    mutable std::vector<WalkTriangle> m_walk;
    // Where walks start: in each cell of a grid of about one cell a node,
    // the triangle (of m_walk) holding the cell's centre, made on the first
    // elevation query; memory in proportion to the nodes whatever the
    // triangles' shape: about 180 bytes a node, and 4 a cell (12 while the
    // grid is made).
    mutable std::vector<std::uint32_t> m_cellSeed;
    mutable double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
    mutable std::size_t m_nx = 0, m_ny = 0;
    mutable std::size_t m_lastFound = 0;
};

} // namespace Kve::TM

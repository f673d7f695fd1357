/*
 * Edits, measures and stores a list of 3-D points kept in one vector. Area, length, inclusion and
 * offset are worked out in x and y alone; area, inclusion and offset close the ring, while length
 * and segment crossing leave it open. The sign of the area gives the orientation, which Offset
 * needs to tell the outer side from the inner one. Averaging, offsetting, thinning and loading
 * fill a second vector and swap it in at the end, so the old points stay readable until the new
 * list is complete.
 */
#include "geometry/CRealPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CountedStrings.h"
#include "core/IArchive.h"
#include "geometry/AngleFolding.h"
#include "geometry/Intersections.h"
#include "geometry/MathConstants.h"
#include "geometry/PlaneGeometry.h"

namespace
{
constexpr std::int32_t CurrentVersion = 1;

using Point = CRealPolygon::sRealPoint;

// Makes an output optional: a null pointer skips that result.
void Put(double* p, double v)
{
    if (p)
        *p = v;
}
} // namespace

void CRealPolygon::sRealPoint::serialize_to(Kve::IArchive& ar, unsigned) const
{
    ar.WriteDouble(x).WriteDouble(y).WriteDouble(z);
}

void CRealPolygon::sRealPoint::serialize_from(Kve::IArchive& ar)
{
    ar.ReadDouble(x);
    ar.ReadDouble(y);
    ar.ReadDouble(z);
}

CRealPolygon::CRealPolygon(std::size_t pointCount) : m_points(pointCount) {}

bool CRealPolygon::Assign(const CRealPolygon& other)
{
    // The return value reports whether there are points, not whether a copy took place, so
    // assigning an empty polygon gives false.
    if (this != &other)
        m_points = other.m_points;
    return !m_points.empty();
}

void CRealPolygon::RemoveAllPoints() { m_points.clear(); }

void CRealPolygon::AddPoint(double x, double y, double z) { m_points.emplace_back(x, y, z); }

bool CRealPolygon::SetPoint(std::size_t index, double x, double y, double z)
{
    if (index >= m_points.size())
        return false;
    m_points[index] = Point(x, y, z);
    return true;
}

void CRealPolygon::AppendPoints(const CRealPolygon& other, bool reversed)
{
    // Works on a copy because `other` may be this polygon, and a vector must not insert a range of
    // its own elements. The copy can also be reversed without touching `other`.
    std::vector<Point> add = other.m_points;
    if (reversed)
        std::reverse(add.begin(), add.end());
    m_points.insert(m_points.end(), add.begin(), add.end());
}

void CRealPolygon::SetRectangle(double x1, double y1, double x2, double y2)
{
    // Resizing keeps the z of points already there, gives new ones z 0 and drops those past the
    // fourth.
    m_points.resize(4);
    const double xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) {
        m_points[i].x = xs[i];
        m_points[i].y = ys[i];
    }
}

bool CRealPolygon::GetBounds(double* minX, double* minY, double* maxX, double* maxY) const
{
    // On an empty polygon the outputs are left untouched, so callers must look at the result
    // first.
    if (m_points.empty())
        return false;
    double x0 = m_points[0].x, x1 = x0, y0 = m_points[0].y, y1 = y0;
    for (const Point& p : m_points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Put(minX, x0), Put(minY, y0), Put(maxX, x1), Put(maxY, y1);
    return true;
}

double CRealPolygon::GetHeightRange(double* minZ, double* maxZ) const
{
    // Starts from an inverted range so that the first point replaces both ends. With no points the
    // inverted values themselves are what the caller receives.
    double lo = Kve::Geo::MaxDouble, hi = -Kve::Geo::MaxDouble;
    for (const Point& p : m_points)
        lo = std::min(lo, p.z), hi = std::max(hi, p.z);
    Put(minZ, lo);
    Put(maxZ, hi);
    return hi - lo;
}

void CRealPolygon::GetMeanPoint(double* x, double* y, double* z) const
{
    double sx = 0, sy = 0, sz = 0;
    for (const Point& p : m_points)
        sx += p.x, sy += p.y, sz += p.z;
    // Dividing by 1 for an empty polygon returns (0, 0, 0) instead of 0/0. The result is the mean
    // of the vertices, not the centroid of the area, so closely spaced vertices pull it towards
    // them.
    double n = m_points.empty() ? 1.0 : static_cast<double>(m_points.size());
    Put(x, sx / n), Put(y, sy / n), Put(z, sz / n);
}

double CRealPolygon::GetLength() const
{
    double length = 0.0;
    // Starting at 1 pairs each point with its predecessor and leaves out the closing edge; zero or
    // one point gives 0.
    for (std::size_t i = 1; i < m_points.size(); ++i)
        length += Length2D(m_points[i].x - m_points[i - 1].x, m_points[i].y - m_points[i - 1].y);
    return length;
}

double CRealPolygon::GetArea() const
{
    std::size_t n = m_points.size();
    if (n < 3)
        return 0.0;
    double twice = 0.0;
    // Index j trails i by one and starts at the last point, which brings in the closing edge. For
    // (0,0) (1,0) (1,1) (0,1) the terms are 0, 0, 1, 1, so twice is 2 and the area 1; the reverse
    // order gives -1.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        twice += m_points[j].x * m_points[i].y - m_points[i].x * m_points[j].y;
    return twice / 2.0;
}

// A zero area, as with fewer than three points, counts as not clockwise.
bool CRealPolygon::IsClockwise() const { return GetArea() < 0.0; }

bool CRealPolygon::ContainsAnyPointOf(const CRealPolygon& other) const
{
    std::size_t n = m_points.size();
    // A polygon is never reported as containing its own points, and fewer than three points
    // enclose nothing.
    if (this == &other || n < 3)
        return false;
    // Only vertices of `other` are tested: two polygons whose edges cross while no such vertex
    // lies inside give false.
    for (const Point& p : other.m_points) {
        bool inside = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point &a = m_points[i], &b = m_points[j];
            // Counts the edges crossed by a ray running east from p. Each edge includes its lower
            // end but not its upper one, so a vertex at the height of p is not counted twice, and
            // horizontal edges fail the test before the division by b.y - a.y. In the square (0,0)
            // to (2,2), p = (1,1) meets only the edge at x = 2: one toggle, inside.
            if (((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y)) &&
                p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
                inside = !inside;
        }
        if (inside)
            return true;
    }
    return false;
}

bool CRealPolygon::IntersectsSegment(double x1, double y1, double x2, double y2) const
{
    for (std::size_t i = 1; i < m_points.size(); ++i)
        if (SegmentsIntersect(x1, y1, x2, y2, m_points[i - 1].x, m_points[i - 1].y, m_points[i].x,
                              m_points[i].y))
            return true;
    return false;
}

void CRealPolygon::ConvexHull(CRealPolygon& out) const
{
    if (m_points.size() < 4) {
        if (&out != this)
            out.m_points = m_points;
        return;
    }
    // The work is done on a copy, which lets `out` be this polygon.
    std::vector<Point> work = m_points;
    auto pivotIt = std::min_element(work.begin(), work.end(), [](const Point& a, const Point& b) {
        // Equal lowest y is settled by the larger x, so other points at that height lie due west,
        // at pseudo-angle 180, and sort last.
        return a.y < b.y || (a.y == b.y && a.x > b.x);
    });
    Point pivot = *pivotIt;
    work.erase(pivotIt);
    struct Record {
        Point p;
        double angle, distance;
    };
    std::vector<Record> records;
    records.reserve(work.size() + 1);
    for (const Point& p : work)
        records.push_back({p, PseudoAngle(pivot, p), Length2D(p.x - pivot.x, p.y - pivot.y)});
    // Nearest first within one direction, which lets the next loop keep the last record of each
    // run of equal angles: the farthest point.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return a.angle < b.angle || (a.angle == b.angle && a.distance < b.distance);
    });
    std::vector<Record> kept;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (i + 1 == records.size() || records[i + 1].angle != records[i].angle)
            kept.push_back(records[i]);
    // The pivot is added again at the end so that the scan also checks the corner before the
    // closing edge.
    kept.push_back({pivot, 0.0, 0.0});

    std::vector<Point> hull{pivot, kept[0].p};
    for (std::size_t i = 1; i < kept.size(); ++i) {
        const Point& a = kept[i].p;
        // Drops the latest hull point while the turn from the two latest points to a is on the
        // rejected side; one new point may remove several.
        while (hull.size() >= 2) {
            const Point &b = hull.back(), &c = hull[hull.size() - 2];
            if (SideOfLineTol(c.x, c.y, b.x, b.y, a.x, a.y) != 1)
                break;
            hull.pop_back();
        }
        const Point& last = hull.back();
        if (!(last.x == a.x && last.y == a.y && last.z == a.z))
            hull.push_back(a);
    }
    // Takes off the repeated pivot, since the ring is closed implicitly.
    hull.pop_back();
    out.m_points = hull;
}

int CRealPolygon::RemoveCollinearPoints()
{
    std::size_t n = m_points.size();
    if (n < 3)
        return 0;
    std::vector<Point> kept{m_points.front()};
    // The first and last points are kept in any case. Neighbours come from the input list, even
    // when they were dropped themselves: (0,0) (1,0) (2,0) (2,1) loses only (1,0) and returns 1.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Point &a = m_points[i - 1], &b = m_points[i], &c = m_points[i + 1];
        if (SideOfLineTol(a.x, a.y, b.x, b.y, c.x, c.y) != 0)
            kept.push_back(b);
    }
    kept.push_back(m_points.back());
    int dropped = static_cast<int>(n - kept.size());
    m_points.swap(kept);
    return dropped;
}

void CRealPolygon::AveragePoints(int k)
{
    if (k < 2)
        return;
    std::vector<Point> means;
    for (std::size_t i = 0; i < m_points.size(); i += static_cast<std::size_t>(k)) {
        // The last group may be short and is divided by its own size: 5 points with k = 2 give 3
        // means, the third being the fifth point itself.
        std::size_t end = std::min(m_points.size(), i + static_cast<std::size_t>(k));
        Point m;
        for (std::size_t j = i; j < end; ++j)
            m.x += m_points[j].x, m.y += m_points[j].y, m.z += m_points[j].z;
        double count = static_cast<double>(end - i);
        means.emplace_back(m.x / count, m.y / count, m.z / count);
    }
    m_points.swap(means);
}

void CRealPolygon::Offset(double w)
{
    std::size_t n = m_points.size();
    if (n < 2)
        return;
    // Orientation must be known first, because it decides on which side of both edges the outside
    // lies.
    bool clockwise = GetArea() < 0.0;
    std::vector<Point> moved(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = m_points[i];
        // Adding n before the modulo keeps the unsigned index from wrapping at i = 0.
        const Point& prev = m_points[(i + n - 1) % n];
        const Point& next = m_points[(i + 1) % n];
        double bp = BearingFromDeltas(prev.x - p.x, prev.y - p.y);
        double bn = BearingFromDeltas(next.x - p.x, next.y - p.y);
        // Both edges at p are shifted by w at right angles, and the new vertex is where the
        // shifted lines meet. With w = 1 the corner (1,0) of the counter-clockwise unit square
        // moves to (2,-1). The two directions turn opposite ways because one bearing looks back
        // and the other ahead.
        double dp = NormalizeAngle360(clockwise ? bp + 90.0 : bp - 90.0);
        double dn = NormalizeAngle360(clockwise ? bn - 90.0 : bn + 90.0);
        double ax, ay, bx, by, cx, cy, ex, ey;
        PointAtBearing(p.x, p.y, w, dp, &ax, &ay);
        PointAtBearing(prev.x, prev.y, w, dp, &bx, &by);
        PointAtBearing(p.x, p.y, w, dn, &cx, &cy);
        PointAtBearing(next.x, next.y, w, dn, &ex, &ey);
        double x, y;
        if (IntersectLinesThroughPoints(ax, ay, bx, by, cx, cy, ex, ey, &x, &y)) {
            moved[i] = Point(x, y, p.z);
        } else {
            // Collinear edges: the vertex moves square to them by w.
            moved[i] = Point(ax, ay, p.z);
        }
    }
    m_points.swap(moved);
}

void CRealPolygon::serialize_to(Kve::IArchive& ar, unsigned) const
{
    ar.WriteInt32(CurrentVersion);
    Kve::WriteCount16(ar, static_cast<std::uint32_t>(m_points.size()));
    for (const Point& p : m_points)
        p.serialize_to(ar, 0);
}

void CRealPolygon::serialize_from(Kve::IArchive& ar)
{
    std::int32_t version;
    ar.ReadInt32(version);
    if (version != CurrentVersion)
        ar.ReportError(Kve::ArchiveErrorUnreadable, "Real Polygon");
    std::uint32_t n = Kve::ReadCount16(ar);
    // The count comes from the stream: points are read one by one, so a
    // count larger than the data runs into the end of the stream instead
    // of allocating for points that are not there.
    std::vector<Point> points;
    // The cap limits only the memory set aside up front; longer lists grow as points arrive.
    points.reserve(std::min<std::size_t>(n, 4096));
    for (std::uint32_t i = 0; i < n; ++i) {
        Point p;
        p.serialize_from(ar);
        points.push_back(p);
    }
    m_points.swap(points);
}

bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4)
{
    double d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    // Parallel lines have no single crossing and would divide by nearly zero, so they give false,
    // also when the segments overlap on one line.
    if (std::fabs(d) < 1e-6)
        return false;
    // The crossing as a fraction along each segment; both must lie in 0 to 1. For (0,0)-(2,2) and
    // (0,2)-(2,0), d is -8 and both fractions are -4 / -8 = 0.5.
    double ua = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / d;
    double ub = ((y1 - y3) * (x2 - x1) - (x1 - x3) * (y2 - y1)) / d;
    return ua >= 0.0 && ua <= 1.0 && ub >= 0.0 && ub <= 1.0;
}

double PseudoAngle(const CRealPolygon::sRealPoint& a, const CRealPolygon::sRealPoint& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    // Uses dy / (|dx| + |dy|) in place of an arc tangent, then unfolds it over the quadrants.
    // Direction (1,1) gives 45 and (0,-1) gives 270, but (1,2) gives 60 where the true angle is
    // about 63.4: use it for ordering only. Coinciding points give 0.
    double t = std::fabs(dx) + std::fabs(dy);
    double u = t == 0.0 ? 0.0 : dy / t;
    if (dx < 0.0)
        u = 2.0 - u;
    else if (dy < 0.0)
        u += 4.0;
    return 90.0 * u;
}

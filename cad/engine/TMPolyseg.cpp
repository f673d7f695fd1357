/*
 * Computes lengths, positions and parallel offsets along a chain of straight lines and circular
 * arcs. Each element measures and locates itself in plan, with arcs handled through bearings from
 * their centre, while height is interpolated linearly. The chain walks its elements in order,
 * subtracting lengths until a station falls within one. Offsetting moves every element sideways
 * first and repairs the joints in a second pass, writing the result only when both have succeeded.
 */
#include "cad/engine/TMPolyseg.h"

#include <algorithm>
#include <cmath>

namespace Kve::TM
{

namespace
{

// Serves as the largest gap between ends that still meet, the slack at station limits and the
// smallest radius an offset arc may keep.
constexpr double kJoinTolerance = 1e-6;

// The swapped atan2 arguments give 0 along +y and π/2 along +x, growing clockwise. Locate relies
// on this when it uses sin for x and cos for y.
double Angle(double cx, double cy, double x, double y)
{
    return std::atan2(x - cx, y - cy); // bearing from the centre
}

/// Sweep (radians, > 0) of the arc from its start to its end.
double Sweep(const PolysegElement& e)
{
    const double a1 = Angle(e.cx, e.cy, e.x1, e.y1);
    const double a2 = Angle(e.cx, e.cy, e.x2, e.y2);
    // A clockwise arc from bearing 350° to 10° gives -340°, which the first loop turns into 20°;
    // counterclockwise between the same ends it is 340°. Coinciding ends give 0, not a full turn.
    double d = e.clockwise ? a2 - a1 : a1 - a2; // bearings grow clockwise
    while (d < 0.0)
        d += 2.0 * M_PI;
    // Adding a full turn to a tiny negative difference can round to exactly 2π, which is brought
    // back to 0 here.
    while (d >= 2.0 * M_PI)
        d -= 2.0 * M_PI;
    return d;
}

bool Meets(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1) <= kJoinTolerance;
}

/// Intersection of the lines P + s·d and Q + t·e; false when parallel.
bool Intersect(double px, double py, double dx, double dy, double qx, double qy, double ex, double ey, double* x,
               double* y)
{
    const double det = dx * ey - dy * ex;
    // The determinant is the product of both lengths and the sine of the angle between them, so
    // this limit depends on the angle alone and not on how long the lines are.
    if (std::fabs(det) < 1e-12 * std::hypot(dx, dy) * std::hypot(ex, ey))
        return false;
    // s is not limited to 0..1: the crossing may lie beyond either segment, which lets Offset
    // lengthen lines as well as trim them.
    const double s = ((qx - px) * ey - (qy - py) * ex) / det;
    *x = px + s * dx;
    *y = py + s * dy;
    return true;
}

} // namespace

double PolysegElement::Radius() const
{
    return arc ? std::hypot(x1 - cx, y1 - cy) : 0.0;
}

double PolysegElement::Length() const
{
    if (!arc)
        return std::hypot(x2 - x1, y2 - y1);
    return Radius() * Sweep(*this);
}

// Gives the point and unit direction of travel at distance s from the start, without limiting s to
// the element. A clockwise quarter arc of radius 10 around (0, 0) from (0, 10) is 15.708 long; s =
// 7.854 gives t = 0.5, bearing 45°, the point (7.07, 7.07) and direction (0.707, -0.707).
void PolysegElement::Locate(double s, double* x, double* y, double* z, double* u, double* v) const
{
    const double length = Length();
    const double t = length > 0.0 ? s / length : 0.0;
    *z = z1 + t * (z2 - z1);
    if (!arc)
    {
        *x = x1 + t * (x2 - x1);
        *y = y1 + t * (y2 - y1);
        *u = length > 0.0 ? (x2 - x1) / length : 0.0;
        *v = length > 0.0 ? (y2 - y1) / length : 1.0;
        return;
    }
    const double r = Radius();
    const double a = Angle(cx, cy, x1, y1) + (clockwise ? 1.0 : -1.0) * t * Sweep(*this);
    *x = cx + r * std::sin(a);
    *y = cy + r * std::cos(a);
    // The tangent is the radius direction turned a right angle with the travel.
    *u = clockwise ? std::cos(a) : -std::cos(a);
    *v = clockwise ? -std::sin(a) : std::sin(a);
}

double Polyseg::Length() const
{
    double sum = 0.0;
    for (const PolysegElement& e : elements)
        sum += e.Length();
    return sum;
}

// Compares plan positions only, so ends at different heights still close. A single element never
// counts as closed.
bool Polyseg::IsClosed() const
{
    return elements.size() > 1 &&
           Meets(elements.back().x2, elements.back().y2, elements.front().x1, elements.front().y1);
}

// With startStation 100 and two elements of length 10, station 115 lies 5 into the second. A
// station exactly on a joint belongs to the earlier element and takes its direction. On false the
// outputs are not written.
bool Polyseg::Locate(double station, double* x, double* y, double* z, double* u, double* v) const
{
    double s = station - startStation;
    if (elements.empty() || s < -kJoinTolerance)
        return false;
    for (const PolysegElement& e : elements)
    {
        const double length = e.Length();
        if (s <= length + kJoinTolerance)
        {
            e.Locate(std::clamp(s, 0.0, length), x, y, z, u, v);
            return true;
        }
        s -= length;
    }
    return false;
}

// Positive offsets go to the right of travel. Since out is assigned last, a failure leaves it
// unchanged, and it may be this same object.
bool Polyseg::Offset(double offset, Polyseg& out) const
{
    std::vector<PolysegElement> shifted;
    for (const PolysegElement& e : elements)
    {
        PolysegElement s = e;
        if (!e.arc)
        {
            const double length = e.Length();
            // A line without length has no direction to offset from, and dividing by its length
            // would fail.
            if (length <= 0.0)
                continue;
            // The right-hand normal of direction (dx, dy) is (dy, -dx).
            const double nx = (e.y2 - e.y1) / length * offset;
            const double ny = -(e.x2 - e.x1) / length * offset;
            s.x1 += nx;
            s.y1 += ny;
            s.x2 += nx;
            s.y2 += ny;
        }
        else
        {
            const double r = e.Radius();
            // A clockwise arc has its centre on the right: moving right shrinks it.
            const double rNew = e.clockwise ? r - offset : r + offset;
            if (rNew <= kJoinTolerance)
                return false;
            // Scaling both ends about the centre keeps the sweep: a clockwise arc of radius 10
            // offset by 3 gets radius 7 and k = 0.7.
            const double k = rNew / r;
            s.x1 = e.cx + (e.x1 - e.cx) * k;
            s.y1 = e.cy + (e.y1 - e.cy) * k;
            s.x2 = e.cx + (e.x2 - e.cx) * k;
            s.y2 = e.cy + (e.y2 - e.cy) * k;
        }
        shifted.push_back(s);
    }
    if (shifted.empty())
        return false;
    std::vector<PolysegElement> joined;
    for (std::size_t i = 0; i < shifted.size(); ++i)
    {
        PolysegElement cur = shifted[i];
        if (!joined.empty())
        {
            PolysegElement& prev = joined.back();
            if (!Meets(prev.x2, prev.y2, cur.x1, cur.y1))
            {
                double x = 0.0;
                double y = 0.0;
                if (!prev.arc && !cur.arc &&
                    Intersect(prev.x1, prev.y1, prev.x2 - prev.x1, prev.y2 - prev.y1, cur.x1, cur.y1,
                              cur.x2 - cur.x1, cur.y2 - cur.y1, &x, &y))
                {
                    // Two lines meet in a sharp corner. For (0,0)-(10,0)-(10,10) offset by 2, the
                    // shifted lines end at (10,-2) and start at (12,0), and both are moved to
                    // (12,-2).
                    prev.x2 = cur.x1 = x;
                    prev.y2 = cur.y1 = y;
                }
                else
                {
                    PolysegElement bridge;
                    bridge.x1 = prev.x2;
                    bridge.y1 = prev.y2;
                    bridge.z1 = prev.z2;
                    bridge.x2 = cur.x1;
                    bridge.y2 = cur.y1;
                    bridge.z2 = cur.z1;
                    // Gaps beside an arc or between parallel lines get an extra element instead.
                    // This push may move the storage of joined, so prev must not be used after it.
                    joined.push_back(bridge);
                }
            }
            else
            {
                // Takes over the exact end of the previous element, so tiny differences do not
                // remain as gaps.
                cur.x1 = prev.x2;
                cur.y1 = prev.y2;
            }
        }
        joined.push_back(cur);
    }
    out.elements = std::move(joined);
    out.startStation = startStation;
    return true;
}

} // namespace Kve::TM

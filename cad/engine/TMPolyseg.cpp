#include "cad/engine/TMPolyseg.h"

#include <algorithm>
#include <cmath>

namespace Kve::TM
{

namespace
{

constexpr double kJoinTolerance = 1e-6;

double Angle(double cx, double cy, double x, double y)
{
    return std::atan2(x - cx, y - cy); // bearing from the centre
}

/// Sweep (radians, > 0) of the arc from its start to its end.
double Sweep(const PolysegElement& e)
{
    const double a1 = Angle(e.cx, e.cy, e.x1, e.y1);
    const double a2 = Angle(e.cx, e.cy, e.x2, e.y2);
    double d = e.clockwise ? a2 - a1 : a1 - a2; // bearings grow clockwise
    while (d < 0.0)
        d += 2.0 * M_PI;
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
    if (std::fabs(det) < 1e-12 * std::hypot(dx, dy) * std::hypot(ex, ey))
        return false;
    const double s = ((qx - px) * ey - (qy - py) * ex) / det;
    *x = px + s * dx;
    *y = py + s * dy;
    return true;
}


/// Direction (unit east, north) of an element at its start or its end.
void Tangent(const PolysegElement& e, bool atEnd, double* u, double* v)
{
    double x, y, z;
    e.Locate(atEnd ? e.Length() : 0.0, &x, &y, &z, u, v);
}

/// The intersections of the line P + t·(dx, dy) with a circle.
std::vector<std::pair<double, double>> LineCircle(double px, double py, double dx, double dy, double cx, double cy,
                                                  double r)
{
    const double n = std::hypot(dx, dy);
    if (n == 0.0)
        return {};
    dx /= n;
    dy /= n;
    const double fx = px - cx;
    const double fy = py - cy;
    const double b = fx * dx + fy * dy;
    const double c = fx * fx + fy * fy - r * r;
    const double disc = b * b - c;
    if (disc < 0.0)
        return {};
    const double root = std::sqrt(disc);
    return {{px + (-b - root) * dx, py + (-b - root) * dy}, {px + (-b + root) * dx, py + (-b + root) * dy}};
}

std::vector<std::pair<double, double>> CircleCircle(double x1, double y1, double r1, double x2, double y2, double r2)
{
    const double d = std::hypot(x2 - x1, y2 - y1);
    if (d == 0.0 || d > r1 + r2 || d < std::fabs(r1 - r2))
        return {};
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
    const double mx = x1 + a * (x2 - x1) / d;
    const double my = y1 + a * (y2 - y1) / d;
    return {{mx + h * (y2 - y1) / d, my - h * (x2 - x1) / d}, {mx - h * (y2 - y1) / d, my + h * (x2 - x1) / d}};
}

PolysegElement Bridge(double x1, double y1, double z1, double x2, double y2, double z2)
{
    PolysegElement b;
    b.x1 = x1;
    b.y1 = y1;
    b.z1 = z1;
    b.x2 = x2;
    b.y2 = y2;
    b.z2 = z2;
    return b;
}

/// Joins `cur` to the last element of `joined` after both were shifted.
/// Where the shifted pieces overlap (the inner side of a corner) both are
/// cut at their crossing; where they part (the outer side) both are carried
/// on along their end tangents to where those meet, as a mitre.
void Join(std::vector<PolysegElement>& joined, PolysegElement& cur, double offset)
{
    PolysegElement& prev = joined.back();
    if (Meets(prev.x2, prev.y2, cur.x1, cur.y1))
    {
        cur.x1 = prev.x2;
        cur.y1 = prev.y2;
        return;
    }
    double u1, v1, u2, v2;
    Tangent(prev, true, &u1, &v1);
    Tangent(cur, false, &u2, &v2);
    const bool turnsRight = u1 * v2 - v1 * u2 < 0.0;
    const bool inside = (offset > 0.0) == turnsRight;
    const double rx = (prev.x2 + cur.x1) / 2.0;
    const double ry = (prev.y2 + cur.y1) / 2.0;
    if (inside)
    {
        std::vector<std::pair<double, double>> hits;
        double x = 0.0, y = 0.0;
        if (!prev.arc && !cur.arc)
        {
            if (Intersect(prev.x1, prev.y1, u1, v1, cur.x1, cur.y1, u2, v2, &x, &y))
                hits.push_back({x, y});
        }
        else if (!prev.arc)
            hits = LineCircle(prev.x1, prev.y1, u1, v1, cur.cx, cur.cy, cur.Radius());
        else if (!cur.arc)
            hits = LineCircle(cur.x1, cur.y1, u2, v2, prev.cx, prev.cy, prev.Radius());
        else
            hits = CircleCircle(prev.cx, prev.cy, prev.Radius(), cur.cx, cur.cy, cur.Radius());
        if (!hits.empty())
        {
            auto best = std::min_element(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
                return std::hypot(a.first - rx, a.second - ry) < std::hypot(b.first - rx, b.second - ry);
            });
            prev.x2 = cur.x1 = best->first;
            prev.y2 = cur.y1 = best->second;
            return;
        }
        joined.push_back(Bridge(prev.x2, prev.y2, prev.z2, cur.x1, cur.y1, cur.z1));
        return;
    }
    double mx = 0.0, my = 0.0;
    if (!Intersect(prev.x2, prev.y2, u1, v1, cur.x1, cur.y1, u2, v2, &mx, &my))
    {
        joined.push_back(Bridge(prev.x2, prev.y2, prev.z2, cur.x1, cur.y1, cur.z1));
        return;
    }
    if (prev.arc)
        joined.push_back(Bridge(prev.x2, prev.y2, prev.z2, mx, my, prev.z2));
    else
    {
        prev.x2 = mx;
        prev.y2 = my;
    }
    PolysegElement& last = joined.back();
    if (cur.arc)
        joined.push_back(Bridge(mx, my, cur.z1, cur.x1, cur.y1, cur.z1));
    else
    {
        cur.x1 = last.x2;
        cur.y1 = last.y2;
    }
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

bool Polyseg::IsClosed() const
{
    return elements.size() > 1 &&
           Meets(elements.back().x2, elements.back().y2, elements.front().x1, elements.front().y1);
}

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

bool Polyseg::Offset(double offset, Polyseg& out) const
{
    std::vector<PolysegElement> shifted;
    for (const PolysegElement& e : elements)
    {
        PolysegElement s = e;
        if (!e.arc)
        {
            const double length = e.Length();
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
            Join(joined, cur, offset);
        joined.push_back(cur);
    }
    out.elements = std::move(joined);
    out.startStation = startStation;
    return true;
}

} // namespace Kve::TM

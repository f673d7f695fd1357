/*
 * Implements rectangles on four shared edge values, with the direction of the y axis left to the
 * two derived classes. The base code reaches it through the virtual Height, Normalize and Deflate,
 * so percentages and aspect ratios need no y-direction test of their own. All four edges at zero
 * is the empty state, which intersections return for no overlap and the Extend methods take as a
 * start. Edges are not put in order automatically; Contains and Intersection expect a normalized
 * rectangle.
 */
#include "geometry/CRealRect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/IArchive.h"
#include "geometry/MathConstants.h"

void CRealRectBase::serialize_to(Kve::IArchive& ar, unsigned) const
{
    ar.WriteInt32(1).WriteDouble(left).WriteDouble(top).WriteDouble(right).WriteDouble(bottom);
}

void CRealRectBase::serialize_from(Kve::IArchive& ar)
{
    std::int32_t version;
    ar.ReadInt32(version);
    if (version != 1)
        ar.ReportError(Kve::ArchiveErrorUnreadable, "CRealRect");
    double v[4];
    for (double& d : v)
        ar.ReadDouble(d);
    // Edges are set only after all four values are read, and in their stored order, without
    // normalizing.
    Set(v[0], v[1], v[2], v[3]);
}

void CRealRectBase::DeflatePercent(int p)
{
    // Deflate halves its amounts between two sides, hence 0.02 and not 0.01. With width 200 and p
    // = 10, the width shrinks by 40 and each side moves by 20. At p = 50 the rectangle collapses
    // to its centre; beyond that the edges cross.
    double f = p * 0.02;
    DeflateBy(Width() * f, Height() * f);
}

void CRealRectBase::DeflatePercentXY(int px, int py)
{
    DeflateBy(Width() * px * 0.02, Height() * py * 0.02);
}

bool CRealRectBase::operator==(const CRealRectBase& o) const
{
    // Exact comparison without tolerance; the identity test makes an object equal to itself even
    // when it holds NaN.
    return this == &o || (left == o.left && top == o.top && right == o.right && bottom == o.bottom);
}

bool CRealRectBase::Assign(const CRealRectBase& o)
{
    if (this != &o)
        Set(o.left, o.top, o.right, o.bottom);
    return !IsEmpty();
}

bool CRealRectBase::IsValid() const
{
    // Requires extent in both directions but not ordered edges: a rectangle with swapped sides can
    // still be valid.
    if (IsEmpty() || top == bottom || left == right)
        return false;
    for (double v : {left, top, right, bottom})
        if (!(std::fabs(v) < Kve::Geo::MaxDouble))
            return false;
    return true;
}

double CRealRectBase::AspectRatio() const
{
    double w = Width();
    // Height over width; 0 stands for "no width" and is what SetYRangeKeepAspect checks before
    // dividing.
    return w == 0.0 ? 0.0 : Height() / w;
}

void CRealRectBase::Round()
{
    // Halves go up, not away from zero: 2.5 becomes 3 and -2.5 becomes -2.
    for (double* v : {&left, &top, &right, &bottom})
        *v = std::floor(*v + 0.5);
}

void CRealRectBase::SetXRangeKeepAspect(double l, double r)
{
    // Must be read before left and right change, since the ratio comes from the current edges.
    double a = AspectRatio();
    double cy = top + Height() / 2.0;
    left = l;
    right = r;
    double w = Width();
    top = cy - w * a / 2.0;
    bottom = cy + w * a / 2.0;
    Normalize();
}

void CRealRectBase::SetYRangeKeepAspect(double t, double b)
{
    // Ratio and centre are taken from the old edges, before top and bottom are overwritten.
    double a = AspectRatio();
    double cx = left + Width() / 2.0;
    top = t;
    bottom = b;
    double h = Height();
    // A zero aspect ratio leaves no width to derive: keep the x range.
    if (a != 0.0) {
        left = cx - h / a / 2.0;
        right = cx + h / a / 2.0;
    }
    // Limits given in reverse make h negative and cross the x edges too. A y-down rectangle 0..4
    // by 0..2 given t = 6, b = 2 gets left 6 and right -2, which this turns into -2..6 by 2..6.
    Normalize();
}

void CRealRectBase::ExtendToPoint(double x, double y)
{
    // Without this case the zero edges of an empty rectangle would pull the origin into the
    // result.
    if (IsEmpty()) {
        Set(x, y, x, y);
        return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::max(top, y);
    bottom = std::min(bottom, y);
}

void CRealRectBase::ExtendToRect(const CRealRectBase& r)
{
    // An empty rectangle would otherwise add the point (0, 0).
    if (r.IsEmpty())
        return;
    ExtendToPoint(r.left, r.top);
    ExtendToPoint(r.right, r.bottom);
}

void CRealRect::Center(double* x, double* y) const
{
    *x = left + Width() / 2.0;
    *y = top + Height() / 2.0;
}

bool CRealRect::Contains(double x, double y) const
{
    // All four edges belong to the rectangle, unlike in Intersection, where a shared edge is no
    // overlap.
    return left <= x && x <= right && top <= y && y <= bottom;
}

void CRealRect::Normalize()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

void CRealRect::Deflate(double dx, double dy)
{
    // Amounts are not limited: a dx above the width leaves left greater than right.
    left += dx / 2.0, right -= dx / 2.0, top += dy / 2.0, bottom -= dy / 2.0;
}

CRealRect CRealRect::Intersection(const CRealRect& r) const
{
    // Strict comparisons, so rectangles that only touch give the empty one. (0,0,4,4) and
    // (2,2,6,6) give (2,2,4,4).
    if (!(left < r.right && r.left < right && bottom > r.top && r.bottom > top))
        return CRealRect();
    return CRealRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                     std::min(bottom, r.bottom));
}

void CRealRectPosUp::Center(double* x, double* y) const
{
    *x = left + Width() / 2.0;
    *y = top - Height() / 2.0;
}

bool CRealRectPosUp::Contains(double x, double y) const
{
    return left <= x && x <= right && bottom <= y && y <= top;
}

void CRealRectPosUp::Normalize()
{
    if (left > right)
        std::swap(left, right);
    if (bottom > top)
        std::swap(top, bottom);
}

void CRealRectPosUp::Deflate(double dx, double dy)
{
    left += dx / 2.0, right -= dx / 2.0, top -= dy / 2.0, bottom += dy / 2.0;
}

void CRealRectPosUp::SetSize(double w, double h)
{
    double cx, cy;
    // The centre has to be read before Set replaces the edges it is computed from.
    Center(&cx, &cy);
    Set(cx - w / 2.0, cy + h / 2.0, cx + w / 2.0, cy - h / 2.0);
}

CRealRectPosUp CRealRectPosUp::Intersection(const CRealRectPosUp& r) const
{
    if (!(left < r.right && r.left < right && r.top > bottom && top > r.bottom))
        return CRealRectPosUp();
    // With y up, the overlap has the lower of the tops and the higher of the bottoms.
    return CRealRectPosUp(std::max(left, r.left), std::min(top, r.top), std::min(right, r.right),
                          std::max(bottom, r.bottom));
}

bool CRealRectPosUp::GetIntersection(const CRealRectPosUp& r, CRealRectPosUp& out) const
{
    // Computed into a local first, so `out` may be either operand; it stays unchanged when the
    // result is false.
    CRealRectPosUp i = Intersection(r);
    if (i.IsEmpty())
        return false;
    out.Assign(i);
    return true;
}

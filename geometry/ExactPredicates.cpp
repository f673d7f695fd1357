/*
 * Answers each predicate in two stages: plain double arithmetic with an error bound, then exact
 * expansions of the same formula when the value is too close to zero. The exact stage starts again
 * from the input coordinates, because their plain differences are already rounded. Expansions are
 * built by Difference, combined by Sum, Product and Negated, and read by Sign. All of this relies
 * on IEEE rounding as written, so compiler options that reorder floating-point operations would
 * destroy the error terms, and overflow or underflow would break exactness.
 */
#include "geometry/ExactPredicates.h"

#include <boost/container/small_vector.hpp>

#include <cmath>

namespace Kve::cg
{
namespace
{
using P = vertex<double>;

// Half a unit in the last place of 1: the relative rounding of one operation.
constexpr double Epsilon = 1.1102230246251565e-16;
// Rounding bounds of the plain determinants, relative to the sums of the
// magnitudes of their terms (the bounds of the classic adaptive predicates).
constexpr double OrientBound = (3.0 + 16.0 * Epsilon) * Epsilon;
constexpr double InCircleBound = (10.0 + 96.0 * Epsilon) * Epsilon;
// Each squared distance is off by at most (1 + e)^4 - 1 of itself, and
// their difference rounds once more.
constexpr double DistanceBound = 6.0 * Epsilon;

// An exact value as a sum of non-overlapping doubles, smallest first, with
// no zero components (a lone zero stands for zero).
using Expansion = boost::container::small_vector<double, 16>;

// sum + error equals a + b exactly, whichever operand is larger. For 1e16 and 1 the sum rounds to
// 1e16, bVirtual is 0 and error recovers the lost 1.
void TwoSum(double a, double b, double& sum, double& error)
{
    sum = a + b;
    const double bVirtual = sum - a;
    const double aVirtual = sum - bVirtual;
    error = (a - aVirtual) + (b - bVirtual);
}

void TwoProduct(double a, double b, double& product, double& error)
{
    product = a * b;
    // fma rounds only once, after subtracting, so it returns exactly what the product lost.
    error = std::fma(a, b, -product);
}

Expansion Difference(double a, double b)
{
    double sum, error;
    TwoSum(a, -b, sum, error);
    if (error != 0.0)
        return {error, sum};
    return {sum};
}

void Push(Expansion& e, double component)
{
    if (component != 0.0)
        e.push_back(component);
}

// Appends the largest component. A zero is kept only when nothing else is there, so an expansion
// is never empty and e[0] and back() stay valid.
void Close(Expansion& e, double last)
{
    if (last != 0.0 || e.empty())
        e.push_back(last);
}

// e + b, each component of e folded into the running sum in turn.
Expansion Grow(const Expansion& e, double b)
{
    Expansion h;
    double q = b;
    for (double component : e) {
        double sum, error;
        // Components arrive smallest first, so the errors leave in rising order too and h keeps
        // the ordering that Sign depends on.
        TwoSum(q, component, sum, error);
        Push(h, error);
        q = sum;
    }
    Close(h, q);
    return h;
}

Expansion Sum(const Expansion& e, const Expansion& f)
{
    Expansion h = e;
    for (double component : f)
        if (component != 0.0)
            h = Grow(h, component);
    return h;
}

Expansion Negated(Expansion e)
{
    for (double& component : e)
        component = -component;
    return e;
}

Expansion Scaled(const Expansion& e, double b)
{
    Expansion h;
    double q, error;
    TwoProduct(e[0], b, q, error);
    Push(h, error);
    for (std::size_t i = 1; i < e.size(); ++i) {
        double product, productError, sum;
        TwoProduct(e[i], b, product, productError);
        // The low part of this product joins the carry before the high part does, so the errors
        // are emitted smallest first. Each component adds at most two to the result.
        TwoSum(q, productError, sum, error);
        Push(h, error);
        TwoSum(product, sum, q, error);
        Push(h, error);
    }
    Close(h, q);
    return h;
}

Expansion Product(const Expansion& e, const Expansion& f)
{
    // The zero seed disappears as soon as a nonzero component is added, since Grow drops zero
    // errors.
    Expansion h{0.0};
    for (double component : f)
        h = Sum(h, Scaled(e, component));
    return h;
}

int Sign(const Expansion& e)
{
    // The components do not overlap, so the last one outweighs all the others together and its
    // sign is the sign of the whole value.
    const double top = e.back();
    return top > 0.0 ? 1 : top < 0.0 ? -1 : 0;
}

// Here 0 means undecided, not equal to zero; callers must then go on to the exact evaluation.
int SignClearOf(double value, double bound)
{
    if (value > bound)
        return 1;
    if (-value > bound)
        return -1;
    return 0;
}

Expansion SquaredLength(const Expansion& x, const Expansion& y) { return Sum(Product(x, x), Product(y, y)); }

int ExactOrientation(const P& p, const P& q, const P& r)
{
    const Expansion left = Product(Difference(q.y, p.y), Difference(r.x, q.x));
    const Expansion right = Product(Difference(q.x, p.x), Difference(r.y, q.y));
    return Sign(Sum(left, Negated(right)));
}

int ExactInCircle(const P& a, const P& b, const P& c, const P& p)
{
    const Expansion adx = Difference(a.x, p.x), ady = Difference(a.y, p.y);
    const Expansion bdx = Difference(b.x, p.x), bdy = Difference(b.y, p.y);
    const Expansion cdx = Difference(c.x, p.x), cdy = Difference(c.y, p.y);
    // bc, ca and ab are the 2 x 2 minors that multiply the squared lengths of a, b and c; the
    // plain version uses the same terms in the same order, so both stages share one sign
    // convention.
    const Expansion bc = Sum(Product(bdx, cdy), Negated(Product(cdx, bdy)));
    const Expansion ca = Sum(Product(cdx, ady), Negated(Product(adx, cdy)));
    const Expansion ab = Sum(Product(adx, bdy), Negated(Product(bdx, ady)));
    const Expansion det = Sum(Sum(Product(SquaredLength(adx, ady), bc), Product(SquaredLength(bdx, bdy), ca)),
                              Product(SquaredLength(cdx, cdy), ab));
    return Sign(det);
}
} // namespace

int orientation_sign(const P& p, const P& q, const P& r)
{
    const double left = (q.y - p.y) * (r.x - q.x);
    const double right = (q.x - p.x) * (r.y - q.y);
    // For (0,0), (1,1), (2,2) both products are 1; their difference 0 does not exceed the bound,
    // and the exact stage confirms 0.
    const int sign = SignClearOf(left - right, OrientBound * (std::fabs(left) + std::fabs(right)));
    return sign != 0 ? sign : ExactOrientation(p, q, r);
}

int in_circle_sign(const P& a, const P& b, const P& c, const P& p)
{
    const double adx = a.x - p.x, ady = a.y - p.y, bdx = b.x - p.x, bdy = b.y - p.y, cdx = c.x - p.x,
                 cdy = c.y - p.y;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, cdxady = cdx * ady, adxcdy = adx * cdy,
                 adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady, blift = bdx * bdx + bdy * bdy, clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    // The determinant with every term taken as a magnitude. It stays large when the terms cancel,
    // which is exactly when the rounding error matters.
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    const int sign = SignClearOf(det, InCircleBound * permanent);
    return sign != 0 ? sign : ExactInCircle(a, b, c, p);
}

int distance_order(const P& a, const P& b, const P& c)
{
    const double ax = a.x - c.x, ay = a.y - c.y, bx = b.x - c.x, by = b.y - c.y;
    const double da = ax * ax + ay * ay, db = bx * bx + by * by;
    // Both squared distances are non-negative, so their sum already serves as the magnitude.
    const int sign = SignClearOf(da - db, DistanceBound * (da + db));
    if (sign != 0)
        return sign;
    const Expansion ea = SquaredLength(Difference(a.x, c.x), Difference(a.y, c.y));
    const Expansion eb = SquaredLength(Difference(b.x, c.x), Difference(b.y, c.y));
    return Sign(Sum(ea, Negated(eb)));
}
} // namespace Kve::cg

/*
 * Moves geocentric points by a recipe chosen from their latitude and the variant. Points are
 * converted to latitude and longitude to pick the branch and to apply the polynomial, while the
 * Helmert sets act on geocentric coordinates directly. Each reverse class works with inverted
 * matrices and must first undo set B to obtain a latitude to choose by. Results are geocentric
 * again on every path.
 */
#include "geodesy/projections/norway_offshore.h"

#include "geodesy/projections/NorwayOffshoreHelmert.h"

namespace Kve::geo2
{
namespace
{

constexpr double degrees_per_radian = 57.29577951308232;
// The limits are 62 and 65 degrees in radians, and band_width is their difference of 3 degrees.
// The three must change together, or the blend weight no longer runs from 0 to 1.
constexpr double latitude_62 = 1.0821041362364843;
constexpr double latitude_65 = 1.1344640137963142;
constexpr double band_width = 0.05235987755982988;

// The sets by their roles in these recipes (the Helmert header letters
// them in another order).
const affine& SetA() { return norway_offshore_helmert_a; }
// Set B is used by both recipes, set A by the 1991 one only, and sets C and D by the 2001 one
// only.
const affine& SetB() { return norway_offshore_helmert_d; }
const affine& SetC() { return norway_offshore_helmert_b; }
const affine& SetD() { return norway_offshore_helmert_c; }

// Inverts the matrix itself, since negated Helmert parameters would undo a set only to first
// order.
affine Inverse(const affine& a) { return affine(inverse(a.matrix())); }

/// g + w (n - g), component by component.
vertex3d Blend(const vertex3d& g, const vertex3d& n, double w)
{
    return {g.x + w * (n.x - g.x), g.y + w * (n.y - g.y), g.z + w * (n.z - g.z)};
}

} // namespace

vertex3d polynomial_correction(const vertex3d& p, bool forward)
{
    const double v = p.x * degrees_per_radian;
    // The polynomial works in degrees, with latitude counted from 55 north and longitude from
    // Greenwich. At latitude 55 and longitude 0 only the constants remain, and dphi is -5.56098e-6
    // degrees, about 0.6 m southwards.
    const double u = p.y * degrees_per_radian - 55.0;
    const double u2 = u * u, v2 = v * v;
    const double dphi = -5.56098e-6 - 4.0262e-7 * v - 1.55391e-6 * u - 8.19775e-7 * u * v - 5.09693e-7 * u2 -
                        2.47592e-7 * v2 + 1.86198e-7 * u2 * v + 1.36682e-7 * u2 * u + 1.2335e-7 * u * v2 +
                        5.68797e-8 * v2 * v - 7.69931e-9 * u2 * u * v - 2.32217e-9 * u2 * u2 -
                        7.86953e-9 * u2 * v2 - 6.12216e-9 * u * v2 * v - 4.01382e-9 * v2 * v2;
    const double dlambda = 1.48944e-5 + 2.4529e-6 * v + 2.68191e-6 * u + 1.5226e-6 * u * v + 2.944e-7 * u2 +
                           9.10592e-7 * v2 - 8.51732e-7 * u2 * v - 3.68241e-7 * u2 * u - 5.66713e-7 * u * v2 -
                           1.85188e-7 * v2 * v + 6.84853e-8 * u2 * u * v + 2.84312e-8 * u2 * u2 +
                           5.00828e-8 * u2 * v2 + 4.15937e-8 * u * v2 * v + 7.62236e-9 * v2 * v2;
    const double sign = forward ? 1.0 : -1.0;
    return {(v + sign * dlambda) / degrees_per_radian, (p.y * degrees_per_radian + sign * dphi) / degrees_per_radian,
            p.z};
}

norway_offshore_base::norway_offshore_base(int variant)
    : m_variant(variant), m_to_geocentric(ellipsoid(6378388.0, 297.0)), m_to_geographic(ellipsoid(6378388.0, 297.0))
{
}

norway_offshore_1991::norway_offshore_1991(int variant) : norway_offshore_base(variant), m_a(SetA()), m_b(SetB()) {}

transform* norway_offshore_1991::create_inverse() const { return new reverse_norway_offshore_1991(m_variant); }

vertex3d norway_offshore_1991::apply(const vertex3d& p) const
{
    const vertex3d g = m_to_geographic.apply(p);
    vertex3d q;
    // Variant 1 takes the polynomial at every latitude, so the two later branches serve the other
    // variant alone.
    if (m_variant == 1 || g.y <= latitude_62)
        q = m_to_geocentric.apply(polynomial_correction(g, true));
    else if (g.y >= latitude_65)
        q = m_a.apply(p);
    else
    {
        // Both corrections are taken at the edges of the band, at the point's own longitude and
        // height. Blending the corrected edges also restores the latitude: at 63.5 degrees the
        // weight is 0.5, and halfway between 62 and 65 lies 63.5 plus the mean correction. The
        // result meets the neighbouring branches at both edges.
        const vertex3d low = polynomial_correction({g.x, latitude_62, g.z}, true);
        const vertex3d high = m_to_geographic.apply(m_a.apply(m_to_geocentric.apply({g.x, latitude_65, g.z})));
        q = m_to_geocentric.apply(Blend(low, high, (g.y - latitude_62) / band_width));
    }
    // All three branches leave q geocentric in the frame set B starts from, so this step is common
    // to them.
    return m_b.apply(q);
}

reverse_norway_offshore_1991::reverse_norway_offshore_1991(int variant)
    : norway_offshore_base(variant), m_a_inverse(Inverse(SetA())), m_b_inverse(Inverse(SetB()))
{
}

vertex3d reverse_norway_offshore_1991::apply(const vertex3d& p) const
{
    // Undoing set B comes first because it was the last forward step, and the latitude for the
    // choice is read from the result.
    const vertex3d q = m_b_inverse.apply(p);
    const vertex3d g = m_to_geographic.apply(q);
    vertex3d r;
    if (m_variant == 1 || g.y <= latitude_62)
        r = polynomial_correction(g, false);
    else if (g.y >= latitude_65)
        r = m_to_geographic.apply(m_a_inverse.apply(q));
    else
    {
        const vertex3d low = polynomial_correction({g.x, latitude_62, g.z}, false);
        const vertex3d high =
            m_to_geographic.apply(m_a_inverse.apply(m_to_geocentric.apply({g.x, latitude_65, g.z})));
        r = Blend(low, high, (g.y - latitude_62) / band_width);
    }
    // Unlike the forward q, r is geographic in all branches, so a single conversion finishes them.
    return m_to_geocentric.apply(r);
}

norway_offshore_2001::norway_offshore_2001(int variant)
    : norway_offshore_base(variant), m_b(SetB()), m_c(SetC()), m_d(SetD())
{
}

transform* norway_offshore_2001::create_inverse() const { return new reverse_norway_offshore_2001(m_variant); }

vertex3d norway_offshore_2001::apply(const vertex3d& p) const
{
    const vertex3d g = m_to_geographic.apply(p);
    // Latitude 62 itself belongs to the southern branch. There is no blend here, so the two sides
    // simply meet at the limit.
    if (g.y > latitude_62)
        return m_c.apply(p);
    if (m_variant == 3)
        return m_d.apply(p);
    return m_b.apply(m_to_geocentric.apply(polynomial_correction(g, true)));
}

reverse_norway_offshore_2001::reverse_norway_offshore_2001(int variant)
    : norway_offshore_base(variant), m_b_inverse(Inverse(SetB())), m_c_inverse(Inverse(SetC())),
      m_d_inverse(Inverse(SetD()))
{
}

vertex3d reverse_norway_offshore_2001::apply(const vertex3d& p) const
{
    // This value has two uses: it decides the branch, and in the last one it is the point whose
    // correction is removed. The C and D branches start again from p, because set B played no part
    // in their forward step.
    const vertex3d g = m_to_geographic.apply(m_b_inverse.apply(p));
    if (g.y > latitude_62)
        return m_c_inverse.apply(p);
    if (m_variant == 3)
        return m_d_inverse.apply(p);
    return m_to_geocentric.apply(polynomial_correction(g, false));
}

} // namespace Kve::geo2

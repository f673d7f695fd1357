/*
 * Composes Helmert matrices from translation, rotation and scale parts, and turns a parameter set
 * into that of the reverse transformation in place. Builders and inversion share
 * rotation_scale_matrix, so a form code means the same in both. The units variants convert to base
 * units, invert there, and convert back.
 */
#include "geodesy/projections/helmert.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

// The comparison is strict, so a value equal to the threshold stays. Negative zeros left by a
// negation become plain 0.
double Snap(double value, double threshold) { return std::fabs(value) < threshold ? 0.0 : value; }

vertex3d Snap(const vertex3d& v, double threshold)
{
    return {Snap(v.x, threshold), Snap(v.y, threshold), Snap(v.z, threshold)};
}

vertex3d Scaled(const vertex3d& v, double factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

vertex3d Negated(const vertex3d& v) { return {-v.x, -v.y, -v.z}; }

} // namespace

affine_matrix rotation_scale_matrix(const vertex3d& r, double s, int form)
{
    switch (form)
    {
    // Form 2 puts the scale on the diagonal only; the other forms multiply the rotation terms by
    // it as well.
    case 2: return small_rotation_matrix(r.x, r.y, r.z, 1.0 + s);
    case 1: return multiply(scale_matrix(1.0 + s), small_rotation_matrix(r.x, r.y, r.z));
    default: return multiply(scale_matrix(1.0 + s), rotation_matrix_xyz(r.x, r.y, r.z));
    }
}

affine build_helmert(const vertex3d& t, const vertex3d& r, double s, int form)
{
    return affine(multiply(translation_matrix(t), rotation_scale_matrix(r, s, form)));
}

affine build_helmert_at(const vertex3d& p, const vertex3d& t, const vertex3d& r, double s, int form)
{
    // The rightmost matrix acts first: p moves to the origin, is turned and scaled there, and ends
    // at p + t.
    const affine_matrix about = multiply(rotation_scale_matrix(r, s, form), translation_matrix(Negated(p)));
    return affine(multiply(translation_matrix(p.x + t.x, p.y + t.y, p.z + t.z), about));
}

int invert_helmert(vertex3d& p, vertex3d& t, vertex3d& r, double& s, int convention, int form)
{
    // The builders take coordinate-frame angles: those of the reverse set
    // are the negated frame angles of this one.
    if (convention == 0)
        r = Negated(r);
    if (form == 2 || p.x != 0.0 || p.y != 0.0 || p.z != 0.0)
    {
        s = -s;
        // The reverse set turns about the image of the old point, so p must take up t before t is
        // negated: 100 and 5 become 105 and -5.
        p = {p.x + t.x, p.y + t.y, p.z + t.z};
        t = Negated(t);
    }
    else
    {
        // This makes the two scale factors reciprocal: s = 0.25 gives -0.2, and 1.25 * 0.8 = 1.
        // The next step needs the new s and the reverse frame angles, so it comes before
        // position-vector angles are restored.
        s = -s / (s + 1.0);
        t = Negated(apply_matrix(rotation_scale_matrix(r, s, form), t));
    }
    if (convention == 1)
        r = Negated(r);
    p = Snap(p, 1e-6);
    t = Snap(t, 1e-6);
    r = Snap(r, 1e-9);
    s = Snap(s, 1e-9);
    return convention;
}

int invert_helmert_units(vertex3d& p, vertex3d& t, vertex3d& r, double& s, double linear, double angular,
                         double scale, int convention, int form)
{
    p = Scaled(p, linear);
    t = Scaled(t, linear);
    r = Scaled(r, angular);
    s *= scale;
    // The snapping thresholds apply in base units: with a scale factor of 1e-6, a held scale
    // result below 0.001 becomes 0.
    invert_helmert(p, t, r, s, convention, form);
    p = Scaled(p, 1.0 / linear);
    t = Scaled(t, 1.0 / linear);
    r = Scaled(r, 1.0 / angular);
    s /= scale;
    return convention;
}

int invert_helmert_units(vertex3d& t, vertex3d& r, double& s, double linear, double angular, double scale,
                         int convention, int form)
{
    // A zero origin keeps forms 0 and 1 on the branch without an evaluation point.
    vertex3d p{};
    return invert_helmert_units(p, t, r, s, linear, angular, scale, convention, form);
}

} // namespace Kve::geo2

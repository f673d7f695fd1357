/*
 * Declares two pairs of forward and reverse classes over a base that keeps the variant and the two
 * coordinate converters. A variant number is all that is needed to build an object, so clone and
 * create_inverse pass on just that and the constructors load the matrices anew. The reverse
 * classes store inverted matrices, so no inversion happens during apply.
 */
#pragma once
// The Norway offshore transformations of geocentric coordinates: a
// fourth-degree polynomial correction of latitude and longitude on the
// International 1924 ellipsoid, the fixed Helmert sets of
// NorwayOffshoreHelmert.h, and in the 1991 recipe a linear blend of both
// between 62 and 65 degrees north. Variants 0 and 1 use the 1991 pair,
// 2 and 3 the 2001 pair.

#include "geodesy/projections/affine.h"
#include "geodesy/projections/geocentric.h"

namespace Kve::geo2
{

/// Applies the polynomial correction (forward adds, reverse subtracts) at
/// the point given, without iteration.
vertex3d polynomial_correction(const vertex3d& geographic, bool forward);

// Input and output are both geocentric; geographic coordinates appear only inside apply.
class norway_offshore_base : public transform
{
public:
    point_kind input_kind() const override { return kind_geocentric; }
    point_kind output_kind() const override { return kind_geocentric; }
    int variant() const { return m_variant; }

protected:
    explicit norway_offshore_base(int variant);

    // Chooses between the two recipes of a pair. It is not checked: the 1991 classes test for 1
    // and the 2001 classes for 3, and other values take the remaining path.
    int m_variant;
    geographic_to_geocentric m_to_geocentric;
    geocentric_to_geographic m_to_geographic;
};

class norway_offshore_1991 : public norway_offshore_base
{
public:
    explicit norway_offshore_1991(int variant);

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new norway_offshore_1991(m_variant); }
    // Defined in the source file, since the reverse class is still incomplete at this point.
    transform* create_inverse() const override;
    std::int32_t method_code() const override { return 9620; }
    std::string name() const override { return "Norway Offshore Interpolation"; }
    std::uint32_t tag() const override { return make_tag("fnor"); }

private:
    affine m_a;
    affine m_b;
};

class reverse_norway_offshore_1991 : public norway_offshore_base
{
public:
    explicit reverse_norway_offshore_1991(int variant);

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new reverse_norway_offshore_1991(m_variant); }
    transform* create_inverse() const override { return new norway_offshore_1991(m_variant); }
    // Both directions share a name; the sign of the code and the first letter of the tag tell them
    // apart.
    std::int32_t method_code() const override { return -9620; }
    std::string name() const override { return "Norway Offshore Interpolation"; }
    std::uint32_t tag() const override { return make_tag("rnor"); }

private:
    affine m_a_inverse;
    affine m_b_inverse;
};

class norway_offshore_2001 : public norway_offshore_base
{
public:
    explicit norway_offshore_2001(int variant);

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new norway_offshore_2001(m_variant); }
    transform* create_inverse() const override;
    // Variants 2 and 3 share this code, so variant() is needed to distinguish them.
    std::int32_t method_code() const override { return 9920; }
    std::string name() const override { return "Norway Offshore 2001"; }
    std::uint32_t tag() const override { return make_tag("fno1"); }

private:
    // Used south of 62 degrees after the polynomial, unless the variant is 3.
    affine m_b;
    // Used north of 62 degrees for both variants.
    affine m_c;
    // Replaces polynomial and set B in the south for variant 3.
    affine m_d;
};

class reverse_norway_offshore_2001 : public norway_offshore_base
{
public:
    explicit reverse_norway_offshore_2001(int variant);

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new reverse_norway_offshore_2001(m_variant); }
    transform* create_inverse() const override { return new norway_offshore_2001(m_variant); }
    std::int32_t method_code() const override { return -9920; }
    std::string name() const override { return "Norway Offshore 2001"; }
    std::uint32_t tag() const override { return make_tag("rno1"); }

private:
    // Also needed when another set is applied, because the latitude that picks the branch is found
    // through it.
    affine m_b_inverse;
    affine m_c_inverse;
    affine m_d_inverse;
};

} // namespace Kve::geo2

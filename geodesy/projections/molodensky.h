#pragma once
// Geographic coordinates shifted between two ellipsoids directly by the
// standard (EPSG 9604) or abridged (9605) Molodensky formulas, given the
// geocentric shift of the datums.

#include "geodesy/definitions/ellipsoid.h"
#include "geodesy/projections/transform.h"

namespace Kve::geo2
{

class molodensky_base : public transform
{
public:
    transform* clone() const override = 0;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    /// Recomputes the differences of the ellipsoids (and the class's constants).
    virtual void prepare();

    const ellipsoid& source() const { return m_source; }
    const ellipsoid& target() const { return m_target; }
    const vertex3d& shift() const { return m_shift; }

protected:
    molodensky_base(const ellipsoid& source, const ellipsoid& target, const vertex3d& shift);
    molodensky_base(const molodensky_base&) = default;

    /// M and N of an ellipsoid at a latitude.
    static std::pair<double, double> radii(const ellipsoid& e, double phi);

    ellipsoid m_source;
    ellipsoid m_target;
    vertex3d m_shift;
    double m_da = 0.0;
    double m_df = 0.0;
};

class molodensky : public molodensky_base
{
public:
    molodensky(const ellipsoid& source, const ellipsoid& target, const vertex3d& shift);
    molodensky(const molodensky& other);

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new molodensky(*this); }
    transform* create_inverse() const override { return new molodensky(inverse()); }
    std::int32_t method_code() const override { return 9604; }
    std::string name() const override { return "Molodensky"; }
    std::uint32_t tag() const override { return make_tag("fsmo"); }
    void prepare() override;

    /// Ellipsoids swapped and the shift negated.
    molodensky inverse() const;

private:
    double m_k1 = 0.0, m_k2 = 0.0, m_k3 = 0.0, m_k4 = 0.0;
};

class molodensky_abridged : public molodensky_base
{
public:
    /// With `mean` the increments are the mean of those at the start point
    /// (source ellipsoid) and at the shifted point (target ellipsoid).
    molodensky_abridged(const ellipsoid& source, const ellipsoid& target, const vertex3d& shift, bool mean = false);
    molodensky_abridged(const molodensky_abridged& other);

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new molodensky_abridged(*this); }
    transform* create_inverse() const override { return new molodensky_abridged(inverse()); }
    std::int32_t method_code() const override { return 9605; }
    std::string name() const override { return "Abridged Molodensky"; }
    std::uint32_t tag() const override { return make_tag("famo"); }
    void prepare() override;

    molodensky_abridged inverse() const;
    bool mean() const { return m_mean; }

private:
    /// (dlambda, dphi, dh) on an ellipsoid with its K.
    vertex3d increments(const ellipsoid& e, double k, double lambda, double phi) const;

    double m_rho = 1.0;
    double m_k = 0.0;
    double m_k_target = 0.0;
    bool m_mean = false;
};

} // namespace Kve::geo2

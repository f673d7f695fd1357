#pragma once
// The equal-area kinds: Albers conic with two standard parallels (EPSG
// 9822) and Lambert azimuthal equal-area (EPSG 9820) in its oblique, north
// polar and south polar forms.

#include "geodesy/legacy_projections/CProjection.h"

class ProjAlbers : public CProjection
{
public:
    explicit ProjAlbers(sEllipsoid* ellipsoid);

    /// Equal parallels (within 1e-8 rad) leave the projection unset: its
    /// forward and inverse then leave their output untouched.
    void SetUp() override;
    std::string GetName() const override { return "Albers Equal Area"; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    std::ostream& Print(std::ostream& os) const override;

    double standardParallel1 = 0;
    double standardParallel2 = 0;

private:
    double Q(double phi) const;
    double m_e = 0, m_qp = 0, m_n = 0, m_C = 0, m_aOverN = 0, m_rho0 = 0;
};

class ProjLambert : public CProjection
{
public:
    explicit ProjLambert(sEllipsoid* ellipsoid);

    void SetUp() override;
    std::string GetName() const override { return "Lambert Azimuthal Equal Area"; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;

    /// 0 oblique, 1 north polar, 2 south polar.
    int variant = 0;

private:
    double m_e = 0, m_qp = 0, m_Rq = 0, m_D = 1, m_sinBeta0 = 0, m_cosBeta0 = 1;
};

#pragma once
// Lambert conic conformal: one standard parallel (EPSG 9801, latitude of
// origin kept apart from the parallel) and its west-orientated form (9826);
// two standard parallels (9802), the Belgian form (9803) and the Michigan
// form (1051). Worked with isometric latitudes instead of the t values of
// the EPSG text; the results are the same.

#include "geodesy/legacy_projections/CProjection.h"

class ProjLambert1 : public CProjection
{
public:
    explicit ProjLambert1(sEllipsoid* ellipsoid);

    void SetUp() override;
    std::string GetName() const override;
    bool IsConformal() const override { return true; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    double Convergence(const sGeoPoint& point) const override;
    std::ostream& Print(std::ostream& os) const override;

    /// 1 one standard parallel, 2 west orientated; the two-parallel kind
    /// uses 0, 4 (Belgium) and 5 (Michigan).
    int variant = 0;
    double standardParallel1 = 0;

    double ConeConstant() const { return m_n; }
    double Rho0() const { return m_rho0; }

protected:
    double Psi(double phi) const;
    double Nu(double phi) const;
    /// K and rho0 from the cone constant.
    void DeriveRadii();

    double m_e = 0;
    double m_n = 0;
    double m_K = 0;
    double m_rho0 = 0;
    double m_thetaOffset = 0;
};

class ProjLambert2 : public ProjLambert1
{
public:
    explicit ProjLambert2(sEllipsoid* ellipsoid) : ProjLambert1(ellipsoid) {}

    void SetUp() override;
    std::string GetName() const override;
    std::ostream& Print(std::ostream& os) const override;

    double standardParallel2 = 0;
};

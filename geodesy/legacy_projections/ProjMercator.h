#pragma once
// The two conformal cylindrical kinds: the ellipsoidal Mercator (one
// standard parallel, EPSG 9804, or two, EPSG 9805, told apart by the
// parameters) and the Hotine oblique Mercator (EPSG 9812 variant A and 9815
// variant B).

#include "geodesy/legacy_projections/CProjection.h"

class ProjMercator : public CProjection
{
public:
    explicit ProjMercator(sEllipsoid* ellipsoid);

    /// Runs once: it moves the false origin in place.
    void SetUp() override;
    std::string GetName() const override { return "Mercator"; }
    bool IsConformal() const override { return true; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    double Convergence(const sGeoPoint&) const override { return 0; }
    double PointScale(const sGeoPoint& point) const override;
    std::ostream& Print(std::ostream& os) const override;

    double Scale() const { return m_scale; }

private:
    double m_scale = 1.0;
    double m_e = 0;
};

class ProjOblMercator : public CProjection
{
public:
    explicit ProjOblMercator(sEllipsoid* ellipsoid);

    void SetUp() override;
    std::string GetName() const override;
    bool IsConformal() const override { return true; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    std::ostream& Print(std::ostream& os) const override;

    /// 1 variant B (false origin at the centre), 0 variant A.
    int variant = 0;
    double azimuthCentralLine = 0;
    double rectifiedGridAngle = 0;

private:
    double m_e = 0;
    double m_AoverB = 0, m_B = 0, m_A = 0, m_D = 0, m_F = 0, m_H = 0;
    double m_lambda0 = 0;
    double m_sinGamma0 = 0, m_cosGamma0 = 0;
    double m_sinGammaC = 0, m_cosGammaC = 0;
    double m_uc = 0;
};

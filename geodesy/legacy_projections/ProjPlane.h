#pragma once
// Two simple kinds: the equirectangular projection on a sphere (the plate
// carree without a reference latitude; EPSG 1029 and 9825, spherical) and a
// local tangent plane turned by a grid orientation.

#include "geodesy/legacy_projections/CProjection.h"

class ProjRectangular : public CProjection
{
public:
    explicit ProjRectangular(sEllipsoid* ellipsoid) : CProjection(ellipsoid) {}

    void SetUp() override;
    std::string GetName() const override;
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    double Convergence(const sGeoPoint&) const override { return 0; }
    std::ostream& Print(std::ostream& os) const override;

    /// 0 plate carree, 1 equirectangular with a reference latitude.
    int variant = 0;
    /// Sphere radius, a number in the storage unit (not converted).
    double radius = 6371000;
    double referenceLatitude = 0;
    double cosReferenceLatitude = 1;

private:
    double m_northScale = 0;
    double m_eastScale = 0;
};

class ProjTangent : public CProjection
{
public:
    explicit ProjTangent(sEllipsoid* ellipsoid) : CProjection(ellipsoid) {}

    void SetUp() override;
    std::string GetName() const override { return "Tangent Plane"; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    double Convergence(const sGeoPoint&) const override { return orientation; }
    double PointScale(const sGeoPoint&) const override { return scaleFactor; }
    double LineScale(const sGridPoint&, const sGridPoint&) const override { return scaleFactor; }
    int LineQuantities(int mode, const sGridPoint& p1, const sGridPoint& p2, double& lineScale,
                       double& scaleAcross, double& convergence1, double& arcToChord1,
                       double& convergence2, double& arcToChord2) const override;
    std::ostream& Print(std::ostream& os) const override;

    /// Ellipsoidal height of the plane's origin.
    double originHeight = 0;
    /// Turn of the grid from local east/north.
    double orientation = 0;

private:
    double m_sin = 0, m_cos = 1;
    // Rows east, north and up of the rotation from geocentric differences.
    double m_east[3] = {}, m_north[3] = {}, m_up[3] = {};
    double m_x0 = 0, m_y0 = 0, m_z0 = 0;
};

#pragma once
// A projection that wraps another one (the inner projection, whose grid is
// the global grid) and adds a two-dimensional similarity with separate
// easting and northing scales, plus a height shift and scale, to reach a
// local site grid.

#include "geodesy/legacy_projections/CProjection.h"

#include <memory>

class CLocalGrid : public CProjection
{
public:
    /// Takes over `inner` (may be null) and its ellipsoid.
    explicit CLocalGrid(std::unique_ptr<CProjection> inner);
    explicit CLocalGrid(sEllipsoid* ellipsoid);

    /// Local grid kind 1001 from the twelve local grid parameters.
    void FillPointAndAzimuth(const double l[12]);
    /// Local grid kind 1002 from the twelve local grid parameters.
    void FillTwoCommonPoints(const double l[12]);

    void SetUp() override;
    std::string GetName() const override;
    bool IsConformal() const override { return m_inner && m_inner->IsConformal(); }
    bool IsLocalGrid() const override { return true; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    sGridPoint& GlobalToLocal(sGridPoint& point) const override;
    sGridPoint& LocalToGlobal(sGridPoint& point) const override;
    double Convergence(const sGeoPoint& point) const override;
    double PointScale(const sGeoPoint& point) const override;
    double LineScale(const sGridPoint& p1, const sGridPoint& p2) const override;
    int LineQuantities(int mode, const sGridPoint& p1, const sGridPoint& p2, double& lineScale,
                       double& scaleAcross, double& convergence1, double& arcToChord1,
                       double& convergence2, double& arcToChord2) const override;
    std::ostream& Print(std::ostream& os) const override;

    const CProjection* Inner() const { return m_inner.get(); }
    CProjection* Inner() { return m_inner.get(); }
    double MeanScale() const { return m_meanScale; }

    /// 0 none, 1 point and azimuth, 2 two common points.
    int variant = 0;
    double localNorthing = 0, localEasting = 0, localHeight = 0;
    double globalNorthing = 0, globalEasting = 0, globalHeight = 0;
    double localDistance = 0, localAzimuth = 0;
    double rotation = 0;
    double globalDistance = 0, globalAzimuth = 0;
    double scaleNorthing = 1, scaleEasting = 1, scaleHeight = 1;

private:
    /// A local grid point taken to the inner projection's grid.
    sGridPoint InnerPoint(const sGridPoint& local) const;

    std::unique_ptr<CProjection> m_inner;
    double m_sin = 0, m_cos = 1;
    double m_meanScale = 1;
};

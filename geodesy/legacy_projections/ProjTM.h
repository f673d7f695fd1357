#pragma once
// Transverse Mercator (Krueger n-series of the EPSG guidance, method 9807,
// truncated after the third order with the coefficients expanded in the
// flattening), with Redfearn's closed forms for convergence and point scale;
// and the two kinds that reuse its fields: Cassini-Soldner (EPSG 9806) and
// American polyconic (EPSG 9818).

#include "geodesy/legacy_projections/CProjection.h"

class ProjTM : public CProjection
{
public:
    explicit ProjTM(sEllipsoid* ellipsoid);

    void SetUp() override;
    std::string GetName() const override;
    int GetZone() const override;
    bool IsConformal() const override { return true; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    bool InverseWithSines(const sGridPoint& in, sGeoPoint& out, GeoSines& sines) const override;
    bool InverseDeferringLongitude(const sGridPoint& in, sGeoPoint& out, GeoSines& sines,
                                   DeferredLongitude& longitude) const override;
    double Convergence(const sGeoPoint& point) const override;
    double PointScale(const sGeoPoint& point) const override;

    /// 1 UTM north, 2 UTM south, 3 north orientated, 4 south orientated.
    int variant = 0;

protected:
    /// Northing-like and easting-like series values of (phi, dLambda).
    void TMSeries(double phi, double dLambda, double& n, double& e) const;
    /// The latitude of a conformal latitude given by its tangent; chi is that angle.
    double LatitudeFromConformalTangent(double tanChi, double& chi) const;

    /// The inverse's terms up to the conformal latitude and the longitude
    /// from the central meridian.
    struct InverseTerms
    {
        double sinXi, cosXi, sinhEta, r, tanChi;
        bool beyond;
    };
    InverseTerms InverseSeries(const sGridPoint& in) const;
    /// Writes out's latitude, longitude and height; returns the conformal latitude.
    double FinishInverse(const InverseTerms& t, const sGridPoint& in, sGeoPoint& out) const;

    double m_e = 0;
    double m_M0 = 0;
    double m_A = 0;
    double m_c1 = 0, m_c2 = 0, m_c3 = 0;
    double m_h1 = 0, m_h2 = 0, m_h3 = 0, m_h4 = 0;
    // Latitude from conformal latitude: phi = chi + sum b[k] sin 2(k+1)chi.
    double m_b[6] = {};

private:
    /// InverseWithSines; when deferring, the longitude's terms go to `later`
    /// instead of the longitude, and where the sines cannot be had it
    /// returns false with nothing written.
    template <bool Deferring>
    bool InverseAndSines(const sGridPoint& in, sGeoPoint& out, GeoSines& sines,
                         DeferredLongitude* later) const;

    /// The origin's longitude when SetUp ran, with its sine and cosine.
    double m_setUpLongitude = 0, m_sinOrigin = 0, m_cosOrigin = 1;
};

class ProjCassini : public ProjTM
{
public:
    explicit ProjCassini(sEllipsoid* ellipsoid);

    void SetUp() override;
    std::string GetName() const override { return "Cassini-Soldner"; }
    bool IsConformal() const override { return false; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    bool InverseWithSines(const sGridPoint& in, sGeoPoint& out, GeoSines& sines) const override
    {
        return CProjection::InverseWithSines(in, out, sines);
    }
    bool InverseDeferringLongitude(const sGridPoint& in, sGeoPoint& out, GeoSines& sines,
                                   DeferredLongitude& longitude) const override
    {
        return CProjection::InverseDeferringLongitude(in, out, sines, longitude);
    }
    double Convergence(const sGeoPoint& point) const override;
    double PointScale(const sGeoPoint& point) const override;

private:
    double MeridianArc(double phi) const;
};

class ProjPolyconic : public ProjTM
{
public:
    explicit ProjPolyconic(sEllipsoid* ellipsoid);

    void SetUp() override;
    std::string GetName() const override { return "American Polyconic"; }
    bool IsConformal() const override { return false; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    bool InverseWithSines(const sGridPoint& in, sGeoPoint& out, GeoSines& sines) const override
    {
        return CProjection::InverseWithSines(in, out, sines);
    }
    bool InverseDeferringLongitude(const sGridPoint& in, sGeoPoint& out, GeoSines& sines,
                                   DeferredLongitude& longitude) const override
    {
        return CProjection::InverseDeferringLongitude(in, out, sines, longitude);
    }
    double Convergence(const sGeoPoint& point) const override;
    double PointScale(const sGeoPoint& point) const override;

private:
    /// Meridian arc over a.
    double ArcOverA(double phi) const;
    double ArcDerivativeOverA(double phi) const;
};

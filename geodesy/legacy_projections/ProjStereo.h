#pragma once
// Stereographic projections: the oblique (double) stereographic of EPSG
// 9809 through Gauss's conformal sphere, the north and south polar forms of
// EPSG 9810, and the Dutch RD variant whose pseudo grid is corrected to the
// national grid by an outside RDNAPTRANS library when one is installed.

#include "geodesy/legacy_projections/CProjection.h"

#include <filesystem>
#include <memory>

/// Gauss's conformal sphere of an ellipsoid at a latitude of origin.
struct sConformalSphere
{
    sConformalSphere(sEllipsoid* ellipsoid, double phi0, double lambdaPrime);

    double PrimeVerticalRadius(double phi) const;
    void ToSphere(double phi, double dLambda, double& chi, double& bigLambda) const;
    void FromSphere(double chi, double bigLambda, double& phi, double& dLambda) const;

    sEllipsoid* ellipsoid;
    double R = 0;
    double n = 0;
    double c = 0;
    double longitudeOffset = 0;
    double e = 0;
};

class ProjStereo : public CProjection
{
public:
    explicit ProjStereo(sEllipsoid* ellipsoid);
    ~ProjStereo() override;

    void SetUp() override;
    std::string GetName() const override;
    bool IsConformal() const override { return true; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
    double Convergence(const sGeoPoint& point) const override;
    double PointScale(const sGeoPoint& point) const override;
    std::ostream& Print(std::ostream& os) const override;

    /// 0 oblique, 1 north polar, 2 south polar.
    int variant = 0;
    double standardParallel = 0;
    /// The factory writes the pole sign here for the polar forms.
    double sinChi0 = 0;

protected:
    void ForwardStereo(const sGeoPoint& in, double& northing, double& easting) const;
    void InverseStereo(const GridXY& in, sGeoPoint& out) const;

private:
    double m_e = 0;
    double m_chi0 = 0;
    double m_bigLambda0 = 0;
    std::unique_ptr<sConformalSphere> m_sphere;
    double m_cosChi0 = 0;
    double m_Rp = 0;
};

/// The outside library's coordinate correction: (easting, northing) in,
/// corrected (easting, northing) out; both outputs preset to the inputs.
using RdTransformFunction = int (*)(double, double, double*, double*);

class ProjRDNAPTRANS : public ProjStereo
{
public:
    /// Looks for the correction library in `libraryFolder` (absolute path
    /// only, never the system search); without it the projection is a plain
    /// oblique stereographic.
    ProjRDNAPTRANS(sEllipsoid* ellipsoid, const std::filesystem::path& libraryFolder);
    ~ProjRDNAPTRANS() override;

    void ApplyCorrectionGrid(sGridPoint& point, bool forward) const override;
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;

    bool HasLibrary() const { return m_module != nullptr; }

    /// The file name of the correction library in its folder.
    static const char* LibraryFileName();

private:
    void* m_module = nullptr;
    RdTransformFunction m_bessel2rd = nullptr;
    RdTransformFunction m_rd2bessel = nullptr;
    RdTransformFunction m_pseudo2rd = nullptr;
    RdTransformFunction m_rd2pseudo = nullptr;
};

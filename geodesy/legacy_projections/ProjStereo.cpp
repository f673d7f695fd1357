/*
 * Projects stereographically in two ways. The oblique form maps the ellipsoid to a conformal
 * sphere and the sphere to the plane; the polar forms go straight to a radius and an angle about
 * the pole. SetUp builds the sphere, the polar constant and, for some polar records, the scale,
 * and must run first because m_sphere is null and m_Rp is 0 until then. ForwardStereo and
 * InverseStereo hold the plain mathematics, shared by ProjStereo and by ProjRDNAPTRANS, which adds
 * a correction from a library loaded at run time.
 */
#include "geodesy/legacy_projections/ProjStereo.h"

#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/ProjectionPrint.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <cmath>
#include <dlfcn.h>

using namespace LegacyGeodesy;

sConformalSphere::sConformalSphere(sEllipsoid* ell, double phi0, double lambdaPrime)
    : ellipsoid(ell), e(std::sqrt(ell->eccentricity2))
{
    const double s = std::sin(phi0), c0 = std::cos(phi0);
    // Geometric mean of the two principal radii at phi0. Together with n and chi0 it makes
    // PointScale return scaleFactor at the origin, apart from rounding.
    R = std::sqrt(ell->MeridianRadius(s) * ell->PrimeVerticalRadius(s));
    n = std::sqrt(1 + ell->secondEccentricity2 * c0 * c0 * c0 * c0);
    const double chi0 = std::asin(s / n);
    const double psiS = std::fabs(chi0) >= kPoleLatitude ? chi0 : IsometricLatitudeSphere(chi0);
    const double psi = std::fabs(phi0) >= kPoleLatitude ? phi0 : IsometricLatitude(phi0, e);
    // Chosen so that ToSphere takes phi0 to chi0: n * psi + c = psiS.
    c = psiS - n * psi;
    longitudeOffset = lambdaPrime - n * lambdaPrime;
}

double sConformalSphere::PrimeVerticalRadius(double phi) const
{
    return ellipsoid->PrimeVerticalRadius(std::sin(phi));
}

void sConformalSphere::ToSphere(double phi, double dLambda, double& chi, double& bigLambda) const
{
    chi = std::fabs(phi) >= kPoleLatitude
              ? phi
              : InverseIsometricLatitudeSphere(n * IsometricLatitude(phi, e) + c);
    bigLambda = n * dLambda;
}

void sConformalSphere::FromSphere(double chi, double bigLambda, double& phi,
                                  double& dLambda) const
{
    phi = std::fabs(chi) >= kPoleLatitude
              ? chi
              : InverseIsometricLatitude((IsometricLatitudeSphere(chi) - c) / n, e);
    dLambda = bigLambda / n;
}

ProjStereo::ProjStereo(sEllipsoid* ellipsoid)
    : CProjection(ellipsoid), m_e(std::sqrt(ellipsoid->eccentricity2))
{
}

ProjStereo::~ProjStereo() = default;

std::string ProjStereo::GetName() const
{
    switch (variant)
    {
    case 1: return "North Polar Stereographic";
    case 2: return "South Polar Stereographic";
    default: return "Oblique Stereographic";
    }
}

void ProjStereo::SetUp()
{
    m_sphere = std::make_unique<sConformalSphere>(Ellipsoid(), latitudeOfOrigin, 0.0);
    if (variant == 0)
    {
        m_sphere->ToSphere(latitudeOfOrigin, longitudeOfOrigin, m_chi0, m_bigLambda0);
        // The polar forms do not get here, so sinChi0 keeps the value set from outside for them.
        sinChi0 = std::sin(m_chi0);
        m_cosChi0 = std::cos(m_chi0);
        return;
    }
    m_Rp = Ellipsoid()->semiMajor / std::sqrt(std::pow(1 + m_e, 1 + m_e) * std::pow(1 - m_e, 1 - m_e));
    // The latitude of true scale: the standard parallel where one is given
    // off the pole (the pole's scale then follows from it, whatever scale
    // the record holds), else a latitude of origin off the pole.
    const bool parallel = standardParallel != 0 && std::fabs(standardParallel) < kPoleLatitude;
    if (parallel || std::fabs(latitudeOfOrigin) < kPoleLatitude)
    {
        const double phi = parallel ? standardParallel : latitudeOfOrigin;
        // Solves PointScale = 1 at phi for the scale factor, overwriting the stored one. On a
        // sphere a parallel of 60 degrees gives (1 + sin 60) / 2 = 0.933. A second SetUp finds the
        // same value, since the old scale is not read.
        scaleFactor = std::cos(phi) * Ellipsoid()->PrimeVerticalRadius(std::sin(phi)) /
                      (2 * PolarStereoT(phi, m_e) * m_Rp);
    }
}

void ProjStereo::ForwardStereo(const sGeoPoint& in, double& northing, double& easting) const
{
    const double dLambda = LongitudeDifference(in.longitude, longitudeOfOrigin);
    if (variant == 1 || variant == 2)
    {
        const double rho = 2 * m_Rp * scaleFactor * PolarStereoT(in.latitude, m_e);
        easting = falseEasting + rho * std::sin(dLambda);
        // Along the central meridian, grid north leads towards the north pole in variant 1 and
        // away from the south pole in variant 2, hence the opposite signs.
        northing = variant == 1 ? falseNorthing - rho * std::cos(dLambda)
                                : falseNorthing + rho * std::cos(dLambda);
        return;
    }
    double chi = 0, bigLambda = 0;
    m_sphere->ToSphere(in.latitude, dLambda, chi, bigLambda);
    // The bracket is 1 + the cosine of the angular distance from the origin. At the origin it is 2
    // and b is R * scaleFactor; towards the opposite point it falls to 0 and the coordinates grow
    // without limit.
    const double b = 2 * m_sphere->R * scaleFactor /
                     (1 + sinChi0 * std::sin(chi) + m_cosChi0 * std::cos(chi) * std::cos(bigLambda));
    easting = falseEasting + b * std::cos(chi) * std::sin(bigLambda);
    northing = falseNorthing +
               b * (m_cosChi0 * std::sin(chi) - sinChi0 * std::cos(chi) * std::cos(bigLambda));
}

void ProjStereo::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    double n = 0, e = 0;
    ForwardStereo(in, n, e);
    FinishForward(in, out, n, e);
}

void ProjStereo::InverseStereo(const GridXY& p, sGeoPoint& out) const
{
    const double x = p.northing - falseNorthing, y = p.easting - falseEasting;
    const double rho = std::sqrt(x * x + y * y);
    out.height = p.height;
    // The direction from the origin is undefined here, and the oblique branch divides by rho.
    if (rho <= 1e-4)
    {
        OriginInto(out);
        return;
    }
    double dLambda = 0;
    if (variant == 1 || variant == 2)
    {
        // Start from the variant's pole: the latitude of origin may be a
        // latitude of true scale rather than the pole.
        const double step = 2 * std::atan(rho / (2 * m_Rp * scaleFactor));
        if (variant == 1)
        {
            // step is the angle from the pole on the conformal sphere: rho = 2 * m_Rp *
            // scaleFactor gives 90 degrees, so a conformal latitude of 0, the equator. The sign of
            // x follows the northing sign in ForwardStereo.
            out.latitude = InverseConformalLatitude(kPi / 2 - step, m_e);
            dLambda = std::atan2(y, -x);
        }
        else
        {
            out.latitude = InverseConformalLatitude(-kPi / 2 + step, m_e);
            dLambda = std::atan2(y, x);
        }
    }
    else
    {
        const double c = 2 * std::atan(rho / (2 * m_sphere->R * scaleFactor));
        const double chi = std::asin(std::sin(c) * x * m_cosChi0 / rho + sinChi0 * std::cos(c));
        const double bigLambda = std::atan2(std::sin(c) * y, m_cosChi0 * rho * std::cos(c) -
                                                                 sinChi0 * x * std::sin(c));
        m_sphere->FromSphere(chi, bigLambda, out.latitude, dLambda);
    }
    out.longitude = NormalizeLongitude(longitudeOfOrigin + dLambda);
}

void ProjStereo::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const GridXY p = CorrectedInput(in);
    InverseStereo(p, out);
}

double ProjStereo::Convergence(const sGeoPoint& point) const
{
    const double dLambda = LongitudeDifference(point.longitude, longitudeOfOrigin);
    if (variant == 1)
        return dLambda;
    if (variant == 2)
        return -dLambda;
    double chi = 0, bigLambda = 0;
    m_sphere->ToSphere(point.latitude, dLambda, chi, bigLambda);
    // With sinChi0 = 1 and m_cosChi0 = 0 this reduces to bigLambda, in step with the north polar
    // branch.
    return std::atan2(std::sin(bigLambda) * (sinChi0 + std::sin(chi)),
                      std::cos(bigLambda) * (1 + sinChi0 * std::sin(chi)) +
                          std::cos(chi) * m_cosChi0);
}

double ProjStereo::PointScale(const sGeoPoint& point) const
{
    const double phi = point.latitude;
    const double nuCos = std::cos(phi) * Ellipsoid()->PrimeVerticalRadius(std::sin(phi));
    if (variant == 1 || variant == 2)
        return 2 * m_Rp * scaleFactor * PolarStereoT(phi, m_e) / nuCos;
    double chi = 0, bigLambda = 0;
    m_sphere->ToSphere(phi, LongitudeDifference(point.longitude, longitudeOfOrigin), chi,
                       bigLambda);
    return 2 * m_sphere->n * m_sphere->R * scaleFactor * std::cos(chi) /
           ((1 + sinChi0 * std::sin(chi) + m_cosChi0 * std::cos(chi) * std::cos(bigLambda)) *
            nuCos);
}

std::ostream& ProjStereo::Print(std::ostream& os) const
{
    CProjection::Print(os);
    return PrintLine(os, "Standard parallel:", LatitudeText(standardParallel));
}

// --- RD with the outside correction library ---------------------------------

const char* ProjRDNAPTRANS::LibraryFileName() { return "RDNAPTRANS2004.so"; }

ProjRDNAPTRANS::ProjRDNAPTRANS(sEllipsoid* ellipsoid, const std::filesystem::path& folder)
    : ProjStereo(ellipsoid)
{
    if (folder.empty() || !folder.is_absolute())
        return;
    const std::filesystem::path library = folder / LibraryFileName();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(library, ec))
        return;
    // RTLD_NOW makes unresolved functions fail here rather than at a first call; RTLD_LOCAL keeps
    // the library's names from libraries loaded later.
    m_module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module)
        return;
    auto entry = [this](const char* name) {
        // A missing name gives null for that pointer alone, so HasLibrary can be true while one
        // direction has no correction.
        return reinterpret_cast<RdTransformFunction>(dlsym(m_module, name));
    };
    m_bessel2rd = entry("TransformBESSEL2RD");
    m_rd2bessel = entry("TransformRD2BESSEL");
    m_pseudo2rd = entry("TransformPSEUDORD2RD");
    m_rd2pseudo = entry("TransformRD2PSEUDORD");
}

ProjRDNAPTRANS::~ProjRDNAPTRANS()
{
    // The base's unique_ptr makes this class non-copyable, so the handle has one owner and is
    // closed once.
    if (m_module)
        dlclose(m_module);
}

void ProjRDNAPTRANS::ApplyCorrectionGrid(sGridPoint& point, bool forward) const
{
    const RdTransformFunction f = forward ? m_pseudo2rd : m_rd2pseudo;
    if (!f)
        return;
    double e = point.easting, n = point.northing;
    f(point.easting, point.northing, &e, &n);
    point.easting = e;
    point.northing = n;
}

void ProjRDNAPTRANS::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    double n = 0, e = 0;
    ForwardStereo(in, n, e);
    out.northing = n;
    out.easting = e;
    out.height = in.height;
    out.projection = const_cast<ProjRDNAPTRANS*>(this);
    // The plane coordinates are the pseudo grid; the correction to the national grid comes last
    // here and first in Inverse.
    ApplyCorrectionGrid(out, true);
}

void ProjRDNAPTRANS::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    sGridPoint p(in);
    ApplyCorrectionGrid(p, false);
    InverseStereo({p.easting, p.northing, p.height}, out);
}

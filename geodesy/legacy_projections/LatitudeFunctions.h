#pragma once
// Auxiliary latitudes, geodesics on the ellipsoid through an auxiliary
// sphere, spherical great circles, UTM zone arithmetic and the small angle,
// text and matrix helpers of the older datum layer.
//
// All angles are radians; e is the first eccentricity (not squared).
// Tolerances are lengths on a sphere of radius 6371007 m turned into angles.

#include <cstddef>
#include <string>

struct sEllipsoid;
struct sGeoPoint;

namespace LegacyGeodesy
{
/// 0.1 mm on the 6371007 m sphere: the iteration tolerance of this layer.
inline constexpr double kTolerance = 1.5696105811844188e-11;
/// 1e-7 m: the tolerance the datum layer passes to the geodesic problems.
inline constexpr double kGeodesicTolerance = 1.5696105811844187e-14;
/// Latitudes at or beyond this magnitude are treated as the pole.
inline constexpr double kPoleLatitude = 1.5707763267948966;
inline constexpr double kRadToDeg = 57.29577951308232;
inline constexpr double kPi = 3.14159265358979323846;

/// The longitude difference of a point reflected onto the other side of
/// the sphere, taken back across the pole.
inline double ReflectBack(double dLambda) { return (dLambda >= 0 ? kPi : -kPi) - dLambda; }
} // namespace LegacyGeodesy

// Auxiliary latitudes. Each returns its argument unchanged below 1e-8 rad.
double IsometricLatitudeSphere(double phi);
double IsometricLatitude(double phi, double e);
double ConformalLatitude(double phi, double e);
double AuthalicQ(double phi, double e);
double AuthalicLatitude(double phi, double e, int order);
double InverseIsometricLatitudeSphere(double psi);
/// Fixed-point iterations: tolerance 0.1 mm, at most 50 passes.
double InverseIsometricLatitude(double psi, double e);
double InverseConformalLatitude(double chi, double e);
/// order > 5 uses the series; otherwise the iteration (the projections use 0).
double InverseAuthalicLatitude(double beta, double e, int order);
/// tan chi from tan phi without forming an angle: the transverse Mercator
/// needs only the tangent.
double ConformalTangent(double tanPhi, double e);
/// The north-polar stereographic t of |phi| (a southern point is mirrored).
double PolarStereoT(double phi, double e);

/// Great circle on the unit sphere: arc and azimuths in [0, 2pi).
void SphereInverse(double phi1, double lam1, double phi2, double lam2, double& sigma,
                   double& az12, double& az21);
void SphereDirect(double phi1, double lam1, double az, double sigma, double& phi2,
                  double& lam2, double& backAz);

/// Series of the geodesic on the auxiliary sphere: S for mode 0, L for mode 1,
/// 0 for any other mode.
double GeodesicSeries(int mode, double ep2, double aOverB, double cosAlpha0, double sigma1,
                      double sigma2, double tolerance);
/// Bessel's inverse problem: distance in the ellipsoid's unit, azimuths in [0, 2pi).
void GeodesicInverse(const sEllipsoid& ell, double phi1, double lam1, double phi2, double lam2,
                     double tolerance, double& distance, double& az12, double& az21);
/// Direct problem: end point with longitude in [-pi, pi], back azimuth in [0, 2pi).
void GeodesicDirect(const sEllipsoid& ell, double phi1, double lam1, double az1, double s,
                    double tolerance, double& phi2, double& lam2, double& az2);
/// Refines (phi, lam) to the intersection of the geodesics A-B and C-D.
/// s1 <= 0 (s2 <= 0) takes the first (second) line's azimuth from B to A (D to C).
void GeodesicIntersection(const sEllipsoid& ell, double phiA, double lamA, double phiB,
                          double lamB, double phiC, double lamC, double phiD, double lamD,
                          int s1, int s2, double& phi, double& lam);

/// Zone 1..60 of a central meridian in degrees, -999 when it is none.
int UtmZoneOfMeridian(double degrees);
/// Central meridian in degrees of zone 1..60, -999 otherwise.
double UtmCentralMeridian(int zone);
void NormalizeAngle2Pi(double& angle);
void NormalizeAnglePi(double& angle);
/// +-DDD.MMSSsss to decimal degrees.
double DmsPackedToDegrees(double x);
/// Angle text "D:MM:SS.ssss" with the prefix or letter of `kind`
/// (0 none, 1 N/S, 2 E/W, 3 +/-, 4 blank/-, other "?").
std::string FormatDms(int kind, double angle);
/// The same into a caller's buffer of `size` bytes (cut, always terminated).
void FormatDms(int kind, double angle, char* text, std::size_t size);

double SemiMinorFromInverseFlattening(double a, double invF);
double InverseFlatteningFromAxes(double a, double b);
double FlatteningFromAxes(double a, double b);
/// For a sphere (invF = 0) both eccentricities are 0.
double FirstEccentricity(double invF, bool squared);
double SecondEccentricity(double invF, bool squared);

double SumOfProducts(int n, const double* u, const double* v);
/// out = M C M^T; C and out symmetric n x n in packed lower-triangular
/// storage, M row-major n x n.
void TransformPackedMatrix(int n, const double* m, const double* c, double* out);
void PackedMatrixToLocal(const sGeoPoint& point, const double* c, double* out);
struct sVariances
{
    double x = 0, y = 0, z = 0;
};
void RotateVariances(const sGeoPoint& point, const sVariances& v, sVariances& out);

/// Natural cubic spline through four equally spaced nodes, evaluated at t in
/// node units from the first node (0..3).
double FourNodeSpline(const double y[4], double t);
/// Height at (x, y) of the plane through three points; 0 when collinear.
double PlaneInterpolate(double x, double y, const double xs[3], const double ys[3],
                        const double zs[3]);

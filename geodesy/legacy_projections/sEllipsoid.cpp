/*
 * Builds reference ellipsoids from axes or from an inverse flattening and converts points between
 * geographic and geocentric coordinates on them. The two factory functions scale the axes to a
 * storage unit first and derive the eccentricities last, because the radii and conversions read
 * only those stored values. Longitudes in point records count from the ellipsoid's own prime
 * meridian when it has one, so conversions add its offset on the way out and subtract it on the
 * way back. The default ellipsoid is an owning raw pointer shared by the whole process, and
 * replacing or deleting it invalidates pointers obtained earlier.
 */
#include "geodesy/legacy_projections/sEllipsoid.h"

#include "geodesy/legacy_projections/GeoPoints.h"
#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/projections/geocentric.h"
#include "platform/UnitLibrary.h"

#include <cmath>
#include <utility>
#include <cstdio>
#include <cstring>
#include <ostream>

using LegacyGeodesy::kPi;

namespace
{
// In radians, about 6 cm along the equator. It keeps a longitude that rounding pushed just past pi
// from jumping to the other side of the date line.
constexpr double kLongitudeSlack = 1e-8;
sEllipsoid* g_defaultEllipsoid = nullptr;
} // namespace

CPrimeMeridian::CPrimeMeridian(double longitudeFromGreenwich)
    : m_longitude(longitudeFromGreenwich), m_cos(std::cos(longitudeFromGreenwich)),
      m_sin(std::sin(longitudeFromGreenwich))
{
}

CPrimeMeridian::CPrimeMeridian(int code, std::string name, double longitudeFromGreenwich)
    : m_code(code), m_name(std::move(name)), m_longitude(longitudeFromGreenwich),
      m_cos(std::cos(longitudeFromGreenwich)), m_sin(std::sin(longitudeFromGreenwich))
{
}

CPrimeMeridian::CPrimeMeridian(std::string name, double degreesFromGreenwich)
    : CPrimeMeridian(kDefinedCode, std::move(name), degreesFromGreenwich * (kPi / 180.0))
{
}

// Turns the point about the z axis by the meridian's longitude, so (1, 0), which lies on this
// meridian, becomes (cos, sin) in the Greenwich frame.
void CPrimeMeridian::RotateToGreenwich(double& x, double& y) const
{
    // Both results are computed before either is stored, since ry still needs the old x.
    const double rx = x * m_cos - y * m_sin, ry = y * m_cos + x * m_sin;
    x = rx, y = ry;
}

void CPrimeMeridian::RotateFromGreenwich(double& x, double& y) const
{
    const double rx = x * m_cos + y * m_sin, ry = y * m_cos - x * m_sin;
    x = rx, y = ry;
}

// At most one turn is removed or added: 3.2 becomes about -3.0832, while 10.0 lies beyond 3 pi
// (about 9.4248) and comes back as it is.
double NormalizeLongitude(double lambda)
{
    const double lower = -kPi - kLongitudeSlack;
    const double upper = kPi + kLongitudeSlack;
    if (lambda >= lower && lambda <= upper)
        return lambda;
    if (lambda > upper && lambda <= 3 * kPi)
        return lambda - 2 * kPi;
    if (lambda < lower && lambda >= -3 * kPi)
        return lambda + 2 * kPi;
    return lambda;
}

std::unique_ptr<sEllipsoid> sEllipsoid::FromAxes(const std::string& name, double a, double b,
                                                 double metresPerUnitOfAxes)
{
    auto ell = std::make_unique<sEllipsoid>();
    ell->name = name;
    const double current = UnitLib::GetConvToMeters();
    // Equal units keep the factor at exactly 1, and a current unit of 0 does the same instead of
    // dividing by zero. Axes in feet with metres current are multiplied by 0.3048 / 1.
    const double s = (UnitLib::CompareConvToMeters(current, metresPerUnitOfAxes) || current == 0)
                         ? 1.0
                         : metresPerUnitOfAxes / current;
    ell->semiMajor = s * a;
    ell->semiMinor = s * b;
    ell->flattening = 1 - ell->semiMinor / ell->semiMajor;
    ell->metresPerUnit = current != 0 ? current : 1.0;
    ell->DeriveEccentricities();
    return ell;
}

std::unique_ptr<sEllipsoid> sEllipsoid::FromInverseFlattening(const std::string& name, double a,
                                                              double /*reserved*/, double invF,
                                                              double metresPerUnitOfA,
                                                              double metresPerStorageUnit)
{
    auto ell = std::make_unique<sEllipsoid>();
    ell->name = name;
    double storage = metresPerStorageUnit;
    // The unit is looked up before the factor is formed, so that the factor and metresPerUnit
    // describe the same storage unit.
    if (storage == 0)
        storage = UnitLib::GetConvToMeters();
    const double s = (UnitLib::CompareConvToMeters(storage, metresPerUnitOfA) || storage == 0)
                         ? 1.0
                         : metresPerUnitOfA / storage;
    ell->semiMajor = s * a;
    // An inverse flattening of 0 means a sphere, which cannot go through 1 / invF. Otherwise
    // 298.257223563 gives f of about 0.00335281 and, with a = 6378137, b of about 6356752.314.
    if (invF != 0)
    {
        ell->flattening = 1 / invF;
        ell->semiMinor = (1 - ell->flattening) * ell->semiMajor;
    }
    else
    {
        ell->flattening = 0;
        ell->semiMinor = ell->semiMajor;
    }
    ell->metresPerUnit = storage != 0 ? storage : 1.0;
    ell->DeriveEccentricities();
    return ell;
}

// Needs both axes already set and must run again if either changes. The first value is relative to
// a, the second to b; for WGS 84 they are about 0.00669438 and 0.00673950. A zero axis gives 0
// rather than a division by zero.
void sEllipsoid::DeriveEccentricities()
{
    const double a2 = semiMajor * semiMajor, b2 = semiMinor * semiMinor;
    eccentricity2 = a2 != 0 ? (a2 - b2) / a2 : 0;
    secondEccentricity2 = b2 != 0 ? (a2 - b2) / b2 : 0;
}

// Runs through every check instead of stopping at the first failure, so one call reports all of
// them. A sphere fails as well, because both its eccentricities are 0.
bool sEllipsoid::IsValid() const
{
    bool valid = true;
    auto fail = [&valid](const char* text) {
        std::fputs(text, stdout);
        valid = false;
    };
    if (name.empty())
        fail("Invalid Name\n");
    if (semiMajor <= 0)
        fail("Invalid SemiMajor Axis\n");
    if (semiMinor <= 0)
        fail("Invalid SemiMinor Axis\n");
    if (eccentricity2 <= 0)
        fail("Invalid First Eccentricity\n");
    if (secondEccentricity2 <= 0)
        fail("Invalid Second Eccentricity\n");
    return valid;
}

// Radius of curvature along the meridian, a(1 - e2) / W^3, with the cube formed as w2 * sqrt(w2).
// The argument is the sine of the latitude, not the latitude: 0 gives a(1 - e2) and 1 gives a /
// sqrt(1 - e2).
double sEllipsoid::MeridianRadius(double s) const
{
    const double w2 = 1 - eccentricity2 * s * s;
    return semiMajor * (1 - eccentricity2) / (w2 * std::sqrt(w2));
}

double sEllipsoid::PrimeVerticalRadius(double s) const
{
    return semiMajor / std::sqrt(1 - eccentricity2 * s * s);
}

double sEllipsoid::AuxiliaryW(double s) const { return std::sqrt(1 - eccentricity2 * s * s); }

// Takes the cosine of the latitude, unlike its neighbours. The result equals AuxiliaryW at the
// same latitude times a / b.
double sEllipsoid::AuxiliaryV(double c) const
{
    return std::sqrt(1 + secondEccentricity2 * c * c);
}

void sEllipsoid::GeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out) const
{
    double lambda = in.longitude;
    if (primeMeridian)
        lambda += primeMeridian->Longitude();
    const double sinPhi = std::sin(in.latitude), cosPhi = std::cos(in.latitude);
    const double n = PrimeVerticalRadius(sinPhi);
    out.x = std::cos(lambda) * (n + in.height) * cosPhi;
    out.y = std::sin(lambda) * (n + in.height) * cosPhi;
    // The factor 1 - e2 applies to the normal's length but not to the height, which is measured
    // along the normal outside the surface.
    out.z = ((1 - eccentricity2) * n + in.height) * sinPhi;
    out.ellipsoid = const_cast<sEllipsoid*>(this);
}

void sEllipsoid::GeographicToGeocentric(const sGeoPoint& in, const GeoSines& t, sXyzPoint& out) const
{
    // The prepared sines belong to the longitude as stored, without the meridian's offset, so with
    // a prime meridian they cannot be used and the other overload computes its own.
    if (primeMeridian)
    {
        GeographicToGeocentric(in, out);
        return;
    }
    const double n = PrimeVerticalRadius(t.sinLatitude);
    out.x = t.cosLongitude * (n + in.height) * t.cosLatitude;
    out.y = t.sinLongitude * (n + in.height) * t.cosLatitude;
    out.z = ((1 - eccentricity2) * n + in.height) * t.sinLatitude;
    out.ellipsoid = const_cast<sEllipsoid*>(this);
}

namespace
{
/// The closed form gives the point the iteration converges to, to the last
/// bit of the latitude, at a third of its cost; false where its terms leave
/// their domain.
bool LatitudeAndHeightInClosedForm(double p, double z, double a, double e2, double& phi, double& h)
{
    const Kve::geo2::latitude_and_height lh = Kve::geo2::closed_form_latitude_and_height(p, z, a, e2);
    phi = lh.latitude;
    h = lh.height;
    // Both outputs are written even when the result is false; the caller's iteration assigns them
    // afresh before reading them.
    return std::isfinite(phi) && std::isfinite(h);
}
} // namespace

void sEllipsoid::GeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out) const
{
    out.ellipsoid = const_cast<sEllipsoid*>(this);
    const double p2 = in.x * in.x + in.y * in.y;
    // Within about 0.03 units of the axis the longitude is undefined and z / p would blow up.
    // Longitude is set to 0 and latitude to the pole on the side of z; near the centre itself
    // latitude is 0 and height -a.
    if (p2 < 0.001)
    {
        out.longitude = 0;
        if (in.z > 0.001)
            out.latitude = kPi / 2, out.height = std::fabs(in.z) - semiMinor;
        else if (in.z < -0.001)
            out.latitude = -kPi / 2, out.height = std::fabs(in.z) - semiMinor;
        else
            out.latitude = 0, out.height = -semiMajor;
        return;
    }
    const double p = std::sqrt(p2);
    // East of the yz-plane the half-angle form needs one arctangent and no
    // quadrant: atan2 costs twice as much. Beyond it x + p cancels.
    double lambda = NormalizeLongitude(in.x > 0 ? 2 * std::atan(in.y / (in.x + p))
                                                : std::atan2(in.y, in.x));
    double phi = 0, h = 0;
    // The closed form is tried only farther than half the semi-major axis from the centre. Nearer
    // points, and those where it gives no finite result, fall through to the iteration.
    if (4 * (p2 + in.z * in.z) > semiMajor * semiMajor &&
        LatitudeAndHeightInClosedForm(p, in.z, semiMajor, eccentricity2, phi, h))
    {
        if (primeMeridian)
            lambda = NormalizeLongitude(lambda - primeMeridian->Longitude());
        out.latitude = phi;
        out.longitude = lambda;
        out.height = h;
        return;
    }
    const double r = std::sqrt(p2 + in.z * in.z);
    const double t = in.z / p;
    h = r - semiMajor;
    // First estimate, taking the distance from the centre less a as the height and a as the prime
    // vertical radius.
    phi = std::atan(t / (1 - eccentricity2 * semiMajor / r));
    for (int pass = 0; pass < 50; ++pass)
    {
        const double phi0 = phi, h0 = h;
        const double n = PrimeVerticalRadius(std::sin(phi0));
        // Height follows from the previous latitude and the new latitude from that height, so this
        // order matters within a pass.
        h = p / std::cos(phi0) - n;
        phi = std::atan(t / (1 - eccentricity2 * n / (h + n)));
        // Both must settle: 2e-11 radians is about 0.13 mm on the ground, and the height limit is
        // in storage units.
        if (std::fabs(phi - phi0) < 2e-11 && std::fabs(h - h0) < 1e-4)
            break;
    }
    if (primeMeridian)
        lambda = NormalizeLongitude(lambda - primeMeridian->Longitude());
    out.latitude = phi;
    out.longitude = lambda;
    out.height = h;
}

// Shifts only when the attached grid is of kind 3, whereas ApplyGrid uses a grid of any kind.
// Without a grid both leave the point alone.
void sEllipsoid::ApplyHarnGrid(sGeoPoint& point, bool forward) const
{
    if (harnGrid && harnGrid->Kind() == 3)
        ApplyGrid(point, forward);
}

void sEllipsoid::ApplyGrid(sGeoPoint& point, bool forward) const
{
    if (!harnGrid)
        return;
    double lat = point.latitude, lon = point.longitude;
    if (forward)
        harnGrid->ShiftForward(lat, lon);
    else
        harnGrid->ShiftInverse(lat, lon);
    point.latitude = lat;
    // A shift can carry a point across the date line, so the longitude is folded again.
    point.longitude = NormalizeLongitude(lon);
}

void sEllipsoid::ApplyPrimeMeridian(sGeoPoint& point, bool toGreenwich) const
{
    if (!primeMeridian)
        return;
    // With a meridian 2.337 degrees east of Greenwich, 179 degrees becomes 181.337 and folds to
    // -178.663; the opposite direction subtracts the offset.
    const double shift = toGreenwich ? primeMeridian->Longitude() : -primeMeridian->Longitude();
    point.longitude = NormalizeLongitude(point.longitude + shift);
}

int sEllipsoid::MatchPublished(const char* first, const char* second, double aRef,
                               double invFRef) const
{
    const double aMetres = semiMajor * metresPerUnit;
    // A sphere gets an infinite inverse flattening, which fails the comparison below and returns 0
    // instead of dividing by zero here.
    const double invF = flattening != 0 ? 1 / flattening : HUGE_VAL;
    if (aMetres == 0 || invF == 0 || aRef == 0 || invFRef == 0)
        return -1;
    // Relative limits: 1e-6 is about 6.4 m in the axis. WGS 84 and GRS 80 agree far more closely
    // than that, so only the name can tell them apart.
    if (std::fabs(aMetres - aRef) / aRef > 1e-6 || !(std::fabs(invF - invFRef) / invFRef <= 1e-6))
        return 0;
    // The first text must open the name, while the second may stand anywhere after that, so both
    // "GRS 80" and "GRS 1980" match.
    if (name.compare(0, std::strlen(first), first) != 0)
        return 1;
    return name.find(second) != std::string::npos ? 2 : 1;
}

int sEllipsoid::IsWgs84() const { return MatchPublished("WGS", "84", 6378137.0, 298.257223563); }
int sEllipsoid::IsGrs80() const { return MatchPublished("GRS", "80", 6378137.0, 298.257222101); }
int sEllipsoid::IsInternational1924() const
{
    return MatchPublished("Int", "1924", 6378388.0, 297.0);
}
int sEllipsoid::IsClarke1866() const
{
    return MatchPublished("Clarke", "1866", 6378206.4, 294.9786982139);
}
int sEllipsoid::IsBessel1841() const
{
    return MatchPublished("Bessel", "1841", 6377397.155, 299.1528128);
}
int sEllipsoid::IsAiry1830() const
{
    return MatchPublished("Airy", "1830", 6377563.396, 299.3249646);
}
int sEllipsoid::IsAiry1849() const
{
    return MatchPublished("Airy", "1849", 6377340.189, 299.3249646);
}

std::ostream& operator<<(std::ostream& os, const sEllipsoid& e)
{
    return os << "Datum ellipsoid: " << e.name << std::endl
              << "Semi-major axis: " << e.semiMajor << std::endl
              << "Semi-minor axis: " << e.semiMinor << std::endl;
}

sEllipsoid* GetDefaultEllipsoid() { return g_defaultEllipsoid; }

// Takes ownership and frees the previous default, so point records still referring to the old one
// must not be used with it afterwards. A null argument clears the default.
bool SetDefaultEllipsoid(std::unique_ptr<sEllipsoid> ellipsoid)
{
    delete g_defaultEllipsoid;
    g_defaultEllipsoid = ellipsoid.release();
    return true;
}

// The reference parameter lets a refused ellipsoid stay with the caller; on success the caller's
// pointer is left empty.
bool SetDefaultEllipsoidIfNone(std::unique_ptr<sEllipsoid>& ellipsoid)
{
    if (g_defaultEllipsoid)
        return false;
    g_defaultEllipsoid = ellipsoid.release();
    return true;
}

void DeleteDefaultEllipsoid()
{
    delete g_defaultEllipsoid;
    // Clearing the pointer makes a second call harmless and lets SetDefaultEllipsoidIfNone install
    // a new default.
    g_defaultEllipsoid = nullptr;
}

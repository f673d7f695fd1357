/*
 * Supplies the numeric fallbacks that work for any projection with a Forward and an Inverse, and
 * holds the process-wide default projection. Convergence comes from projecting a small step north,
 * while scale and arc-to-chord come from comparing grid distances and bearings with the geodesic
 * between the same points. The line methods meet in BaseLineQuantities, which turns grid points
 * back to geographic ones through the projection each point names, so the points passed in must
 * name the projection whose grid they are on. Correction grids are applied after a forward formula
 * and taken off before an inverse one.
 */
#include "geodesy/legacy_projections/CProjection.h"

#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/ProjectionPrint.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "platform/UnitLibrary.h"

#include <cmath>
#include <ostream>

using namespace LegacyGeodesy;

namespace
{
// 6 m and 100 m on the 6371007 m sphere.
constexpr double kConvergenceStep = 9.417663487106513e-7;
constexpr double kScaleStep = 1.5696105811844187e-5;
CProjection* g_defaultProjection = nullptr;

double ReduceIntoPi(double angle)
{
    // (-pi, pi]
    angle = std::remainder(angle, 2 * kPi);
    // The remainder can be exactly -pi; moving it to pi leaves a half turn with one value. 3 * pi
    // / 2 comes back as -pi / 2.
    return angle <= -kPi ? angle + 2 * kPi : angle;
}
} // namespace

// A single turn is enough only while both longitudes lie within [-pi, pi]. 179 degrees less -179
// is 358, which becomes -2; a difference of exactly pi or -pi is kept.
double LongitudeDifference(double lambda, double lambda0)
{
    double d = lambda - lambda0;
    if (d > kPi)
        d -= 2 * kPi;
    else if (d < -kPi)
        d += 2 * kPi;
    return d;
}

void CProjection::ApplyCorrectionGrid(sGridPoint& point, bool forward) const
{
    if (!m_correctionGrid || m_correctionGrid->Kind() < 0)
        return;
    double e = point.easting, n = point.northing;
    if (forward)
        m_correctionGrid->ApplyForward(e, n);
    else
        m_correctionGrid->ApplyInverse(e, n);
    point.easting = e;
    point.northing = n;
}

void CProjection::CorrectForward(sGridPoint& point) const { ApplyCorrectionGrid(point, true); }

GridXY CProjection::CorrectedByGrid(const sGridPoint& in) const
{
    // Works on a plain copy, so the caller's point keeps its corrected coordinates. Height passes
    // through unchanged.
    GridXY p{in.easting, in.northing, in.height};
    if (m_correctionGrid && m_correctionGrid->Kind() >= 0)
        m_correctionGrid->ApplyInverse(p.easting, p.northing);
    return p;
}

void CProjection::FinishForward(const sGeoPoint& in, sGridPoint& out, double northing,
                                double easting) const
{
    out.northing = northing;
    out.easting = easting;
    out.height = in.height;
    out.projection = const_cast<CProjection*>(this);
    // Corrects `out` in place, so the raw easting and northing must already be there.
    CorrectForward(out);
}

void CProjection::OriginInto(sGeoPoint& out) const
{
    out.latitude = latitudeOfOrigin;
    out.longitude = NormalizeLongitude(longitudeOfOrigin);
}

// `northing` and `easting` must be the position of `geo` on this projection's own grid, because
// the step north is projected with this Forward and compared with them. The result is the negated
// grid bearing of true north: a step that moves 0.1 east and 6 north gives -atan2(0.1, 6), about
// -0.95 degrees.
double CProjection::NumericConvergence(const sGeoPoint& geo, double northing,
                                       double easting) const
{
    sGeoPoint north(geo.ellipsoid);
    north.latitude = geo.latitude + kConvergenceStep;
    north.longitude = NormalizeLongitude(geo.longitude);
    north.height = geo.height;
    sGridPoint moved(const_cast<CProjection*>(this));
    Forward(north, moved);
    const double dE = moved.easting - easting, dN = moved.northing - northing;
    // 0.1 mm in the storage unit. A smaller component counts as zero, so rounding noise does not
    // tilt a result that lies along an axis.
    const double t = UnitLib::MetersToUnits(1e-4);
    if (std::fabs(dE) < t)
        return std::atan2(0.0, dN);
    if (std::fabs(dN) < t)
        return -std::atan2(dE, 0.0);
    return -std::atan2(dE, dN);
}

double CProjection::Convergence(const sGeoPoint& point) const
{
    sGridPoint here(const_cast<CProjection*>(this));
    Forward(point, here);
    return NumericConvergence(point, here.northing, here.easting);
}

double CProjection::PointScale(const sGeoPoint& point) const
{
    sGeoPoint south(point.ellipsoid), north(point.ellipsoid);
    south.latitude = point.latitude - kScaleStep;
    north.latitude = point.latitude + kScaleStep;
    south.longitude = north.longitude = point.longitude;
    sGridPoint a(const_cast<CProjection*>(this)), b(const_cast<CProjection*>(this));
    // The two points are about 200 m apart, normally above the 198 m limit in BaseLineQuantities,
    // so the line is measured directly and not stretched. LineQuantities is virtual, so a kind
    // with its own formulas answers here too.
    Forward(south, a);
    Forward(north, b);
    double scale = 1.0, across = 0, c1 = 0, t1 = 0, c2 = 0, t2 = 0;
    LineQuantities(kLineScale, a, b, scale, across, c1, t1, c2, t2);
    return scale;
}

double CProjection::LineScale(const sGridPoint& p1, const sGridPoint& p2) const
{
    // The 1.0 is the answer for coincident points, for which nothing is written.
    double scale = 1.0, across = 0, c1 = 0, t1 = 0, c2 = 0, t2 = 0;
    BaseLineQuantities(kLineScale, p1, p2, scale, across, c1, t1, c2, t2);
    return scale;
}

int CProjection::LineQuantities(int mode, const sGridPoint& p1, const sGridPoint& p2,
                                double& lineScale, double& scaleAcross, double& convergence1,
                                double& arcToChord1, double& convergence2,
                                double& arcToChord2) const
{
    return BaseLineQuantities(mode, p1, p2, lineScale, scaleAcross, convergence1, arcToChord1,
                              convergence2, arcToChord2);
}

namespace
{
sGeoPoint ToGeographic(const sGridPoint& grid)
{
    // Without a projection the point stays as constructed, with no conversion done.
    sGeoPoint geo(grid.ellipsoid);
    if (grid.projection)
        grid.projection->Inverse(grid, geo);
    return geo;
}

double GeodesicLength(const sEllipsoid& ell, const sGeoPoint& a, const sGeoPoint& b)
{
    double distance = 0, az12 = 0, az21 = 0;
    GeodesicInverse(ell, a.latitude, a.longitude, b.latitude, b.longitude, kGeodesicTolerance,
                    distance, az12, az21);
    return distance;
}
} // namespace

// Mode 0 and coincident points return 0 with the outputs untouched. Scale and arc-to-chord
// requests dereference m_ellipsoid, so they need a projection made with one.
int CProjection::BaseLineQuantities(int mode, const sGridPoint& p1, const sGridPoint& p2,
                                    double& lineScale, double& scaleAcross,
                                    double& convergence1, double& arcToChord1,
                                    double& convergence2, double& arcToChord2) const
{
    if (mode == 0)
        return 0;
    const double s = UnitLib::MetersToUnits(100);
    const double dE = p2.easting - p1.easting, dN = p2.northing - p1.northing;
    if (dE == 0 && dN == 0)
        return 0;
    const double d = std::sqrt(dE * dE + dN * dN);
    const double beta = std::atan2(dE, dN);
    // Below 198 m the line scale is measured on a 200 m line instead, where position noise weighs
    // less: 0.1 mm is 1e-5 of a 10 m line but 5e-7 of 200 m.
    const bool isShort = (mode & kLineScale) && (2 * s - UnitLib::MetersToUnits(2) > d);
    int flags = 0;

    bool haveGeo1 = false, haveGeo2 = false;
    sGeoPoint g1, g2;
    if (mode & (kConvergence1 | kArcToChord1))
    {
        g1 = ToGeographic(p1), haveGeo1 = true;
        convergence1 = NumericConvergence(g1, p1.northing, p1.easting);
        flags |= 0x30;
    }
    // No mode bit asks for the second convergence alone; it is computed with arcToChord2, which
    // needs it.
    if (mode & kArcToChord2)
    {
        g2 = ToGeographic(p2), haveGeo2 = true;
        convergence2 = NumericConvergence(g2, p2.northing, p2.easting);
        flags |= 0xC0;
    }
    if (((mode & kLineScale) && !isShort) || (mode & (kArcToChord1 | kArcToChord2)))
    {
        if (!haveGeo1)
            g1 = ToGeographic(p1);
        if (!haveGeo2)
            g2 = ToGeographic(p2);
        double length = 0, az12 = 0, az21 = 0;
        GeodesicInverse(*m_ellipsoid, g1.latitude, g1.longitude, g2.latitude, g2.longitude,
                        kGeodesicTolerance, length, az12, az21);
        // For a short line this is provisional: when the line scale is asked for, the midpoint
        // block below replaces it, so that block must come second.
        lineScale = length != 0 ? d / length : 1.0;
        if (mode & kArcToChord1)
            arcToChord1 = ReduceIntoPi(beta - az12 + convergence1);
        if (mode & kArcToChord2)
            arcToChord2 = ReduceIntoPi(beta - az21 - kPi + convergence2);
        flags |= kLineScale;
    }
    if (((mode & kLineScale) && isShort) || (mode & kScaleAcross))
    {
        // Copying p1 carries over its projection and ellipsoid, which ToGeographic needs for the
        // shifted points.
        sGridPoint mid(p1);
        mid.northing = p1.northing + dN / 2;
        mid.easting = p1.easting + dE / 2;
        // Ratio of a 200 m grid line centred on the midpoint to its geodesic. For p1 (0, 0) and p2
        // (60, 80) in metres, the midpoint is (30, 40) and the ends are (-30, -40) and (90, 120).
        auto scaleAlong = [&](double direction) {
            sGridPoint a(mid), b(mid);
            a.easting -= s * std::sin(direction), a.northing -= s * std::cos(direction);
            b.easting += s * std::sin(direction), b.northing += s * std::cos(direction);
            const double length = GeodesicLength(*m_ellipsoid, ToGeographic(a), ToGeographic(b));
            return length != 0 ? 2 * s / length : 1.0;
        };
        if ((mode & kLineScale) && isShort)
        {
            lineScale = scaleAlong(beta);
            flags |= kLineScale;
        }
        if (mode & kScaleAcross)
        {
            scaleAcross = scaleAlong(beta + kPi / 2);
            flags |= kScaleAcross;
        }
    }
    return flags;
}

std::ostream& CProjection::Print(std::ostream& os) const
{
    PrintLine(os, "Projection:", GetName());
    PrintLine(os, "Ellipsoid:", m_ellipsoid ? m_ellipsoid->name : std::string());
    PrintLine(os, "Latitude of origin:", LatitudeText(latitudeOfOrigin));
    PrintLine(os, "Longitude of origin:", LongitudeText(longitudeOfOrigin));
    PrintNumber(os, "False Easting:", falseEasting);
    PrintNumber(os, "False Northing:", falseNorthing);
    PrintNumber(os, "Scale factor:", scaleFactor);
    return os;
}

std::ostream& operator<<(std::ostream& os, const CProjection& projection)
{
    return projection.Print(os);
}

CProjection* GetDefaultProjection() { return g_defaultProjection; }

bool SetDefaultProjection(std::unique_ptr<CProjection> projection)
{
    // Grid points keep a raw pointer to the default they took, so none of them may use it after
    // this. A null argument clears the default.
    delete g_defaultProjection;
    g_defaultProjection = projection.release();
    return true;
}

// Taken by reference so that on false the caller still owns the projection; on true the pointer
// has been emptied.
bool SetDefaultProjectionIfNone(std::unique_ptr<CProjection>& projection)
{
    if (g_defaultProjection)
        return false;
    g_defaultProjection = projection.release();
    return true;
}

void DeleteDefaultProjection()
{
    delete g_defaultProjection;
    // Points made later then get null instead of the deleted object, and a second call does
    // nothing.
    g_defaultProjection = nullptr;
}

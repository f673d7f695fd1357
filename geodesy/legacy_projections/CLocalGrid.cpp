/*
 * Converts between geographic coordinates and a local site grid by chaining the inner projection
 * with a plane rotation, scaling and shift, plus a linear height change. Forward projects first
 * and then goes from global to local; Inverse undoes the local step on a copy before it asks the
 * inner projection. The fill methods store parameters and the rotation angle only, so SetUp has to
 * run after them to refresh the sine, cosine and mean scale that the conversions and line
 * quantities read. Without an inner projection the conversions answer zeros.
 */
#include "geodesy/legacy_projections/CLocalGrid.h"

#include "geodesy/legacy_projections/ProjectionPrint.h"

#include <cmath>

// The base is initialised before m_inner, so the ellipsoid is read while `inner` still owns the
// projection.
CLocalGrid::CLocalGrid(std::unique_ptr<CProjection> inner)
    : CProjection(inner ? inner->Ellipsoid() : nullptr), m_inner(std::move(inner))
{
    SetUp();
}

CLocalGrid::CLocalGrid(sEllipsoid* ellipsoid) : CProjection(ellipsoid) { SetUp(); }

std::string CLocalGrid::GetName() const
{
    switch (variant)
    {
    case 1: return "Local Grid (Point and Azimuth)";
    case 2: return "Local Grid (Two Common Points)";
    default: return "N/A";
    }
}

void CLocalGrid::FillPointAndAzimuth(const double l[12])
{
    variant = 1;
    localEasting = l[0], localNorthing = l[1], localHeight = l[2];
    localAzimuth = l[3];
    localDistance = globalDistance = 0;
    // Zero counts as not given. A missing northing value borrows the easting one, and with both
    // missing the current scale stays. With l[4] = 2, l[10] = 4 and l[5] = l[11] = 0, both scales
    // become 2 / 4 = 0.5.
    scaleEasting = l[4] != 0 ? l[4] : scaleEasting;
    scaleNorthing = l[5] != 0 ? l[5] : (l[4] != 0 ? l[4] : scaleNorthing);
    scaleHeight = 1;
    globalEasting = l[6], globalNorthing = l[7], globalHeight = l[8];
    globalAzimuth = l[9];
    if (l[10] != 0)
        scaleEasting /= l[10];
    if (l[11] != 0)
        scaleNorthing /= l[11];
    else if (l[10] != 0)
        scaleNorthing /= l[10];
    // GlobalToLocal turns a bearing A into A - rotation, so the global azimuth lands on the local
    // one: 50 degrees global and 20 local give 30, and 50 - 30 = 20.
    rotation = globalAzimuth - localAzimuth;
}

// The first point, l[0..2] local and l[6..8] global, anchors the shift. The second, l[3..5] local
// and l[9..11] global, supplies scale and rotation relative to it.
void CLocalGrid::FillTwoCommonPoints(const double l[12])
{
    variant = 2;
    localEasting = l[0], localNorthing = l[1], localHeight = l[2];
    globalEasting = l[6], globalNorthing = l[7], globalHeight = l[8];
    globalDistance = globalAzimuth = 0;
    rotation = 0;

    const double dE = l[3] - l[0], dN = l[4] - l[1];
    const double d = std::sqrt(dE * dE + dN * dN);
    if (d > 1e-6)
    {
        scaleEasting = scaleNorthing = d;
        localDistance = d;
        localAzimuth = std::atan2(dE, dN);
    }
    else
    {
        scaleEasting = scaleNorthing = 0;
        localDistance = localAzimuth = 0;
    }
    const double dH = l[5] - l[2];
    scaleHeight = std::fabs(dH) > 1e-6 ? dH : 0;

    const double dEg = l[9] - l[6], dNg = l[10] - l[7];
    const double dg = std::sqrt(dEg * dEg + dNg * dNg);
    // The scale is local over global length because GlobalToLocal multiplies by it: 100 local
    // against 200 global gives 0.5. Coincident points give no ratio or direction, hence scale 1
    // and rotation 0.
    if (dg > 1e-6 && d != 0)
    {
        globalDistance = dg;
        globalAzimuth = std::atan2(dEg, dNg);
        scaleEasting = scaleNorthing = d / dg;
        rotation = globalAzimuth - localAzimuth;
    }
    else
    {
        scaleEasting = scaleNorthing = 1;
        rotation = 0;
    }
    const double dHg = l[11] - l[8];
    // A height difference of 1e-6 or less on either side is no basis for a ratio and gives 1; 3
    // local over 2 global gives 1.5.
    if (std::fabs(dHg) > 1e-6)
        scaleHeight = scaleHeight != 0 ? dH / dHg : 1;
    else
        scaleHeight = 1;
}

void CLocalGrid::SetUp()
{
    // LocalToGlobal divides by all three scales, so none may stay zero.
    if (scaleEasting == 0)
        scaleEasting = 1;
    if (scaleNorthing == 0)
        scaleNorthing = 1;
    if (scaleHeight == 0)
        scaleHeight = 1;
    m_sin = std::sin(rotation);
    m_cos = std::cos(rotation);
    // Root mean square of the axis scales, the one factor used for point and line scales in every
    // direction: 1 and 7 give sqrt((1 + 49) / 2) = 5.
    m_meanScale = std::sqrt((scaleEasting * scaleEasting + scaleNorthing * scaleNorthing) / 2);
}

sGridPoint& CLocalGrid::GlobalToLocal(sGridPoint& p) const
{
    // Both offsets are taken before p is overwritten, since each output needs both. With rotation
    // pi/2 and unit scales, a point 10 east of the global anchor comes out 10 north of the local
    // one.
    const double dE = p.easting - globalEasting, dN = p.northing - globalNorthing;
    p.northing = (m_sin * dE + m_cos * dN) * scaleNorthing + localNorthing;
    p.easting = (m_cos * dE - m_sin * dN) * scaleEasting + localEasting;
    p.height = (p.height - globalHeight) * scaleHeight + localHeight;
    p.projection = const_cast<CLocalGrid*>(this);
    return p;
}

sGridPoint& CLocalGrid::LocalToGlobal(sGridPoint& p) const
{
    // The scales belong to the local axes, so they come off before the turn back; after it,
    // unequal scales would be mixed.
    const double dN = (p.northing - localNorthing) / scaleNorthing;
    const double dE = (p.easting - localEasting) / scaleEasting;
    p.northing = m_cos * dN - m_sin * dE + globalNorthing;
    p.easting = m_sin * dN + m_cos * dE + globalEasting;
    p.height = (p.height - localHeight) / scaleHeight + globalHeight;
    p.projection = const_cast<CLocalGrid*>(this);
    return p;
}

void CLocalGrid::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    if (!m_inner)
    {
        out.northing = out.easting = out.height = 0;
        out.projection = const_cast<CLocalGrid*>(this);
        return;
    }
    m_inner->Forward(in, out);
    // Runs last because it also replaces the inner projection named in `out` with this grid.
    GlobalToLocal(out);
}

void CLocalGrid::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    if (!m_inner)
    {
        out.latitude = out.longitude = out.height = 0;
        return;
    }
    sGridPoint global(in);
    LocalToGlobal(global);
    m_inner->Inverse(global, out);
}

double CLocalGrid::Convergence(const sGeoPoint& point) const
{
    // Local bearings are global ones less the rotation, and convergence is the negated bearing of
    // true north, so the rotation is added.
    return m_inner ? m_inner->Convergence(point) + rotation : rotation;
}

double CLocalGrid::PointScale(const sGeoPoint& point) const
{
    return m_inner ? m_inner->PointScale(point) * m_meanScale : m_meanScale;
}

sGridPoint CLocalGrid::InnerPoint(const sGridPoint& local) const
{
    // The point on the inner projection's grid, and of it: the inner
    // projection converts a point through the projection the point names.
    sGridPoint global(local);
    LocalToGlobal(global);
    // LocalToGlobal has just named this grid in the point. Left so, the inner line computation
    // would come back through CLocalGrid::Inverse and take the local step off twice.
    global.projection = m_inner.get();
    return global;
}

double CLocalGrid::LineScale(const sGridPoint& p1, const sGridPoint& p2) const
{
    if (!m_inner)
        return m_meanScale;
    const sGridPoint global1 = InnerPoint(p1), global2 = InnerPoint(p2);
    return m_inner->LineScale(global1, global2) * m_meanScale;
}

int CLocalGrid::LineQuantities(int mode, const sGridPoint& p1, const sGridPoint& p2,
                               double& lineScale, double& scaleAcross, double& convergence1,
                               double& arcToChord1, double& convergence2,
                               double& arcToChord2) const
{
    if (!m_inner)
    {
        lineScale = scaleAcross = m_meanScale;
        convergence1 = convergence2 = rotation;
        arcToChord1 = arcToChord2 = 0;
        return 0;
    }
    // The inner projection's quantities are of its own grid's points; its
    // arc-to-chord corrections hold on the turned grid too.
    const sGridPoint global1 = InnerPoint(p1), global2 = InnerPoint(p2);
    const int flags = m_inner->LineQuantities(mode, global1, global2, lineScale, scaleAcross, convergence1,
                                              arcToChord1, convergence2, arcToChord2);
    lineScale *= m_meanScale;
    scaleAcross *= m_meanScale;
    convergence1 += rotation;
    convergence2 += rotation;
    return flags;
}

std::ostream& CLocalGrid::Print(std::ostream& os) const
{
    if (m_inner)
        m_inner->Print(os);
    PrintLine(os, "Local Grid:", GetName());
    PrintNumber(os, "Local Easting:", localEasting);
    PrintNumber(os, "Local Northing:", localNorthing);
    PrintNumber(os, "Local height:", localHeight);
    PrintNumber(os, "Global Easting:", globalEasting);
    PrintNumber(os, "Global Northing:", globalNorthing);
    PrintNumber(os, "Global height:", globalHeight);
    PrintNumber(os, "Scale Easting:", scaleEasting);
    PrintNumber(os, "Scale Northing:", scaleNorthing);
    PrintNumber(os, "Scale height:", scaleHeight);
    return PrintLine(os, "Rotation angle:", SignedAngleText(rotation));
}

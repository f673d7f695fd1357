/*
 * Models one stretch of a route as a straight line or circular arc and converts between plane
 * positions, distances along it and KP values. Ends, radius, KPs and flags are the primary data;
 * Recalculate derives lengths, tangents, centre and KP scale from them and must run after any
 * change to them. Locate then measures a query point against that geometry and keeps the results
 * in members, which the non-const query methods read back. PointAtKp goes the other way, from KP
 * to coordinates, without touching the cached query. Bearings run clockwise from north, so x goes
 * with sine and y with cosine.
 */
#include "geometry/CSection.h"

#include <algorithm>
#include <cmath>

#include "core/IArchive.h"
#include "geometry/AngleFolding.h"
#include "geometry/Flags.h"
#include "geometry/MathConstants.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/PlaneVectors.h"

using namespace Kve::Geo;

namespace
{
// Written by serialize_to and compared in serialize_from; a change to the stored fields or their
// order needs a new number.
constexpr std::int32_t CurrentVersion = 3;
// A query closer than this to an end counts as being on it, which keeps Locate from dividing by a
// vanishing distance.
constexpr double Near = 1e-5;

// Lets callers pass null for outputs they don't want.
void Put(double* p, double v)
{
    if (p)
        *p = v;
}
} // namespace

CSection::CSection() { Reset(); }

CSection::CSection(double sx, double sy, double sz, double ex, double ey, double ez, double kpStart,
                   double kpEnd, double radius, double attribute1, double attribute2,
                   bool extendsBeforeStart, bool extendsBeyondEnd)
    : m_sx(sx), m_sy(sy), m_sz(sz), m_ex(ex), m_ey(ey), m_ez(ez), m_radius(radius),
      m_kpStart(kpStart), m_kpEnd(kpEnd), m_attribute1(attribute1), m_attribute2(attribute2)
{
    SetFlag(&m_flags, ExtendsBeforeStart, extendsBeforeStart);
    SetFlag(&m_flags, ExtendsBeyondEnd, extendsBeyondEnd);
    Recalculate();
}

CSection::CSection(const SectionRecord& r, bool extendsBeforeStart, bool extendsBeyondEnd)
    : CSection(r.startX, r.startY, r.startZ, r.endX, r.endY, r.endZ, r.kpStart, r.kpEnd, r.radius,
               r.Attribute1, r.Attribute2, extendsBeforeStart, extendsBeyondEnd)
{
}

CSection::~CSection() = default;

// The three scale factors start at 1 rather than 0, the same neutral values UpdateKpScale uses for
// a section without length.
void CSection::Reset()
{
    m_version = CurrentVersion;
    m_sx = m_sy = m_sz = m_ex = m_ey = m_ez = 0.0;
    m_radius = m_kpStart = m_kpEnd = m_attribute1 = m_attribute2 = 0.0;
    m_flags = 0;
    m_dx = m_dy = m_dz = m_bearing = m_chord = m_chord3D = m_length = m_length3D = 0.0;
    m_sagitta = m_startTangent = m_endTangent = m_cx = m_cy = 0.0;
    m_kpScale = m_arcRatio = m_kpScaleRatio = 1.0;
    m_qx = m_qy = m_qz = m_qRef = 0.0;
    m_dxStart = m_dyStart = m_dxEnd = m_dyEnd = 0.0;
    m_along = m_offset = m_distanceToStart = m_distanceToEnd = 0.0;
    m_bearingToStart = m_bearingToEnd = m_dzResult = m_kp = 0.0;
    m_cacheValid = false;
}

// Exact comparison with no tolerance. It covers the last query point and its results as well as
// the geometry, so two sections with equal ends differ once they have been asked about different
// points.
bool CSection::operator==(const CSection& o) const
{
    if (this == &o)
        return true;
    return m_version == o.m_version && m_sx == o.m_sx && m_sy == o.m_sy && m_sz == o.m_sz &&
           m_ex == o.m_ex && m_ey == o.m_ey && m_ez == o.m_ez && m_radius == o.m_radius &&
           m_kpStart == o.m_kpStart && m_kpEnd == o.m_kpEnd && m_attribute1 == o.m_attribute1 &&
           m_attribute2 == o.m_attribute2 && m_flags == o.m_flags && m_cx == o.m_cx &&
           m_cy == o.m_cy && m_length == o.m_length && m_length3D == o.m_length3D &&
           m_bearing == o.m_bearing && m_startTangent == o.m_startTangent &&
           m_endTangent == o.m_endTangent && m_qx == o.m_qx && m_qy == o.m_qy &&
           m_qz == o.m_qz && m_qRef == o.m_qRef && m_along == o.m_along &&
           m_offset == o.m_offset && m_distanceToStart == o.m_distanceToStart &&
           m_distanceToEnd == o.m_distanceToEnd && m_bearingToStart == o.m_bearingToStart &&
           m_bearingToEnd == o.m_bearingToEnd && m_dzResult == o.m_dzResult && m_kp == o.m_kp;
}

// Recalculate must come before Relocate, because Locate reads the length, tangents and centre that
// it derives. The KPs stay as they are, so a longer arc spreads the same KP range over more
// distance.
void CSection::SetRadius(double radius)
{
    m_radius = radius;
    Recalculate();
    Relocate();
}

void CSection::SetPoints(double sx, double sy, double sz, double ex, double ey, double ez)
{
    SetPoints(sx, sy, sz, ex, ey, ez, m_radius);
}

void CSection::SetPoints(double sx, double sy, double sz, double ex, double ey, double ez,
                         double radius)
{
    m_sx = sx, m_sy = sy, m_sz = sz, m_ex = ex, m_ey = ey, m_ez = ez, m_radius = radius;
    Recalculate();
    Relocate();
}

// Starts from Reset, so attributes, extension flags and the last query are lost, unlike SetPoints,
// which keeps them and measures the last point again.
void CSection::Set(double sx, double sy, double sz, double ex, double ey, double ez,
                   double kpStart, double kpEnd, double radius)
{
    Reset();
    m_sx = sx, m_sy = sy, m_sz = sz, m_ex = ex, m_ey = ey, m_ez = ez;
    m_kpStart = kpStart, m_kpEnd = kpEnd, m_radius = radius;
    Recalculate();
}

// A section without length is left untouched, KPs included. The radius changes sign because a bend
// to the right is a bend to the left when travelled the other way, and the extension flags are
// swapped because each belongs to an end, not to a direction.
void CSection::Reverse()
{
    if (m_length == 0.0)
        return;
    std::swap(m_sx, m_ex);
    std::swap(m_sy, m_ey);
    std::swap(m_sz, m_ez);
    std::swap(m_kpStart, m_kpEnd);
    m_radius = -m_radius;
    bool before = m_flags & ExtendsBeforeStart, beyond = m_flags & ExtendsBeyondEnd;
    SetFlag(&m_flags, ExtendsBeforeStart, beyond);
    SetFlag(&m_flags, ExtendsBeyondEnd, before);
    Recalculate();
    Relocate();
}

// Shifts the source by a to the right and b forward, both seen in the direction of travel, or
// against it when reverse is set. Only the plan geometry is taken over: this object keeps its own
// KPs, attributes and flags, and both heights become 0. The source may be this same object, since
// its coordinates are copied first and its derived fields stay unchanged until Recalculate.
void CSection::SetOffsetCopy(const CSection& src, double a, double b, bool reverse)
{
    double sx = src.m_sx, sy = src.m_sy, ex = src.m_ex, ey = src.m_ey, r = src.m_radius;
    if (!src.IsArc()) {
        double ux = src.m_length > 0.0 ? src.m_dx / src.m_length : 0.0;
        double uy = src.m_length > 0.0 ? src.m_dy / src.m_length : 0.0;
        if (reverse)
            Negate2(&ux, &uy);
        double nx = ux, ny = uy;
        RotateRight90(&nx, &ny);
        double mx = a * nx + b * ux, my = a * ny + b * uy;
        m_sx = sx + mx, m_sy = sy + my, m_ex = ex + mx, m_ey = ey + my;
        m_radius = 0.0;
    } else {
        // For a positive radius the centre lies to the right; viewing the section in reverse turns
        // that round.
        bool rightFacesCentre = (r > 0.0) != reverse;
        double ar = std::fabs(r);
        auto move = [&](double px, double py, double* ox, double* oy) {
            // Unit vector from the centre out to the point, negated when right faces the centre,
            // so that it points right in both cases. A left quarter turn of it then gives the
            // forward direction.
            double vx = (px - src.m_cx) / ar, vy = (py - src.m_cy) / ar;
            if (rightFacesCentre)
                Negate2(&vx, &vy);
            double wx = vx, wy = vy;
            RotateLeft90(&wx, &wy);
            *ox = px + a * vx + b * wx;
            *oy = py + a * vy + b * wy;
        };
        move(sx, sy, &m_sx, &m_sy);
        move(ex, ey, &m_ex, &m_ey);
        // The shifted ends lie m radially and b tangentially from the old centre, which stays the
        // centre. With radius 100 and b = 0, a = 20 gives 80 on a right-hand bend and 120 on a
        // left-hand one; the sign of the source radius is kept.
        double m = rightFacesCentre ? ar - a : ar + a;
        m_radius = std::copysign(std::sqrt(m * m + b * b), r);
    }
    m_sz = 0.0;
    m_ez = 0.0;
    Recalculate();
    Relocate();
}

void CSection::GetRecord(SectionRecord& r) const
{
    // Filled by position, so this order has to match the member order of SectionRecord.
    r = {m_sx, m_sy, m_sz, m_ex, m_ey, m_ez, m_radius, m_kpStart, m_kpEnd, m_attribute1, m_attribute2};
}

void CSection::Recalculate()
{
    m_dx = m_ex - m_sx, m_dy = m_ey - m_sy, m_dz = m_ez - m_sz;
    m_bearing = BearingFromDeltas(m_dx, m_dy);
    m_chord = Length2D(m_dx, m_dy);
    m_chord3D = ::Length3D(m_dx, m_dy, m_dz);
    // The chord midpoint serves as the centre unless the arc branch below moves it.
    m_cx = (m_sx + m_ex) / 2.0;
    m_cy = (m_sy + m_ey) / 2.0;
    if (m_radius == 0.0) {
        m_startTangent = m_endTangent = m_bearing;
        m_length = m_chord;
        m_length3D = m_chord3D;
        m_sagitta = 0.0;
    } else {
        m_startTangent = BearingDegFromDeltas(m_dx, m_dy, m_radius, true);
        m_endTangent = BearingDegFromDeltas(m_dx, m_dy, m_radius, false);
        m_length = SegmentLengthFromDeltas(m_dx, m_dy, 0.0, m_radius);
        m_length3D = SegmentLengthFromDeltas(m_dx, m_dy, m_dz, m_radius);
        m_sagitta = SagittaFromDeltas(m_dx, m_dy, m_radius);
        // An arc flatter than the threshold keeps its centre at the chord midpoint. Otherwise the
        // centre lies at right angles to the chord, to the right for a positive radius and to the
        // left for a negative one.
        if (m_sagitta > ArcSagitta) {
            double ux = m_dx / m_chord, uy = m_dy / m_chord;
            if (m_radius > 0.0)
                RotateRight90(&ux, &uy);
            else
                RotateLeft90(&ux, &uy);
            // Distance from chord to centre by Pythagoras: radius 50 and chord 60 give sqrt(2500 -
            // 900) = 40. The lower limit of 0 covers a chord longer than the diameter, which would
            // otherwise yield NaN.
            double h = std::sqrt(std::max(0.0, m_radius * m_radius - m_chord * m_chord / 4.0));
            m_cx += h * ux;
            m_cy += h * uy;
        }
    }
    UpdateKpScale(true);
    // The cached query describes the former geometry.
    m_cacheValid = false;
}

// The scale is KP per unit of length, negative when KPs fall: KP 10 to 12 over a length of 2000
// gives 0.001. Without withRatio the arc-to-chord ratio keeps its former value. The cache is
// dropped because the stored KP depends on the scale.
void CSection::UpdateKpScale(bool withRatio)
{
    m_kpScale = m_length > 0.0 ? (m_kpEnd - m_kpStart) / m_length : 1.0;
    if (withRatio)
        m_arcRatio = (m_radius != 0.0 && m_chord > 0.0) ? m_length / m_chord : 1.0;
    m_kpScaleRatio = m_kpScale * m_arcRatio;
    m_cacheValid = false;
}

// Repeats the last query on the new geometry. Only x and y are carried over; height and reference
// bearing go back to 0.
void CSection::Relocate()
{
    double x = m_qx, y = m_qy;
    m_cacheValid = false;
    Locate(x, y, 0.0, 0.0);
}

// Measures one point and stores every result. The cache key is all four arguments, so alternating
// calls with different z or g recompute each time. The reference bearing g matters only for a
// section without length, which has no direction of its own.
void CSection::Locate(double x, double y, double z, double g)
{
    if (m_cacheValid && x == m_qx && y == m_qy && z == m_qz && g == m_qRef)
        return;
    m_cacheValid = true;
    m_qx = x, m_qy = y, m_qz = z, m_qRef = g;
    m_along = m_offset = m_dzResult = 0.0;
    // LocateOnArc replaces this with the local tangent, so the chord bearing has to be restored
    // for each new query.
    m_bearing = BearingFromDeltas(m_dx, m_dy);
    m_dxStart = x - m_sx, m_dyStart = y - m_sy, m_dxEnd = x - m_ex, m_dyEnd = y - m_ey;
    double ds = Length2D(m_dxStart, m_dyStart), de = Length2D(m_dxEnd, m_dyEnd);
    m_distanceToStart = ds;
    m_distanceToEnd = de;
    m_bearingToStart = BearingFromDeltas(m_sx - x, m_sy - y);
    m_bearingToEnd = BearingFromDeltas(m_ex - x, m_ey - y);

    if (m_length == 0.0) {
        // The section is a single point, so the vector to it is split along g: a start 100 away,
        // 30 degrees off g, gives 86.6 along and an offset of 50 in size. Here the along value is
        // positive while the point is still ahead.
        if (ds >= Near) {
            double a = NormalizeAngle360(m_bearingToStart - g) * RadPerDeg;
            m_along = ds * std::cos(a);
            m_offset = ds * std::sqrt(std::max(0.0, 1.0 - std::cos(a) * std::cos(a)));
            if (AngleDifferenceDeg(g, m_bearingToStart) < 0.0)
                m_offset = -m_offset;
        }
    } else if (IsArc()) {
        LocateOnArc(x, y, ds, de);
    } else if (ds >= Near) {
        if (de < Near) {
            m_along = m_length;
        } else {
            // Cosine of the angle between the section and the line from start to query. For a
            // section from (0,0) to (100,0) and the point (30,-40), ds is 50 and w is 0.6, giving
            // 30 along and 40 aside. Rounding can push w slightly past 1, hence the lower limit of
            // 0 under the root.
            double w = (m_dx * m_dxStart + m_dy * m_dyStart) / (ds * m_length);
            m_along = ds * w;
            m_offset = ds * std::sqrt(std::max(0.0, 1.0 - w * w));
            if (AngleDifferenceDeg(m_bearingToStart, m_bearing) > 0.0)
                m_offset = -m_offset;
        }
    }

    if (m_length == 0.0) {
        m_kp = m_kpStart + m_along;
    } else {
        m_kp = m_kpScale * m_along + m_kpStart;
        // Only the KP is held at an end, and only where that end is not flagged as extending;
        // along and offset keep their true values. Falling KPs swap min and max: for 12 down to 10
        // over 2000, a point 2500 along works out at 9.5 and is held at 10.
        bool rising = m_kpEnd >= m_kpStart;
        if (!(m_flags & ExtendsBeyondEnd))
            m_kp = rising ? std::min(m_kp, m_kpEnd) : std::max(m_kp, m_kpEnd);
        if (!(m_flags & ExtendsBeforeStart))
            m_kp = rising ? std::max(m_kp, m_kpStart) : std::min(m_kp, m_kpStart);
    }

    // The reference height is interpolated between the ends and stays level beyond them. From -10
    // to -20 over 100, a point 25 along is compared with -12.5.
    double h = m_sz;
    if (m_dz != 0.0 && m_length > 0.0) {
        if (m_along > 0.0 && m_along < m_length)
            h = m_sz + m_dz * m_along / m_length;
        else if (m_along >= m_length)
            h = m_ez;
    }
    m_dzResult = z - h;
}

void CSection::LocateOnArc(double x, double y, double ds, double de)
{
    if (ds < Near)
        return;
    if (de < Near) {
        m_along = m_length;
        return;
    }
    // Turning the tangents by 90 degrees gives the bearings from the centre to the start (b) and
    // to the end (e).
    double a = m_radius >= 0.0 ? 90.0 : -90.0;
    double b = NormalizeAngle360(m_startTangent - a);
    double e = NormalizeAngle360(m_endTangent - a);
    double sweep = NormalizeAngle360(e - b);
    double o = BearingFromDeltas(x - m_cx, y - m_cy);
    double l = Length2D(x - m_cx, y - m_cy);
    // A right-hand arc sweeps clockwise and lands here; a left-hand one shows up as 360 minus its
    // turn. For a right-hand quarter circle setting out north, b is 270 and e is 0; a point at
    // bearing 315 from the centre is 45/90, or half, of the length along, with a local bearing of
    // 45.
    if (sweep <= 180.0) {
        m_offset = m_radius - l;
        m_along = m_length * NormalizeAngle180(o - b) / sweep;
        m_bearing = NormalizeAngle360(o + 90.0);
    } else {
        // The radius is negative here, so the sum is positive outside the circle, which is the
        // right-hand side of a left-hand bend.
        m_offset = m_radius + l;
        m_along = m_length * NormalizeAngle180(b - o) / (360.0 - sweep);
        m_bearing = NormalizeAngle360(o - 90.0);
    }
    if (m_along > m_length)
        LocateOnTangent(x, y, ds, de);
}

// A position past the end of the arc's circular part is measured from the
// tangent line at the nearer end instead.
void CSection::LocateOnTangent(double x, double y, double ds, double de)
{
    bool fromStart = de >= ds;
    double px = fromStart ? m_sx : m_ex, py = fromStart ? m_sy : m_ey;
    // Points away from the section at either end, so B below is the cosine of the angle to the
    // outward direction and is positive for a point beyond that end.
    double A = fromStart ? NormalizeAngle360(m_startTangent + 180.0) : m_endTangent;
    double t = fromStart ? ds : de;
    double T = fromStart ? m_startTangent : m_endTangent;
    double D = Length2D(x - px, y - py);
    if (t == 0.0 || D == 0.0)
        return;
    double B = (std::sin(A * RadPerDeg) * (x - px) + std::cos(A * RadPerDeg) * (y - py)) / D;
    m_offset = D * std::sqrt(std::max(0.0, 1.0 - B * B));
    // Outward from the start counts as negative. A point 30 ahead of the end and 40 aside has D =
    // 50 and B = 0.6, so it lies at length + 30.
    m_along = fromStart ? -B * D : m_length + B * D;
    if (AngleDifferenceDeg(BearingFromDeltas(x - px, y - py), T) < 0.0)
        m_offset = -m_offset;
    m_bearing = NormalizeAngle360(T);
}

// On an arc this is the tangent direction beside the point, not the chord bearing.
double CSection::GetBearingAt(double x, double y)
{
    Locate(x, y, 0.0, 0.0);
    return m_bearing;
}

double CSection::GetOffset(double x, double y, double g)
{
    Locate(x, y, 0.0, g);
    return m_offset;
}

double CSection::GetDistanceAlong(double x, double y, double g)
{
    Locate(x, y, 0.0, g);
    return m_along;
}

// Turns negative once the point has passed the end.
double CSection::GetDistanceRemaining(double x, double y, double g)
{
    Locate(x, y, 0.0, g);
    return m_length - m_along;
}

double CSection::GetDistanceToStart(double x, double y)
{
    Locate(x, y, 0.0, 0.0);
    return m_distanceToStart;
}

double CSection::GetDistanceToEnd(double x, double y)
{
    Locate(x, y, 0.0, 0.0);
    return m_distanceToEnd;
}

double CSection::GetBearingToStart(double x, double y)
{
    Locate(x, y, 0.0, 0.0);
    return m_bearingToStart;
}

double CSection::GetBearingToEnd(double x, double y)
{
    Locate(x, y, 0.0, 0.0);
    return m_bearingToEnd;
}

double CSection::GetBearingToTarget(double x, double y)
{
    Locate(x, y, 0.0, 0.0);
    if (m_length == 0.0 || m_along < 0.0 || m_along >= m_length)
        return m_bearingToStart;
    return m_bearingToEnd;
}

double CSection::GetKp(double x, double y)
{
    Locate(x, y, 0.0, 0.0);
    return m_kp;
}

// Signs the offset by the direction of rising KP, so a point 5 to the right of a section with
// falling KPs gives -5. PointAtKpOffset applies the same convention in the other direction.
double CSection::GetKpOffset(double x, double y)
{
    Locate(x, y, 0.0, 0.0);
    return m_kpEnd >= m_kpStart ? m_offset : -m_offset;
}

double CSection::GetDz(double x, double y, double z)
{
    Locate(x, y, z, 0.0);
    return m_dzResult;
}

// Names the compass side of the section on which the point lies: 1 east, 2 west, 3 north, 4 south,
// and 0 within 0.01 of the line. The local bearing picks the quadrant; heading east, for instance,
// right is south and gives 4.
int CSection::GetSide(double x, double y)
{
    Locate(x, y, 0.0, 0.0);
    if (m_length != 0.0) {
        if (std::fabs(m_offset) < 0.01)
            return 0;
        bool right = m_offset > 0.0;
        double w = m_bearing;
        if (w >= 315.0 || w <= 45.0)
            return right ? 1 : 2;
        if (w > 45.0 && w < 135.0)
            return right ? 4 : 3;
        if (w >= 135.0 && w <= 225.0)
            return right ? 2 : 1;
        return right ? 3 : 4;
    }
    if (m_distanceToStart < 0.01)
        return 0;
    // Without a direction to compare with, the bearing from the section's point to the query
    // decides the side directly, with the same codes.
    double v = NormalizeAngle360(m_bearingToStart + 180.0);
    if (v >= 315.0 || v <= 45.0)
        return 3;
    if (v > 45.0 && v < 135.0)
        return 1;
    if (v >= 135.0 && v <= 225.0)
        return 4;
    return 2;
}

// Returns the travel direction from stored start to stored end in radians, not normalized, even
// when KPs fall. K is not limited by the extension flags: beyond the ends the position continues
// in a straight line. A section without length gives its start and 0.
double CSection::PointAtKp(double K, double* x, double* y, double* z) const
{
    if (m_length == 0.0) {
        Put(x, m_sx);
        Put(y, m_sy);
        Put(z, m_sz);
        return 0.0;
    }
    // Works from the low KP to the high one, which means travelling a falling section backwards:
    // tangents turn by 180 degrees and the radius changes sign. The returned tangent is turned
    // back at the end.
    bool swapped = m_kpStart > m_kpEnd;
    double sx = m_sx, sy = m_sy, sz = m_sz, ex = m_ex, ey = m_ey, ez = m_ez;
    double k1 = m_kpStart, k2 = m_kpEnd, r = m_radius, t1 = m_startTangent, t2 = m_endTangent;
    if (swapped) {
        std::swap(sx, ex), std::swap(sy, ey), std::swap(sz, ez), std::swap(k1, k2);
        r = -r;
        t1 = NormalizeAngle360(m_endTangent + 180.0);
        t2 = NormalizeAngle360(m_startTangent + 180.0);
    }
    // Equal KPs at both ends give no position along the section: its start.
    double f = k2 != k1 ? (K - k1) / (k2 - k1) : 0.0;
    double pz = sz + (ez - sz) * f;
    double px, py, tangent;
    double T1 = t1 * RadPerDeg, T2 = t2 * RadPerDeg;
    if (!IsArc()) {
        px = sx + f * m_length * std::sin(T1);
        py = sy + f * m_length * std::cos(T1);
        tangent = m_startTangent * RadPerDeg;
    } else if (f < 0.0) {
        px = sx + f * m_length * std::sin(T1);
        py = sy + f * m_length * std::cos(T1);
        tangent = swapped ? T1 + Pi : T1;
    } else if (f > 1.0) {
        // Overshoot as a fraction of the section, measured from the far end along its tangent, so
        // the line joins the arc without a kink.
        double g = (K - k2) / (k2 - k1);
        px = ex + g * m_length * std::sin(T2);
        py = ey + g * m_length * std::cos(T2);
        pz = ez + (ez - sz) * g;
        tangent = swapped ? T2 + Pi : T2;
    } else {
        double chordBearing = BearingRadFromDeltas(ex - sx, ey - sy);
        // th is the full turn and ph the part covered; the point is reached by a chord of length d
        // from the first end. With radius 100, a 90 degree right-hand turn from north and f = 0.5,
        // ph is 45 degrees, d is 76.54 and dir is 45 - 22.5 = 22.5 degrees, giving (29.29, 70.71)
        // from the start. The limit of 1 keeps asin defined when the chord exceeds the diameter.
        double th = 2.0 * std::asin(std::min(1.0, m_chord / (2.0 * std::fabs(r))));
        double ph = f * th;
        double d = 2.0 * std::fabs(r) * std::sin(ph / 2.0);
        double dir = r > 0.0 ? chordBearing + (ph - th) / 2.0 : chordBearing - (ph - th) / 2.0;
        px = sx + d * std::sin(dir);
        py = sy + d * std::cos(dir);
        tangent = r > 0.0 ? T1 + ph : T1 - ph;
        if (swapped)
            tangent += Pi;
    }
    Put(x, px);
    Put(y, py);
    Put(z, pz);
    return tangent;
}

// Takes the KP in thousandths: 2500 means KP 2.5.
double CSection::PointAtKpScaled(double value, double* x, double* y, double* z) const
{
    return PointAtKp(value * 0.001, x, y, z);
}

// Positive a lies to the right when facing rising KP; the height is that of the section itself.
void CSection::PointAtKpOffset(double K, double a, double* x, double* y, double* z) const
{
    Put(x, m_sx);
    Put(y, m_sy);
    Put(z, m_sz);
    if (m_length == 0.0)
        return;
    // Equal KPs make the scale 0, and 1 stands in to avoid dividing by it.
    double k = m_kpScale == 0.0 ? 1.0 : m_kpScale;
    double t = (K - m_kpStart) / k;
    if (m_kpEnd < m_kpStart)
        a = -a;
    // Returns the stored start exactly, without rounding from the trigonometry.
    if (t == 0.0 && a == 0.0)
        return;
    double px, py;
    double b = PointAtKp(K, &px, &py, z);
    if (a != 0.0) {
        px += a * std::sin(b + HalfPi);
        py += a * std::cos(b + HalfPi);
    }
    Put(x, px);
    Put(y, py);
}

// Halfway along the chord, so on an arc the point is not on the curve; the return value tells the
// caller which case applies.
bool CSection::GetMidpoint(double* x, double* y, double* z) const
{
    Put(x, (m_sx + m_ex) / 2.0);
    Put(y, (m_sy + m_ey) / 2.0);
    Put(z, (m_sz + m_ez) / 2.0);
    return IsArc();
}

bool CSection::GetCentre(double* x, double* y, double* z) const
{
    Put(x, m_cx);
    Put(y, m_cy);
    Put(z, (m_sz + m_ez) / 2.0);
    return IsArc();
}

// Measures to the straight chord, even for an arc. Length is horizontal, so a purely vertical
// section counts as its start point.
double CSection::Distance3D(double x, double y, double z) const
{
    if (m_length == 0.0)
        return ::Length3D(x - m_sx, y - m_sy, z - m_sz);
    return DistanceToSegment3D({x, y, z}, {m_sx, m_sy, m_sz}, {m_ex, m_ey, m_ez});
}

// Projects onto the chord and limits the fraction to its ends, with the same treatment of arcs and
// vertical sections as Distance3D. Unlike the other outputs, these pointers must not be null.
void CSection::ClosestPoint3D(double x, double y, double z, double* cx, double* cy, double* cz) const
{
    double l2 = m_dx * m_dx + m_dy * m_dy + m_dz * m_dz;
    double t = 0.0;
    if (m_length != 0.0 && l2 > 0.0)
        t = std::clamp(((x - m_sx) * m_dx + (y - m_sy) * m_dy + (z - m_sz) * m_dz) / l2, 0.0, 1.0);
    *cx = m_sx + t * m_dx;
    *cy = m_sy + t * m_dy;
    *cz = m_sz + t * m_dz;
}

// Returns false and leaves out untouched for a section without length. This section must not be an
// element of out, since clearing the vector would destroy it while it is still being read.
bool CSection::Split(std::vector<CSection>& out, double step) const
{
    if (m_length <= 0.0)
        return false;
    out.clear();
    double L = m_length;
    // Snaps away rounding noise so that ceil adds no extra piece: 100.000001 with step 10 gives 10
    // pieces, not 11.
    if (std::fabs(L - std::round(L)) < 1e-5)
        L = std::round(L);
    // These cases yield one full copy with its KPs, attributes and flags, whereas the pieces made
    // below carry none of them.
    if (step < 0.1 || step / L > 0.8 || IsArc()) {
        out.push_back(*this);
        return true;
    }
    // Equal pieces no longer than the step: length 100 with step 30 gives 4 pieces of 25.
    int n = static_cast<int>(std::ceil(L / step));
    double piece = L / n, rise = (m_ez - m_sz) / n;
    double b = m_bearing * RadPerDeg;
    double ux = std::sin(b), uy = std::cos(b);
    for (int i = 0; i < n; ++i) {
        // Each start is computed from the section's own start, so rounding errors do not build up
        // from piece to piece.
        double x0 = m_sx + i * piece * ux, y0 = m_sy + i * piece * uy, z0 = m_sz + i * rise;
        out.emplace_back(x0, y0, z0, x0 + piece * ux, y0 + piece * uy, z0 + rise, 0.0, 0.0, 0.0,
                         0.0, 0.0, false, false);
    }
    return true;
}

// Stores primary data only; serialize_from must read the same values in the same order and
// rebuilds the rest through Recalculate.
void CSection::serialize_to(Kve::IArchive& ar, unsigned) const
{
    ar.WriteInt32(CurrentVersion);
    for (double v : {m_sx, m_sy, m_sz, m_ex, m_ey, m_ez, m_radius, m_kpStart, m_kpEnd,
                     m_attribute1, m_attribute2})
        ar.WriteDouble(v);
    ar.WriteInt32(static_cast<std::int32_t>(m_flags));
}

void CSection::serialize_from(Kve::IArchive& ar)
{
    ar.ReadInt32(m_version);
    if (m_version != CurrentVersion)
        ar.ReportError(Kve::ArchiveErrorUnreadable, "Section");
    double v[11];
    for (double& d : v)
        ar.ReadDouble(d);
    std::int32_t flags;
    ar.ReadInt32(flags);
    m_sx = v[0], m_sy = v[1], m_sz = v[2], m_ex = v[3], m_ey = v[4], m_ez = v[5];
    m_radius = v[6], m_kpStart = v[7], m_kpEnd = v[8], m_attribute1 = v[9], m_attribute2 = v[10];
    m_flags = static_cast<std::uint32_t>(flags);
    Recalculate();
}

// Averages the way back along a with the way on along b, then flips the result if needed so that
// it points to the right of the path. North then east gives p = 180, q = 90 and 135; north then
// west gives 225, which is flipped to 45.
double BisectorBearing(const CSection& a, const CSection& b)
{
    double p = NormalizeAngle360(a.EndTangent() + 180.0);
    double q = b.StartTangent();
    double m = (p + q) / 2.0;
    return NormalizeAngle360(m - q) < 180.0 ? m : NormalizeAngle360(m + 180.0);
}

// Two dot products detect a point beyond e or before s, where the nearest point is that end. In
// between, the cross product divided by the length is the perpendicular distance: for (4,3,0) and
// a segment from the origin to (10,0,0), 30 / 10 = 3. Coinciding ends fall through to the plain
// distance from s.
double DistanceToSegment3D(const Kve::Point3D& p, const Kve::Point3D& s, const Kve::Point3D& e)
{
    double ex = e.x - s.x, ey = e.y - s.y, ez = e.z - s.z;
    if ((p.x - e.x) * ex + (p.y - e.y) * ey + (p.z - e.z) * ez > 0.0)
        return Length3D(p.x - e.x, p.y - e.y, p.z - e.z);
    if ((p.x - s.x) * -ex + (p.y - s.y) * -ey + (p.z - s.z) * -ez > 0.0)
        return Length3D(p.x - s.x, p.y - s.y, p.z - s.z);
    double vx = p.x - s.x, vy = p.y - s.y, vz = p.z - s.z;
    double cx = ey * vz - ez * vy, cy = ez * vx - ex * vz, cz = ex * vy - ey * vx;
    double len = Length3D(ex, ey, ez);
    return len > 0.0 ? Length3D(cx, cy, cz) / len : Length3D(vx, vy, vz);
}

void PointDifference(double x, double y, double z, const Kve::Point3D& p, Kve::Point3D& out)
{
    out = {x - p.x, y - p.y, z - p.z};
}

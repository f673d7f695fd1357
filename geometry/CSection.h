#pragma once
// One piece of a planned survey line: a straight segment or a circular arc
// between two 3-D points, with a chainage (KP) range, two free attributes
// and two extension flags (1: extends before its start, 2: beyond its end).
//
// x east, y north, z up; bearings in degrees clockwise from grid north; a
// positive radius turns clockwise; offsets are positive to the right of the
// direction start to end. A section counts as an arc only when its sagitta
// exceeds 0.05; flatter arcs are located and split as straight sections.
//
// Position queries cache their last position, so a section is used by one
// thread at a time.
//
// Stored form (version 3, 96 bytes): int32 version, doubles start x, y, z,
// end x, y, z, radius, KP start, KP end, Attribute1, Attribute2, int32 flags.

#include <cstdint>
#include <vector>

#include "core/ISerializable.h"
#include "geometry/Point3D.h"
#include "geometry/SectionRecord.h"

class CSurveyLine;

class CSection : public Kve::ISerializable
{
public:
    static constexpr std::uint32_t ExtendsBeforeStart = 1;
    static constexpr std::uint32_t ExtendsBeyondEnd = 2;
    static constexpr double ArcSagitta = 0.05;

    CSection();
    CSection(double sx, double sy, double sz, double ex, double ey, double ez, double kpStart,
             double kpEnd, double radius, double attribute1, double attribute2,
             bool extendsBeforeStart, bool extendsBeyondEnd);
    CSection(const SectionRecord& record, bool extendsBeforeStart, bool extendsBeyondEnd);
    CSection(const CSection&) = default;
    CSection& operator=(const CSection&) = default;
    ~CSection() override;

    void Reset();
    bool operator==(const CSection& other) const;
    bool operator!=(const CSection& other) const { return !(*this == other); }

    void SetRadius(double radius);
    void SetPoints(double sx, double sy, double sz, double ex, double ey, double ez);
    void SetPoints(double sx, double sy, double sz, double ex, double ey, double ez, double radius);
    /// Resets the section (attributes and flags 0) and stores these values.
    void Set(double sx, double sy, double sz, double ex, double ey, double ez, double kpStart,
             double kpEnd, double radius);
    /// Swaps the ends, the KPs and the extension flags and negates the radius.
    void Reverse();
    /// A parallel copy of the source, `crossOffset` to the right and
    /// `alongOffset` forward of its direction (or of the opposite direction
    /// when `reverse` is set). KPs, attributes and flags stay this section's.
    void SetOffsetCopy(const CSection& source, double crossOffset, double alongOffset, bool reverse);
    void GetRecord(SectionRecord& record) const;

    void Recalculate();
    /// Recomputes the KP scale (and the arc ratio when asked) after the KPs
    /// were rewritten.
    void UpdateKpScale(bool withRatio);

    /// Computes along, offset, distances and bearings to the ends, KP and dz
    /// of a position; repeated calls with the same arguments are free.
    void Locate(double x, double y, double z, double referenceBearing);
    /// Locates the last position again after a change of the geometry.
    void Relocate();

    double GetBearingAt(double x, double y);
    double GetOffset(double x, double y, double referenceBearing = 0.0);
    double GetDistanceAlong(double x, double y, double referenceBearing = 0.0);
    double GetDistanceRemaining(double x, double y, double referenceBearing = 0.0);
    double GetDistanceToStart(double x, double y);
    double GetDistanceToEnd(double x, double y);
    double GetBearingToStart(double x, double y);
    double GetBearingToEnd(double x, double y);
    /// The end to steer for: the end point while the position lies along the
    /// section, else the start point.
    double GetBearingToTarget(double x, double y);
    double GetKp(double x, double y);
    /// The offset to the right of the direction of increasing KP.
    double GetKpOffset(double x, double y);
    double GetDz(double x, double y, double z);
    /// Compass side of the section the position lies on: 0 on it, 1 east,
    /// 2 west, 3 north, 4 south.
    int GetSide(double x, double y);

    /// The point with that KP (extrapolated beyond the ends along the end
    /// tangents); returns the tangent bearing there in radians, in the
    /// direction start to end, not folded. z may be null.
    double PointAtKp(double kp, double* x, double* y, double* z) const;
    double PointAtKpScaled(double value, double* x, double* y, double* z) const;
    /// The point at that KP moved `offset` to the right of the direction of
    /// increasing KP. z may be null.
    void PointAtKpOffset(double kp, double offset, double* x, double* y, double* z) const;
    bool GetMidpoint(double* x, double* y, double* z) const;
    bool GetCentre(double* x, double* y, double* z) const;
    double Distance3D(double x, double y, double z) const;
    void ClosestPoint3D(double x, double y, double z, double* cx, double* cy, double* cz) const;
    /// Straight pieces of at most `step` along the chord; a copy of this
    /// section for arcs, short sections and steps below 0.1. False when the
    /// section has no length.
    bool Split(std::vector<CSection>& out, double step) const;

    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;

    // Stored values.
    double StartX() const { return m_sx; }
    double StartY() const { return m_sy; }
    double StartZ() const { return m_sz; }
    double EndX() const { return m_ex; }
    double EndY() const { return m_ey; }
    double EndZ() const { return m_ez; }
    double Radius() const { return m_radius; }
    double KpStart() const { return m_kpStart; }
    double KpEnd() const { return m_kpEnd; }
    double Attribute1() const { return m_attribute1; }
    double Attribute2() const { return m_attribute2; }
    std::uint32_t Flags() const { return m_flags; }
    std::int32_t Version() const { return m_version; }
    // Derived values.
    double Length() const { return m_length; }
    double Length3D() const { return m_length3D; }
    double Sagitta() const { return m_sagitta; }
    double KpScale() const { return m_kpScale; }
    double StartTangent() const { return m_startTangent; }
    double EndTangent() const { return m_endTangent; }
    /// The chord bearing, or after a query on an arc the tangent there.
    double BearingField() const { return m_bearing; }
    bool IsArc() const { return m_sagitta > ArcSagitta; }
    double CentreX() const { return m_cx; }
    double CentreY() const { return m_cy; }

private:
    friend class CSurveyLine;

    void LocateOnArc(double x, double y, double ds, double de);
    void LocateOnTangent(double x, double y, double ds, double de);

    std::int32_t m_version = 3;
    double m_sx = 0, m_sy = 0, m_sz = 0, m_ex = 0, m_ey = 0, m_ez = 0;
    double m_radius = 0, m_kpStart = 0, m_kpEnd = 0, m_attribute1 = 0, m_attribute2 = 0;
    std::uint32_t m_flags = 0;

    double m_dx = 0, m_dy = 0, m_dz = 0;
    double m_bearing = 0, m_chord = 0, m_chord3D = 0, m_length = 0, m_length3D = 0;
    double m_sagitta = 0, m_startTangent = 0, m_endTangent = 0, m_cx = 0, m_cy = 0;
    double m_kpScale = 1, m_arcRatio = 1, m_kpScaleRatio = 1;

    double m_qx = 0, m_qy = 0, m_qz = 0, m_qRef = 0;
    double m_dxStart = 0, m_dyStart = 0, m_dxEnd = 0, m_dyEnd = 0;
    double m_along = 0, m_offset = 0, m_distanceToStart = 0, m_distanceToEnd = 0;
    double m_bearingToStart = 0, m_bearingToEnd = 0, m_dzResult = 0, m_kp = 0;
    bool m_cacheValid = false;
};

/// Bearing of the line that bisects the corner where section a meets b.
double BisectorBearing(const CSection& a, const CSection& b);
/// Distance from P to the 3-D segment S E.
double DistanceToSegment3D(const Kve::Point3D& p, const Kve::Point3D& s, const Kve::Point3D& e);
/// (x - p.x, y - p.y, z - p.z) into `out`.
void PointDifference(double x, double y, double z, const Kve::Point3D& p, Kve::Point3D& out);

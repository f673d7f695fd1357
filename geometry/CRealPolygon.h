#pragma once
// A list of 3-D points used as a closed polygon (area, orientation,
// inclusion, offset; the last point joins the first) or as an open polyline
// (length, segment crossing). x east, y north, z up.
//
// Stored form (version 1): int32 version, the point count as a 16-bit count
// (0xFFFF and a 32-bit count from 65535 points on), then x, y, z doubles per
// point.

#include <cstdint>
#include <vector>

#include "core/ISerializable.h"

class CRealPolygon : public Kve::ISerializable
{
public:
    struct sRealPoint : public Kve::ISerializable {
        sRealPoint() = default;
        sRealPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
        void serialize_to(Kve::IArchive& archive, unsigned version) const override;
        void serialize_from(Kve::IArchive& archive) override;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };

    explicit CRealPolygon(std::size_t pointCount = 0);

    /// Copies the points of another polygon; true when the result has any.
    bool Assign(const CRealPolygon& other);
    void RemoveAllPoints();
    void AddPoint(double x, double y, double z);
    bool SetPoint(std::size_t index, double x, double y, double z);
    /// Appends the other polygon's points, last to first when `reversed`.
    void AppendPoints(const CRealPolygon& other, bool reversed);
    /// Four corners (x1,y1) (x2,y1) (x2,y2) (x1,y2), keeping existing z.
    void SetRectangle(double x1, double y1, double x2, double y2);

    bool GetBounds(double* minX, double* minY, double* maxX, double* maxY) const;
    /// Min and max z; returns max - min (an empty polygon gives -inf..).
    double GetHeightRange(double* minZ, double* maxZ) const;
    void GetMeanPoint(double* x, double* y, double* z) const;
    /// Length of the open polyline.
    double GetLength() const;
    /// Signed shoelace area, positive counter-clockwise.
    double GetArea() const;
    bool IsClockwise() const;
    /// True when a point of the other polygon lies inside this one
    /// (even-odd rule).
    bool ContainsAnyPointOf(const CRealPolygon& other) const;
    /// True when the segment crosses one of the open polyline's edges.
    bool IntersectsSegment(double x1, double y1, double x2, double y2) const;
    /// Counter-clockwise hull from the lowest (then eastmost) point; fewer
    /// than four points are copied as they are.
    void ConvexHull(CRealPolygon& out) const;
    /// Drops inner points collinear with their input neighbours; returns the
    /// number dropped.
    int RemoveCollinearPoints();
    /// Replaces consecutive groups of k points by their means.
    void AveragePoints(int k);
    /// Moves every edge outwards by the distance (inwards when negative).
    void Offset(double distance);

    std::size_t GetCount() const { return m_points.size(); }
    const std::vector<sRealPoint>& Points() const { return m_points; }
    const sRealPoint& operator[](std::size_t i) const { return m_points[i]; }

    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;

private:
    std::vector<sRealPoint> m_points;
};

/// Whether segments P1P2 and P3P4 meet (end points included).
bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4);
/// A monotone stand-in for the direction angle from a to b, counter-
/// clockwise from east, in [0, 360).
double PseudoAngle(const CRealPolygon::sRealPoint& a, const CRealPolygon::sRealPoint& b);

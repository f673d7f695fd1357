#pragma once
// A datum shift of the older layer, and itself the seven-parameter
// similarity transformation (Helmert / Bursa-Wolf, position-vector or
// coordinate-frame rotations), optionally about a pivot point (the
// Molodensky-Badekas form). The other shift kinds derive from it.
//
// A shift joins two ellipsoids. Every call finds its direction from the
// ellipsoid of the point handed to it: a point on the source ellipsoid is
// shifted forward, one on the target ellipsoid backward; a point on neither
// leaves the output unwritten. Lengths are in the ellipsoids' storage unit,
// angles in radians. A shift keeps lazily computed backward parameters, so
// one shift serves one thread at a time.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_projections/GeoPoints.h"

struct sEllipsoid;

class CDatumShift
{
public:
    /// Radians per arc-second.
    static constexpr double kArcSecond = 4.84813681109536e-6;

    CDatumShift() = default;
    virtual ~CDatumShift() = default;
    CDatumShift(const CDatumShift&) = delete;
    CDatumShift& operator=(const CDatumShift&) = delete;

    /// Kind hook: the national-grid shifts take their projections here.
    virtual int SetupProjection(const sDatumTrafoSetup* projection);
    /// Kind hook: the sub-kind of a shift definition id.
    virtual int SetShiftId(int shiftId);
    /// 1 when the shift is usable; the base has nothing to check.
    virtual int Prepare();
    virtual void GridToGeographic(const sGridPoint& in, sGeoPoint& out);
    virtual void GeographicToGrid(const sGeoPoint& in, sGridPoint& out);
    virtual void ShiftGeographic(const sGeoPoint& in, sGeoPoint& out);
    virtual void ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out);
    virtual void ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out);
    virtual void ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out);

    /// A difference vector taken through the backward rotation and scale.
    void ReverseVector(const sXyzPoint& in, sXyzPoint& out);
    /// Computes the backward parameters; returns the pivot mode.
    int PrepareInverse();
    /// 1 when scale, translations and rotations change nothing.
    int IsIdentity() const;

    /// The transformation entry (rotation model in its first setting).
    void SetParameters(const sTransformationRecord& record);
    int SetTranslation(double dX, double dY, double dZ);
    /// Model 0..4 (else kept), convention and unit 0..1 (else kept), angles
    /// in the unit given.
    int SetRotation(int model, int convention, int unit, double rX, double rY, double rZ);
    int SetRotation(int convention, int unit, double rX, double rY, double rZ);
    /// Angles in radians.
    int SetRotation(int convention, double rX, double rY, double rZ);
    /// 0 keeps the stored scale.
    int SetScale(double s);
    int SetScalePpm(double ppm);
    int SetPivot(int mode, double x = 0, double y = 0, double z = 0);
    void SetEllipsoids(sEllipsoid* source, sEllipsoid* target);

    /// The factory's verdict: a parametric kind, or a kind whose Prepare
    /// succeeded. Conversions never reach a shift that is not usable.
    bool IsUsable() const { return m_usable; }
    void SetUsable(bool usable) { m_usable = usable; }
    /// False after a point the shift has no value for (outside every grid
    /// of its file): its output is then no position.
    bool LastPointShifted() const { return m_lastShifted; }
    /// How many points the shift had no value for since it was made.
    std::uint64_t UnshiftedPoints() const { return m_unshifted; }
    /// The grid file the shift reads, for messages; empty for the kinds
    /// that read none.
    virtual std::string GridName() const { return {}; }
    int Domain() const { return m_domain; }
    /// The factory makes a shift next to a HARN datum work geographically.
    void SetDomain(int domain) { m_domain = domain; }
    int Variant() const { return m_variant; }
    int RotationModel() const { return m_rotationModel; }
    int RotationConvention() const { return m_rotationConvention; }
    double Scale() const { return m_scale; }
    double InverseScale() const { return m_inverseScale; }
    const double* Translation() const { return m_translation; }
    const double* Rotation() const { return m_rotation; }
    const double* Matrix() const { return m_matrix; }
    const double* InverseMatrix() const { return m_inverseMatrix; }
    sEllipsoid* SourceEllipsoid() const { return m_source; }
    sEllipsoid* TargetEllipsoid() const { return m_target; }

    friend std::ostream& operator<<(std::ostream& os, const CDatumShift& shift);

protected:
    /// Rotation matrices from radians already signed for the position-vector
    /// convention.
    void BuildRotation(double a, double b, double c);
    int MarkInverse();
    void NoteShifted(bool shifted)
    {
        m_lastShifted = shifted;
        if (!shifted)
            ++m_unshifted;
    }
    /// The geographic steps around the geocentric one: HARN grids come off
    /// before and go on after.
    void ToGeocentricOnOwnEllipsoid(const sGeoPoint& in, sXyzPoint& out) const;
    static void ToGeographicOnOwnEllipsoid(const sXyzPoint& in, sGeoPoint& out);

    sEllipsoid* m_source = nullptr;
    sEllipsoid* m_target = nullptr;
    std::int32_t m_variant = 0;
    std::int32_t m_domain = 0; // 0 geocentric, 1 geographic, 2 national grid
    std::int32_t m_rotationModel = 0;
    std::int32_t m_rotationUnit = 0;
    std::int32_t m_rotationConvention = 0;
    std::int32_t m_pivotMode = 0;
    double m_matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double m_inverseMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double m_scale = 1.0;
    double m_rotation[3] = {};
    double m_translation[3] = {};
    double m_pivot[3] = {};
    std::int32_t m_inversePrepared = 0;
    double m_inverseScale = 1.0;
    double m_inverseTranslation[3] = {};
    double m_inversePivot[3] = {};
    bool m_usable = false;
    bool m_lastShifted = true;
    std::uint64_t m_unshifted = 0;
};

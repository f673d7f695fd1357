#pragma once
// 3x3 rotation matrices for attitude and frame changes.
//
// World frame: x east, y north, z up. Vessel frame: x starboard, y forward,
// z up. Roll rotates about the vessel y axis (positive starboard down),
// pitch about x (positive bow up), heading about z (clockwise from north).
// The attitude matrix M maps vessel to world coordinates; its transpose
// maps world to vessel. Axis numbers: 1 = x, 2 = y, 3 = z. Rotation orders:
//   0: M = R3(h) R1(-p) R2(-r)   (roll, then pitch, then heading)
//   1: M = R3(h) R2(-r) R1(-p)   (pitch, then roll, then heading)
//   2: M = R2(-r) R1(-p) R3(h)   (heading, then pitch, then roll)
//   3: M = R1(-p) R2(-r) R3(h)   (heading, then roll, then pitch)
// with the frame rotations R1(t) = [[1,0,0],[0,c,s],[0,-s,c]],
// R2(t) = [[c,0,-s],[0,1,0],[s,0,c]], R3(t) = [[c,s,0],[-s,c,0],[0,0,1]].
// Angles are degrees unless the radians flag is set.

#include "geometry/Point3D.h"

class CRotMat3D
{
public:
    CRotMat3D();
    virtual ~CRotMat3D() = default;
    CRotMat3D(const CRotMat3D&) = default;
    CRotMat3D& operator=(const CRotMat3D& other);

    double m[3][3];

    CRotMat3D& SetIdentity();
    CRotMat3D& SetZero();
    int SetZero(int, int, int, int);
    CRotMat3D& SetOnes();
    /// [[0,1,0],[1,0,0],[0,0,-1]]: east-north-up to north-east-down and back.
    CRotMat3D& SetAxisSwap();
    CRotMat3D& Scale(double factor);
    CRotMat3D& SetElements(double m00, double m01, double m02, double m10, double m11, double m12,
                           double m20, double m21, double m22);
    CRotMat3D& SetTransposed(const CRotMat3D& source);
    CRotMat3D& SetTransposed(double m00, double m01, double m02, double m10, double m11,
                             double m12, double m20, double m21, double m22);
    CRotMat3D& Transpose();

    /// R1, R2 or R3 of the angle; a negative axis negates the angle; any
    /// other axis (or a zero angle) gives the identity.
    CRotMat3D& SetAxisRotation(int axis, double angle, bool radians = false);
    CRotMat3D& SetRotationX(double angle, bool radians = false);
    CRotMat3D& SetRotationZ(double angle, bool radians = false);
    CRotMat3D& SetAxisRotationTransposed(int axis, double angle, bool radians = false);
    /// d/d(angle) of `SetAxisRotation` (angle in radians for the derivative).
    CRotMat3D& SetAxisRotationDerivative(int axis, double angle, bool radians = false);
    CRotMat3D& SetAxisRotationTransposedDerivative(int axis, double angle, bool radians = false);
    /// Rows: east, north and up unit vectors in earth-centred coordinates.
    CRotMat3D& SetEcefToEnu(double latitude, double longitude, bool radians = false);
    /// A level frame whose y axis points along the bearing `rotation`.
    CRotMat3D& SetEcefToLocal(double latitude, double longitude, double rotation,
                              bool radians = false);

    CRotMat3D& SetProduct(const CRotMat3D& a, const CRotMat3D& b);
    CRotMat3D& PostMultiply(const CRotMat3D& b);
    CRotMat3D& PreMultiply(const CRotMat3D& a);
    CRotMat3D& PostMultiplyTransposed(const CRotMat3D& b);
    CRotMat3D& PreMultiplyTransposed(const CRotMat3D& a);

    /// v = M v in place.
    void Rotate(Kve::Point3D& v) const;
    void Rotate(double* x, double* y, double* z) const;
    /// Every element within 1e-12.
    bool IsEqual(const CRotMat3D& other) const;

    /// M of the order; an order outside 0..3 leaves the matrix unchanged.
    CRotMat3D& SetAttitude(double roll, double pitch, double heading, int order = 0,
                           bool radians = false);
    /// The same matrix as the product of three `SetAxisRotation` matrices.
    CRotMat3D& SetAttitudeByProduct(double roll, double pitch, double heading, int order = 0,
                                    bool radians = false);
    CRotMat3D& SetInverseAttitude(double roll, double pitch, double heading, int order = 0,
                                  bool radians = false);
    CRotMat3D& SetInverseAttitudeByProduct(double roll, double pitch, double heading,
                                           int order = 0, bool radians = false);
    /// d M / d angle (1 pitch, 2 roll, 3 heading), per radian.
    CRotMat3D& SetAttitudeDerivative(int angleIndex, double roll, double pitch, double heading,
                                     int order = 0, bool radians = false);
    CRotMat3D& SetInverseAttitudeDerivative(int angleIndex, double roll, double pitch,
                                            double heading, int order = 0, bool radians = false);

    void RotateToWorld(Kve::Point3D& v, double roll, double pitch, double heading, int order = 0,
                       bool radians = false);
    void RotateToWorld(double* x, double* y, double* z, double roll, double pitch,
                       double heading, int order = 0, bool radians = false);
    /// The object keeps M transposed afterwards.
    void RotateToBody(Kve::Point3D& v, double roll, double pitch, double heading, int order = 0,
                      bool radians = false);
    void RotateToBody(double* x, double* y, double* z, double roll, double pitch, double heading,
                      int order = 0, bool radians = false);

    /// Euler angles of the matrix in the order. The pointers carry the
    /// previous values in (the heading is kept at gimbal lock); an optional
    /// reference roll, else pitch, else heading picks the nearer of the two
    /// solutions.
    void ExtractAttitude(double* roll, double* pitch, double* heading, const double* refRoll,
                         const double* refPitch, const double* refHeading, int order = 0,
                         bool radians = false) const;
    void ExtractAttitude(double* roll, double* pitch, double* heading, int order = 0,
                         bool radians = false) const;
    /// With a reference heading only.
    void ExtractAttitude(double* roll, double* pitch, double* heading, const double* refHeading,
                         int order = 0, bool radians = false) const;
    /// The same from a matrix that holds M transposed.
    void ExtractInverseAttitude(double* roll, double* pitch, double* heading,
                                const double* refRoll, const double* refPitch,
                                const double* refHeading, int order = 0,
                                bool radians = false) const;

private:
    CRotMat3D& SetFrameProduct(double roll, double pitch, double heading, int order, bool radians,
                               int derivativeOf);
};

#pragma once
// A rotation with a horizontal drift: time, speed and direction (radians,
// clockwise from north) and the displacement (east, north, up) they give.

#include "geometry/CRotMat3D.h"

class CSkewMat3D : public CRotMat3D
{
public:
    CSkewMat3D() = default;
    CSkewMat3D(double time, double speed, double direction, bool radians = false);
    CSkewMat3D(const CSkewMat3D&) = default;
    CSkewMat3D& operator=(const CSkewMat3D& other);

    /// Rotation about z by the direction; displacement time * speed along it.
    void SetDrift(double time, double speed, double direction, bool radians = false);
    void SetDrift(int, double time, double speed, double direction, bool radians = false);
    /// Copies the matrix and the displacement; speed and direction follow
    /// from the horizontal displacement over |time| (0 for time 0).
    void SetFromMatrixAndDisplacement(const double elements[9], const double displacement[3],
                                      double time);
    void SetDriftTime(double time);
    void GetDrift(double* time, double* speed, double* direction, bool radians = false) const;
    void ApplyDrift(Kve::Point3D& p) const;
    void ApplyDrift(double* x, double* y, double* z) const;
    void RemoveDrift(Kve::Point3D& p) const;
    void RemoveDrift(double* x, double* y, double* z) const;
    void SetAndApplyDrift(Kve::Point3D& p, double time, double speed, double direction,
                          bool radians = false);
    void SetAndApplyReverseDrift(Kve::Point3D& p, double time, double speed, double direction,
                                 bool radians = false);
    void SetAndApplyDrift(double* x, double* y, double* z, double time, double speed,
                          double direction, bool radians = false);
    void SetAndApplyReverseDrift(double* x, double* y, double* z, double time, double speed,
                                 double direction, bool radians = false);

    double m_displacement[3] = {0.0, 0.0, 0.0};
    double m_time = 0.0;
    double m_speed = 0.0;
    double m_direction = 0.0;

private:
    void DeriveSpeedAndDirection();
};

/*
 * Keeps a rotation about z and a horizontal displacement that together describe one drift, and
 * moves points by that displacement. SetDrift derives the matrix and the displacement from time,
 * speed and direction, while SetFromMatrixAndDisplacement takes those two as given and derives
 * speed and direction from them. ApplyDrift and RemoveDrift add or subtract the stored
 * displacement without turning the point. The SetAndApply methods store a new drift first, so it
 * stays in the object afterwards.
 */
#include "geometry/CSkewMat3D.h"

#include <cmath>

#include "geometry/AngleFolding.h"
#include "geometry/MathConstants.h"

using namespace Kve::Geo;

CSkewMat3D::CSkewMat3D(double time, double speed, double direction, bool radians)
{
    SetDrift(time, speed, direction, radians);
}

CSkewMat3D& CSkewMat3D::operator=(const CSkewMat3D& other)
{
    CRotMat3D::operator=(other);
    for (int i = 0; i < 3; ++i)
        m_displacement[i] = other.m_displacement[i];
    m_time = other.m_time;
    m_speed = other.m_speed;
    m_direction = other.m_direction;
    return *this;
}

void CSkewMat3D::SetDrift(double time, double speed, double direction, bool radians)
{
    // The direction is kept in radians whatever unit came in. With sine for east and cosine for
    // north, time 10, speed 2 and 90 degrees displace by (20, 0, 0).
    double d = radians ? direction : direction * RadPerDeg;
    SetAxisRotation(3, d, true);
    m_displacement[0] = time * speed * std::sin(d);
    m_displacement[1] = time * speed * std::cos(d);
    m_displacement[2] = 0.0;
    m_time = time;
    m_speed = speed;
    m_direction = d;
}

void CSkewMat3D::SetDrift(int, double time, double speed, double direction, bool radians)
{
    SetDrift(time, speed, direction, radians);
}

// A zero time leaves speed and direction at 0 and avoids the division. Displacement (3, 4) over
// time 2 gives speed 2.5 and a direction of about 36.9 degrees, held in radians.
void CSkewMat3D::DeriveSpeedAndDirection()
{
    m_speed = 0.0;
    m_direction = 0.0;
    if (m_time == 0.0)
        return;
    m_speed = std::hypot(m_displacement[0], m_displacement[1]) / std::fabs(m_time);
    m_direction = NormalizeRadians2Pi(std::atan2(m_displacement[0], m_displacement[1]));
}

void CSkewMat3D::SetFromMatrixAndDisplacement(const double e[9], const double displacement[3],
                                              double time)
{
    SetElements(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    for (int i = 0; i < 3; ++i)
        m_displacement[i] = displacement[i];
    m_time = time;
    DeriveSpeedAndDirection();
}

// The displacement stays as it is, so doubling the time halves the speed.
void CSkewMat3D::SetDriftTime(double time)
{
    m_time = time;
    DeriveSpeedAndDirection();
}

void CSkewMat3D::GetDrift(double* time, double* speed, double* direction, bool radians) const
{
    *time = m_time;
    *speed = m_speed;
    *direction = radians ? m_direction : m_direction * DegPerRad;
}

void CSkewMat3D::ApplyDrift(Kve::Point3D& p) const { ApplyDrift(&p.x, &p.y, &p.z); }

void CSkewMat3D::ApplyDrift(double* x, double* y, double* z) const
{
    *x += m_displacement[0];
    *y += m_displacement[1];
    *z += m_displacement[2];
}

void CSkewMat3D::RemoveDrift(Kve::Point3D& p) const { RemoveDrift(&p.x, &p.y, &p.z); }

void CSkewMat3D::RemoveDrift(double* x, double* y, double* z) const
{
    *x -= m_displacement[0];
    *y -= m_displacement[1];
    *z -= m_displacement[2];
}

void CSkewMat3D::SetAndApplyDrift(Kve::Point3D& p, double time, double speed, double direction,
                                  bool radians)
{
    SetDrift(time, speed, direction, radians);
    ApplyDrift(p);
}

void CSkewMat3D::SetAndApplyReverseDrift(Kve::Point3D& p, double time, double speed,
                                         double direction, bool radians)
{
    // Negating the time reverses the displacement, and GetDrift then reports the negative time.
    SetDrift(-time, speed, direction, radians);
    ApplyDrift(p);
}

void CSkewMat3D::SetAndApplyDrift(double* x, double* y, double* z, double time, double speed,
                                  double direction, bool radians)
{
    SetDrift(time, speed, direction, radians);
    ApplyDrift(x, y, z);
}

void CSkewMat3D::SetAndApplyReverseDrift(double* x, double* y, double* z, double time,
                                         double speed, double direction, bool radians)
{
    SetDrift(-time, speed, direction, radians);
    ApplyDrift(x, y, z);
}

#pragma once
// An attitude matrix built from roll, pitch and heading (see CRotMat3D.h).

#include "geometry/CRotMat3D.h"

class CAttMat3D : public CRotMat3D
{
public:
    CAttMat3D() = default;
    CAttMat3D(double roll, double pitch, double heading, int order = 0, bool radians = false)
    {
        SetAttitude(roll, pitch, heading, order, radians);
    }
};

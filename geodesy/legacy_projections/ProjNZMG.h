#pragma once
// New Zealand map grid: the complex-polynomial projection of EPSG method
// 9811 (Guidance Note 7-2). The ellipsoid supplies only its semi-major axis.

#include "geodesy/legacy_projections/CProjection.h"

struct sComplex
{
    double re = 0;
    double im = 0;
};

sComplex ComplexAdd(const sComplex& a, const sComplex& b);
sComplex ComplexSub(const sComplex& a, const sComplex& b);
sComplex ComplexMul(const sComplex& a, const sComplex& b);
/// No test for a zero divisor.
sComplex ComplexDiv(const sComplex& a, const sComplex& b);
sComplex ComplexScale(const sComplex& a, double s);

class ProjNZMG : public CProjection
{
public:
    explicit ProjNZMG(sEllipsoid* ellipsoid) : CProjection(ellipsoid) {}

    std::string GetName() const override { return "New Zealand Map Grid"; }
    bool IsConformal() const override { return true; }
    void Forward(const sGeoPoint& in, sGridPoint& out) const override;
    void Inverse(const sGridPoint& in, sGeoPoint& out) const override;
};

#pragma once
// Shift kind 11: the abridged Molodensky formulas (three translations and
// the differences of the two ellipsoids' axis and flattening), evaluated
// once at the input position, the reverse with the signs changed. Formulas:
// EPSG Guidance Note 7-2, method 9605.
// Rotations and scale of the transformation entry have no effect.

#include "geodesy/legacy_datum/CDatumShift.h"

class CMolodensky : public CDatumShift
{
public:
    CMolodensky();

    /// Any id selects variant 3; returns 1.
    int SetShiftId(int shiftId) override;
    /// Derives the ellipsoid differences; the ellipsoids must be set.
    int Prepare() override;
    void ShiftGeographic(const sGeoPoint& in, sGeoPoint& out) override;
    void ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out) override;
    void ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out) override;
    void ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out) override;

private:
    struct Increment
    {
        double latitude, longitude, height;
    };
    Increment Evaluate(double phi, double lambda, const sEllipsoid& e, double k) const;

    double m_deltaA = 0;
    double m_deltaF = 0;
    double m_angleFactor = 0;
    double m_sourceTerm = 0;
    double m_targetTerm = 0;
};

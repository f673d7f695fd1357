#pragma once
// Shift kind 1 ("North Sea"): ED50 and WGS 84 for the North Sea area from
// fixed values, not from the transformation entry. A common seven-parameter
// set joins WGS 84 and an intermediate ED50 datum held inside the shift;
// between that datum and the user's ED50 datum a regional correction
// applies: a polynomial in latitude and longitude south of 62°N and, north
// of it, a second seven-parameter set (variant 1 blends the two linearly
// between 62°N and 65°N; variant 2 uses the polynomial everywhere; variant
// 3 an alternative set north of 62°N).

#include <memory>

#include "geodesy/legacy_datum/CDatumShift.h"

class CED50WGS84Sea : public CDatumShift
{
public:
    CED50WGS84Sea();

    /// Variant 1 for ids up to 1, 2 for 101, 3 for every other id.
    int SetShiftId(int shiftId) override;
    /// 1 when an ED50 (International 1924 by name) and a WGS 84 ellipsoid
    /// were recognised among the two datums.
    int Prepare() override;
    void ShiftGeographic(const sGeoPoint& in, sGeoPoint& out) override;
    void ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out) override;
    void ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out) override;
    void ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out) override;

    /// The regional correction at (φ, λ) radians, added towards ED50 and
    /// subtracted towards the intermediate datum.
    static void ApplyPolynomial(double& latitude, double& longitude, bool towardsEd50);

private:
    bool Ready() const { return m_wgs84 && m_ed50; }
    /// The intermediate datum's position in geographic form, and back.
    void IntermediateToEd50(const sXyzPoint& intermediate, sGeoPoint& out);
    void Ed50ToIntermediate(const sGeoPoint& in, sXyzPoint& intermediate);

    std::unique_ptr<sEllipsoid> m_intermediate;
    sEllipsoid* m_wgs84 = nullptr;
    sEllipsoid* m_ed50 = nullptr;
    CDatumShift m_northSet;
    CDatumShift m_alternativeSet;
};

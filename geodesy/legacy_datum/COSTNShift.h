#pragma once
// Shift kinds 6 ("OSTN02") and 16 ("OSTN15"): ETRS89 (GRS 1980) and OSGB36
// (Airy 1830) by the OSTN method. A position is projected with the national
// grid transverse Mercator on GRS 1980, corrected by the OSTN easting and
// northing grids, and taken as OSGB36 national grid coordinates; backward
// by the inverse correction. Heights pass unchanged.

#include <memory>
#include <string>

#include "geodesy/legacy_datum/CDatumShift.h"

class CProjection;
class CCorrectionGrid;

/// The built-in grid file names of a kind (RDNAPTRANS, OSTN02, OSTN15);
/// the number of names set (0 leaves both unchanged).
int BuiltInGridFileNames(int kind, std::string& east, std::string& north);

class COSTNShift : public CDatumShift
{
public:
    COSTNShift();
    ~COSTNShift() override;

    /// 53 and 1039 select OSTN02 (variant 1), 55 and 7708 OSTN15 (variant
    /// 2); 1 when a variant is set.
    int SetShiftId(int shiftId) override;
    /// The national grid on both ellipsoids and the correction pair; 1 when
    /// all three exist.
    int SetupProjection(const sDatumTrafoSetup* projection) override;
    int Prepare() override;
    void GeographicToGrid(const sGeoPoint& in, sGridPoint& out) override;
    void GridToGeographic(const sGridPoint& in, sGeoPoint& out) override;
    void ShiftGeographic(const sGeoPoint& in, sGeoPoint& out) override;
    void ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out) override;
    void ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out) override;
    void ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out) override;

private:
    bool Ready() const;

    sEllipsoid* m_airy = nullptr;
    sEllipsoid* m_grs80 = nullptr;
    std::unique_ptr<CProjection> m_airyGrid;
    std::unique_ptr<CProjection> m_grs80Grid;
    std::unique_ptr<CCorrectionGrid> m_correctionGrid;
    std::string m_eastFileName;
    std::string m_northFileName;
};

/// Shift kind 7 ("OSI/OSNI"): Ireland 1965 (modified Airy 1849) and ETRS89
/// (GRS 1980) by the published OSi/OSNI third-order polynomial; heights
/// follow the entry's seven parameters when it carries any.
class COSIOSNIShift : public CDatumShift
{
public:
    COSIOSNIShift() { m_domain = 1; }
    int Prepare() override;
    void ShiftGeographic(const sGeoPoint& in, sGeoPoint& out) override;
    void ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out) override;
    void ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out) override;
    void ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out) override;

    /// Ireland 1965 to ETRS89 (radians in place); outside 51°23′–55°25′N,
    /// 10°33′–5°20′W the correction of the nearest box edge.
    static void IrishPolynomial(double& latitude, double& longitude);
    /// ETRS89 to Ireland 1965 by iteration (at most 50 passes); false when
    /// it does not converge.
    static bool IrishPolynomialInverse(double& latitude, double& longitude);

private:
    double SevenParameterHeight(const sGeoPoint& p);

    sEllipsoid* m_irish = nullptr;
    sEllipsoid* m_etrs89 = nullptr;
};

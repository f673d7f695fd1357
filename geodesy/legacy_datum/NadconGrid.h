#pragma once
// NADCON grid shifts: a pair of grid files in the published NADCON binary
// layout (".las" latitude and ".los" longitude shifts, arc-seconds) held in
// memory and applied forward (the grid's own direction) or backward (by
// iteration). Shift kind 2 ("NADCON") applies the grid between its two
// datums; kind 3 ("HARN") attaches it to a datum's ellipsoid.
//
// Both files: records of 4·(columns + 1) bytes. The first holds the
// header, padded to the record length; each further record is one grid row,
// south to north: one unused 4-byte word, then `columns` float32 values,
// west to east. Header (little-endian):
//   0  char[56] identification    64 int32 columns    76 float32 xMin (deg, east)
//   56 char[8]  program           68 int32 rows       80 float32 dx
//                                 72 int32 z count    84 float32 yMin
//                                                     88 float32 dy
//                                                     92 float32 angle
// Latitude shifts are positive north, longitude shifts positive west.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

class CNadConGrid : public CLatLonShiftGrid
{
public:
    /// Loads the pair of the file name `name` (its title with ".las" and
    /// ".los", searched in the "NadCon" folders). A pair that cannot be
    /// loaded, or whose header does not fit the files, keeps kind -1 and is
    /// reported in the program log by name.
    CNadConGrid(const std::string& name, int kind);
    /// The same with the two files' paths given.
    CNadConGrid(const std::string& latitudePath, const std::string& longitudePath, int kind);

    int Kind() const override { return m_kind; }
    /// Radians in place; false (nothing changed) outside the grid.
    bool ShiftForward(double& latitude, double& longitude) const override;
    bool ShiftInverse(double& latitude, double& longitude) const override;
    bool ApplyForward(double& latitude, double& longitude) const;
    bool ApplyInverse(double& latitude, double& longitude) const;

    bool ShiftForwardDegrees(double& longitude, double& latitude, double& dLatitude,
                             double& dLongitude) const;
    bool ShiftInverseDegrees(double& longitude, double& latitude, double& dLatitude,
                             double& dLongitude) const;

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    double XMin() const { return m_xMin; }
    double YMin() const { return m_yMin; }
    double Dx() const { return m_dx; }
    double Dy() const { return m_dy; }

private:
    void Load(const std::string& latitudePath, const std::string& longitudePath, int kind);
    bool Apply(double& latitude, double& longitude, bool forward) const;
    double Interpolate(const std::vector<float>& values, int row, int col, double u,
                       double v) const;

    int m_kind = -1;
    int m_columns = 0, m_rows = 0;
    double m_xMin = 0, m_yMin = 0, m_dx = 0, m_dy = 0;
    double m_xMax = 0, m_yMax = 0;
    double m_xWrapLow = 0, m_xWrapHigh = 0;
    double m_xTolerance = 0, m_yTolerance = 0;
    std::vector<float> m_latitudeShifts;  // rows × columns, south to north
    std::vector<float> m_longitudeShifts;
};

/// The two files of a NADCON file name (title + ".las", ".los").
std::string NadConFileName(const std::string& name, const char* extension);
bool NadConFilesExist(const std::string& name);

/// Shift kind 2: the grid between two datums (Clarke 1866 forward).
class CNadConShift : public CDatumShift
{
public:
    CNadConShift() { m_domain = 1; }
    void SetGrid(std::unique_ptr<CNadConGrid> grid) { m_grid = std::move(grid); }
    const CNadConGrid* Grid() const { return m_grid.get(); }

    int Prepare() override;
    void ShiftGeographic(const sGeoPoint& in, sGeoPoint& out) override;
    void ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out) override;
    void ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out) override;
    void ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out) override;

private:
    void GridStep(const sGeoPoint& in, sGeoPoint& out) const;
    std::unique_ptr<CNadConGrid> m_grid;
};

/// Loads the grid of shift definition `shiftId` when its spheroid is the one
/// of these axes: into `shift` (kind 2) or as the ellipsoid's HARN grid
/// (kind 3). False when the definition or the spheroid is unknown or the
/// kind does not fit what is given.
bool LoadNadConGrid(int shiftId, double semiMajorMetres, double inverseFlattening,
                    CNadConShift* shift, sEllipsoid* ellipsoid);

#pragma once
// Shift kind 12 ("NTv2 Shift"): a datum shift by an NTv2 grid file, read
// and interpolated by the geodesy library's grid position operation. The
// datum whose ellipsoid the file names as its source is shifted forward;
// the other one back, by one step that takes off the forward shift found
// at the given position (no iteration). A point no grid of the file has a value for is not shifted: the
// call reports it (`LastPointShifted`) and the point has no position on the
// other datum.

#include <memory>
#include <string>

#include "geodesy/legacy_datum/CDatumShift.h"

namespace Kve::geo2
{
class grid_position_operation;
class shift_ntv2;
}

class CNTv2Grid
{
public:
    /// Finds the file ("<name>.gsb" in the "Shift" folders) and builds the
    /// operation; kind −1 when anything fails.
    explicit CNTv2Grid(const std::string& fileName);
    ~CNTv2Grid();
    CNTv2Grid(const CNTv2Grid&) = delete;
    CNTv2Grid& operator=(const CNTv2Grid&) = delete;

    void Release();
    int Kind() const { return m_kind; }
    const std::string& FileName() const { return m_fileName; }
    /// Latitude and longitude in radians, in place. False, the point
    /// unchanged, where no grid of the file has a value for it.
    bool ApplyForward(double& latitude, double& longitude);
    bool ApplyInverse(double& latitude, double& longitude);
    /// Whether the file's source (target) axes, in metres, are the
    /// ellipsoid's (held in its storage unit) within 0.001 m.
    bool MatchesSource(const sEllipsoid& ellipsoid) const;
    bool MatchesTarget(const sEllipsoid& ellipsoid) const;

private:
    std::string m_fileName;
    std::int32_t m_kind = -1;
    std::unique_ptr<Kve::geo2::shift_ntv2> m_shiftModel;
    std::unique_ptr<Kve::geo2::grid_position_operation> m_operation;
};

/// The path of an NTv2 file named in a shift definition.
std::string NTv2GridPath(const std::string& name);

class CNTv2Shift : public CDatumShift
{
public:
    CNTv2Shift();
    ~CNTv2Shift() override;

    void SetGrid(std::unique_ptr<CNTv2Grid> grid);
    CNTv2Grid* Grid() const { return m_grid.get(); }
    int Prepare() override;
    void ShiftGeographic(const sGeoPoint& in, sGeoPoint& out) override;
    void ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out) override;
    void ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out) override;
    void ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out) override;

    sEllipsoid* FromEllipsoid() const { return m_from; }
    std::string GridName() const override;

private:
    sEllipsoid* m_from = nullptr;
    sEllipsoid* m_to = nullptr;
    std::unique_ptr<CNTv2Grid> m_grid;
};

/// Makes the grid of shift definition `shiftId` (kind 12) into the shift.
bool LoadNTv2Grid(int shiftId, CNTv2Shift* shift);

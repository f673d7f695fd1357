/*
 * Converts points, rectangles and polygons between survey grid, grid cells and WGS 84 through a
 * table of function pointers. UpdateCallbacks fills the table and caches the origin meridian; the
 * constructor, SetDatum and a successful LoadFromDatabase call it, and a later change of the
 * grid's cell mode or origin needs another call. The point functions do the conversion through the
 * datum's TransformPoint, in radians, and the rectangle and polygon functions apply a point
 * function to each corner or vertex. Side 0 of the datum is the survey side throughout.
 */
#include "geodesy/legacy_survey/CChartDatumConverter.h"

#include "geodesy/legacy_datum/Wgs84Side.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geometry/AngleFolding.h"
#include "geometry/CRealPolygon.h"
#include "geometry/CRealRect.h"
#include "grids/CKVEGrid.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// A conversion that failed (-999) is no data: the point would keep the
// numbers it came in with, read as the other kind.
bool Moved(double change) { return change != kNotAvailable; }

// --- identities ---------------------------------------------------------------

int CopyPoint(CChartDatumConverter&, double x, double y, double* ox, double* oy)
{
    *ox = x;
    *oy = y;
    return 1;
}

int CopyRect(CChartDatumConverter&, const CRealRectBase& s, CRealRectBase& d)
{
    d.Set(s.left, s.top, s.right, s.bottom);
    return 1;
}

int CopyPolygon(CChartDatumConverter&, const CRealPolygon& s, CRealPolygon& d)
{
    // Without this test, copying a polygon onto itself would empty it before its points were read.
    if (&s != &d)
    {
        d.RemoveAllPoints();
        for (const auto& p : s.Points())
            d.AddPoint(p.x, p.y, p.z);
    }
    return 1;
}

// --- survey grid and cells ---------------------------------------------------------

int GridToCell(CChartDatumConverter& c, double x, double y, double* ox, double* oy)
{
    // TransformPoint takes grid points as x, y but geographic points as latitude, longitude, so
    // the axes swap: the cell's x comes from p[1] and its y from p[0].
    double p[3] = {x, y, 0.0};
    // Kinds 1 to 0 mean grid to geographic, and equal sides mean no change of datum. The longitude
    // is folded after the origin is subtracted: with origin 170, longitude -175 gives -345, which
    // folds to 15 degrees east of the origin.
    if (!Moved(c.Datum().TransformPoint(p, 1, 0, 0, 0, true)))
        return 0;
    *ox = NormalizeAngle180(p[1] * kRadToDeg - c.OriginLongitude());
    *oy = p[0] * kRadToDeg;
    return 1;
}

int CellToGrid(CChartDatumConverter& c, double x, double y, double* ox, double* oy)
{
    // The inverse of GridToCell: with origin 170, cell x = 15 gives 185, folded to -175 before the
    // change to radians.
    double p[3] = {y * kDegToRad, NormalizeAngle180(c.OriginLongitude() + x) * kDegToRad, 0.0};
    if (!Moved(c.Datum().TransformPoint(p, 0, 1, 0, 0, true)))
        return 0;
    *ox = p[0];
    *oy = p[1];
    return 1;
}

/// The bounding box of the four corners converted by `entry`.
int ConvertRect(CChartDatumConverter& c, CChartDatumConverter::PointEntry entry,
                const CRealRectBase& s, CRealRectBase& d)
{
    // The corners are copied out first, so s and d may be the same rectangle.
    const double corners[4][2] = {
        {s.left, s.bottom}, {s.left, s.top}, {s.right, s.top}, {s.right, s.bottom}};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i)
    {
        double ox = 0, oy = 0;
        // Returns before d is written, so a failed rectangle keeps its old contents, whereas a
        // failed polygon is emptied.
        if (!entry(c, corners[i][0], corners[i][1], &ox, &oy))
            return 0;
        // The first corner seeds all four limits; otherwise the initial zeros would pull a box
        // such as 500 to 600 down to 0.
        if (i == 0 || ox < minX) minX = ox;
        if (i == 0 || ox > maxX) maxX = ox;
        if (i == 0 || oy < minY) minY = oy;
        if (i == 0 || oy > maxY) maxY = oy;
    }
    // Set takes left, top, right, bottom, and top is the larger y because y grows upwards.
    d.Set(minX, maxY, maxX, minY);
    return 1;
}

int GridToCellRect(CChartDatumConverter& c, const CRealRectBase& s, CRealRectBase& d)
{
    return ConvertRect(c, GridToCell, s, d);
}

int CellToGridRect(CChartDatumConverter& c, const CRealRectBase& s, CRealRectBase& d)
{
    return ConvertRect(c, CellToGrid, s, d);
}

int ConvertPolygon(CChartDatumConverter& c, CChartDatumConverter::PointEntry entry,
                   const CRealPolygon& s, CRealPolygon& d, bool stopOnFailure)
{
    // Results are collected here and written to d only at the end, so s and d may be the same
    // polygon. Each z passes through unconverted.
    std::vector<CRealPolygon::sRealPoint> out;
    out.reserve(s.GetCount());
    for (const auto& p : s.Points())
    {
        double ox = 0, oy = 0;
        if (!entry(c, p.x, p.y, &ox, &oy) && stopOnFailure)
        {
            // If s and d are the same polygon, its input points are lost here as well.
            d.RemoveAllPoints();
            return 0;
        }
        out.emplace_back(ox, oy, p.z);
    }
    d.RemoveAllPoints();
    for (const auto& p : out)
        d.AddPoint(p.x, p.y, p.z);
    return 1;
}

int GridToCellPolygon(CChartDatumConverter& c, const CRealPolygon& s, CRealPolygon& d)
{
    return ConvertPolygon(c, GridToCell, s, d, true);
}

int CellToGridPolygon(CChartDatumConverter& c, const CRealPolygon& s, CRealPolygon& d)
{
    return ConvertPolygon(c, CellToGrid, s, d, true);
}

// --- WGS 84 and cells -------------------------------------------------------------------

int Wgs84ToCell(CChartDatumConverter& c, double latitude, double longitude, double* ox, double* oy)
{
    int side = 0;
    // The datum is tested first, so the search for the WGS 84 side runs only on a datum that is
    // set. The side found becomes the input side below, and the output is on side 0.
    if (!c.IsDatumSet() || !Wgs84SideOf(c.Datum(), side))
        return 0;
    double p[3] = {latitude * kDegToRad, longitude * kDegToRad, 0.0};
    switch (c.GetCellMode())
    {
    // Cells of this mode are grid coordinates, so the projected result is used as it is.
    case 0:
        if (!Moved(c.Datum().TransformPoint(p, 0, 1, side, 0, true)))
            return 0;
        *ox = p[0];
        *oy = p[1];
        break;
    case 1:
        // Geographic in and out: only the datum changes here, and the origin meridian is taken off
        // afterwards.
        if (!Moved(c.Datum().TransformPoint(p, 0, 0, side, 0, true)))
            return 0;
        *oy = p[0] * kRadToDeg;
        *ox = NormalizeAngle180(p[1] * kRadToDeg - c.OriginLongitude());
        break;
    default: break;
    }
    return 1;
}

int CellToWgs84(CChartDatumConverter& c, double x, double y, double* latitude, double* longitude)
{
    int side = 0;
    if (!c.IsDatumSet() || !Wgs84SideOf(c.Datum(), side))
        return 0;
    // Filled according to the cell mode; both branches leave latitude in p[0] and longitude in
    // p[1], in radians, for the shared conversion to degrees at the end.
    double p[3] = {0.0, 0.0, 0.0};
    switch (c.GetCellMode())
    {
    case 0:
        p[0] = x;
        p[1] = y;
        if (!Moved(c.Datum().TransformPoint(p, 1, 0, 0, side, true)))
            return 0;
        break;
    case 1:
        p[0] = y * kDegToRad;
        p[1] = NormalizeAngle180(c.OriginLongitude() + x) * kDegToRad;
        if (!Moved(c.Datum().TransformPoint(p, 0, 0, 0, side, true)))
            return 0;
        break;
    default: break;
    }
    *latitude = p[0] * kRadToDeg;
    *longitude = p[1] * kRadToDeg;
    return 1;
}

// WGS 84 rectangles and polygons hold longitude in x and latitude in y;
// these adapt the point entries, which take and give latitude first.

int Wgs84XyToCell(CChartDatumConverter& c, double x, double y, double* ox, double* oy)
{
    // Calls through the table, so replacing the point entry also changes the rectangle and polygon
    // conversions.
    return c.m_wgs84ToCellPoint(c, y, x, ox, oy);
}

int CellToWgs84Xy(CChartDatumConverter& c, double x, double y, double* ox, double* oy)
{
    // Initialised because a failed point entry returns without writing its outputs, and both
    // values are copied out regardless of the result.
    double latitude = 0, longitude = 0;
    const int ok = c.m_cellToWgs84Point(c, x, y, &latitude, &longitude);
    *ox = longitude;
    *oy = latitude;
    return ok;
}

int Wgs84ToCellRect(CChartDatumConverter& c, const CRealRectBase& s, CRealRectBase& d)
{
    return ConvertRect(c, Wgs84XyToCell, s, d);
}

int CellToWgs84Rect(CChartDatumConverter& c, const CRealRectBase& s, CRealRectBase& d)
{
    return ConvertRect(c, CellToWgs84Xy, s, d);
}

int Wgs84ToCellPolygon(CChartDatumConverter& c, const CRealPolygon& s, CRealPolygon& d)
{
    return ConvertPolygon(c, Wgs84XyToCell, s, d, true);
}

int CellToWgs84Polygon(CChartDatumConverter& c, const CRealPolygon& s, CRealPolygon& d)
{
    return ConvertPolygon(c, CellToWgs84Xy, s, d, true);
}
} // namespace

CChartDatumConverter::CChartDatumConverter(CKVEGrid* grid)
    : m_grid(grid), m_datum(std::make_unique<CChartDatum>())
{
    // Runs after m_datum has been created, because choosing the entries asks the datum for its
    // state.
    UpdateCallbacks();
}

// Defaulted here, where CChartDatum is a complete type; the header only forward declares it, and
// unique_ptr needs the full type to delete it.
CChartDatumConverter::~CChartDatumConverter() = default;

bool CChartDatumConverter::IsDatumSet() const { return m_datum->GetState() != 0; }

int CChartDatumConverter::GetCellMode() const { return m_grid ? m_grid->GetCellMode() : 0; }

void CChartDatumConverter::UpdateCallbacks()
{
    m_originLongitude = m_grid ? m_grid->GetLongitudeOrigin() : 0.0;
    // The grid and cell entries are chosen now, while the WGS 84 entries read the cell mode at
    // each call. In mode 0 cells equal grid coordinates, so copying is exact even with a datum.
    if (IsDatumSet() && GetCellMode() != 0)
    {
        m_cellToGridPoint = CellToGrid;
        m_gridToCellPoint = GridToCell;
        // The :: is needed because the member function of the same name would otherwise hide the
        // file's own function.
        m_cellToGridRect = ::CellToGridRect;
        m_gridToCellRect = ::GridToCellRect;
        m_cellToGridPolygon = ::CellToGridPolygon;
        m_gridToCellPolygon = ::GridToCellPolygon;
    }
    else
    {
        m_cellToGridPoint = m_gridToCellPoint = CopyPoint;
        m_cellToGridRect = m_gridToCellRect = CopyRect;
        m_cellToGridPolygon = m_gridToCellPolygon = CopyPolygon;
    }
    // Installed without a condition, since these functions test for a datum themselves and return
    // 0 without one.
    m_wgs84ToCellPoint = Wgs84ToCell;
    m_cellToWgs84Point = CellToWgs84;
    m_wgs84ToCellRect = ::Wgs84ToCellRect;
    m_cellToWgs84Rect = ::CellToWgs84Rect;
    m_wgs84ToCellPolygon = ::Wgs84ToCellPolygon;
    m_cellToWgs84Polygon = ::CellToWgs84Polygon;
}

bool CChartDatumConverter::SetDatum(const sDatumTrafoSetup* setup)
{
    m_datum->SetSetupRecord(setup, 0, 1);
    UpdateCallbacks();
    return IsDatumSet();
}

bool CChartDatumConverter::LoadFromDatabase(const std::string& path)
{
    // With an error code the file test reports a bad path as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    CKVEFile file;
    if (!file.Open(path, CKVEFile::modeRead))
        return false;
    CHdrList list;
    // Like the earlier exits, this one leaves the present datum and table entries as they were.
    if (!list.ReadBlock(file, 0, 2))
        return false;
    list.SetDefaultEpoch(false);
    list.ApplySurveyUnits();
    LoadFromHeaderList(*m_datum, list, nullptr, 0, 1, 0);
    list.RemoveAll();
    // Has to follow the loading, because the choice of entries depends on the state the datum has
    // just reached.
    UpdateCallbacks();
    file.Close();
    return IsDatumSet();
}

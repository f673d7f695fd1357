#pragma once
// Conversions between the survey grid, the cells of a grid (survey map grid
// in cell mode 0; longitude east of the grid's origin meridian and latitude
// in cell mode 1, degrees) and WGS 84 latitude and longitude (degrees). The
// converter owns a chart datum but uses only its datum transformation.
//
// Each conversion is a table entry returning 1 on success, 0 on failure.
// Without a datum, or for a grid of cell mode 0, the grid and cell entries
// copy their input; the WGS 84 entries fail without a datum or a path to
// WGS 84. A conversion that fails (a shift that cannot run) fails the
// entry, a rectangle or polygon entry with any of its points.

#include <memory>
#include <string>

class CChartDatum;
class CKVEGrid;
class CRealRectBase;
class CRealPolygon;
struct sDatumTrafoSetup;

class CChartDatumConverter
{
public:
    using PointEntry = int (*)(CChartDatumConverter&, double, double, double*, double*);
    using RectEntry = int (*)(CChartDatumConverter&, const CRealRectBase&, CRealRectBase&);
    using PolygonEntry = int (*)(CChartDatumConverter&, const CRealPolygon&, CRealPolygon&);

    explicit CChartDatumConverter(CKVEGrid* grid);
    ~CChartDatumConverter();
    CChartDatumConverter(const CChartDatumConverter&) = delete;
    CChartDatumConverter& operator=(const CChartDatumConverter&) = delete;

    /// Builds the datum from a survey database file's header list.
    bool LoadFromDatabase(const std::string& path);
    bool SetDatum(const sDatumTrafoSetup* setup);
    bool IsDatumSet() const;
    int GetCellMode() const;
    void UpdateCallbacks();
    double OriginLongitude() const { return m_originLongitude; }
    CChartDatum& Datum() { return *m_datum; }

    int CellToGridPoint(double x, double y, double* ox, double* oy) { return m_cellToGridPoint(*this, x, y, ox, oy); }
    int GridToCellPoint(double x, double y, double* ox, double* oy) { return m_gridToCellPoint(*this, x, y, ox, oy); }
    int CellToGridRect(const CRealRectBase& s, CRealRectBase& d) { return m_cellToGridRect(*this, s, d); }
    int GridToCellRect(const CRealRectBase& s, CRealRectBase& d) { return m_gridToCellRect(*this, s, d); }
    int CellToGridPolygon(const CRealPolygon& s, CRealPolygon& d) { return m_cellToGridPolygon(*this, s, d); }
    int GridToCellPolygon(const CRealPolygon& s, CRealPolygon& d) { return m_gridToCellPolygon(*this, s, d); }
    /// (latitude, longitude) in, cell (x, y) out.
    int Wgs84ToCellPoint(double lat, double lon, double* ox, double* oy) { return m_wgs84ToCellPoint(*this, lat, lon, ox, oy); }
    /// Cell (x, y) in, (latitude, longitude) out.
    int CellToWgs84Point(double x, double y, double* lat, double* lon) { return m_cellToWgs84Point(*this, x, y, lat, lon); }
    int Wgs84ToCellRect(const CRealRectBase& s, CRealRectBase& d) { return m_wgs84ToCellRect(*this, s, d); }
    int CellToWgs84Rect(const CRealRectBase& s, CRealRectBase& d) { return m_cellToWgs84Rect(*this, s, d); }
    int Wgs84ToCellPolygon(const CRealPolygon& s, CRealPolygon& d) { return m_wgs84ToCellPolygon(*this, s, d); }
    int CellToWgs84Polygon(const CRealPolygon& s, CRealPolygon& d) { return m_cellToWgs84Polygon(*this, s, d); }

    PointEntry m_cellToGridPoint = nullptr;
    PointEntry m_gridToCellPoint = nullptr;
    RectEntry m_cellToGridRect = nullptr;
    RectEntry m_gridToCellRect = nullptr;
    PolygonEntry m_cellToGridPolygon = nullptr;
    PolygonEntry m_gridToCellPolygon = nullptr;
    PointEntry m_wgs84ToCellPoint = nullptr;
    PointEntry m_cellToWgs84Point = nullptr;
    RectEntry m_wgs84ToCellRect = nullptr;
    RectEntry m_cellToWgs84Rect = nullptr;
    PolygonEntry m_wgs84ToCellPolygon = nullptr;
    PolygonEntry m_cellToWgs84Polygon = nullptr;

private:
    CKVEGrid* m_grid;
    std::unique_ptr<CChartDatum> m_datum;
    double m_originLongitude = 0.0;
};

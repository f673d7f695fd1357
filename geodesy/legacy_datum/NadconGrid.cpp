/*
 * Reads a pair of NADCON files, one of latitude and one of longitude shifts, and moves points with
 * the values interpolated between their grid nodes. Load checks both files and sets m_kind last,
 * and the shift methods refuse to work while m_kind is negative. The forward shift reads the grid
 * directly, the inverse shift repeats the forward one until it hits the target, and Apply wraps
 * both for radians and longitude ranges. CNadConShift fits the grid into the datum shift interface
 * by way of geographic coordinates and falls back to its base class without a grid. LoadNadConGrid
 * picks a grid from the shift list and hands it to a shift or an ellipsoid.
 */
#include "geodesy/legacy_datum/NadconGrid.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

#include "core/Klog.h"
#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_datum/CSpheroidList.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"

namespace
{
constexpr double DegPerRad = 57.29577951308232;
constexpr double RadPerDeg = 0.017453292519943295;
constexpr int HeaderSize = 96;

// Copies the bytes out, because a cast pointer into a char buffer could break the alignment and
// aliasing rules. The value is taken in the machine's own byte order.
template <typename T>
T Read(const char* header, int at)
{
    T v;
    std::memcpy(&v, header + at, sizeof v);
    return v;
}

void Warn(const std::string& path, const std::string& what)
{
    // The text goes in as an argument, not as the format, so a percent sign in a path does no
    // harm.
    Klog::WriteWithFlags(0, Klog::Warning, "%s",
                         ("NADCON grid file " + path + ": " + what).c_str());
}

bool ContainsNoCase(std::string text, std::string part)
{
    for (std::string* s : {&text, &part})
        for (char& c : *s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(part) != std::string::npos;
}

std::uint64_t FileSize(std::ifstream& in)
{
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(in.tellg());
    // Back to the start, since Load reads the header straight after asking for the size.
    in.seekg(0);
    return size;
}
} // namespace

// Adds the extension unless the title already contains it in any letter case: with ".las", the
// title "conus" becomes "conus.las" and "CONUS.LAS" stays.
std::string NadConFileName(const std::string& name, const char* extension)
{
    const std::string title = ExtractFileName(name, true);
    return ContainsNoCase(title, extension) ? title : title + extension;
}

bool NadConFilesExist(const std::string& name)
{
    return !FindShiftFile(NadConFileName(name, ".las")).empty() &&
           !FindShiftFile(NadConFileName(name, ".los")).empty();
}

// Loading errors are logged, not thrown. A caller has to look at the grid's kind afterwards, as
// CNadConShift::Prepare does.
CNadConGrid::CNadConGrid(const std::string& name, int kind)
{
    Load(SearchShiftFile(NadConFileName(name, ".las"), "NadCon"),
         SearchShiftFile(NadConFileName(name, ".los"), "NadCon"), kind);
}

CNadConGrid::CNadConGrid(const std::string& latitudePath, const std::string& longitudePath,
                         int kind)
{
    Load(latitudePath, longitudePath, kind);
}

void CNadConGrid::Load(const std::string& latitudePath, const std::string& longitudePath,
                       int kind)
{
    std::ifstream lat(latitudePath, std::ios::binary), lon(longitudePath, std::ios::binary);
    if (!lat || !lon)
    {
        Warn(!lat ? latitudePath : longitudePath, "cannot be opened");
        return;
    }
    const std::uint64_t latSize = FileSize(lat), lonSize = FileSize(lon);
    char h1[HeaderSize], h2[HeaderSize];
    if (!lat.read(h1, HeaderSize) || !lon.read(h2, HeaderSize))
    {
        Warn(!lat ? latitudePath : longitudePath, "the header is cut short");
        return;
    }
    // These 32 bytes hold the counts, origin and spacings. They must agree because one set of
    // members describes both files and one cell index is used in both arrays.
    if (std::memcmp(h1 + 64, h2 + 64, 32) != 0)
    {
        Warn(longitudePath, "its header differs from the one of " + latitudePath);
        return;
    }
    const auto columns = Read<std::int32_t>(h1, 64), rows = Read<std::int32_t>(h1, 68);
    const double xMin = Read<float>(h1, 76), dx = Read<float>(h1, 80);
    const double yMin = Read<float>(h1, 84), dy = Read<float>(h1, 88);
    // The header fills the first record, so a grid has at least 23 columns;
    // counts and spacings are checked against the bytes really there before
    // anything is allocated.
    if (columns < 23 || rows < 2 || !std::isfinite(dx) || !std::isfinite(dy) || dx == 0 ||
        dy == 0 || !std::isfinite(xMin) || !std::isfinite(yMin))
    {
        Warn(latitudePath, "the header holds an impossible grid size or spacing");
        return;
    }
    // A record is one 4-byte word more than the columns, and the header takes up one record before
    // the rows. With 23 columns and 2 rows that is 4 * 24 * 3 = 288 bytes.
    const std::uint64_t need = 4ull * (static_cast<std::uint64_t>(columns) + 1) *
                               (static_cast<std::uint64_t>(rows) + 1);
    if (need > latSize || need > lonSize)
    {
        Warn(need > latSize ? latitudePath : longitudePath,
             "the file is shorter than its header says");
        return;
    }
    m_columns = columns;
    m_rows = rows;
    m_xMin = xMin;
    m_yMin = yMin;
    // The last node lies one spacing less than the count away: from -131 with 273 columns of 0.25
    // degrees the grid ends at -131 + 272 * 0.25 = -63.
    m_xMax = xMin + (columns - 1) * dx;
    m_yMax = yMin + (rows - 1) * dy;
    m_dx = std::fabs(dx);
    m_dy = std::fabs(dy);
    // From these longitudes on, a full turn brings a point to the grid's own range. For a grid
    // from -131 to -63 the limits are -423 and 229, so 230 is read as -130.
    m_xWrapLow = m_xMax - 360;
    m_xWrapHigh = m_xMin + 360;
    m_xTolerance = 0.01 * m_dx;
    m_yTolerance = 0.01 * m_dy;
    const std::size_t count = static_cast<std::size_t>(columns) * rows;
    m_latitudeShifts.resize(count);
    m_longitudeShifts.resize(count);
    const std::streamoff record = 4 * (static_cast<std::streamoff>(columns) + 1);
    for (auto [file, values] : {std::pair{&lat, &m_latitudeShifts}, std::pair{&lon, &m_longitudeShifts}})
    {
        // Skips the header record, which is as long as a grid row.
        file->seekg(record);
        for (int r = 0; r < rows; ++r)
        {
            // Each row starts with one word that is not a shift value; it is read only to get past
            // it.
            char word[4];
            file->read(word, 4);
            file->read(reinterpret_cast<char*>(values->data() + static_cast<std::size_t>(r) * columns),
                       4 * static_cast<std::streamsize>(columns));
        }
        // One check after the loop is enough, because a failed read makes the later reads on that
        // stream fail too. Both arrays are emptied, so no half-read pair remains.
        if (!*file)
        {
            Warn(file == &lat ? latitudePath : longitudePath, "a grid row cannot be read");
            m_latitudeShifts.clear();
            m_longitudeShifts.clear();
            return;
        }
    }
    // Must stay the last step: a non-negative kind is what marks the grid as usable.
    m_kind = kind;
}

// Bilinear interpolation in the cell whose first node is (row, col), with u and v from 0 to 1
// across it. The next row and column must exist. Node values 1, 3, 5 and 11 at u = v = 0.5 give 1
// + 1 + 2 + 1 = 5, their mean.
double CNadConGrid::Interpolate(const std::vector<float>& values, int row, int col, double u,
                                double v) const
{
    const std::size_t at = static_cast<std::size_t>(row) * m_columns + col;
    const double a = values[at], b = values[at + 1];
    const double c = values[at + m_columns], d = values[at + m_columns + 1];
    return a + (b - a) * u + (c - a) * v + (d - b - c + a) * u * v;
}

// Takes and returns degrees, with the shifts in arc seconds. Longitude and latitude are changed
// only on success.
bool CNadConGrid::ShiftForwardDegrees(double& longitude, double& latitude, double& dLatitude,
                                      double& dLongitude) const
{
    if (m_kind < 0)
        return false;
    double x = longitude, y = latitude;
    // A point on the edge, or beyond it by less than the tolerance, is moved just inside so that
    // it falls in the last cell. With an upper limit of -63 and a tolerance of 0.0025, -62.999
    // becomes -63.000001, while -62.9 is refused.
    auto clamp = [](double& value, double low, double high, double tolerance) {
        if (value >= high)
        {
            if (value >= high + tolerance)
                return false;
            value = high - 1e-6;
        }
        else if (value <= low)
        {
            if (value <= low - tolerance)
                return false;
            value = low + 1e-6;
        }
        return true;
    };
    if (!clamp(x, m_xMin, m_xMax, m_xTolerance) || !clamp(y, m_yMin, m_yMax, m_yTolerance))
        return false;
    const double fy = (y - m_yMin) / m_dy, fx = (x - m_xMin) / m_dx;
    const double rowF = std::floor(fy), colF = std::floor(fx);
    // Keeps a neighbour on each side for the interpolation. Written as a negated test so that a
    // NaN, which passes the clamp, is refused here before the conversion to int.
    if (!(rowF >= 0 && rowF < m_rows - 1 && colF >= 0 && colF < m_columns - 1))
        return false;
    const int row = static_cast<int>(rowF), col = static_cast<int>(colF);
    const double u = fx - col, v = fy - row;
    dLatitude = Interpolate(m_latitudeShifts, row, col, u, v);
    dLongitude = Interpolate(m_longitudeShifts, row, col, u, v);
    // The shift is added to the caller's position, not to the clamped one, which served only to
    // find the cell. The longitude shift is subtracted because the grid counts it positive to the
    // west.
    latitude += dLatitude / 3600;
    longitude -= dLongitude / 3600;
    return true;
}

bool CNadConGrid::ShiftInverseDegrees(double& longitude, double& latitude, double& dLatitude,
                                      double& dLongitude) const
{
    const double targetLon = longitude, targetLat = latitude;
    double estLon = longitude, estLat = latitude;
    for (int pass = 0; pass < 10; ++pass)
    {
        double lon = estLon, lat = estLat;
        if (!ShiftForwardDegrees(lon, lat, dLatitude, dLongitude))
            return false;
        const double eLat = lat - targetLat, eLon = lon - targetLon;
        if (std::fabs(eLat) <= 1e-10 && std::fabs(eLon) <= 1e-10)
        {
            longitude = estLon;
            latitude = estLat;
            return true;
        }
        estLat -= eLat;
        estLon -= eLon;
    }
    return false;
}

bool CNadConGrid::Apply(double& latitude, double& longitude, bool forward) const
{
    if (m_kind < 0)
        return false;
    double lon = longitude * DegPerRad, lat = latitude * DegPerRad;
    // Moves the longitude into the range the grid is stored in, which may run past 180 degrees.
    if (lon >= m_xWrapHigh)
        lon -= 360;
    else if (lon <= m_xWrapLow)
        lon += 360;
    double dLat, dLon;
    const bool ok = forward ? ShiftForwardDegrees(lon, lat, dLat, dLon)
                            : ShiftInverseDegrees(lon, lat, dLat, dLon);
    if (!ok)
        return false;
    // Undoes that move for the result: with a grid reaching 190, an input of -175 is looked up as
    // 185 and comes back near -175.
    if (lon >= 180)
        lon -= 360;
    else if (lon <= -180)
        lon += 360;
    latitude = lat * RadPerDeg;
    longitude = lon * RadPerDeg;
    return true;
}

bool CNadConGrid::ApplyForward(double& latitude, double& longitude) const
{
    return Apply(latitude, longitude, true);
}

bool CNadConGrid::ApplyInverse(double& latitude, double& longitude) const
{
    return Apply(latitude, longitude, false);
}

bool CNadConGrid::ShiftForward(double& latitude, double& longitude) const
{
    return ApplyForward(latitude, longitude);
}

bool CNadConGrid::ShiftInverse(double& latitude, double& longitude) const
{
    return ApplyInverse(latitude, longitude);
}

int CNadConShift::Prepare() { return m_grid && m_grid->Kind() >= 0 ? 1 : 0; }

// Chooses the direction from the ellipsoids: away from Clarke 1866 is forward, towards it is
// inverse. If neither end is Clarke 1866, a target other than WGS 84 means forward and the rest
// inverse. out.ellipsoid must therefore be set before the call. A point the grid does not cover
// keeps its position.
void CNadConShift::GridStep(const sGeoPoint& in, sGeoPoint& out) const
{
    double lat = in.latitude, lon = in.longitude;
    if (in.ellipsoid && in.ellipsoid->IsClarke1866() == 2)
        m_grid->ApplyForward(lat, lon);
    else if (out.ellipsoid && out.ellipsoid->IsClarke1866() == 2)
        m_grid->ApplyInverse(lat, lon);
    else if (out.ellipsoid && out.ellipsoid->IsWgs84() == 0)
        m_grid->ApplyForward(lat, lon);
    else
        m_grid->ApplyInverse(lat, lon);
    out.latitude = lat;
    out.longitude = NormalizeLongitude(lon);
}

// The grid step is framed by the ellipsoids' own HARN grids: the input side's is applied to a copy
// before it, the output side's to the result after it.
void CNadConShift::ShiftGeographic(const sGeoPoint& in, sGeoPoint& out)
{
    if (!m_grid)
    {
        CDatumShift::ShiftGeographic(in, out);
        return;
    }
    sGeoPoint copy(in.ellipsoid);
    copy.latitude = in.latitude, copy.longitude = in.longitude, copy.height = in.height;
    if (copy.ellipsoid)
        copy.ellipsoid->ApplyHarnGrid(copy, false);
    // The shift works both ways, so the output ellipsoid is the partner of the input's. If the
    // input has neither of the two, the output keeps the ellipsoid the caller gave it.
    if (in.ellipsoid == m_source)
        out.ellipsoid = m_target;
    else if (in.ellipsoid == m_target)
        out.ellipsoid = m_source;
    // The grid holds horizontal shifts only, so the height passes through.
    out.height = in.height;
    GridStep(copy, out);
    if (out.ellipsoid)
        out.ellipsoid->ApplyHarnGrid(out, true);
}

void CNadConShift::ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out)
{
    if (!m_grid)
    {
        CDatumShift::ShiftGeocentricToGeographic(in, out);
        return;
    }
    // The grid is looked up by latitude and longitude, so geocentric input is first converted on
    // its own ellipsoid.
    sGeoPoint geo(in.ellipsoid);
    if (in.ellipsoid)
        in.ellipsoid->GeocentricToGeographic(in, geo);
    ShiftGeographic(geo, out);
}

void CNadConShift::ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out)
{
    if (!m_grid)
    {
        CDatumShift::ShiftGeographicToGeocentric(in, out);
        return;
    }
    // Starts on the input ellipsoid; ShiftGeographic replaces it with the partner, and the
    // conversion below has to use that one.
    sGeoPoint shifted(in.ellipsoid);
    ShiftGeographic(in, shifted);
    if (shifted.ellipsoid)
        shifted.ellipsoid->GeographicToGeocentric(shifted, out);
}

void CNadConShift::ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out)
{
    if (!m_grid)
    {
        CDatumShift::ShiftGeocentric(in, out);
        return;
    }
    sGeoPoint geo(in.ellipsoid);
    if (in.ellipsoid)
        in.ellipsoid->GeocentricToGeographic(in, geo);
    ShiftGeographicToGeocentric(geo, out);
}

// Kind 2 grids go to a shift and kind 3 grids to an ellipsoid, so the matching pointer must be
// given. True means that the definition and the spheroid were found, not that a grid was set.
bool LoadNadConGrid(int shiftId, double a, double invF, CNadConShift* shift,
                    sEllipsoid* ellipsoid)
{
    CShiftList shifts;
    shifts.Load();
    const CShiftInfo* definition = shifts.Find(shiftId);
    if (!definition)
        return false;
    if (!((definition->kind == 2 && shift) || (definition->kind == 3 && ellipsoid)))
        return false;
    CSpheroidList spheroids;
    spheroids.Load();
    const CSpheroidInfo* spheroid = spheroids.FindByAxes(a, invF);
    if (!spheroid)
        return false;
    // Only the spheroid the definition starts from gets the grid; for another known spheroid
    // nothing is loaded and the call still succeeds.
    if (definition->fromSpheroid == spheroid->id)
    {
        auto grid = std::make_unique<CNadConGrid>(definition->name, definition->kind);
        if (definition->kind == 2)
            shift->SetGrid(std::move(grid));
        else
            ellipsoid->harnGrid = std::move(grid);
    }
    return true;
}

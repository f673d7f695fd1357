#pragma once
// The three point records of the older datum layer: geographic, geocentric
// and grid. Each carries an optional name and borrows the ellipsoid its
// coordinates refer to (and, for a grid point, the projection that made it);
// both must outlive the record. Angles are radians, lengths are in the
// storage unit of the ellipsoid.

#include <iosfwd>
#include <optional>
#include <string>

struct sEllipsoid;
class CProjection;

struct sPoint
{
    /// A null name (no name) is kept apart from an empty one.
    std::optional<std::string> name;
    sEllipsoid* ellipsoid;

    /// Takes the process-wide default ellipsoid current now (may be null).
    sPoint();
    explicit sPoint(sEllipsoid* ellipsoid) : ellipsoid(ellipsoid) {}

    void SetName(const char* text);
    void SetEllipsoid(sEllipsoid* e) { ellipsoid = e; }
    bool IsValid() const { return name.has_value() && ellipsoid != nullptr; }
};

struct sXyzPoint;
struct sGridPoint;

/// Sines and cosines of a point's latitude and longitude, handed from an
/// inverse that has them at less than the trigonometric calls' cost to the
/// conversion to geocentric coordinates.
struct GeoSines
{
    double sinLatitude = 0, cosLatitude = 1;
    double sinLongitude = 0, cosLongitude = 1;
};


struct sGeoPoint : sPoint
{
    double latitude = 0;
    double longitude = 0;
    double height = 0;

    sGeoPoint() = default;
    explicit sGeoPoint(sEllipsoid* e) : sPoint(e) {}
    /// The longitude is folded by NormalizeLongitude.
    sGeoPoint(double latitude, double longitude, double height);
    explicit sGeoPoint(const sXyzPoint& xyz);
    explicit sGeoPoint(const sGridPoint& grid);

    void Set(double latitude, double longitude, double height);
    sGeoPoint& AssignFromXyz(const sXyzPoint& xyz);
    sGeoPoint& AssignFromGrid(const sGridPoint& grid);
    /// AssignFromGrid, and the sines and cosines of the result where the
    /// projection has them cheaply; false when it has not.
    bool AssignFromGrid(const sGridPoint& grid, GeoSines& sines);
    void ApplyHarnGrid(bool forward);
};

struct sXyzPoint : sPoint
{
    double x = 0;
    double y = 0;
    double z = 0;

    sXyzPoint() = default;
    explicit sXyzPoint(sEllipsoid* e) : sPoint(e) {}
    sXyzPoint(double x, double y, double z);
    explicit sXyzPoint(const sGeoPoint& geo);

    sXyzPoint& AssignFromGeo(const sGeoPoint& geo);
    /// AssignFromGeo with the sines and cosines of geo's latitude and longitude.
    sXyzPoint& AssignFromGeo(const sGeoPoint& geo, const GeoSines& sines);
    void RotateToGreenwich();
    void RotateFromGreenwich();
};

struct sGridPoint : sPoint
{
    // Northing is held before easting; the value constructor takes easting first.
    double northing = 0;
    double easting = 0;
    double height = 0;
    CProjection* projection;

    /// Takes the process-wide default ellipsoid and projection current now.
    sGridPoint();
    sGridPoint(double easting, double northing, double height);
    explicit sGridPoint(CProjection* projection);
    explicit sGridPoint(const sGeoPoint& geo);

    void Set(double easting, double northing, double height, CProjection* projection);
    void SetProjection(CProjection* p) { projection = p; }
    sGridPoint& AssignFromGeo(const sGeoPoint& geo);
    void ApplyCorrection(bool forward);
};

/// Latitude text "DD:MM:SS.ssssN" and longitude text "DDD:MM:SS.ssssE" of
/// the point print-outs (seconds rounded to 1e-4).
std::string LatitudeText(double latitude);
std::string LongitudeText(double longitude);
/// "-D:MM:SS.ssss" or " D:MM:SS.ssss": the signed angle text of the
/// projection print-outs.
std::string SignedAngleText(double angle);

std::ostream& operator<<(std::ostream& os, const sXyzPoint& p);
std::ostream& operator<<(std::ostream& os, const sGeoPoint& p);
/// Switches the stream to fixed notation with 4 decimals, and leaves it so.
std::ostream& operator<<(std::ostream& os, const sGridPoint& p);

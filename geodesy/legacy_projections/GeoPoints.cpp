/*
 * Moves points between geocentric, geographic and grid form and prints them. Each assignment
 * carries the name and ellipsoid along and leaves the mathematics to the ellipsoid or the
 * projection. Geocentric conversions use the source's ellipsoid, whereas grid conversions go
 * through the projection pointer held by the grid point. When the converter is null, the
 * coordinates it would have written keep their former values.
 */
#include "geodesy/legacy_projections/GeoPoints.h"

#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <cmath>
#include <iomanip>
#include <ostream>

sPoint::sPoint() : ellipsoid(GetDefaultEllipsoid()) {}

void sPoint::SetName(const char* text)
{
    // Null removes the name, while an empty string is stored as one; both print as blank.
    if (text)
        name = text;
    else
        name.reset();
}

sGeoPoint::sGeoPoint(double lat, double lon, double h) { Set(lat, lon, h); }

sGeoPoint::sGeoPoint(const sXyzPoint& xyz) { AssignFromXyz(xyz); }

sGeoPoint::sGeoPoint(const sGridPoint& grid) { AssignFromGrid(grid); }

void sGeoPoint::Set(double lat, double lon, double h)
{
    latitude = lat;
    longitude = NormalizeLongitude(lon);
    height = h;
}

sGeoPoint& sGeoPoint::AssignFromXyz(const sXyzPoint& xyz)
{
    // Set before converting, because the conversion is called on the ellipsoid just taken over.
    ellipsoid = xyz.ellipsoid;
    if (ellipsoid)
        ellipsoid->GeocentricToGeographic(xyz, *this);
    name = xyz.name;
    return *this;
}

sGeoPoint& sGeoPoint::AssignFromGrid(const sGridPoint& grid)
{
    name = grid.name;
    if (grid.projection)
        grid.projection->Inverse(grid, *this);
    // Inverse writes only latitude, longitude and height, so the ellipsoid is taken from the grid
    // point separately.
    ellipsoid = grid.ellipsoid;
    return *this;
}

bool sGeoPoint::AssignFromGrid(const sGridPoint& grid, GeoSines& sines)
{
    name = grid.name;
    // False means that `sines` cannot be used, not that the conversion failed: the base
    // InverseWithSines still writes the coordinates. The caller then needs the AssignFromGeo
    // overload without sines.
    const bool made = grid.projection && grid.projection->InverseWithSines(grid, *this, sines);
    ellipsoid = grid.ellipsoid;
    return made;
}

void sGeoPoint::ApplyHarnGrid(bool forward)
{
    if (ellipsoid)
        ellipsoid->ApplyHarnGrid(*this, forward);
}

sXyzPoint::sXyzPoint(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

sXyzPoint::sXyzPoint(const sGeoPoint& geo) { AssignFromGeo(geo); }

sXyzPoint& sXyzPoint::AssignFromGeo(const sGeoPoint& geo)
{
    ellipsoid = geo.ellipsoid;
    if (ellipsoid)
        ellipsoid->GeographicToGeocentric(geo, *this);
    name = geo.name;
    return *this;
}

sXyzPoint& sXyzPoint::AssignFromGeo(const sGeoPoint& geo, const GeoSines& sines)
{
    ellipsoid = geo.ellipsoid;
    if (ellipsoid)
        ellipsoid->GeographicToGeocentric(geo, sines, *this);
    name = geo.name;
    return *this;
}

// Turns the point about the Z axis by the prime meridian's longitude. Nothing records that it was
// done, so a second call turns the point again; RotateFromGreenwich is the way back.
void sXyzPoint::RotateToGreenwich()
{
    if (!ellipsoid || !ellipsoid->primeMeridian || ellipsoid->primeMeridian->Longitude() == 0)
        return;
    const double c = ellipsoid->primeMeridian->Cos(), s = ellipsoid->primeMeridian->Sin();
    // Both old values are kept because each new one needs both. With cosine 0 and sine 1, (1, 0)
    // becomes (0, 1).
    const double x0 = x, y0 = y;
    x = x0 * c - y0 * s;
    y = y0 * c + x0 * s;
}

void sXyzPoint::RotateFromGreenwich()
{
    if (!ellipsoid || !ellipsoid->primeMeridian || ellipsoid->primeMeridian->Longitude() == 0)
        return;
    const double c = ellipsoid->primeMeridian->Cos(), s = ellipsoid->primeMeridian->Sin();
    const double x0 = x, y0 = y;
    // The same turn with the sine's sign reversed: with cosine 0 and sine 1, (0, 1) goes back to
    // (1, 0).
    x = x0 * c + y0 * s;
    y = y0 * c - x0 * s;
}

// The default is read once, at construction; a default set later does not reach points that
// already exist.
sGridPoint::sGridPoint() : projection(GetDefaultProjection()) {}

sGridPoint::sGridPoint(double e, double n, double h)
    : northing(n), easting(e), height(h), projection(GetDefaultProjection())
{
}

// A null `p` stays null; the default projection is not put in its place.
sGridPoint::sGridPoint(CProjection* p) : projection(p) {}

sGridPoint::sGridPoint(const sGeoPoint& geo) : projection(GetDefaultProjection())
{
    AssignFromGeo(geo);
}

void sGridPoint::Set(double e, double n, double h, CProjection* p)
{
    easting = e;
    northing = n;
    height = h;
    projection = p;
}

// The target projection must be in place beforehand, as it is not taken from `geo`.
sGridPoint& sGridPoint::AssignFromGeo(const sGeoPoint& geo)
{
    name = geo.name;
    // Stands only when there is no projection. Otherwise Forward writes the height itself, and a
    // local grid shifts and scales it.
    height = geo.height;
    if (projection)
        projection->Forward(geo, *this);
    ellipsoid = geo.ellipsoid;
    return *this;
}

void sGridPoint::ApplyCorrection(bool forward)
{
    if (projection)
        projection->ApplyCorrectionGrid(*this, forward);
}

std::string LatitudeText(double latitude) { return FormatDms(1, latitude); }

std::string LongitudeText(double longitude) { return FormatDms(2, longitude); }

std::string SignedAngleText(double angle) { return FormatDms(4, angle); }

namespace
{
// Leaves the datum line open; each caller ends it.
std::ostream& PrintHead(std::ostream& os, const sPoint& p)
{
    return os << "Point: " << p.name.value_or("") << "\n"
              << "Datum: " << (p.ellipsoid ? p.ellipsoid->name : std::string());
}
} // namespace

std::ostream& operator<<(std::ostream& os, const sXyzPoint& p)
{
    PrintHead(os, p) << "\n";
    return os << "X: " << p.x << "\n"
              << "Y: " << p.y << "\n"
              << "Z: " << p.z << std::endl;
}

std::ostream& operator<<(std::ostream& os, const sGeoPoint& p)
{
    PrintHead(os, p) << "\n";
    return os << "Latitude:  " << LatitudeText(p.latitude) << "\n"
              << "Longitude: " << LongitudeText(p.longitude) << "\n"
              << "Height:    " << p.height << std::endl;
}

std::ostream& operator<<(std::ostream& os, const sGridPoint& p)
{
    // These settings stay on the stream, so floating-point numbers written to it afterwards also
    // show four decimals. The other two point kinds print in whatever format the stream already
    // has.
    os << std::fixed << std::setprecision(4);
    PrintHead(os, p) << "\n";
    return os << "Projection: " << (p.projection ? p.projection->GetName() : std::string())
              << "\n"
              << "Northing:   " << p.northing << "\n"
              << "Easting:    " << p.easting << "\n"
              << "Height:     " << p.height << std::endl;
}

#pragma once
// The reference ellipsoid of the older datum layer.
//
// Lengths are held in a storage unit, as a rule the current linear unit of
// the unit library when the ellipsoid is made; metresPerUnit records how
// many metres one storage unit is so that published values compare in
// metres. Angles are radians.

#include <iosfwd>
#include <memory>
#include <string>

struct sGeoPoint;
struct sXyzPoint;
struct GeoSines;

/// A latitude/longitude shift grid attached to a datum (a HARN grid). The
/// grid files themselves belong to the datum shift classes.
class CLatLonShiftGrid
{
public:
    virtual ~CLatLonShiftGrid() = default;
    /// The shift kind of the grid (3 is HARN).
    virtual int Kind() const = 0;
    /// Shifts latitude and longitude (radians) in place; false outside the grid.
    virtual bool ShiftForward(double& latitude, double& longitude) const = 0;
    virtual bool ShiftInverse(double& latitude, double& longitude) const = 0;
};

/// A prime meridian other than Greenwich.
class CPrimeMeridian
{
public:
    /// The default: code -1, "Greenwich".
    explicit CPrimeMeridian(double longitudeFromGreenwich);
    /// A meridian of a shift definition (code 8900), longitude in radians.
    CPrimeMeridian(int code, std::string name, double longitudeFromGreenwich);
    /// A named meridian (code 8900, as one of a shift definition) at a
    /// longitude from Greenwich given in degrees.
    CPrimeMeridian(std::string name, double degreesFromGreenwich);
    int Code() const { return m_code; }
    const std::string& Name() const { return m_name; }
    double Longitude() const { return m_longitude; }
    double Cos() const { return m_cos; }
    double Sin() const { return m_sin; }
    double ToGreenwich(double longitude) const { return longitude + m_longitude; }
    double FromGreenwich(double longitude) const { return longitude - m_longitude; }
    void RotateToGreenwich(double& x, double& y) const;
    void RotateFromGreenwich(double& x, double& y) const;

private:
    static constexpr int kDefinedCode = 8900;
    int m_code = -1;
    std::string m_name = "Greenwich";
    double m_longitude;
    double m_cos;
    double m_sin;
};

struct sEllipsoid
{
    std::string name;
    double semiMajor = 0;
    double semiMinor = 0;
    double eccentricity2 = 0;
    double secondEccentricity2 = 0;
    double flattening = 0;
    double metresPerUnit = 1.0;
    std::unique_ptr<CLatLonShiftGrid> harnGrid;
    std::unique_ptr<CPrimeMeridian> primeMeridian;

    /// From both axes given in a unit of `metresPerUnitOfAxes` metres; the
    /// axes are stored in the current linear unit.
    static std::unique_ptr<sEllipsoid> FromAxes(const std::string& name, double a, double b,
                                                double metresPerUnitOfAxes);
    /// From a and 1/f (0 makes a sphere). `metresPerStorageUnit` 0 stands for
    /// the current linear unit. `reserved` is ignored.
    static std::unique_ptr<sEllipsoid> FromInverseFlattening(const std::string& name, double a,
                                                             double reserved, double invF,
                                                             double metresPerUnitOfA,
                                                             double metresPerStorageUnit);

    sEllipsoid() = default;
    sEllipsoid(const sEllipsoid&) = delete;
    sEllipsoid& operator=(const sEllipsoid&) = delete;

    void SetName(const std::string& text) { name = text; }
    /// Writes one line to standard output per failed check.
    bool IsValid() const;

    double MeridianRadius(double sinLat) const;
    double PrimeVerticalRadius(double sinLat) const;
    double AuxiliaryW(double sinLat) const;
    double AuxiliaryV(double cosLat) const;

    void GeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out) const;
    /// The same with the sines and cosines of in's latitude and longitude.
    void GeographicToGeocentric(const sGeoPoint& in, const GeoSines& sines, sXyzPoint& out) const;
    /// Iterates at most 50 times; the last estimate stands.
    void GeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out) const;

    void ApplyHarnGrid(sGeoPoint& point, bool forward) const;
    void ApplyGrid(sGeoPoint& point, bool forward) const;
    void ApplyPrimeMeridian(sGeoPoint& point, bool toGreenwich) const;

    /// Published ellipsoids: 2 by name and parameters, 1 by parameters under
    /// another name, 0 another ellipsoid, -1 a zero axis or flattening.
    int IsWgs84() const;
    int IsGrs80() const;
    int IsInternational1924() const;
    int IsClarke1866() const;
    int IsBessel1841() const;
    int IsAiry1830() const;
    int IsAiry1849() const;

private:
    void DeriveEccentricities();
    int MatchPublished(const char* first, const char* second, double aRef, double invFRef) const;
};

std::ostream& operator<<(std::ostream& os, const sEllipsoid& ellipsoid);

/// Folds a longitude by one turn when it lies beyond +-(pi + 1e-8) and
/// within +-3pi; anything else is returned unchanged.
double NormalizeLongitude(double lambda);

/// The process-wide default ellipsoid that point records made without one
/// take. Not locked: set up and torn down by the thread that loads a set-up.
sEllipsoid* GetDefaultEllipsoid();
bool SetDefaultEllipsoid(std::unique_ptr<sEllipsoid> ellipsoid);
/// Installs `ellipsoid` only when no default is set; otherwise leaves it
/// with the caller and returns false.
bool SetDefaultEllipsoidIfNone(std::unique_ptr<sEllipsoid>& ellipsoid);
void DeleteDefaultEllipsoid();

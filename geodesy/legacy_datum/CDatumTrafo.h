#pragma once
// The older layer's datum transformation definition: how positions of one
// survey database are related. From a set-up record it builds two sides
// (the survey datum and one other datum, normally WGS 84), each with its
// ellipsoid and map projection (optionally under a local grid), and the
// datum shift between them; it then converts points between kinds and
// sides. Conversions change the object's work points, so one object
// serves one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_projections/DeferredLongitude.h"
#include "geodesy/legacy_projections/GeoPoints.h"

class CProjection;
class CDatumShift;
struct sEllipsoid;

/// Side ids beside the datum indexes 0..4.
inline constexpr int kGnssSide = -1;
inline constexpr int kWgs84Side = -2;
inline constexpr int kItrfSide = -3;

/// Coordinate kinds of a point record of three doubles.
inline constexpr int kGeographicKind = 0; // latitude, longitude, ellipsoidal height
inline constexpr int kGridKind = 1;       // easting, northing, height
inline constexpr int kGeocentricKind = 2; // X, Y, Z
inline constexpr int kMapGridKind = 9;    // the grid under a local grid

/// The value that marks a conversion that was not available.
inline constexpr double kNotAvailable = -999.0;

class CDatumTrafo
{
public:
    CDatumTrafo();
    /// Sets up from `setup` (null: the zeroed record) between the two sides.
    CDatumTrafo(const sDatumTrafoSetup* setup, int surveyIndex, int otherIndex);
    virtual ~CDatumTrafo();
    CDatumTrafo(const CDatumTrafo&) = delete;
    /// Rebuilds from the other's working set-up with default sides; this
    /// object's saved set-up stays.
    CDatumTrafo& operator=(const CDatumTrafo& other);
    /// Same working set-up byte for byte and the same two indexes.
    bool operator==(const CDatumTrafo& other) const;
    bool operator!=(const CDatumTrafo& other) const { return !(*this == other); }

    // --- set-up -----------------------------------------------------------
    void SetSetupRecord(const sDatumTrafoSetup* setup, int surveyIndex, int otherIndex);
    void SetSetupRecordKeepSides(const sDatumTrafoSetup* setup);
    void SetWorkingRecord(const sDatumTrafoSetup* setup);
    bool IsSameWorkingRecord(const sDatumTrafoSetup* setup) const;
    /// Copies a set-up built elsewhere (from a header list) over both
    /// records; nothing is built.
    void SetBuiltRecords(const sDatumTrafoSetup& setup);
    void Clear();
    void Rebuild();
    void ResetRecords();
    void InitState();
    void FreeObjects();
    void SetSides(int surveyIndex, int otherIndex);
    void Build();
    void AttachWorkPoints();
    std::unique_ptr<sEllipsoid> MakeEllipsoid(const sDatumTrafoSetup& setup, int index);
    std::unique_ptr<CProjection> MakeProjection(const sDatumTrafoSetup& setup,
                                                sEllipsoid* ellipsoid);
    std::unique_ptr<CDatumShift> MakeDatumShift(const sDatumTrafoSetup& setup, int transformation,
                                                sEllipsoid* source, sEllipsoid* target);

    sDatumTrafoSetup& Setup() { return m_setup; }
    const sDatumTrafoSetup& Setup() const { return m_setup; }
    const sDatumTrafoSetup& SavedSetup() const { return m_savedSetup; }

    // --- queries and switches ---------------------------------------------
    /// 0 not set up, 1 one side, 2 two sides.
    int GetState() const;
    int SurveyIndex() const { return m_surveyIndex; }
    int OtherIndex() const { return m_otherIndex; }
    int Wgs84MarkerIndex() const { return m_wgs84Marker; }
    int ItrfMarkerIndex() const { return m_itrfMarker; }
    /// The datum index of a side id (a datum index, -1 GNSS, -2 WGS 84,
    /// -3 ITRF); the survey index for anything that matches neither side.
    int ResolveSide(int side) const;
    void SetGnssFlag(bool on);
    std::uint32_t SetGeographicGrid(bool on);
    bool IsGeographicGrid() const { return (m_flags & 1u) != 0; }
    void SelectLocalGrids(bool local);
    void SelectSurveyLocalGrid(bool local);
    void SelectOtherLocalGrid(bool local);
    void ReverseTransformation(int index);
    const CDatumShift* DatumShift() const { return m_shift.get(); }
    sEllipsoid* SurveyEllipsoid() const { return m_surveyEllipsoid.get(); }
    sEllipsoid* OtherEllipsoid() const { return m_otherEllipsoid.get(); }
    CProjection* SurveyProjection() const { return m_surveyProjection; }
    CProjection* OtherProjection() const { return m_otherProjection; }

    // --- point transformation ----------------------------------------------
    /// Converts `point` in place between the kinds (0, 1, 2, 9) and sides;
    /// returns value 3 after minus before. 0 and the point unchanged for a
    /// null point, an object not set up or another kind; -999.0 and the
    /// point unchanged across the two sides when there is no usable shift
    /// or the shift has no value at the point (beyond its grid).
    double TransformPoint(double* point, int inKind, int outKind, int sourceSide, int targetSide,
                          bool radians);
    double TransformPointXYZ(double* x, double* y, double* z, int inKind, int outKind,
                             int sourceSide, int targetSide, bool radians);
    static void ToDegrees(double* point);
    static void ToRadians(double* point);
    double HeightChangeToWgs84(const double* point, int kind, int side, bool radians);
    /// Radians (or degrees) per second of the earth's rotation about the
    /// local vertical at the point.
    double EarthRotationRate(const double* point, int kind, int side, bool radians);

    // --- grid quantities (angles radians, or degrees when the flag is clear) --
    double GetConvergence(const double* point, int inKind, int gridKind, int sourceSide,
                          int targetSide, bool radians);
    double GetConvergenceAt(const double* point, int inKind, int side, bool radians);
    double LastConvergence(int side, bool radians) const;
    bool ComputeGridQuantities(const double* point, int inKind, int gridKind, int sourceSide,
                               int targetSide, bool radians);
    bool ComputeGridQuantitiesAt(const double* point, int inKind, int side, bool radians);
    /// Combined scale factor of the target side; 1.0 when not computed.
    double ScaleFactor(const double* point, int inKind, int gridKind, int sourceSide,
                       int targetSide, bool radians);
    double ScaleFactorAt(const double* point, int inKind, int side, bool radians);
    double LastScaleFactor(int side) const;
    double LastPointScale(int side) const;
    double LastSecondScale(int side) const;
    /// Scale values and convergence at a side's current work points (`index`
    /// is a resolved datum index); 0 without an active projection.
    int ComputeAtWorkPoint(int index, int gridKind);
    int ConvergenceAtWorkPoint(int index, int gridKind);
    double LineScaleBetween(const double* point1, const double* point2, int kind, int side);
    /// Outputs: line scale, perpendicular scale, convergence and arc-to-chord
    /// at point 1, the same at point 2.
    bool GetLineQuantities(const double* point1, const double* point2, double* outputs, int mode,
                           int kind, int side, bool radians);
    double LineScaleOnly(const double* point1, const double* point2, int kind, int side);
    bool LineConvergence(const double* point1, const double* point2, double& convergence,
                         double& arcToChord, int kind, int side, bool radians);
    bool LineScaleAndConvergence(const double* point1, const double* point2, double& scale,
                                 double& convergence, double& arcToChord, int kind, int side,
                                 bool radians);
    bool AllLineQuantities(const double* point1, const double* point2, double* outputs, int kind,
                           int side, bool radians);
    bool GeodesicDirectOnSide(double latitude, double longitude, double azimuth, double distance,
                              int side, bool radians, double& latitude2, double& longitude2,
                              double& azimuth2);
    bool GeodesicInverseOnSide(double latitude1, double longitude1, double latitude2,
                               double longitude2, int side, bool radians, double& distance,
                               double& azimuth1, double& azimuth2);
    bool GridDirect(double easting, double northing, double height, double azimuth,
                    double distance, int side, bool radians, double& easting2, double& northing2,
                    double& height2);
    bool GridInverse(double easting1, double northing1, double height1, double easting2,
                     double northing2, double height2, int side, bool radians, double& distance,
                     double& azimuth);
    /// Point 2 becomes east, north, up of (point 2 − point 1) at point 1.
    void LocalVector(const double* point1, double* point2, int kind, int side, bool radians);
    /// Point 2 becomes (ΔE, ΔN, Δh) of both points in the side's grid.
    void GridDifference(const double* point1, double* point2, int kind, int side, bool radians);

    // --- description ---------------------------------------------------------
    /// Parameter rows after the heading row 0 for the set-up's projection
    /// type: 0 outside types 1 to 22.
    std::int32_t GetProjectionRowCount() const;
    /// Caption and display value of projection row `row` (0 heading, 1 name,
    /// 2..5 origin, 6 scale factor, 7 and 8 the type's parameters, 9 the
    /// projection option). Returns the length of the value; 0 with both
    /// texts untouched when the projection type lies outside 1 to 22.
    std::int32_t GetProjectionRowText(std::int32_t row, std::string& caption,
                                      std::string& value) const;

protected:
    /// The work points of one side.
    struct Side
    {
        sGeoPoint* geo;
        sXyzPoint* xyz;
        sGridPoint* grid;
        sEllipsoid* ellipsoid;
        CProjection** projection;
        CProjection* localGrid;
    };
    /// A side's work points, with any longitude still owed made first.
    Side SideOf(int index);
    /// A side's work points as they stand: only for the conversion itself,
    /// which settles or supersedes the owed longitude.
    Side WorkPointsOf(int index);
    /// The stored quantities of a resolved index; null for neither side.
    double* ConvergenceOf(int index);
    double* Scale1Of(int index);
    double* Scale2Of(int index);
    bool IsSide(int index) const { return index == m_surveyIndex || index == m_otherIndex; }
    bool ShiftUsable() const;
    void SwitchSide(Side& side, bool toMap);
    void DefaultSides();
    /// The conversion chain for kinds 0, 1, 2 (9 handled around it).
    double Chain(double* point, int inKind, int outKind, Side& source, Side& target, bool change,
                 bool radians);
    /// The source grid's inverse into its geographic work point, leaving the
    /// longitude owed; false, with nothing written, where it cannot.
    bool InverseDeferringLongitude(Side& source, GeoSines& sines);
    void SettleLongitude();

    sDatumTrafoSetup m_setup{};
    std::int32_t m_otherIndex = 0;
    std::int32_t m_surveyIndex = 0;
    sDatumTrafoSetup m_savedSetup{};
    std::int32_t m_wgs84Marker = -1;
    std::int32_t m_itrfMarker = -1;
    std::uint32_t m_flags = 0;
    std::unique_ptr<sEllipsoid> m_otherEllipsoid;
    std::unique_ptr<sEllipsoid> m_surveyEllipsoid;
    std::unique_ptr<CDatumShift> m_shift;
    std::unique_ptr<CProjection> m_otherOwned;
    std::unique_ptr<CProjection> m_surveyOwned;
    CProjection* m_otherProjection = nullptr;
    CProjection* m_surveyProjection = nullptr;
    CProjection* m_otherLocalGrid = nullptr;
    CProjection* m_surveyLocalGrid = nullptr;
    sXyzPoint m_otherXyz;
    sXyzPoint m_surveyXyz;
    sGridPoint m_otherGrid;
    sGridPoint m_surveyGrid;
    // Read only through SideOf: one of them may owe its longitude.
    sGeoPoint m_otherGeo;
    sGeoPoint m_surveyGeo;
    /// The work point whose longitude the last conversion did not need
    /// (null: none), and the terms it is made from.
    sGeoPoint* m_longitudeOwed = nullptr;
    DeferredLongitude m_owedLongitude;

public:
    // Grid quantities of the last computation (radians; scales 1.0 when none).
    double otherConvergence = 0;
    double surveyConvergence = 0;
    double otherScale1 = 1.0, otherScale2 = 1.0;
    double surveyScale1 = 1.0, surveyScale2 = 1.0;
    double scratch[3] = {};
};

/// Zeroes the record and releases the process defaults; false for null.
bool ClearSetupRecord(sDatumTrafoSetup* setup);
/// Deletes the default ellipsoid and projection and stops the geodesy
/// library when this module started it.
void ReleaseProcessDefaults();

/// Name of a projection or local grid type (Windows-1252 text, as the
/// projection classes name themselves); empty for an unknown number.
std::string GetProjectionTypeName(int type);
/// Name (description) of a datum shift or grid in the shift definition
/// list; empty when the list has no such id.
std::string GetShiftName(std::int16_t shiftId);

#pragma once
// Position records of a node as the datum layer fills them: the geographic
// part (survey latitude and longitude in degrees, ellipsoidal height), the
// grid part (easting, northing, grid height), the WGS 84 position, grid
// convergence and scale factors, covariances, speed and heading. The
// fields are those the survey database's 496-byte node position record
// carries (size 496, type code 258, scale factors 1.0 when fresh); its byte
// layout belongs to the readers of the results buffers, so the datum layer
// works on the fields.

#include <cstdint>

#include "platform/SystemTime.h"

class CDatumTrafo;

struct sNodePosition
{
    std::int32_t size = 496;
    std::int16_t typeCode = 258;
    std::int32_t nodeId = 0;
    std::uint32_t status = 0;
    std::int32_t source[3] = {};
    float convergence = 0;           // degrees
    double latitude[2] = {};         // survey datum, degrees, kept twice
    double longitude[2] = {};
    double easting[2] = {};          // survey grid, kept twice
    double northing[2] = {};
    double localCovariance[10] = {}; // packed, four rows: north, east, up, time
    double gridCovariance[6] = {};   // packed, three rows: easting, northing, up
    double gridHeight[3] = {};       // kept three times
    double wgs84Latitude = 0;        // degrees
    double wgs84Longitude = 0;
    double wgs84Height = 0;
    double ellipsoidalHeight = 0;
    double scale1 = 1.0;
    double scale2 = 1.0;
    float speed = 0;                 // units per second
    float heading = 0;               // degrees
    double sourceValues[3] = {};
    double quality[4] = {};
    double verticalHeight = 0;       // on the vertical datum
    double referenceHeight = 0;      // keeps its difference to the vertical height
    double derivedHeight[3] = {};    // tied to a height component record
    float rateOfTurn = 0;            // degrees per second
    /// Time of the position; year and month 0 when the record has none.
    SYSTEMTIME time{};
};

/// A geocentric position with its covariance (packed, four rows).
struct sGeocentricPosition
{
    std::int32_t nodeId = 0;
    std::int32_t source[3] = {};
    std::int32_t count = 0; // values present; below 3 nothing to convert
    double x = 0, y = 0, z = 0;
    double covariance[10] = {};
    double sourceValues[3] = {};
    double quality[4] = {};
    std::int32_t datumSide = 0;
};

/// Grid part from the geographic part on the side; convergence and scales
/// from `reference`, or computed at the position. Grid height minus
/// ellipsoidal height.
double GeographicToGridPosition(CDatumTrafo& trafo, sNodePosition& record,
                                const sNodePosition* reference, int side);
/// Geographic part from the grid part; ellipsoidal minus grid height.
double GridToGeographicPosition(CDatumTrafo& trafo, sNodePosition& record,
                                const sNodePosition* reference, int side);
/// The record's part of `inKind` (0 geographic, 1 grid) into its part of
/// `outKind`; a source side -1 is the other index, a target side -1 the
/// survey index. The height change; 0 and the record unchanged when the
/// conversion is not available.
double TransformPositionRecord(CDatumTrafo& trafo, sNodePosition& record, int inKind,
                               int outKind, int sourceSide, int targetSide);
/// The WGS 84 part from the record's part of `kind`; 0 without a WGS 84
/// datum.
double SetWgs84Position(CDatumTrafo& trafo, sNodePosition& record, int kind, int side);
double PositionHeightChangeToWgs84(CDatumTrafo& trafo, const sNodePosition& record, int kind,
                                   int side);
/// Dead reckoning of the grid position by speed and heading over
/// `seconds`, then the geographic and WGS 84 parts.
void AdvancePositionRecord(CDatumTrafo& trafo, sNodePosition& record, double seconds);
/// The record from a geocentric position on the target side: grid
/// quantities, covariances rotated into the local and the grid frame, the
/// WGS 84 part. False when the source has fewer than three values.
bool FillNodePositionFromGeocentric(CDatumTrafo& trafo, const sGeocentricPosition& source,
                                    sNodePosition& record, int side);
/// A local covariance (north, east, up; packed, three rows) into the grid
/// frame (easting, northing, up) by the convergence in degrees, or a grid
/// covariance back into the local frame: the rotation is the same.
void SwapLocalAndGridCovariance(double convergence, const double* in, double* out);
/// The source's covariance rotated into the local frame at the record's
/// position and by its convergence into the grid frame; its quality values.
void SetNodeCovariances(sNodePosition& record, const sGeocentricPosition& source);
/// Shared by the node and geocentric forms: the record for a geocentric
/// (X, Y, Z) on `sourceSide`, converted to `side`; false when the position
/// cannot be computed (a shift that cannot run, no projection).
bool FillNodePositionAt(CDatumTrafo& trafo, double x, double y, double z, int sourceSide,
                        sNodePosition& record, int side);

void ClearPositionPart(sNodePosition& record, int kind);
void PositionToPoint(double* point, const sNodePosition& record, int kind, bool toRadians);
void PointToPosition(const double* point, sNodePosition& record, int kind, bool fromRadians);

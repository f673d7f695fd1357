#pragma once
// The controller's 496-byte node result record: one item of a node block of
// the live results buffer, one per computed node. Size, version, node id and
// status are fixed by the survey database; the rest is the controller's.
//
//   offset  type        field
//   0       int32       size (496)
//   4       int16       version (258)
//   7       uint8       flag byte
//   8       int32       node id
//   12      uint32      status word
//   16      int32       solution mode
//   24      float       grid convergence, degrees
//   64      2 x double  easting, northing of the node's other solution
//   80      6 x double  geographic covariance: lat-lat, lat-lon, lon-lon,
//                       lat-hgt, lon-hgt, hgt-hgt
//   160     2 x double  survey latitude, longitude, degrees
//   176     2 x double  grid easting, northing
//   192     6 x double  grid covariance: E-E, E-N, N-N, E-H, N-H, H-H
//   240     3 x double  chart, actual water level, mean water level height
//   264     double      height of the node's other solution
//   272     2 x double  WGS 84 latitude, longitude, degrees
//   288     double      height above the geoid model
//   296     double      height (survey datum)
//   304     double      second height (WGS 84)
//   320     double      depth value
//   344     2 x double  scale factors (1.0)
//   364     7 x float   SOG, COG, ROT, heading (-1 unknown), pitch, roll,
//                       heave
//   424     4 x int32   priorities of heading, pitch, roll, height
//   472     3 x float   VDOP, HDOP, PDOP
//
// The record carries no time: the computation header's time is the
// result's time.

#include "layout/RynexNodeResult.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t kControllerNodeResultSize = 496;
constexpr std::int16_t kControllerNodeResultVersion = 258;

struct ControllerNodeResult
{
    /// Covariance elements in the record's order.
    enum Covariance
    {
        CovXX = 0,
        CovXY,
        CovYY,
        CovXZ,
        CovYZ,
        CovZZ,
        CovCount
    };
    /// Priority slots in the record's order.
    enum Priority
    {
        PriorityHeading = 0,
        PriorityPitch,
        PriorityRoll,
        PriorityHeight,
        PriorityCount
    };

    /// What the layout engine reads: position, heights, motion, roll and
    /// the depth value.
    RynexNodeResult position;
    std::uint8_t flag = 0;
    std::int32_t solutionMode = 0;
    double geographicCovariance[CovCount] = {};
    double gridCovariance[CovCount] = {};
    double otherEasting = 0.0;
    double otherNorthing = 0.0;
    double otherHeight = 0.0;
    float rateOfTurn = 0.0f;
    float pitch = 0.0f;
    float heave = 0.0f;
    std::int32_t priorities[PriorityCount] = {};
    float vdop = 0.0f;
    float hdop = 0.0f;
    float pdop = 0.0f;
};

/// The record of `size` bytes as a node result. False (and `result` left
/// alone) when fewer than 496 bytes are given or the record announces a
/// size below 496: such a record would be read past its end.
bool ReadControllerNodeResult(const std::uint8_t* record, std::size_t size, ControllerNodeResult& result);
/// A fresh 496-byte record (size, version, scale factors) with the result's
/// fields.
void WriteControllerNodeResult(const ControllerNodeResult& result, std::uint8_t* record);

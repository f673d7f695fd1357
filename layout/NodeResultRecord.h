#pragma once
// The 496-byte node result record of the live computation results as the
// evaluators read it. The survey database fixes size, version, node id,
// status and the two scale factors; the other fields are laid out here.
//
//   offset  type        field
//   0       int32       size (496)
//   4       int16       version (258)
//   8       int32       node id
//   12      uint32      status (quality state)
//   16      float       grid convergence, degrees
//   20      16 bytes    time: year, month, day of week, day, hour, minute,
//                       second, milliseconds (uint16 each)
//   40      double      survey latitude, degrees
//   48      double      survey longitude, degrees
//   56      double      grid easting
//   64      double      grid northing
//   72      double      survey height
//   80      double      WGS 84 height
//   88      double      chart height
//   96      double      actual water level height
//   104     double      mean water level height
//   112     double      geoid model height
//   120     double      WGS 84 latitude, degrees
//   128     double      WGS 84 longitude, degrees
//   344     2 x double  scale factors (1.0)
//   360     float       speed, units per second
//   364     float       heading, degrees (-1 unknown)
//   368     float       course, degrees

#include "layout/RynexNodeResult.h"

#include <cstdint>

constexpr std::size_t kNodeResultRecordSize = 496;

/// The record's fields as a node result.
RynexNodeResult ReadNodeResultRecord(const std::uint8_t* record);
/// A fresh record (size, version, scale factors) with the result's fields.
void WriteNodeResultRecord(const RynexNodeResult& result, std::uint8_t* record);

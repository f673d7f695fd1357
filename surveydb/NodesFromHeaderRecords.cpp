/*
 * Builds node definitions from raw header record payloads and from an older node layout, reading
 * fields at fixed offsets. Each converter first has the node cleared and named, then fills in
 * type, owner object, reference and offsets, so nothing from an earlier use of the node survives.
 * Payload lengths are not passed in, so the caller must supply full-size records. The id is
 * computed separately from the finished type and number.
 */
#include "surveydb/NodesFromHeaderRecords.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <cstring>

#include "core/LittleEndian.h"
#include "surveydb/FixedText.h"

using Kve::GetLE;

namespace {

DmsValue Dms(const std::uint8_t* p, std::size_t offset) { return GetLE<DmsValue>(p, offset); }

// The name is taken up to its terminator, at most 60 characters, and never
// beyond its own field: an unterminated name must not pull in the record's
// numbers or bytes past the record.
void Start(sNodeDef& node, const std::uint8_t* record, std::size_t nameOffset,
           std::size_t fieldSize) {
  std::memset(&node, 0, sizeof node);
  node.byAttr1 = 1;
  const std::string name =
      FixedText(reinterpret_cast<const char*>(record + nameOffset), std::min<std::size_t>(fieldSize, 60));
  CopyFixedText(node.szName, name.c_str(), 60);
}

}  // namespace

bool NodeFromSystemPosition(const std::uint8_t* r, sNodeDef& node) {
  Start(node, r, 4, 20);
  node.nNodeNumber = GetLE<std::int32_t>(r, 0);
  node.nNodeType = 2;
  node.nObjectId = -2;
  node.nAuxRef = GetLE<std::int32_t>(r, 32);
  node.byAttr2 = r[680];
  node.byAttr3 = r[24];
  // Byte 24 selects the coordinate form: 0 means degrees, minutes and seconds, anything else plain
  // doubles. The doubles are stored in reverse order, Y at 640 before X at 648.
  if (r[24] == 0) {
    node.dOffsetX = DmsToDegrees(Dms(r, 608));
    node.dOffsetY = DmsToDegrees(Dms(r, 624));
  } else {
    node.dOffsetX = GetLE<double>(r, 648);
    node.dOffsetY = GetLE<double>(r, 640);
  }
  node.dOffsetZ = GetLE<double>(r, 656);
  return true;
}

bool NodeFromFixedPosition(const std::uint8_t* r, sNodeDef& node) {
  Start(node, r, 8, 12);
  node.nNodeNumber = GetLE<std::int32_t>(r, 4);
  node.nNodeType = 1;
  node.nObjectId = -2;
  node.byAttr2 = 25;
  node.byAttr3 = 0;
  // The stored reference is one higher than the node's: 1 becomes 0, and 0 becomes -1.
  node.nAuxRef = GetLE<std::int32_t>(r, 20) - 1;
  node.dOffsetX = DmsToDegrees(Dms(r, 24));
  node.dOffsetY = DmsToDegrees(Dms(r, 40));
  node.dOffsetZ = GetLE<float>(r, 56);
  return true;
}

bool NodeFromOffsetPoint(const std::uint8_t* r, sNodeDef& node, bool polar) {
  Start(node, r, 8, 20);
  node.nNodeNumber = GetLE<std::int32_t>(r, 4);
  node.nNodeType = 4;
  node.nObjectId = GetLE<std::int32_t>(r, 28);
  node.nAuxRef = -1;
  node.byAttr2 = 25;
  node.byAttr3 = 2;
  // These names fit the polar form; otherwise the same words are X and Y offsets with their
  // deviations.
  const double range = GetLE<float>(r, 32), bearing = GetLE<float>(r, 36), height = GetLE<float>(r, 40);
  const double sdRange = GetLE<float>(r, 44), sdBearing = GetLE<float>(r, 48);
  node.dOffsetZ = height;
  std::memcpy(&node.fSdZ, r + 52, 4);
  if (!polar) {
    node.dOffsetX = range;
    node.dOffsetY = bearing;
    node.fSdX = static_cast<float>(sdRange);
    node.fSdY = static_cast<float>(sdBearing);
    return true;
  }
  // The divisor is the number of degrees in a radian.
  const double b = bearing / 57.29577951308232;
  const double sb = sdBearing / 57.29577951308232;
  // This is the variance across the line of sight, range times bearing deviation, squared. It is
  // combined with the range variance by the squared sine and cosine. With range 100, bearing 90,
  // range deviation 0.5 and bearing deviation 1 degree, X is 100 with deviation 0.5, and Y is
  // about 0 with deviation about 1.745.
  const double q = range * range * sb * sb;
  const double s = std::sin(b), c = std::cos(b);
  node.dOffsetX = range * s;
  node.dOffsetY = range * c;
  node.fSdX = static_cast<float>(std::sqrt(q + s * s * (sdRange * sdRange - q)));
  node.fSdY = static_cast<float>(std::sqrt(c * c * (sdRange * sdRange - q) + q));
  return true;
}

bool NodeFromOlderNode(const std::uint8_t* r, sNodeDef& node) {
  Start(node, r, 12, 22);
  node.nNodeId = GetLE<std::int32_t>(r, 0);
  node.nNodeNumber = GetLE<std::int32_t>(r, 4);
  node.nPrn = GetLE<std::int32_t>(r, 8);
  node.byAttr2 = r[34];
  node.byAttr3 = r[35];
  node.nNodeType = GetLE<std::int32_t>(r, 36);
  // A type of 0 becomes 2 and an object id of 0 becomes -2, the values a system position node
  // gets.
  if (node.nNodeType == 0) node.nNodeType = 2;
  node.nObjectId = GetLE<std::int32_t>(r, 40);
  if (node.nObjectId == 0) node.nObjectId = -2;
  node.nAuxRef = GetLE<std::int32_t>(r, 44);
  node.dOffsetX = GetLE<double>(r, 48);
  node.dOffsetY = GetLE<double>(r, 56);
  node.dOffsetZ = GetLE<double>(r, 64);
  return true;
}

namespace {

// The recorder's ids are 32-bit sums that wrap: a damaged number gives the
// id the recorder gave it, not an overflow.
std::int32_t WrappedId(std::int32_t base, std::int32_t number) {
  // The sum is made unsigned because signed overflow is undefined in C++.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(number));
}

}  // namespace

// Type 4 with number 12 gives 40012, and type 5 with PRN 7 gives 50007. Type and number must be
// final before the call, since the id is not updated with them.
std::int32_t NodeIdFor(const sNodeDef& node) {
  if (node.nNodeType >= 1 && node.nNodeType <= 4) return WrappedId(node.nNodeType * 10000, node.nNodeNumber);
  if (node.nNodeType == 5) return WrappedId(50000, node.nPrn);
  return -1;
}

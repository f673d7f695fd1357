#pragma once
// The 176-byte node event record of a results file: one computed position
// of a node. After the chain word and the time come the computation and
// node ids, the node status word, the attitude and motion, the depth, the
// grid position with its height, four quality values and the position's
// covariance.
#include <cstddef>
#include <cstdint>
#include <vector>

struct NodeEvent {
  std::int32_t computationId = 0;
  std::int32_t nodeId = 0;
  std::uint32_t status = 2;  // a fresh result: "No data"
  float heading = -1.0f;     // -1: none
  float roll = 0.0f;
  float speed = 0.0f;
  float course = 0.0f;
  double depth = 0.0;
  double easting = 0.0;
  double northing = 0.0;
  double height = 0.0;
  double quality[4] = {};
  double covariance[6] = {};
};

namespace node_event {
constexpr std::size_t kSize = 176;
constexpr std::size_t kComputationId = 20;
constexpr std::size_t kNodeId = 24;
constexpr std::size_t kStatus = 28;
constexpr std::size_t kHeading = 32;
constexpr std::size_t kRoll = 36;
constexpr std::size_t kSpeed = 40;
constexpr std::size_t kCourse = 44;
constexpr std::size_t kDepth = 48;
constexpr std::size_t kEasting = 56;
constexpr std::size_t kNorthing = 64;
constexpr std::size_t kHeight = 72;
constexpr std::size_t kQuality = 80;
constexpr std::size_t kCovariance = 112;
}  // namespace node_event

// The values of a record; false when it is shorter than 176 bytes.
bool ReadNodeEvent(const std::vector<std::uint8_t>& record, NodeEvent& event);
// Stores the values into bytes 20-159 of a 176-byte record.
void WriteNodeEvent(const NodeEvent& event, std::uint8_t* record);

/*
 * Moves a node event between the raw bytes of a results-file record and its struct. The reader
 * checks the length first, then both directions run through the same field list, with a copy out
 * of or into the record as the operation.
 */
#include "programs/export/engine/NodeEventRecord.h"

#include <cstring>

namespace {

template <typename T>
void Get(const std::uint8_t* record, std::size_t offset, T& value) {
  // Copied as bytes because a pointer cast into the byte buffer would break the language's
  // aliasing rules.
  std::memcpy(&value, record + offset, sizeof value);
}

template <typename T>
void Put(std::uint8_t* record, std::size_t offset, const T& value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// One list of the fields for both directions keeps reader and writer in step.
template <typename Bytes, typename Event, typename Op>
void EachField(Bytes record, Event& e, Op op) {
  namespace n = node_event;
  op(record, n::kComputationId, e.computationId);
  op(record, n::kNodeId, e.nodeId);
  op(record, n::kStatus, e.status);
  op(record, n::kHeading, e.heading);
  op(record, n::kRoll, e.roll);
  op(record, n::kSpeed, e.speed);
  op(record, n::kCourse, e.course);
  op(record, n::kDepth, e.depth);
  op(record, n::kEasting, e.easting);
  op(record, n::kNorthing, e.northing);
  op(record, n::kHeight, e.height);
  op(record, n::kQuality, e.quality);
  // An array goes over whole, as `sizeof` sees its full extent: six doubles from byte 112 end at
  // byte 160.
  op(record, n::kCovariance, e.covariance);
}

}  // namespace

bool ReadNodeEvent(const std::vector<std::uint8_t>& record, NodeEvent& event) {
  if (record.size() < node_event::kSize) return false;
  EachField(record.data(), event, [](const std::uint8_t* r, std::size_t at, auto& v) { Get(r, at, v); });
  return true;
}

void WriteNodeEvent(const NodeEvent& event, std::uint8_t* record) {
  EachField(record, event, [](std::uint8_t* r, std::size_t at, const auto& v) { Put(r, at, v); });
}

/*
 * Converts one computation's outcome between raw record bytes and typed values, and turns its
 * status into words. Reading and writing share one offset table, so a record that is read and
 * written back keeps these values in place. The status text needs only the event itself, because
 * the meaning of the parameter word follows from bits of the status word.
 */
#include "programs/export/engine/AdjustmentEventRecord.h"

#include <bit>
#include <cstring>

#include "surveydb/ComputationStatusTexts.h"

namespace {

template <typename T>
T At(const std::uint8_t* record, std::size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// The type of the value decides how many bytes are stored, so changing the type of an event member
// changes the record's layout. The caller guarantees the room.
template <typename T>
void Put(std::uint8_t* record, std::size_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

}  // namespace

bool ReadAdjustmentEvent(const std::vector<std::uint8_t>& record, AdjustmentEvent& event) {
  namespace a = adjustment_event;
  // A short record leaves the event untouched; a longer one is accepted.
  if (record.size() < a::kSize) return false;
  const std::uint8_t* r = record.data();
  event.computationId = At<std::int32_t>(r, a::kComputationId);
  event.fTest = At<float>(r, a::kFTest);
  event.iterationCount = At<std::int32_t>(r, a::kIterationCount);
  event.criticalWTest = At<float>(r, a::kCriticalWTest);
  event.observationCount = At<std::int32_t>(r, a::kObservationCount);
  event.status = At<std::uint32_t>(r, a::kStatus);
  event.statusParameter = At<std::uint32_t>(r, a::kStatusParameter);
  return true;
}

void WriteAdjustmentEvent(const AdjustmentEvent& event, std::uint8_t* record) {
  namespace a = adjustment_event;
  Put(record, a::kComputationId, event.computationId);
  Put(record, a::kFTest, event.fTest);
  Put(record, a::kIterationCount, event.iterationCount);
  Put(record, a::kCriticalWTest, event.criticalWTest);
  Put(record, a::kObservationCount, event.observationCount);
  Put(record, a::kStatus, event.status);
  Put(record, a::kStatusParameter, event.statusParameter);
}

std::string AdjustmentStatusText(const AdjustmentEvent& event) {
  // The parameter word is a node number when bit 4 is set and the 32 bits
  // of the convergence limit when bit 5 is (the two exclude each other).
  const auto node = static_cast<std::int32_t>(event.statusParameter);
  // Reinterprets the bits instead of converting the number: 0x3F800000 gives 1.0, not 1065353216.
  const float limit = std::bit_cast<float>(event.statusParameter);
  return FormatSolutionStatus(event.status, (event.status & 0x10u) ? node : 0,
                              (event.status & 0x20u) ? limit : 0.0f, " ");
}

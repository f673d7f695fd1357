#pragma once
// The 56-byte adjustment event record of a results file ("Adjustment
// Events"): one computation's outcome at one time. After the chain word
// and the time come the computation's test values, counts and its
// solution status with the status's parameter word (the node number of a
// singular adjustment or the convergence limit), in the order the
// controller's computation result carries them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AdjustmentEvent {
  std::int32_t computationId = 0;
  float fTest = 0.0f;
  std::int32_t iterationCount = 0;
  float criticalWTest = 0.0f;
  std::int32_t observationCount = 0;
  std::uint32_t status = 0;
  std::uint32_t statusParameter = 0;
};

namespace adjustment_event {
constexpr std::size_t kSize = 56;
constexpr std::size_t kComputationId = 20;
constexpr std::size_t kFTest = 24;
constexpr std::size_t kIterationCount = 28;
constexpr std::size_t kCriticalWTest = 32;
constexpr std::size_t kObservationCount = 36;
constexpr std::size_t kStatus = 40;
constexpr std::size_t kStatusParameter = 44;
}  // namespace adjustment_event

// The values of a record; false when it is shorter than 56 bytes.
bool ReadAdjustmentEvent(const std::vector<std::uint8_t>& record, AdjustmentEvent& event);
// Stores the values into bytes 20-47 of a 56-byte record (chain word and
// time stay as they are).
void WriteAdjustmentEvent(const AdjustmentEvent& event, std::uint8_t* record);
// The status text the export writes: the solution status's parts joined
// with a blank, its parameter read as a node number or a limit.
std::string AdjustmentStatusText(const AdjustmentEvent& event);

#pragma once
// Turns the tide settings that old databases embedded in each object and
// height definition into tide strategies and sources of one container.
//
// Definitions whose settings equal the first one seen share one strategy of
// that kind; once any definition differed, every later one gets a strategy
// of its own (disabled and MWLM settings always share one).
//
// Legacy record (1088 bytes): +0 int32 kind (0 = disabled) | +4 int32 |
//   +8 float | +12 int32 closest parameter | +16 4 x int32 source ids |
//   +32 4 x char[261] file names | +1076 float | +1080 int32 | +1084 int32
#include <array>
#include <cstddef>
#include <cstdint>

class CNodeDefList;
class CObsDefList;
namespace Kve::Tides {
class CTideSettingsContainer;
class CTideStrategyBase;
}

#pragma pack(push, 1)
struct sLegacyTideSettings {
  std::int32_t strategyKind;  // 1 gauge, 2 closest, -9 MWLM, -3 computed, -2 file, -1/0 disabled
  std::int32_t intParameter;
  float floatParameter;
  std::int32_t closestParameter;
  std::int32_t sourceIds[4];
  char fileNames[4][261];
  float computedFloat;
  std::int32_t computedInt1;
  std::int32_t computedInt2;
};
#pragma pack(pop)
static_assert(sizeof(sLegacyTideSettings) == 1088);

constexpr std::size_t kLegacyTideSettingsSize = sizeof(sLegacyTideSettings);

class CLegacyTideConverter {
 public:
  // The time-out is the largest observation time-out of tide observations
  // (type 59) over the computation set-ups; 0 or less keeps the strategy's
  // own default.
  void Init(const CNodeDefList* nodes, const CObsDefList* observations, float tideTimeout,
            Kve::Tides::CTideSettingsContainer* container);
  // The id of the strategy that now stands for the record; 0 when none
  // could be made.
  std::int32_t Convert(const std::uint8_t* record1088);

 private:
  bool SameAsCached(const sLegacyTideSettings& record) const;
  bool FillStrategy(Kve::Tides::CTideStrategyBase& strategy, std::int32_t kind,
                    const sLegacyTideSettings& record);
  bool AddObservationSource(std::int32_t observationId, Kve::Tides::CTideStrategyBase& strategy);

  bool firstCall = true;
  bool sameAsFirst = true;
  sLegacyTideSettings m_first{};
  const CNodeDefList* m_nodes = nullptr;
  const CObsDefList* m_observations = nullptr;
  float m_tideTimeout = 0.0f;
  Kve::Tides::CTideSettingsContainer* m_container = nullptr;
};

#pragma once
// One recorded observation stream of a survey database: where its chain of
// raw records starts in block 7 and how its records look.
#include <cstdint>

struct sSysDef;
struct sObsDef;

struct sObsWrap {
  std::int32_t kind = 0;  // observation type; 34 fixes, 58 CPU usage, 110 time sync
  const sSysDef* system = nullptr;
  const sObsDef* observation = nullptr;
  std::int32_t recordType = 0;
  std::int32_t recordSize = 0;
  std::int32_t firstOffset = -1;
};

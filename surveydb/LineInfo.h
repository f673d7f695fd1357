#pragma once
// The line information kept as the last section of block 34 (464 bytes),
// and its 400-byte form in the old block 3.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct sLineInfo {
  char szPath[260];
  char szName[81];
  std::uint8_t pad341[3];
  std::int32_t nInteger1;
  std::int32_t nInteger2;
  std::int32_t nFlag;
  std::uint8_t pad356[4];
  double dValues1to4[4];
  double dValues5to8[4];
  double dValues9to11[3];
  std::int32_t nIntegers3to5[3];
  std::uint8_t pad460[4];
};
#pragma pack(pop)
static_assert(sizeof(sLineInfo) == 464);
static_assert(offsetof(sLineInfo, nInteger1) == 344);
static_assert(offsetof(sLineInfo, dValues1to4) == 360);
static_assert(offsetof(sLineInfo, dValues9to11) == 424);
static_assert(offsetof(sLineInfo, nIntegers3to5) == 448);

constexpr std::size_t kOldLineInfoSize = 400;

// Converts the old 400-byte area; values 5 to 8 stay 0.
void LineInfoFromOld(const std::uint8_t* old400, sLineInfo& info);

/*
 * Spreads the 400-byte old line information over the larger current struct, which is cleared first
 * so that anything without an old counterpart reads 0.
 */
#include "surveydb/LineInfo.h"

#include <cstring>

#include "surveydb/FixedText.h"

void LineInfoFromOld(const std::uint8_t* p, sLineInfo& info) {
  std::memset(&info, 0, sizeof info);
  CopyFixedText(info.szPath, reinterpret_cast<const char*>(p), 259);
  CopyFixedText(info.szName, reinterpret_cast<const char*>(p + 260), 16);
  std::memcpy(&info.nInteger1, p + 280, 4);
  std::memcpy(&info.nInteger2, p + 284, 4);
  std::memcpy(&info.nFlag, p + 288, 4);
  std::memcpy(info.dValues1to4, p + 296, 32);
  // Old bytes 328..359 are skipped.
  std::memcpy(info.dValues9to11, p + 360, 24);
  std::memcpy(info.nIntegers3to5, p + 384, 12);
}

/*
 * Copies fields of current system and echosounder definition records to fixed byte offsets in
 * shorter layouts. The system conversions are cuts from the raw struct bytes, while the
 * echosounder one also unpacks a packed flag word into separate fields. No state is kept between
 * calls, and the caller owns buffers of the full target size.
 */
#include "surveydb/LegacyDefinitionLayouts.h"

#include <cstring>

#include "surveydb/DefinitionRecords.h"

namespace {

std::int32_t Word(const std::uint8_t* p, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, p + offset, 4);
  return v;
}

void PutWord(std::uint8_t* p, std::size_t offset, std::int32_t v) { std::memcpy(p + offset, &v, 4); }

void PutBit(std::uint8_t* dst, std::size_t offset, std::uint32_t w, int bit) {
  PutWord(dst, offset, static_cast<std::int32_t>((w >> bit) & 1u));
}

}  // namespace

void SysDefToBlock2(const sSysDef& src, std::uint8_t* dst) {
  std::memcpy(dst, reinterpret_cast<const std::uint8_t*>(&src) + 8, 148);
  // Source byte 155 lands here and is replaced by 0, so the record ends in a zero byte.
  dst[147] = 0;
}

void SysDefToBlock27(const sSysDef& src, std::uint8_t* dst) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(&src);
  std::memset(dst, 0, 512);
  std::memcpy(dst, s + 8, 409);
  dst[147] = 0;
  // Bytes 0..408 come from source bytes 8..416; the last of them is cleared, as byte 147 is.
  dst[408] = 0;
  PutWord(dst, 412, 1);
  std::memcpy(dst + 416, s + 680, 16);
  dst[432] = s[696];
}

std::int32_t EsDtmDefToOld(const std::uint8_t* e, std::uint8_t* d) {
  std::int16_t version;
  std::memcpy(&version, e + 4, 2);
  // This returns before the target is touched: a version 3 record gives 2 and leaves the buffer as
  // it was.
  if (version != 1) return version - 1;
  std::uint32_t w;
  std::memcpy(&w, e + 760, 4);
  // Clearing first makes the gaps between the copies read as 0, for example bytes 296..303 and
  // 356..359.
  std::memset(d, 0, 568);
  PutWord(d, 0, 568);
  std::memcpy(d + 4, e + 8, 4);
  PutBit(d, 8, w, 12);
  // The mask keeps bits 0, 1, 16 and 17 in their places instead of moving them down to bit 0.
  PutWord(d, 12, static_cast<std::int32_t>(w & 0x00030003u));
  PutBit(d, 16, w, 13);
  std::memcpy(d + 20, e + 16, 4);
  std::memcpy(d + 24, e + 424, 16);
  PutBit(d, 40, w, 14);
  std::memcpy(d + 44, e + 504, 17);
  std::memcpy(d + 61, e + 20, 227);
  std::memcpy(d + 288, e + 248, 8);
  std::memcpy(d + 304, e + 12, 4);
  PutBit(d, 308, w, 2);
  std::memcpy(d + 312, e + 264, 16);
  PutBit(d, 328, w, 3);
  // This flag is one byte wide because the next field starts at 333; a four-byte write would run
  // into it.
  d[332] = static_cast<std::uint8_t>((w >> 18) & 1u);
  std::memcpy(d + 333, e + 465, 3);
  std::memcpy(d + 336, e + 280, 16);
  PutBit(d, 352, w, 4);
  std::memcpy(d + 360, e + 296, 16);
  PutBit(d, 376, w, 5);
  std::memcpy(d + 384, e + 312, 8);
  PutBit(d, 392, w, 6);
  std::memcpy(d + 396, e + 320, 31);
  d[427] = e[464];
  std::memcpy(d + 428, e + 352, 4);
  std::memcpy(d + 432, e + 360, 24);
  std::memcpy(d + 456, e + 384, 4);
  PutBit(d, 460, w, 15);
  std::memcpy(d + 464, e + 388, 4);
  std::memcpy(d + 472, e + 392, 16);
  std::memcpy(d + 488, e + 408, 12);
  PutBit(d, 500, w, 7);
  std::memcpy(d + 504, e + 440, 8);
  std::memcpy(d + 512, e + 468, 20);
  PutBit(d, 532, w, 8);
  std::memcpy(d + 536, e + 448, 8);
  std::memcpy(d + 544, e + 488, 4);
  std::memcpy(d + 552, e + 496, 8);
  std::memcpy(d + 560, e + 456, 8);
  return Word(e, 460);
}

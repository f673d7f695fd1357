/*
 * Converts between raw records, packed as they lie in a block, and the larger value records that
 * programs work with, mostly in pairs of functions with mirrored offsets. Writers to raw first
 * clear the record and set its link, then fill in fields and times; readers often set just the
 * fields the raw record has and leave the rest of the value to the caller. GNSS values also pass
 * through a step that completes missing quality figures. Further parts compute echosounder depths,
 * scale units, translate layback records and initialise records. Buffers come without sizes, so
 * the caller must provide the full length of each record.
 */
#include "surveydb/RawRecordConverters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/CKVETime.h"
#include "core/DmsValue.h"
#include "core/LittleEndian.h"
#include "core/TimeTexts.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geometry/Rounding.h"
#include "session/CVelocityProfile.h"
#include "surveydb/UnitKinds.h"

namespace {

using Kve::GetLE;
using Kve::PutLE;

std::int32_t I32(const std::uint8_t* p, std::size_t o) { return GetLE<std::int32_t>(p, o); }
float F32(const std::uint8_t* p, std::size_t o) { return GetLE<float>(p, o); }
double F64(const std::uint8_t* p, std::size_t o) { return GetLE<double>(p, o); }

// A double of a record as a 32-bit integer, as the x86 conversion of the
// recording programs gives it: NaN and values outside the range become
// 0x80000000 (a plain cast of those would be undefined here).
std::int32_t ToInt32(double v) {
  // The lower limit is one below INT32_MIN because the cast cuts off the fraction: -2147483648.5
  // still becomes -2147483648. NaN fails both comparisons and so takes the INT32_MIN branch.
  return v > -2147483649.0 && v < 2147483648.0 ? static_cast<std::int32_t>(v) : INT32_MIN;
}

// The two ranges must not overlap, as memcpy is used. Neither side is checked against the size of
// its record.
void Copy(std::uint8_t* dst, std::size_t to, const std::uint8_t* src, std::size_t from,
          std::size_t n) {
  std::memcpy(dst + to, src + from, n);
}

// A text of at most `chars` characters, always terminated.
void CopyText(std::uint8_t* dst, std::size_t to, const std::uint8_t* src, std::size_t from,
              std::size_t chars) {
  const char* s = reinterpret_cast<const char*>(src + from);
  // Stops at the terminator or after `chars` characters, so an unterminated source field is not
  // read beyond its end. The target needs chars + 1 bytes, and what lies behind the terminator
  // keeps its old content.
  const std::size_t n = strnlen(s, chars);
  std::memcpy(dst + to, s, n);
  dst[to + n] = 0;
}

// Clearing the whole record gives the gaps between fields and the fields a converter does not set
// a defined zero. The link of -1 marks a record with no successor until it is put into a chain. It
// has to be the first step of a writer, since it wipes what was written before.
void StartRaw(std::uint8_t* raw, std::size_t size) {
  std::memset(raw, 0, size);
  PutLE<std::int32_t>(raw, 0, -1);
}

// --- times ---

SYSTEMTIME ReadSt(const std::uint8_t* p, std::size_t o) {
  SYSTEMTIME t;
  std::uint16_t* f[] = {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay,
                        &t.wHour, &t.wMinute, &t.wSecond,   &t.wMilliseconds};
  // Goes field by field through the eight words in SYSTEMTIME order, year, month, day of week, day
  // and so on, so neither alignment nor byte order of the machine matters. WriteSt uses the same
  // order and has to stay in step.
  for (int i = 0; i < 8; ++i) *f[i] = GetLE<std::uint16_t>(p, o + 2 * i);
  return t;
}

void WriteSt(std::uint8_t* p, std::size_t o, const SYSTEMTIME& t) {
  const std::uint16_t f[] = {t.wYear, t.wMonth,  t.wDayOfWeek, t.wDay,
                             t.wHour, t.wMinute, t.wSecond,    t.wMilliseconds};
  for (int i = 0; i < 8; ++i) PutLE(p, o + 2 * i, f[i]);
}

TimeRecord ReadTr(const std::uint8_t* p, std::size_t o) {
  // The word at +4 is padding in front of the double. It is not taken over but set to 0, and
  // WriteTr writes it as 0 too, so equal times give equal bytes.
  return TimeRecord{I32(p, o), 0, F64(p, o + 8)};
}

void WriteTr(std::uint8_t* p, std::size_t o, const TimeRecord& t) {
  PutLE(p, o, t.day);
  PutLE<std::int32_t>(p, o + 4, 0);
  PutLE(p, o + 8, t.seconds);
}

// Raw time record -> value SYSTEMTIME and back (all zero <-> invalid).
void TrToSt(std::uint8_t* value, std::size_t vo, const std::uint8_t* raw, std::size_t ro) {
  // SYSTEMTIME ends at milliseconds, so a time that goes from raw to value and back loses finer
  // fractions of a second. Conversions from raw to raw below copy the 16 bytes instead.
  WriteSt(value, vo, SystemTimeFromKveTime(CKVETime::FromTimeRecord(ReadTr(raw, ro))));
}

void StToTr(std::uint8_t* raw, std::size_t ro, const std::uint8_t* value, std::size_t vo) {
  WriteTr(raw, ro, TimeRecordFromSystemTime(ReadSt(value, vo)));
}

// GPS time with offset 0.
void TrToGt(std::uint8_t* value, std::size_t vo, const std::uint8_t* raw, std::size_t ro) {
  // The value holds the week as int32, four zero bytes and the seconds as a double, the same shape
  // as a TimeRecord. GtToTr passes the same offset of 0.0, which the way back depends on.
  const GpsTimeRecord g = GpsTimeFromKveTime(CKVETime::FromTimeRecord(ReadTr(raw, ro)), 0.0);
  PutLE(value, vo, g.week);
  PutLE<std::int32_t>(value, vo + 4, 0);
  PutLE(value, vo + 8, g.seconds);
}

void GtToTr(std::uint8_t* raw, std::size_t ro, const std::uint8_t* value, std::size_t vo) {
  const GpsTimeRecord g{I32(value, vo), 0, F64(value, vo + 8)};
  WriteTr(raw, ro, TimeRecordFromGpsTime(g, 0.0));
}

// --- GNSS value offsets ---
constexpr std::size_t kLat = 40, kLon = 56, kHeight = 72, kHeightRef = 80, kSats = 84,
                      kSats2 = 132, kWord168 = 168, kSdA = 172, kCodes = 184, kValues = 208,
                      kMajor = 232, kMinor = 236, kOrient = 240, kSd3 = 244, kCode6 = 248,
                      kSatCount = 252;
// The largest float below 60: floats in this range are 2^-18 apart, so the next one is 60 itself.
// WriteDms hands it to DegreesToDms as the limit for the seconds.
constexpr float kSecondsLimit = 59.999996185302734f;

// Occupies 13 bytes: two int32, a float and one character for the hemisphere. In the position
// records the next one begins 16 bytes on, at 20 after 4.
DmsValue ReadDms(const std::uint8_t* p, std::size_t o) {
  DmsValue v;
  v.degrees = I32(p, o);
  v.minutes = I32(p, o + 4);
  v.seconds = F32(p, o + 8);
  v.hemisphere = static_cast<char>(p[o + 12]);
  return v;
}

void WriteDms(std::uint8_t* p, std::size_t o, double degrees, bool latitude) {
  DmsValue v;
  // The seconds end up in a float, so a position read with ReadDms and DmsToDegrees is close to
  // the original double but need not be equal to it.
  DegreesToDms(degrees, latitude, v, kSecondsLimit);
  PutLE(p, o, v.degrees);
  PutLE(p, o + 4, v.minutes);
  PutLE(p, o + 8, v.seconds);
  p[o + 12] = static_cast<std::uint8_t>(v.hemisphere);
}

// Six raw slots (codes at `codes`, values at `values` of `src`) into the
// value record: code 6 goes to its own field, the others fill the slots in order.
void SlotsToValue(std::uint8_t* value, const std::uint8_t* src, std::size_t codes,
                  std::size_t values) {
  // `next` counts the slots filled in the value and falls behind `i` once a code 6 was taken out.
  // Raw codes 3, 6, 5 give value slots 3, 5, and the value of the 6 goes to kCode6. Slots left
  // over at the end are not written, so the codes must have been cleared before, which
  // PositionToValue does for both callers.
  int next = 0;
  for (int i = 0; i < 6; ++i) {
    const std::int32_t code = I32(src, codes + 4 * i);
    const float v = F32(src, values + 4 * i);
    if (code == 6) {
      PutLE(value, kCode6, v);
      continue;
    }
    PutLE(value, kCodes + 4 * next, code);
    PutLE(value, kValues + 4 * next, v);
    ++next;
  }
}

// The reverse of SlotsToValue: copies the six slots as they are and then puts the separate code 6
// value into the first free one. The original position of code 6 among the slots is not restored.
void SlotsToRaw(const std::uint8_t* value, std::uint8_t* dst, std::size_t codes,
                std::size_t values) {
  Copy(dst, codes, value, kCodes, 24);
  Copy(dst, values, value, kValues, 24);
  const float code6 = F32(value, kCode6);
  // Zero means that the value record has no code 6 figure, so no slot is spent on it.
  if (code6 == 0.0f) return;
  for (int i = 0; i < 6; ++i) {
    const std::int32_t code = I32(dst, codes + 4 * i);
    // A slot is free with code -1, or with code and value both zero as in a record that was merely
    // zeroed. Code 0 with a non-zero value counts as used. If none of the six is free, the code 6
    // value is not stored.
    if (code == -1 || (code == 0 && F32(dst, values + 4 * i) == 0.0f)) {
      PutLE<std::int32_t>(dst, codes + 4 * i, 6);
      PutLE(dst, values + 4 * i, code6);
      return;
    }
  }
}

// Bytes 4 to 67 shared by raw 98 and 165 -> value.
void PositionToValue(std::uint8_t* value, const std::uint8_t* raw) {
  // Has to come first: it zeroes the satellite slots, the count and the word at 168, which are
  // filled from the raw record further down, and empties the quality slots for SlotsToValue.
  ClearGnssValueQuality(value);
  // Zero here marks latitude and longitude as present, and zero at 68 does the same for the
  // height. PositionToRaw tests both words before it writes those fields.
  PutLE<std::int32_t>(value, 36, 0);
  PutLE(value, kLat, DmsToDegrees(ReadDms(raw, 4)));
  PutLE(value, kLon, DmsToDegrees(ReadDms(raw, 20)));
  PutLE<std::int32_t>(value, 68, 0);
  PutLE<double>(value, kHeight, F32(raw, 36));
  PutLE(value, kHeightRef, I32(raw, 40));
  PutLE(value, kWord168, I32(raw, 64));
  PutLE<std::int32_t>(value, kSatCount, raw[63]);
  // The ten bytes at 44 go into the first ten of twelve words at kSats; the other two stay zero
  // from the clearing. The nine bytes at 54 fill the block at kSats2, and the byte at 63 is the
  // satellite count.
  for (int i = 0; i < 10; ++i) PutLE<std::int32_t>(value, kSats + 4 * i, raw[44 + i]);
  for (int i = 0; i < 9; ++i) PutLE<std::int32_t>(value, kSats2 + 4 * i, raw[54 + i]);
}

void PositionToRaw(const std::uint8_t* value, std::uint8_t* raw) {
  // A position that is not marked as present is left out, and the raw fields keep the zeros from
  // StartRaw. The height is tested separately, so a record can carry one without the other.
  if (I32(value, 36) == 0) {
    WriteDms(raw, 4, F64(value, kLat), true);
    WriteDms(raw, 20, F64(value, kLon), false);
  }
  if (I32(value, 68) == 0) PutLE(raw, 36, static_cast<float>(F64(value, kHeight)));
  PutLE(raw, 40, I32(value, kHeightRef));
  PutLE(raw, 64, I32(value, kWord168));
  // One byte per number in the raw record: only the low 8 bits of the count and of the satellite
  // words are kept, so 300 would become 44.
  raw[63] = static_cast<std::uint8_t>(I32(value, kSatCount));
  for (int i = 0; i < 10; ++i) raw[44 + i] = static_cast<std::uint8_t>(I32(value, kSats + 4 * i));
  for (int i = 0; i < 9; ++i) raw[54 + i] = static_cast<std::uint8_t>(I32(value, kSats2 + 4 * i));
}

}  // namespace

// --- GNSS quality ---------------------------------------------------------------

void CompletePositionSigmas(std::uint8_t* v, bool withEllipse) {
  float a = F32(v, kSdA), b = F32(v, kSdA + 4), c = F32(v, kSdA + 8), s = F32(v, kSd3);
  float major = F32(v, kMajor), minor = F32(v, kMinor), orient = F32(v, kOrient);
  if (a > 0 && b > 0) {
    // a = 1, b = 2, c = 2 give s = 3. An s that is already positive is kept, even if it does not
    // fit the components.
    if (s <= 0) s = static_cast<float>(std::sqrt(static_cast<double>(a * a + b * b + c * c)));
    if (withEllipse && major <= 0) {
      major = a >= b ? a : b;
      minor = a >= b ? b : a;
      // The major axis lies along the larger component: orientation 0 for a, 90 for b. With a = 1
      // and b = 2 the ellipse is 2 by 1 at 90 degrees.
      orient = a >= b ? 0.0f : 90.0f;
    }
  } else if (s > 0) {
    float h;
    // A combined figure cannot be smaller than one of its parts, so here s is taken as horizontal
    // only and c is added to it: s = 3 and c = 4 give a new s of 5 and a = b = 2.12. The formula
    // of the other branch would take the root of a negative number.
    if (c >= s) {
      const float s2 = s * s;
      s = static_cast<float>(std::sqrt(static_cast<double>(c * c + s2)));
      h = static_cast<float>(std::sqrt(static_cast<double>(0.5f * s2)));
    } else {
      // s includes c, so what remains after removing c is split evenly: s = 5 and c = 3 leave 16,
      // and a = b = sqrt(8) = 2.83.
      h = static_cast<float>(std::sqrt(static_cast<double>(0.5f * (s * s - c * c))));
    }
    a = b = h;
    if (withEllipse && major <= 0) {
      major = minor = h;
      orient = 0.0f;
    }
  } else if (major > 0) {
    // The major axis stands in for both components and the minor one is not used. A major axis of
    // 2 with c = 1 gives s = sqrt(1 + 8) = 3.
    a = b = major;
    s = static_cast<float>(std::sqrt(static_cast<double>(c * c + 2.0f * major * major)));
  }
  PutLE(v, kSdA, a);
  PutLE(v, kSdA + 4, b);
  PutLE(v, kSd3, s);
  PutLE(v, kMajor, major);
  PutLE(v, kMinor, minor);
  PutLE(v, kOrient, orient);
}

// Called at the end of reading a GNSS value and before writing one, so both directions see
// completed figures. It changes the record it is given; the writers therefore work on a copy.
void CompletePositionQuality(std::uint8_t* v, bool withEllipse) {
  CompletePositionSigmas(v, withEllipse);
  // A count of 0 is taken as not given and replaced by the number of positive satellite words,
  // wherever they stand among the twelve.
  if (I32(v, kSatCount) == 0) {
    std::int32_t n = 0;
    for (int i = 0; i < 12; ++i)
      if (I32(v, kSats + 4 * i) > 0) ++n;
    PutLE(v, kSatCount, n);
  }
  // Code 0 with value 0 in the first slot is the sign of a zeroed record, in which no codes were
  // set. All six slots then become -1, so a search for code 0 does not find them.
  if (I32(v, kCodes) == 0 && F32(v, kValues) == 0.0f) ClearQualityCodes(v);
}

// Looks at the six slots in order and returns the first match. Code 6 normally sits in its own
// field after reading a raw record, so GetCode6Value is the function to ask for it.
std::optional<float> FindQualityValue(const std::uint8_t* v, std::int32_t code) {
  for (int i = 0; i < 6; ++i)
    if (I32(v, kCodes + 4 * i) == code) return F32(v, kValues + 4 * i);
  return std::nullopt;
}

// Gives 0 for a missing code, which looks the same as a stored 0; FindQualityValue tells the two
// apart.
float GetQualityValue(const std::uint8_t* v, std::int32_t code) { return FindQualityValue(v, code).value_or(0.0f); }

float GetCode6Value(const std::uint8_t* v) {
  for (int i = 0; i < 6; ++i)
    if (I32(v, kCodes + 4 * i) == 6) return F32(v, kValues + 4 * i);
  // A slot with code 6 takes precedence; without one the separate field is returned, which is
  // where SlotsToValue puts it.
  return F32(v, kCode6);
}

std::int32_t GetSatelliteCount(const std::uint8_t* v) {
  const std::int32_t n = I32(v, kSatCount);
  if (n > 0) return n;
  // Without a stored count, counts up to the first word below 1. Words 5, 0, 7 give 1 here, while
  // CompletePositionQuality would count 2 and store that.
  std::int32_t leading = 0;
  while (leading < 12 && I32(v, kSats + 4 * leading) >= 1) ++leading;
  return leading;
}

void ClearQualityCodes(std::uint8_t* v) {
  for (int i = 0; i < 6; ++i) {
    PutLE<std::int32_t>(v, kCodes + 4 * i, -1);
    PutLE<float>(v, kValues + 4 * i, 0.0f);
  }
}

std::uint8_t* ClearGnssSigmas(std::uint8_t* v) {
  // Covers the word at 168 with the three deviations behind it, and at 232 the ellipse with the
  // combined deviation. The code 6 field at 248 lies just beyond and is kept.
  std::memset(v + 168, 0, 16);
  std::memset(v + 232, 0, 16);
  return v;
}

void ClearGnssSatellites(std::uint8_t* v) {
  PutLE<std::int32_t>(v, kSatCount, 0);
  // 48 bytes are the twelve words from 84 to 131; the second block at kSats2 directly behind them
  // is not cleared.
  std::memset(v + kSats, 0, 48);
}

void ClearGnssValueQuality(std::uint8_t* v) {
  ClearGnssSigmas(v);
  ClearGnssSatellites(v);
  ClearQualityCodes(v);
}

// Fills gaps of a value from its header record and returns false, with nothing changed, when a
// pointer is null or the header's word at 12 is below 1. The words at 36 and 68 are set only while
// they hold -1, the mark that InitGnssValue leaves, so a position already read keeps its own. The
// word at 52 is replaced whenever the header has one other than -1.
bool ApplyGnssHeaderDefaults(std::uint8_t* v, const std::uint8_t* h) {
  if (!v || !h || I32(h, 12) < 1) return false;
  if (I32(v, 36) == -1) PutLE(v, 36, I32(h, 28));
  if (I32(v, 68) == -1) PutLE(v, 68, I32(h, 24));
  if (I32(h, 32) != -1) PutLE(v, 52, I32(h, 32));
  // Height reference: the level model test comes first and gives 2, a geoid model alone gives 1,
  // and neither gives 0. The result replaces what the value held before.
  std::int32_t kind = 0;
  if (I32(h, 584) != 0 || IsLevelModelId(I32(h, 312)))
    kind = 2;
  else if (IsGeoidModelId(I32(h, 40)))
    kind = 1;
  PutLE(v, kHeightRef, kind);
  return true;
}

bool InitGnssValue(std::uint8_t* v, const std::uint8_t* header) {
  if (!v) return false;
  std::memset(v, 0, kGnssValueSize);
  // -1 marks these words as not set. At 36 and 68 it also keeps PositionToRaw from writing a
  // position or height that was never filled in.
  for (std::size_t o : {32, 36, 48, 52, 64, 68, 80}) PutLE<std::int32_t>(v, o, -1);
  ClearQualityCodes(v);
  if (!header) return true;
  // The value is already initialised at this point, so false means that the header gave no
  // defaults, not that `v` is unusable.
  if (I32(header, 12) < 1) return false;
  return ApplyGnssHeaderDefaults(v, header);
}

// Leaves the 32 bytes of the two times untouched, for callers that do not need the conversion. Raw
// 98 has no quality fields itself; they come from the separate quality record, and without it the
// slots stay empty and the deviations zero.
void Raw98ToGnssValueUntimed(std::uint8_t* value, const std::uint8_t* raw, const std::uint8_t* quality) {
  PositionToValue(value, raw);
  if (quality) {
    Copy(value, kSdA, quality, 4, 12);
    SlotsToValue(value, quality, 16, 40);
  }
  CompletePositionQuality(value, false);
}

void Raw98ToGnssValue(std::uint8_t* value, const std::uint8_t* raw, const std::uint8_t* quality) {
  Raw98ToGnssValueUntimed(value, raw, quality);
  TrToSt(value, 0, raw, 72);
  TrToGt(value, 16, raw, 88);
}

void Raw165ToGnssValueUntimed(std::uint8_t* value, const std::uint8_t* raw) {
  PositionToValue(value, raw);
  // Raw 165 holds the quality record's fields inside itself, 64 bytes further on: deviations at 68
  // instead of 4, codes at 80 instead of 16, values at 104 instead of 40.
  Copy(value, kSdA, raw, 68, 12);
  SlotsToValue(value, raw, 80, 104);
  CompletePositionQuality(value, false);
}

void Raw165ToGnssValue(std::uint8_t* value, const std::uint8_t* raw) {
  Raw165ToGnssValueUntimed(value, raw);
  TrToSt(value, 0, raw, 128);
  TrToGt(value, 16, raw, 144);
}

void GnssValueToRaw98(const std::uint8_t* value, std::uint8_t* raw, std::uint8_t* quality) {
  // The completion writes into the record, and the caller's value is const, so it runs on a local
  // copy.
  std::uint8_t v[kGnssValueSize];
  std::memcpy(v, value, sizeof v);
  CompletePositionQuality(v, false);
  StartRaw(raw, 104);
  PositionToRaw(v, raw);
  StToTr(raw, 72, v, 0);
  GtToTr(raw, 88, v, 16);
  if (!quality) return;
  StartRaw(quality, kGnssQualitySize);
  Copy(quality, 4, v, kSdA, 12);
  SlotsToRaw(v, quality, 16, 40);
  // The quality record repeats the time of its position record, so this copy must follow the
  // StToTr that fills raw 72.
  Copy(quality, 64, raw, 72, 16);
}

void GnssValueToRaw165(const std::uint8_t* value, std::uint8_t* raw) {
  std::uint8_t v[kGnssValueSize];
  std::memcpy(v, value, sizeof v);
  CompletePositionQuality(v, false);
  StartRaw(raw, 160);
  PositionToRaw(v, raw);
  Copy(raw, 68, v, kSdA, 12);
  SlotsToRaw(v, raw, 80, 104);
  StToTr(raw, 128, v, 0);
  GtToTr(raw, 144, v, 16);
}

// Copies bytes without going through a value, so floats, slots and times stay exactly as stored
// and no quality figure is completed. The link at 0 is not taken over, because it refers to the
// chain of the old record.
void Raw165ToRaw98(const std::uint8_t* r165, std::uint8_t* r98, std::uint8_t* quality) {
  StartRaw(r98, 104);
  Copy(r98, 4, r165, 4, 64);
  Copy(r98, 72, r165, 128, 16);
  Copy(r98, 88, r165, 144, 16);
  if (!quality) return;
  StartRaw(quality, kGnssQualitySize);
  // The 60 bytes are three deviations, six codes and six values (12 + 24 + 24), which lie in the
  // same order in both records.
  Copy(quality, 4, r165, 68, 60);
  Copy(quality, 64, r98, 72, 16);
}

void Raw98ToRaw165(const std::uint8_t* r98, const std::uint8_t* quality, std::uint8_t* r165) {
  StartRaw(r165, 160);
  Copy(r165, 4, r98, 4, 64);
  Copy(r165, 128, r98, 72, 16);
  Copy(r165, 144, r98, 88, 16);
  if (quality) {
    Copy(r165, 68, quality, 4, 60);
  } else {
    // Without a quality record the codes must be set to -1, since the zeros from StartRaw would
    // read as code 0.
    for (int i = 0; i < 6; ++i) PutLE<std::int32_t>(r165, 80 + 4 * i, -1);
  }
}

// --- converter pairs -----------------------------------------------------------

void Raw83ToFixValue(std::uint8_t* value, const std::uint8_t* raw) {
  PutLE(value, 16, I32(raw, 4));
  CopyText(value, 20, raw, 24, 16);
  PutLE(value, 40, I32(raw, 44));
  // Raw 83 has no field for this word, so it gets a constant 1; Raw216ToFixValue reads it from
  // offset 48.
  PutLE<std::int32_t>(value, 64, 1);
  TrToSt(value, 0, raw, 48);
}

void Raw216ToFixValue(std::uint8_t* value, const std::uint8_t* raw) {
  PutLE(value, 16, I32(raw, 4));
  CopyText(value, 20, raw, 8, 16);
  PutLE(value, 40, I32(raw, 28));
  PutLE(value, 64, I32(raw, 48));
  TrToSt(value, 0, raw, 32);
}

void FixValueToRaw216(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 56);
  PutLE(raw, 4, I32(value, 16));
  // 16 characters and the terminator. The value's text must be terminated within these 17 bytes,
  // as it is when CopyText wrote it.
  Copy(raw, 8, value, 20, 17);
  PutLE(raw, 28, I32(value, 40));
  PutLE(raw, 48, I32(value, 64));
  StToTr(raw, 32, value, 0);
}

void Raw85ToEchosounderValue(std::uint8_t* value, const std::uint8_t* raw) {
  // The raw record has one depth, which goes into both depth fields of the value. On the way back
  // the one at 40 is stored and the one at 48 is not.
  PutLE<double>(value, 40, F32(raw, 4));
  PutLE<double>(value, 48, F32(raw, 4));
  // The time starts at 2 and not at 0 in this value record. The fields between time and depth are
  // not set here and keep what the caller put there.
  TrToSt(value, 2, raw, 8);
}

void EchosounderValueToRaw85(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 24);
  PutLE(raw, 4, static_cast<float>(F64(value, 40)));
  StToTr(raw, 8, value, 2);
}

void Raw86ToUsblValue(std::uint8_t* value, const std::uint8_t* raw) {
  for (int i = 0; i < 3; ++i) {
    // Float and double change places: the three main figures are float in the raw record and
    // double in the value, the three at raw 24 the other way round. Writing a value back therefore
    // rounds the main figures to float.
    PutLE<double>(value, 24 + 16 * i, F32(raw, 4 + 4 * i));
    PutLE(value, 64 + 4 * i, static_cast<float>(F64(raw, 24 + 8 * i)));
  }
  PutLE(value, 76, I32(raw, 16));
  TrToSt(value, 0, raw, 48);
}

void UsblValueToRaw86(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 64);
  for (int i = 0; i < 3; ++i) {
    PutLE(raw, 4 + 4 * i, static_cast<float>(F64(value, 24 + 16 * i)));
    PutLE<double>(raw, 24 + 8 * i, F32(value, 64 + 4 * i));
  }
  PutLE(raw, 16, I32(value, 76));
  StToTr(raw, 48, value, 0);
}

namespace {
constexpr float kNoDeviation = -999.0f;
constexpr std::int32_t kDeviationBits[3] = {4, 2, 1};
}  // namespace

// A missing deviation is -999 in the raw record and -1 in the value, and the flags at 68 have a
// bit for each one present: 4, 2 and 1 for slots 0, 1 and 2. If the first and third are there, the
// flags are 5. The comparison with -999 can be exact because a float holds that number exactly.
void Raw87ToAttitudeValue(std::uint8_t* value, const std::uint8_t* raw) {
  std::int32_t flags = 0;
  for (int i = 0; i < 3; ++i) {
    PutLE(value, 24 + 16 * i, F64(raw, 8 + 8 * i));
    const float sd = F32(raw, 32 + 4 * i);
    if (sd == kNoDeviation) {
      PutLE(value, 32 + 16 * i, -1.0f);
    } else {
      PutLE(value, 32 + 16 * i, sd);
      flags |= kDeviationBits[i];
    }
  }
  PutLE(value, 68, flags);
  std::memset(value + 72, 0, 32);
  TrToSt(value, 0, raw, 48);
}

// Judges by the stored figure and not by the flags at 68, while AttitudeValueToRaw87 goes by the
// flags. Code that changes a deviation in a value has to keep both in agreement.
std::optional<float> GetAttitudeQuality(const std::uint8_t* value, int slot) {
  const float sd = F32(value, 32 + 16 * slot);
  if (sd < 0.0f || std::isnan(sd)) return std::nullopt;
  return sd;
}

void AttitudeValueToRaw87(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 64);
  const std::int32_t flags = I32(value, 68);
  for (int i = 0; i < 3; ++i) {
    PutLE(raw, 8 + 8 * i, F64(value, 24 + 16 * i));
    PutLE(raw, 32 + 4 * i, (flags & kDeviationBits[i]) ? F32(value, 32 + 16 * i) : kNoDeviation);
  }
  StToTr(raw, 48, value, 0);
}

void Raw94ToObservationValue(std::uint8_t* value, const std::uint8_t* raw) {
  PutLE(value, 24, F64(raw, 8));
  PutLE(value, 32, I32(raw, 16));
  TrToSt(value, 0, raw, 24);
}

void ObservationValueToRaw94(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 40);
  PutLE(raw, 8, F64(value, 24));
  PutLE(raw, 16, I32(value, 32));
  StToTr(raw, 24, value, 0);
}

void Raw96ToQualityValue(std::uint8_t* value, const std::uint8_t* raw) {
  PutLE(value, 24, F64(raw, 24));
  PutLE(value, 32, I32(raw, 32));
  TrToSt(value, 0, raw, 48);
  // A second, GPS time lies in front of the data in the raw record and behind it in the value,
  // unlike the record time that is at the end and at the start.
  TrToGt(value, 40, raw, 8);
}

void QualityValueToRaw96(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 64);
  PutLE(raw, 24, F64(value, 24));
  PutLE(raw, 32, I32(value, 32));
  StToTr(raw, 48, value, 0);
  GtToTr(raw, 8, value, 40);
}

// --- DGPS source (102) ---

void DgpsValueToRaw102(std::int32_t kind, std::uint8_t* raw, const std::uint8_t* value) {
  StartRaw(raw, 72);
  const bool first = kind == 1 || kind == 1000;
  if (!first && kind != 2 && kind != 2000) {
    StToTr(raw, 56, value, 0);
    return;
  }
  const std::size_t part = first ? 32 : 96;
  const bool extended = I32(value, 28) != 0;
  // The stored kind comes from the value's word at 28, not from the argument: kind 1 with a
  // non-zero word is stored as 1000, and 1000 with a zero word as 1.
  PutLE<std::int32_t>(raw, 4, first ? (extended ? 1000 : 1) : (extended ? 2000 : 2));
  const std::size_t timeAt = GetLE<std::uint16_t>(value, part + 8) != 0 ? part : 0;
  const TimeRecord record = TimeRecordFromSystemTime(ReadSt(value, timeAt));
  const double s = F64(value, part + 56);  // seconds within the hour
  // The correction carries only the seconds within its hour: take the hour
  // of the record time that brings the two within half an hour.
  std::int32_t day = record.day;
  double h = std::floor(record.seconds / 3600.0);
  // Distance between the seconds in the record's hour and those of the correction. For a record at
  // 7190 s and s = 5 it is 3590 - 5 = 3585, so the correction belongs to the next hour and gets
  // 7205 s. For 7205 s and s = 3590 it is -3585, and the hour before gives 7190 s.
  const double d = record.seconds - 3600.0 * h - s;
  if (std::fabs(d) > 1800.0) {
    if (d > 0) {
      h += 1;
      // The hour may pass midnight, and the day must then move with it: a record at 23:59:50 with
      // s = 5 gives 5 s on the following day.
      if (h > 23) h -= 24, day += 1;
    } else {
      h -= 1;
      if (h < 0) h += 24, day -= 1;
    }
  }
  // Two times are stored: the correction's own at 8 and that of the record at 56.
  WriteTr(raw, 8, TimeRecord{day, 0, 3600.0 * h + s});
  PutLE(raw, 24, I32(value, part + 48));
  PutLE(raw, 28, I32(value, part + 16));
  for (int i = 0; i < 3; ++i) PutLE(raw, 32 + 8 * i, F64(value, part + 24 + 8 * i));
  WriteTr(raw, 56, record);
}

std::int32_t Raw102ToDgpsValue(std::uint8_t* value, const std::uint8_t* raw) {
  TrToSt(value, 0, raw, 56);
  const std::int32_t kind = I32(raw, 4);
  const bool first = kind == 1 || kind == 1000;
  if (first || kind == 2 || kind == 2000) {
    const std::size_t part = first ? 32 : 96;
    PutLE(value, part + 16, I32(raw, 28));
    for (int i = 0; i < 3; ++i) PutLE(value, part + 24 + 8 * i, F64(raw, 32 + 8 * i));
    // Raw 16 holds the seconds of day of the correction time; the value wants those within the
    // hour, so 7205 becomes 5. DgpsValueToRaw102 finds the hour again from the record time.
    PutLE(value, part + 56, std::fmod(F64(raw, 16), 3600.0));
    // Sets the bit of this part and keeps the other one, so two raw records can be read into the
    // same value one after the other. The word must have been cleared before the first.
    PutLE(value, 24, I32(value, 24) | (first ? 1 : 2));
    // Gives the part its own copy of the record time, which TrToSt has just put at 0; the order of
    // the two steps matters.
    Copy(value, part, value, 0, 16);
  }
  PutLE<std::int32_t>(value, 28, (kind == 1 || kind == 2) ? 0 : 1);
  return kind;
}

// --- GNSS ephemeris (115), UTC/ionosphere (116), meteo (117) ---

void EphemerisValueToRaw115(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 256);
  PutLE(raw, 8, F64(value, 24));
  PutLE<double>(raw, 192, I32(value, 16));
  PutLE<double>(raw, 232, I32(value, 32));
  PutLE(raw, 16, F64(value, 56));
  PutLE(raw, 24, F64(value, 48));
  PutLE(raw, 32, F64(value, 40));
  PutLE(raw, 40, F64(value, 64));
  PutLE<double>(raw, 48, I32(value, 72));
  Copy(raw, 56, value, 80, 48);
  // Stored as a square root and squared again by the reader, so a value of 16 is stored as 4.
  // Rounding can change the last digits on the way.
  PutLE(raw, 104, std::sqrt(F64(value, 128)));
  Copy(raw, 112, value, 136, 72);
  PutLE<double>(raw, 184, I32(value, 208));
  for (int i = 0; i < 3; ++i) PutLE<double>(raw, 200 + 8 * i, I32(value, 216 + 4 * i));
  PutLE(raw, 224, F64(value, 232));
  StToTr(raw, 240, value, 0);
}

void Raw115ToEphemerisValue(std::uint8_t* value, const std::uint8_t* raw) {
  PutLE(value, 24, F64(raw, 8));
  PutLE(value, 16, ToInt32(F64(raw, 192)));
  // The same raw field fills two words of the value, 16 and 212. The writer takes it from 16, so a
  // change made at 212 alone is not stored.
  PutLE(value, 212, ToInt32(F64(raw, 192)));
  PutLE(value, 32, ToInt32(F64(raw, 232)));
  PutLE(value, 56, F64(raw, 16));
  PutLE(value, 48, F64(raw, 24));
  PutLE(value, 40, F64(raw, 32));
  PutLE(value, 64, F64(raw, 40));
  PutLE(value, 72, ToInt32(F64(raw, 48)));
  Copy(value, 80, raw, 56, 48);
  PutLE(value, 128, F64(raw, 104) * F64(raw, 104));
  Copy(value, 136, raw, 112, 72);
  PutLE(value, 208, ToInt32(F64(raw, 184)));
  for (int i = 0; i < 3; ++i)
    PutLE(value, 216 + 4 * i, ToInt32(F64(raw, 200 + 8 * i)));
  PutLE(value, 232, F64(raw, 224));
  TrToSt(value, 0, raw, 240);
}

void Raw116ToUtcIonoValue(std::uint8_t* value, const std::uint8_t* raw) {
  Copy(value, 16, raw, 40, 64);
  PutLE(value, 80, F64(raw, 8));
  PutLE(value, 88, F64(raw, 16));
  PutLE<double>(value, 96, I32(raw, 24));
  PutLE<double>(value, 128, I32(raw, 28));
  PutLE<double>(value, 112, I32(raw, 32));
  // The raw record has nothing for these four doubles, so they are set to zero instead of keeping
  // old content. The three at 96, 128 and 112 are int32 in the raw record.
  for (std::size_t o : {104, 120, 136, 144}) PutLE<double>(value, o, 0.0);
  TrToSt(value, 0, raw, 104);
}

void UtcIonoValueToRaw116(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 120);
  Copy(raw, 40, value, 16, 64);
  PutLE(raw, 8, F64(value, 80));
  PutLE(raw, 16, F64(value, 88));
  PutLE(raw, 24, ToInt32(F64(value, 96)));
  PutLE(raw, 28, ToInt32(F64(value, 128)));
  PutLE(raw, 32, ToInt32(F64(value, 112)));
  StToTr(raw, 104, value, 0);
}

void Raw117ToMeteoValue(std::uint8_t* value, const std::uint8_t* raw) {
  Copy(value, 16, raw, 4, 16);
  TrToSt(value, 0, raw, 24);
}

void MeteoValueToRaw117(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 40);
  Copy(raw, 4, value, 16, 16);
  StToTr(raw, 24, value, 0);
}

// --- P5/94 (146), layback (152), raw data (239) ---

void Raw146ToP594Value(std::uint8_t* value, const std::uint8_t* raw) {
  // The text lengths fit the raw layout: 14 characters and a terminator end at byte 18, before the
  // numbers at 24, and the 62 characters at 76 end with their terminator at 138, before 140. A
  // longer limit would run into the next field.
  CopyText(value, 20, raw, 4, 14);
  Copy(value, 40, raw, 24, 40);
  Copy(value, 80, raw, 64, 12);
  CopyText(value, 92, raw, 76, 62);
  Copy(value, 156, raw, 140, 32);
  CopyText(value, 188, raw, 172, 10);
  Copy(value, 200, raw, 184, 12);
  TrToSt(value, 0, raw, 200);
}

void P594ValueToRaw146(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 216);
  CopyText(raw, 4, value, 20, 14);
  Copy(raw, 24, value, 40, 40);
  Copy(raw, 64, value, 80, 12);
  CopyText(raw, 76, value, 92, 62);
  Copy(raw, 140, value, 156, 32);
  CopyText(raw, 172, value, 188, 10);
  Copy(raw, 184, value, 200, 12);
  StToTr(raw, 200, value, 0);
}

void Raw152ToLaybackValue(std::uint8_t* value, const std::uint8_t* raw) {
  Copy(value, 24, raw, 8, 24);
  TrToSt(value, 0, raw, 32);
}

void LaybackValueToRaw152(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 48);
  Copy(raw, 8, value, 24, 24);
  StToTr(raw, 32, value, 0);
}

void Raw239ToRawDataValue(std::uint8_t* value, const std::uint8_t* raw) {
  PutLE(value, 20, GetLE<std::uint16_t>(raw, 24));
  Copy(value, 24, raw, 28, 16);
  PutLE(value, 40, F64(raw, 48));
  PutLE(value, 48, F64(raw, 56));
  // This word is the number of bytes behind the 88-byte fixed part, the count that
  // RawRecordTotalSize adds for id 239. The converters carry the number over but do not touch
  // those bytes.
  PutLE(value, 56, I32(raw, 80));
  std::memset(value + 64, 0, 40);
  TrToSt(value, 0, raw, 8);
}

void RawDataValueToRaw239(const std::uint8_t* value, std::uint8_t* raw) {
  // Clears and writes the fixed part alone; the data behind it has to be added by the caller, with
  // the length stored at 80.
  StartRaw(raw, 88);
  PutLE(raw, 24, GetLE<std::uint16_t>(value, 20));
  Copy(raw, 28, value, 24, 16);
  PutLE(raw, 48, F64(value, 40));
  PutLE(raw, 56, F64(value, 48));
  PutLE(raw, 80, I32(value, 56));
  StToTr(raw, 8, value, 0);
}

// --- PPS (242), PPS timetag (250), PPS pulse (252) ---

void PpsValueToRaw242(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 152);
  // Marks the layout whose times are TimeRecords. Raw242ToPpsValue and RawRecordTimeRecord test
  // this word, and with 0 they would take the times at 32 and 48 for SYSTEMTIMEs.
  PutLE<std::int32_t>(raw, 4, 1);
  // Pairs of raw offset and value offset. The reader has the same table and uses it in the other
  // direction, so both must be changed together.
  const std::size_t words[][2] = {{8, 8}, {12, 12}, {16, 80}, {20, 84}, {24, 0}, {28, 4}};
  for (const auto& w : words) PutLE(raw, w[0], I32(value, w[1]));
  StToTr(raw, 32, value, 16);
  StToTr(raw, 48, value, 32);
  Copy(raw, 64, value, 48, 4);
  Copy(raw, 68, value, 104, 24);
}

// A layout word other than 0 or 1 leaves the value untouched, and the caller gets no sign of it.
void Raw242ToPpsValue(std::uint8_t* value, const std::uint8_t* raw) {
  const std::int32_t layout = I32(raw, 4);
  const std::size_t words[][2] = {{8, 8}, {12, 12}, {16, 80}, {20, 84}, {24, 0}, {28, 4}};
  if (layout == 1) {
    for (const auto& w : words) PutLE(value, w[1], I32(raw, w[0]));
    TrToSt(value, 16, raw, 32);
    TrToSt(value, 32, raw, 48);
    Copy(value, 48, raw, 64, 4);
    Copy(value, 104, raw, 68, 24);
  } else if (layout == 0) {
    // The older layout stored the two times as SYSTEMTIME already.
    std::memset(value, 0, 128);
    for (const auto& w : words) PutLE(value, w[1], I32(raw, w[0]));
    // Both times in one copy: raw 32 goes to 16 and raw 48 to 32. What the newer layout has at 64
    // and 68 stays zero from the clearing.
    Copy(value, 16, raw, 32, 32);
  }
}

void PpsTimetagValueToRaw250(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 216);
  Copy(raw, 24, value, 24, 16);
  // The fields have the same offsets in raw record and value; the three times are the ones that
  // need a conversion. The word at 4 stays 0 from StartRaw, and the reader requires that.
  for (std::size_t o : {8, 40, 56}) StToTr(raw, o, value, o);
  Copy(raw, 72, value, 72, 100);
}

void Raw250ToPpsTimetagValue(std::uint8_t* value, const std::uint8_t* raw) {
  if (I32(raw, 4) != 0) return;
  Copy(value, 24, raw, 24, 16);
  for (std::size_t o : {8, 40, 56}) TrToSt(value, o, raw, o);
  Copy(value, 72, raw, 72, 100);
}

void PpsPulseValueToRaw252(const std::uint8_t* value, std::uint8_t* raw) {
  StartRaw(raw, 96);
  Copy(raw, 8, value, 8, 16);
  StToTr(raw, 24, value, 24);
  StToTr(raw, 40, value, 40);
}

void Raw252ToPpsPulseValue(std::uint8_t* value, const std::uint8_t* raw) {
  if (I32(raw, 4) != 0) return;
  Copy(value, 8, raw, 8, 16);
  TrToSt(value, 24, raw, 24);
  TrToSt(value, 40, raw, 40);
}

// --- echosounder depths ------------------------------------------------------------

bool ComputeEchosounderDepths(const std::uint8_t* v, const EchosounderDepthSettings* e,
                              double givenVelocity, const Kve::Svp::CVelocityProfile* profile,
                              double factor, EchosounderDepths& out) {
  if (!e) return false;
  const std::uint8_t flags = v[68];
  double depth = F64(v, 40);
  double draft;
  // With bit 2 the value brings its own draft and its depth counts from the transducer already.
  // Without it the depth includes the draft of the settings, which must come off before the
  // scaling.
  if (flags & 2) {
    draft = F32(v, 56);
  } else {
    draft = e->draft;
    depth -= draft;
  }
  out.draft = draft;
  // Bit 1 says that the sounder reported the velocity it used; otherwise the one from the settings
  // applies.
  const double used = (flags & 1) ? F64(v, 32) : static_cast<double>(e->soundVelocityUsed);
  out.soundVelocityUsed = used;
  double ratio = 0.0;
  // Guards the division. If no velocity was used, the ratio stays 0, actualSoundVelocity keeps
  // what the caller had in it, and the result is false.
  if (used > 0) {
    switch (e->soundVelocityMode) {
      case 0: out.actualSoundVelocity = used; break;
      case 1: out.actualSoundVelocity = e->fixedSoundVelocity; break;
      // A missing or empty profile gives velocity 0, hence ratio 0 and the result false. `factor`
      // applies to this mode and to the given velocity of mode 3, not to the fixed one.
      case 2:
        out.actualSoundVelocity =
            profile && !profile->Samples().empty()
                ? profile->GetColumnStatistic(Kve::Svp::Velocity, 3) * factor
                : 0.0;
        break;
      case 3: out.actualSoundVelocity = givenVelocity * factor; break;
      default: break;
    }
    ratio = out.actualSoundVelocity / used;
  }
  out.belowTransducer = depth;
  out.belowSurface = draft + depth;
  out.correctedBelowTransducer = ratio * depth;
  // The draft is added after the scaling, because sound did not travel through it.
  out.correctedBelowSurface = ratio * depth + draft;
  return ratio > 0;
}

// --- unit scaling ----------------------------------------------------------------------

namespace {

// The factor from one unit kind to another; 1 when there is nothing to do.
double ScaleFactor(std::int32_t from, std::int32_t to) {
  if (from == to) return 1.0;
  const double a = UnitKindFactor(from), b = UnitKindFactor(to);
  // Written as a negated comparison so that NaN is caught along with zero and negative factors. An
  // unknown relation between the units leaves the value unscaled.
  if (!(a > 0) || !(b > 0)) return 1.0;
  const double f = a / b;
  return f == 0.0 ? 1.0 : f;
}

double Scaled(double value, double f, int decimals) {
  // With factor 1 the value is returned as it is, without rounding, even when `decimals` is given.
  // A negative `decimals` turns rounding off for the other factors.
  if (f == 1.0) return value;
  value *= f;
  return decimals >= 0 ? RoundToDecimals(value, decimals) : value;
}

}  // namespace

void ScaleDoubleByUnitKinds(double& value, std::int32_t from, std::int32_t to, int decimals) {
  value = Scaled(value, ScaleFactor(from, to), decimals);
}

void ScaleFloatByUnitKinds(float& value, std::int32_t from, std::int32_t to, int decimals) {
  // Scaled and rounded in double and narrowed to float once at the end.
  value = static_cast<float>(Scaled(value, ScaleFactor(from, to), decimals));
}

void ScalePairByUnitKinds(double* values, std::int32_t from, std::int32_t to, int decimals) {
  for (int i = 0; i < 2; ++i) ScaleDoubleByUnitKinds(values[i], from, to, decimals);
}

void ScaleTripleByUnitKinds(double* values, std::int32_t from, std::int32_t to, int decimals) {
  for (int i = 0; i < 3; ++i) ScaleDoubleByUnitKinds(values[i], from, to, decimals);
}

// With `all`, the three values are lengths and all are scaled. Otherwise the first two are angles,
// which the unit kinds do not concern, and just the third is scaled.
void ScalePositionByUnitKinds(double* values, bool all, std::int32_t from, std::int32_t to,
                              int angleCode, int decimals) {
  if (all) {
    ScaleTripleByUnitKinds(values, from, to, decimals);
    return;
  }
  // Code 5 turns the two angles from degrees into radians, 180 into pi; with any other code they
  // stay as they are.
  if (angleCode == 5) {
    values[0] *= M_PI / 180.0;
    values[1] *= M_PI / 180.0;
  }
  ScaleDoubleByUnitKinds(values[2], from, to, decimals);
}

// --- layback records ------------------------------------------------------------------------

namespace {

// Places of three words and two texts in record c. The short form lacks the first 4 bytes of the
// long one, so its offsets are 4 smaller. Each text takes 11 bytes, 10 characters and a
// terminator: 16 + 11 = 27.
struct CLayout {
  std::size_t words[3];
  std::size_t texts[2];
  std::size_t size;
};
constexpr CLayout kLongC{{4, 8, 12}, {16, 27}, 72};
constexpr CLayout kShortC{{0, 4, 8}, {12, 23}, 36};

// Combines the three records a, b and c into h of 104 bytes and comp of 64, both cleared first.
// Split goes the other way with the same offsets, so a field moved in one has to be moved in the
// other.
void Build(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, const CLayout& l,
           std::uint8_t* h, std::uint8_t* comp) {
  std::memset(h, 0, 104);
  std::memset(comp, 0, 64);
  PutLE<std::int32_t>(h, 0, 97);
  PutLE(h, 4, I32(a, 0));
  // Seven characters without a terminator, which the cleared bytes behind them supply.
  std::memcpy(h + 8, "LAYBACK", 7);
  PutLE(h, 28, I32(a, 48));
  PutLE(h, 32, I32(c, l.words[2]));
  PutLE(h, 40, I32(b, 60));
  PutLE(h, 44, I32(a, 4));
  CopyText(h, 79, c, l.texts[0], 10);
  CopyText(h, 90, c, l.texts[1], 10);
  PutLE<std::int32_t>(comp, 0, 97);
  PutLE(comp, 4, I32(a, 0));
  PutLE(comp, 8, 1485.0);
  const float b56 = F32(b, 56), b52 = F32(b, 52);
  // Each figure is raised to at least 1, so a field left at zero neither divides by zero nor gives
  // a ratio of 0. Split writes 1485 and the ratio times 1485, from which this line gets the ratio
  // back.
  PutLE(comp, 32, (b56 > 1 ? b56 : 1.0f) / (b52 > 1 ? b52 : 1.0f));
  // The mean of two figures of b. Split can only write that mean into both places, so the two
  // separate figures do not survive a round trip: 2 and 4 come back as 3 and 3.
  PutLE(comp, 56, (F32(b, 20) + F32(b, 16)) * 0.5f);
}

void Split(const std::uint8_t* h, const std::uint8_t* comp, std::uint8_t* a, std::uint8_t* b,
           std::uint8_t* c, const CLayout& l) {
  std::memset(a, 0, 52);
  std::memset(b, 0, 72);
  std::memset(c, 0, l.size);
  // Record a is filled first, because b and c below take their first words from it and not from h.
  PutLE(a, 0, I32(h, 4));
  PutLE(a, 4, I32(h, 44));
  const std::size_t aWords[][2] = {{12, 1}, {36, 8}, {40, 2}, {44, 2}};
  for (const auto& w : aWords) PutLE(a, w[0], static_cast<std::int32_t>(w[1]));
  PutLE(a, 48, I32(h, 28));
  PutLE(b, 0, I32(h, 4));
  PutLE(b, 4, I32(a, 4));
  PutLE(b, 8, I32(h, 28));
  PutLE<std::int32_t>(b, 12, 1);
  for (std::size_t o : {16, 20, 24}) PutLE(b, o, F32(comp, 56));
  PutLE(b, 52, 1485.0f);
  PutLE(b, 56, F32(comp, 32) * 1485.0f);
  PutLE(b, 60, I32(h, 40));
  PutLE<std::int32_t>(b, 68, 1);
  PutLE(c, l.words[0], I32(a, 0));
  PutLE(c, l.words[1], I32(a, 4));
  PutLE(c, l.words[2], I32(h, 32));
  CopyText(c, l.texts[0], h, 79, 10);
  CopyText(c, l.texts[1], h, 90, 10);
}

}  // namespace

void BuildLaybackRecords(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                         std::uint8_t* h, std::uint8_t* comp) {
  Build(a, b, c, kLongC, h, comp);
}
void BuildLaybackRecordsShort(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                              std::uint8_t* h, std::uint8_t* comp) {
  Build(a, b, c, kShortC, h, comp);
}
void SplitLayback(const std::uint8_t* h, const std::uint8_t* comp, std::uint8_t* a,
                  std::uint8_t* b, std::uint8_t* c) {
  Split(h, comp, a, b, c, kLongC);
}
void SplitLaybackShort(const std::uint8_t* h, const std::uint8_t* comp, std::uint8_t* a,
                       std::uint8_t* b, std::uint8_t* c) {
  Split(h, comp, a, b, c, kShortC);
}

// --- record initialisers and offset expanders -------------------------------------------------

namespace {

// Clears `size` bytes but keeps the listed 4-byte words (and single bytes
// for offsets flagged as bytes).
void ClearKeeping(std::uint8_t* r, std::size_t size, std::initializer_list<std::size_t> words,
                  std::initializer_list<std::size_t> bytes = {}) {
  // Room for the largest record reset below, 496 bytes; a bigger one needs a bigger buffer.
  std::uint8_t keep[512];
  std::memcpy(keep, r, size);
  std::memset(r, 0, size);
  for (std::size_t o : words) std::memcpy(r + o, keep + o, 4);
  for (std::size_t o : bytes) r[o] = keep[o];
}

}  // namespace

void InitRecord56(std::uint8_t* r, std::int32_t first, std::int32_t second) {
  std::memset(r, 0, 56);
  PutLE(r, 16, first);
  PutLE(r, 20, second);
  PutLE(r, 32, -1.0f);
}
// Keeps the two words the record was set up with and zeroes the rest. The -1 that InitRecord56
// puts at 32 becomes 0 as well, so the result differs from a freshly initialised record.
void ResetRecord56(std::uint8_t* r) { ClearKeeping(r, 56, {16, 20}); }

void InitRecord496(std::uint8_t* r, std::int32_t first, std::int32_t second) {
  std::memset(r, 0, 496);
  // The record begins with its own size, which has to match the length cleared above;
  // InitRecord232 does the same.
  PutLE<std::int32_t>(r, 0, 496);
  PutLE<std::int16_t>(r, 4, 258);
  PutLE(r, 8, first);
  PutLE<std::int32_t>(r, 12, 2);
  PutLE(r, 28, second);
  PutLE(r, 344, 1.0);
  PutLE(r, 352, 1.0);
}
void ResetRecord496(std::uint8_t* r) { ClearKeeping(r, 496, {8, 28}); }

void InitRecord40(std::uint8_t* r, std::int32_t value) {
  std::memset(r, 0, 40);
  PutLE(r, 32, value);
}
void ResetRecord40(std::uint8_t* r) { ClearKeeping(r, 40, {32}); }

void InitRecord24(std::uint8_t* r, std::int32_t value) {
  std::memset(r, 0, 24);
  PutLE(r, 20, value);
}
void ResetRecord24(std::uint8_t* r) { ClearKeeping(r, 24, {20}); }

void InitRecord232(std::uint8_t* r, std::int32_t first, std::int32_t second, std::uint8_t third) {
  std::memset(r, 0, 232);
  PutLE<std::int32_t>(r, 0, 232);
  PutLE<std::int16_t>(r, 4, 2);
  r[6] = third;
  PutLE(r, 24, first);
  PutLE(r, 28, second);
  PutLE<std::int32_t>(r, 32, 2);
  PutLE(r, 48, -1.0);
  for (std::size_t o : {192, 196, 200}) PutLE<std::int32_t>(r, o, -1);
}
void ResetRecord232(std::uint8_t* r) { ClearKeeping(r, 232, {24, 28}, {6}); }

// Flag byte 68 stays 0, so ComputeEchosounderDepths takes draft and velocity from the settings and
// not the 1485 stored at 32.
bool InitEchosounderValue(std::uint8_t* v) {
  if (!v) return false;
  std::memset(v, 0, 80);
  v[0] = 1;
  PutLE<std::int32_t>(v, 20, -1);
  PutLE<std::uint16_t>(v, 24, 2);
  PutLE<std::uint16_t>(v, 26, 10);
  PutLE(v, 32, 1485.0);
  PutLE<std::int32_t>(v, 76, 1);
  return true;
}

bool InitEchosounderValueB(std::uint8_t* v) {
  if (!v) return false;
  std::memset(v, 0, 80);
  PutLE<std::int32_t>(v, 20, -1);
  PutLE<std::uint16_t>(v, 24, 2);
  PutLE<std::uint16_t>(v, 26, 21);
  PutLE(v, 32, 1485.0);
  // Bit 1 makes the velocity at 32 count as the one used, so the 1485 written above takes effect
  // in ComputeEchosounderDepths.
  v[68] = 1;
  return true;
}

bool InitEchosounderValueC(std::uint8_t* v, std::int32_t, std::int32_t n) {
  if (!v) return false;
  std::memset(v, 0, 80);
  PutLE<std::int32_t>(v, 20, -1);
  PutLE(v, 32, 1485.0);
  v[68] = 1;
  // A negative n leaves the word at 26 at zero. The second parameter has no influence on the
  // record.
  if (n >= 0) PutLE<std::uint16_t>(v, 26, static_cast<std::uint16_t>(n));
  return true;
}

// in {double a, b, c, byte flag, byte n, int32 w}; out {double x, y, z, c, n,
// byte flag, int32 w}.
void ExpandOffset3(std::int16_t kind, const std::uint8_t* in, std::uint8_t* out) {
  if (!in || !out) return;
  const double a = F64(in, 0), b = F64(in, 8);
  // `kind` decides whether b is the x or the z part: a = 5 and b = 2 give (2, 5, 0) for kind 2 and
  // (0, 5, 2) for the others. Input fields are still read after the first output is written, so
  // `in` and `out` must be different buffers.
  PutLE(out, 0, kind == 2 ? b : 0.0);
  PutLE(out, 8, a);
  PutLE(out, 16, kind == 2 ? 0.0 : b);
  PutLE(out, 24, F64(in, 16));
  PutLE<double>(out, 32, in[25]);
  out[40] = in[24];
  // The output is packed: the int32 follows the flag byte directly at 41, unaligned, so the record
  // is 45 bytes long. In the input it is at 26 for the same reason.
  PutLE(out, 41, I32(in, 26));
}

// in {double a, b, byte flag, int32 w}.
void ExpandOffset2(std::int16_t, const std::uint8_t* in, std::uint8_t* out) {
  if (!in || !out) return;
  PutLE(out, 0, F64(in, 0));
  PutLE(out, 8, F64(in, 8));
  // The two-part input has no z, c or n, and these become zero, so the result has the same shape
  // as that of ExpandOffset3. The kind is not used here.
  PutLE(out, 16, 0.0);
  PutLE(out, 24, 0.0);
  PutLE(out, 32, 0.0);
  out[40] = in[16];
  PutLE(out, 41, I32(in, 17));
}

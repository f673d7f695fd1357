/*
 * Reads keys, times, sizes and counts out of raw observation records held as plain bytes, where
 * the record kind alone decides which offset holds what. The lookup tables in the first unnamed
 * namespace turn a kind into offsets or sizes, and the public functions read through them with a
 * check against the available length, so a null or short record gives a zero or default result.
 * Observation types map to these same kinds, and three small functions shift a time by one of
 * three offsets chosen by a mode.
 */
#include "surveydb/OnlineRawObsRecords.h"

#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <vector>

#include "core/LittleEndian.h"
#include "core/TimeRecord.h"

namespace {

bool In(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}

// The int32 at `offset`, or `fallback` when the record does not reach it.
std::int32_t Word(const std::uint8_t* record, std::size_t available, std::size_t offset,
                  std::int32_t fallback = 0) {
  if (!record || offset + 4 > available) return fallback;
  return Kve::GetLE<std::int32_t>(record, offset);
}

// Tells a missing word from a stored one that happens to equal the fallback of Word.
bool HasWord(const std::uint8_t* record, std::size_t available, std::size_t offset) {
  return record && offset + 4 <= available;
}

// Offset of the source key word; -1 for the kinds without one.
int KeyOffset(int kind) {
  if (In(kind, {9, 10, 11, 24, 25, 26, 39, 40, 49, 54, 59, 69, 73, 84, 86, 89, 110})) return 16;
  if (kind == 35) return 32;
  if (In(kind, {48, 55, 83, 91, 100, 123})) return 20;
  if (kind == 87) return 8;
  if (kind == 115 || kind == 116) return 4;
  return -1;
}

// Offset of the 16-byte time record; -1 for none.
int TimeOffset(int kind) {
  if (In(kind, {9, 10, 11, 24, 25, 26, 39, 40, 49, 54, 59, 69, 73, 84, 86, 89, 110, 35})) return 0;
  if (In(kind, {48, 55, 83, 91, 100, 123})) return 2;
  if (kind == 115) return 40;
  if (kind == 116) return 24;
  if (kind == 41) return 32;
  if (In(kind, {6, 7, 8, 23, 68, 99})) return 0;
  return -1;
}

// 0 stands for a kind without a fixed size, whether its size is counted or the kind is unknown.
std::int32_t FixedSize(int kind) {
  switch (kind) {
    case 6: return 240;
    case 7: return 152;
    case 8: return 32;
    case 9: case 11: case 86: case 116: return 56;
    case 10: return 160;
    case 23: return 72;
    case 24: case 69: return 64;
    case 25: case 41: return 128;
    case 26: case 68: case 99: return 20;
    case 35: return 256;
    case 39: return 96;
    case 40: case 49: case 91: return 120;
    case 48: return 80;
    case 54: return 232;
    case 64: return 28;
    case 115: return 176;
    case 117: return 24;
    default: return 0;
  }
}

// A size made of a fixed part and counts read from the record: 0 unless the
// counts are sane and the whole record lies within what is available.
std::int32_t Checked(std::int64_t size, std::size_t available) {
  // The -1 that VariableSize gives for a missing or negative count ends here as 0.
  if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) return 0;
  if (static_cast<std::uint64_t>(size) > available) return 0;
  return static_cast<std::int32_t>(size);
}

// Clears known only for kinds without a counted size, so a counted kind with a bad count is still
// known and does not fall through to FixedSize.
std::int64_t VariableSize(int kind, const std::uint8_t* r, std::size_t n, bool& known) {
  known = true;
  // The fallback of -1 makes a word beyond the record look like a negative count, so one test
  // rejects both. Widening to 64 bits keeps the products below from overflowing before Checked
  // compares them.
  const auto w = [&](std::size_t off) -> std::int64_t { return Word(r, n, off, -1); };
  switch (kind) {
    case 55: case 83: return w(76) < 0 ? -1 : 80 + 48 * w(76);
    case 59:
      return (w(56) < 0 || w(52) < 0) ? -1 : 112 + 4 * (9 * w(56) + w(52));
    case 73: case 110: return w(56) < 0 ? -1 : 104 + w(56);
    case 84: return w(28) < 0 ? -1 : 32 + w(28);
    case 87: return w(32) < 0 ? -1 : 40 + w(32);
    case 89: return w(24) < 0 ? -1 : 28 + w(24);
    case 100: {
      // The word at 104 may be negative and counts by its magnitude, so its absence needs a
      // separate test: the fallback of -1 would pass for a span of 1. With -3 at 104 and 10 at 100
      // the size is 280 + 3 * 10 = 310.
      if (!HasWord(r, n, 104) || w(100) < 0) return -1;
      const std::int64_t span = std::llabs(Word(r, n, 104));
      return 280 + span * w(100);
    }
    case 123: return w(52) < 0 ? -1 : 60 + 120 * w(52);
    default: known = false; return 0;
  }
}

}  // namespace

// A kind with a key word returns that word, or 0 when the record is too short. The kinds in the
// switch store no key and get a fixed negative one, except kind 6, which has one per node: node 5
// gives -1000005.
std::int32_t GetRawObsSourceKey(int kind, const std::uint8_t* record, std::size_t available,
                                std::int32_t nodeId) {
  const int off = KeyOffset(kind);
  if (off >= 0) return Word(record, available, static_cast<std::size_t>(off));
  switch (kind) {
    case 6: return -1000000 - nodeId;
    case 7: return -10003;
    case 8: return -10004;
    case 23: return -10001;
    case 41: return -10006;
    case 68: return -10002;
    case 99: return -10005;
    default: return 0;
  }
}

// Forms keys without a record. The values for kinds shared with the switch of GetRawObsSourceKey
// must stay equal to those there, with b in the role of the node id; kinds 26 and 64 have a
// negative key only here.
std::int32_t GetSpecialSourceKey(int kind, std::int32_t a, std::int32_t b) {
  switch (kind) {
    case 6: return -b - 1000000;
    case 7: return -10003;
    case 8: return -10004;
    case 23: return -10001;
    case 26: return -a;
    case 41: return -10006;
    case 64: return -10007;
    case 68: return -10002;
    case 99: return -10005;
    default: return 0;
  }
}

void AddRawObsSourceKeys(std::set<std::int32_t>& keys, int kind, const std::uint8_t* record,
                         std::size_t available, std::int32_t nodeId) {
  std::vector<std::size_t> offsets;
  if (kind == 11 || kind == 86) offsets = {16};
  else if (kind == 35) offsets = {32, 48, 64};
  else if (kind == 39) offsets = {16, 32, 48};
  else if (kind == 40 || kind == 49) offsets = {16, 36, 52};
  // Kinds without a list of offsets add exactly one key, which may be 0 for an unknown kind or a
  // short record.
  if (offsets.empty()) {
    keys.insert(GetRawObsSourceKey(kind, record, available, nodeId));
    return;
  }
  // Words past the end are skipped rather than added as 0: a kind 35 record of 52 bytes yields the
  // keys at 32 and 48 but not the one at 64. The set merges repeated keys.
  for (std::size_t off : offsets)
    if (HasWord(record, available, off)) keys.insert(Word(record, available, off));
}

CKVETime GetRawObsTime(int kind, const std::uint8_t* record, std::size_t available) {
  CKVETime t;
  if (!record) return t;
  // Kind 87 has no entry in TimeOffset, so it must be handled before that lookup.
  if (kind == 87) {
    if (16 + 16 <= available)
      t.SetFromTimeRecord(TimeRecord{Kve::GetLE<std::int32_t>(record, 16), 0,
                                     Kve::GetLE<double>(record, 24)});
    return t;
  }
  const int off = TimeOffset(kind);
  // The day is at the offset and the seconds 8 bytes on, so all 16 bytes must be present; kind 115
  // needs 56. Otherwise the default time is returned.
  if (off < 0 || static_cast<std::size_t>(off) + 16 > available) return t;
  t.SetFromTimeRecord(TimeRecord{Kve::GetLE<std::int32_t>(record, static_cast<std::size_t>(off)),
                                 0, Kve::GetLE<double>(record, static_cast<std::size_t>(off) + 8)});
  return t;
}

// Only counted sizes are compared with the available length. A fixed size follows from the kind
// alone, even for a null record, so a caller must compare it before reading that far.
std::int32_t GetRawObsRecordSize(int kind, const std::uint8_t* record, std::size_t available) {
  bool variable = false;
  const std::int64_t size = VariableSize(kind, record, available, variable);
  if (variable) return Checked(size, available);
  return FixedSize(kind);
}

int RawObsCodeOfObservationType(int type) {
  if (type <= 0 || type > 113) return 0;
  switch (type) {
    case 20: return 9;
    case 30: case 31: case 32: case 68: case 69: return 35;
    case 33: return 10;
    case 34: return 23;
    case 35: return 6;
    case 36: return 26;
    case 41: return 7;
    case 42: return 8;
    case 43: case 44: case 45: return 39;
    case 46: case 47: case 48: return 40;
    case 50: case 80: return 48;
    case 53: return 54;
    case 54: case 64: case 65: return 55;
    case 55: return 59;
    case 60: return 69;
    case 63: case 98: case 112: return 73;
    case 73: return 83;
    case 74: return 84;
    case 75: return 87;
    case 76: return 91;
    case 78: case 79: return 89;
    case 90: return 100;
    case 96: return 110;
    case 110: return 115;
    case 111: return 116;
    case 113: return 123;
    case 37: case 38: case 39: case 58: case 62: case 77: case 89: return 0;
    default: break;
  }
  // These ranges have no raw record, like the types listed with 0 above. What remains within 1 to
  // 113 falls to kind 11, for example type 21.
  if ((type >= 14 && type <= 19) || (type >= 24 && type <= 29)) return 0;
  return 11;
}

// The count is returned as stored, unchecked and possibly negative. For kinds 55, 83, 100 and 123
// it is a different word from the one that sets the record size.
std::int32_t GetRawObsCount(int kind, const std::uint8_t* record, std::size_t available) {
  if (In(kind, {48, 55, 83})) return Word(record, available, 72);
  if (kind == 73 || kind == 110) return Word(record, available, 36);
  if (kind == 100) return Word(record, available, 28);
  if (kind == 123) return Word(record, available, 56);
  return 0;
}

bool IsRawObsFlagged(int kind, const std::uint8_t* record, std::size_t available) {
  return kind == 73 && (Word(record, available, 20) & 0x20) != 0;
}

// For kind 73 the answer depends on bit 0x20 of the record itself; for the others the kind is
// enough and the record is not read.
bool HasRawObsKeyList(int kind, const std::uint8_t* record, std::size_t available) {
  if ((kind >= 6 && kind <= 11) || In(kind, {26, 35, 39, 40, 41, 49, 68, 69, 86, 89, 115, 116}))
    return true;
  return IsRawObsFlagged(kind, record, available);
}

namespace {

// An unknown mode leaves out as a plain copy of base.
void Shift(CKVETime& out, const CKVETime& base, bool known, double x) {
  out = base;
  if (known) out.SetFromTimeRecord(TimeRecord{base.Day(), 0, base.Seconds() + x});
}

}  // namespace

// With p = 10 and q = 2, modes 0, 1 and 2 add 10, 8 and 6 seconds to base. The mode is tested
// again before indexing, since the argument is evaluated even when Shift ignores it.
void ShiftTimeBack(CKVETime& out, int mode, const CKVETime& base, double p, double q) {
  const double x[] = {p, p - q, p - 2 * q};
  Shift(out, base, mode >= 0 && mode <= 2, mode >= 0 && mode <= 2 ? x[mode] : 0);
}

// The same p and q give 14, 12 and 10 here: mode 2 adds p alone.
void ShiftTimeForward(CKVETime& out, int mode, const CKVETime& base, double p, double q) {
  const double x[] = {p + 2 * q, p + q, p};
  Shift(out, base, mode >= 0 && mode <= 2, mode >= 0 && mode <= 2 ? x[mode] : 0);
}

// Here mode 1 adds p alone, and the same values give 12, 10 and 8.
void ShiftTimeCentred(CKVETime& out, int mode, const CKVETime& base, double p, double q) {
  const double x[] = {p + q, p, p - q};
  Shift(out, base, mode >= 0 && mode <= 2, mode >= 0 && mode <= 2 ? x[mode] : 0);
}

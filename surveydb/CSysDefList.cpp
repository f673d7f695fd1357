/*
 * Searches the list of survey systems, works out which system a header record belongs to, compares
 * and merges single records by bit mask, and loads the list from file. Loading takes the first of
 * three block forms that exists, turns each stored record into the current struct, hands it to
 * UpgradeSystemDriverCode and finally applies the table of retired codes. SystemIdOfHeaderRecord
 * either takes an id straight from the payload or goes through the lookups built on MatchKeys and
 * MatchId. These run in list order, so the first fitting record wins, and give -1 when none fits.
 */
#include "surveydb/CSysDefList.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "surveydb/CHdrList.h"
#include "surveydb/FixedText.h"

namespace {

std::int32_t Word(const std::uint8_t* p, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, p + offset, 4);
  return v;
}

// An empty list accepts any type, which is how CheckAnySystemId works.
bool OfType(const sSysDef& s, std::initializer_list<std::int32_t> types) {
  return types.size() == 0 || std::find(types.begin(), types.end(), s.nSystemType) != types.end();
}

// NaN on either side counts as a difference.
bool FloatDiffers(float a, float b) { return !(a == b); }

}  // namespace

std::int32_t CSysDefList::SystemTypeOf(std::int32_t id) const {
  const sSysDef* s = FindSystem(id);
  return s ? s->nSystemType : 0;
}

sSysDef* CSysDefList::FindFirstOfType(std::int32_t type) const {
  // Type 0 and below never match here, unlike in HasSystemType and FirstSystemIdOfType, which
  // compare whatever they are given.
  if (type <= 0) return nullptr;
  for (const auto& r : m_records)
    if (r->nSystemType == type) return r.get();
  return nullptr;
}

bool CSysDefList::HasSystemType(std::int32_t type) const {
  return std::any_of(begin(), end(), [&](const auto& r) { return r->nSystemType == type; });
}

std::int32_t CSysDefList::FirstSystemIdOfType(std::int32_t type) const {
  for (const auto& r : m_records)
    if (r->nSystemType == type) return r->nSystemId;
  return -1;
}

std::int32_t CSysDefList::SystemIdByName(const std::string& name) const {
  for (const auto& r : m_records)
    if (FixedText(r->szName) == name) return r->nSystemId;
  return -1;
}

static sSysDef* FindPerObject(const CSysDefList& list, std::int32_t type, std::int32_t objectId) {
  if (objectId <= 0) return nullptr;
  for (const auto& r : list)
    if (r->nSystemType == type && r->nKey1 == objectId) return r.get();
  return nullptr;
}

sSysDef* CSysDefList::FindOffsetSystemOfObject(std::int32_t o) const { return FindPerObject(*this, 16, o); }
sSysDef* CSysDefList::FindComputedAttitudeSystemOfObject(std::int32_t o) const {
  return FindPerObject(*this, 41, o);
}
sSysDef* CSysDefList::FindComputedHeightSystemOfObject(std::int32_t o) const {
  return FindPerObject(*this, 46, o);
}

// Touches type 12 records only. Two calls in a row can't swap two numbers: 3 to 5 and then 5 to 3
// leaves both at 3.
void CSysDefList::RenumberPositionKey1(std::int32_t oldValue, std::int32_t newValue) {
  for (auto& r : m_records)
    if (r->nSystemType == 12 && r->nKey1 == oldValue) r->nKey1 = newValue;
}

// Evens out the count first, then overwrites in place, so surviving record objects keep their
// addresses but change their contents. Surplus goes from the front: five records cut to three lose
// the first two.
void CSysDefList::AssignFrom(const CSysDefList& other) {
  if (&other == this) return;
  while (m_records.size() > other.GetCount()) m_records.erase(m_records.begin());
  while (m_records.size() < other.GetCount()) Append(sSysDef{});
  for (std::size_t i = 0; i < m_records.size(); ++i) *m_records[i] = *other.GetAt(i);
}

// Offsets pair with nKey1, nKey2 and nKey3 in that order, at most three of them: {4, 8} compares
// the word at 4 with nKey1 and the one at 8 with nKey2, and leaves nKey3 out. The payload must
// reach 4 bytes past the largest offset.
std::int32_t CSysDefList::MatchKeys(const std::uint8_t* p, std::initializer_list<std::int32_t> types,
                                    std::initializer_list<std::size_t> offsets) const {
  if (!p) return -1;
  const std::int32_t* keys[3] = {};
  for (const auto& r : m_records) {
    if (!OfType(*r, types)) continue;
    keys[0] = &r->nKey1;
    keys[1] = &r->nKey2;
    keys[2] = &r->nKey3;
    bool all = true;
    int k = 0;
    // Once a key differs, && skips the rest, k++ included; all stays false, so the stalled index
    // does no harm.
    for (std::size_t off : offsets) all = all && *keys[k++] == Word(p, off);
    if (all) return r->nSystemId;
  }
  return -1;
}

// Here the payload holds the id itself; the search only confirms that a record of an accepted type
// has it.
std::int32_t CSysDefList::MatchId(const std::uint8_t* p, std::initializer_list<std::int32_t> types,
                                  std::size_t offset) const {
  if (!p) return -1;
  const std::int32_t id = Word(p, offset);
  for (const auto& r : m_records)
    if (OfType(*r, types) && r->nSystemId == id) return r->nSystemId;
  return -1;
}

std::int32_t CSysDefList::FindPositionSystemIdByKeys(const std::uint8_t* p) const { return MatchKeys(p, {12}, {0, 4, 8}); }
std::int32_t CSysDefList::FindPositionSystemId(const std::uint8_t* p) const { return MatchKeys(p, {12}, {8, 12, 16}); }
std::int32_t CSysDefList::FindUsblSystemIdByKeys(const std::uint8_t* p) const { return MatchKeys(p, {2}, {0, 4}); }
std::int32_t CSysDefList::FindUsblSystemId(const std::uint8_t* p) const { return MatchKeys(p, {2}, {4, 8}); }
std::int32_t CSysDefList::FindAttitudeSystemId(const std::uint8_t* p) const { return MatchKeys(p, {3}, {4, 8}); }
std::int32_t CSysDefList::FindSinglebeamOrMagnetometerSystemId(const std::uint8_t* p) const {
  return MatchKeys(p, {1, 35}, {4, 8});
}
std::int32_t CSysDefList::FindSinglebeamSystemId(const std::uint8_t* p) const { return MatchKeys(p, {1}, {4, 8}); }
std::int32_t CSysDefList::CheckOutputSystemId(const std::uint8_t* p) const { return MatchId(p, {15}, 0); }
std::int32_t CSysDefList::CheckMultibeamSystemId(const std::uint8_t* p) const { return MatchId(p, {20}, 4); }
std::int32_t CSysDefList::CheckMultibeamSystemIdAt0(const std::uint8_t* p) const { return MatchId(p, {20}, 0); }
std::int32_t CSysDefList::CheckGunControllerSystemId(const std::uint8_t* p) const { return MatchId(p, {21}, 0); }
std::int32_t CSysDefList::CheckOldSidescanSystemId(const std::uint8_t* p) const { return MatchId(p, {25}, 0); }
std::int32_t CSysDefList::CheckAnySystemId(const std::uint8_t* p) const { return MatchId(p, {}, 4); }
std::int32_t CSysDefList::CheckMultiTransducerSystemId(const std::uint8_t* p) const { return MatchId(p, {26}, 4); }
std::int32_t CSysDefList::CheckSidescanSystemId(const std::uint8_t* p) const { return MatchId(p, {27}, 0); }
std::int32_t CSysDefList::CheckAisOrArpaSystemId(const std::uint8_t* p) const { return MatchId(p, {32, 33}, 0); }
std::int32_t CSysDefList::CheckSvpSystemId(const std::uint8_t* p) const { return MatchId(p, {34}, 0); }
std::int32_t CSysDefList::CheckDredgingSystemId(const std::uint8_t* p) const { return MatchId(p, {29}, 0); }
std::int32_t CSysDefList::CheckAdcpSystemId(const std::uint8_t* p) const { return MatchId(p, {45}, 4); }

std::int32_t CSysDefList::SystemIdOfHeaderRecord(const sHdrEntry* entry) const {
  if (!entry) return -1;
  const std::uint8_t* p = entry->pData();
  const std::int32_t size = entry->nSize;
  // Gives -1 for a payload too short for the word: record id 65 reads at 44 and so needs 48 bytes.
  auto wordAt = [&](std::size_t off) -> std::int32_t {
    return static_cast<std::int32_t>(off + 4) <= size ? Word(p, off) : -1;
  };
  // These ids come straight from the payload and aren't checked against the list. Record ids not
  // named here go on to the lookups below, which return only ids that the list holds, or -1.
  switch (entry->nRecId) {
    case 65: return wordAt(44);
    case 69: case 77: case 126: case 138: case 140: case 141: case 143: case 147: case 155:
    case 157: case 171: case 173: case 177: case 185: case 187: case 189: case 200: case 207:
    case 248: case 253: case 256:
      return wordAt(0);
    case 70: case 217: case 244: case 245: return wordAt(8);
    case 78: return wordAt(12);
    case 174: case 208: case 209: case 210: case 212: case 220: case 221: case 225: case 231:
    case 238: case 240: case 241: case 243: case 249: case 251: case 254: case 257: case 265:
    case 266:
      return wordAt(4);
    default: break;
  }
  // The key lookups read up to 20 bytes of the payload.
  if (size < 20) return -1;
  switch (entry->nRecId) {
    case 73: case 205: return FindPositionSystemIdByKeys(p);
    case 258: return FindPositionSystemId(p);
    case 128: case 195: case 202: return FindUsblSystemIdByKeys(p);
    case 260: return FindUsblSystemId(p);
    case 219: return FindSinglebeamOrMagnetometerSystemId(p);
    case 226: return FindAttitudeSystemId(p);
    case 234: return FindSinglebeamSystemId(p);
    case 262: return CheckAdcpSystemId(p);
    default: return -1;
  }
}

// Shows which groups of fields differ, in the bits that CopyByMask takes. nOption1 and szText1
// take no part, so 0 doesn't mean identical records.
std::uint32_t CSysDefList::GetDifferenceMask(const sSysDef& a, const sSysDef& b) {
  std::uint32_t m = 0;
  if (a.nSystemType != b.nSystemType || a.nSystemId != b.nSystemId || a.nKey1 != b.nKey1 ||
      a.nKey2 != b.nKey2 || a.nKey3 != b.nKey3)
    m |= 0x001;
  if (a.nDriverCode != b.nDriverCode) m |= 0x002;
  if (a.nPort != b.nPort) m |= 0x004;
  // The port belongs to this group as well, so a changed port alone gives 0x004 | 0x008 = 0x00C.
  // An nSerialOpt2 of -1 on either side matches any value.
  if (a.nPort != b.nPort || a.nBaudRate != b.nBaudRate || a.nDataBits != b.nDataBits ||
      a.nSerialOpt1 != b.nSerialOpt1 ||
      (a.nSerialOpt2 != b.nSerialOpt2 && a.nSerialOpt2 != -1 && b.nSerialOpt2 != -1))
    m |= 0x008;
  if (a.nOption2 != b.nOption2 || a.nOption3 != b.nOption3) m |= 0x010;
  if (FloatDiffers(a.fSetting2, b.fSetting2)) m |= 0x020;
  if (FloatDiffers(a.fSetting1, b.fSetting1)) m |= 0x040;
  if (FixedText(a.szName) != FixedText(b.szName)) m |= 0x080;
  if (a.nOption4 != b.nOption4) m |= 0x100;
  if (a.byOption5 != b.byOption5) m |= 0x200;
  return m;
}

// Counterpart of GetDifferenceMask: groups outside the mask keep the target's values. Bit 0x008
// brings the port along even without 0x004.
void CSysDefList::CopyByMask(sSysDef& t, const sSysDef& s, std::uint32_t mask) {
  if (mask & 0x001) {
    t.nSystemId = s.nSystemId;
    t.nKey1 = s.nKey1;
    t.nKey2 = s.nKey2;
    t.nKey3 = s.nKey3;
    t.nSystemType = s.nSystemType;
  }
  if (mask & 0x002) t.nDriverCode = s.nDriverCode;
  if (mask & 0x004) t.nPort = s.nPort;
  if (mask & 0x200) t.byOption5 = s.byOption5;
  if (mask & 0x008) {
    t.nBaudRate = s.nBaudRate;
    t.nDataBits = s.nDataBits;
    t.nSerialOpt1 = s.nSerialOpt1;
    t.nSerialOpt2 = s.nSerialOpt2;
    t.nPort = s.nPort;
  }
  if (mask & 0x020) t.fSetting2 = s.fSetting2;
  if (mask & 0x040) t.fSetting1 = s.fSetting1;
  if (mask & 0x080) CopyFixedText(t.szName, s.szName, 75);
  if (mask & 0x010) {
    t.nOption2 = s.nOption2;
    t.nOption3 = s.nOption3;
  }
  if (mask & 0x100) t.nOption4 = s.nOption4;
}

void SysDefFromBlock2(const std::uint8_t* in, sSysDef& r) {
  std::memset(&r, 0, sizeof r);
  r.nRecordSize = 776;
  r.nVersion = 2;
  // Copies 72 bytes over nBaudRate and the members behind it, so their order and packing in
  // sSysDef must keep matching the stored record.
  std::memcpy(&r.nBaudRate, in, 72);
  std::memcpy(r.szName, in + 72, 75);
  r.szName[75] = 0;
}

void SysDefFromBlock27(const std::uint8_t* in, sSysDef& r) {
  // The first 148 bytes have the block 2 layout; the text follows at 148. Bytes 408 to 415 are
  // passed over, and the 16 at 416 fill nOption1 and the members after it.
  SysDefFromBlock2(in, r);
  std::memcpy(r.szText1, in + 148, 260);
  r.szText1[260] = 0;
  std::memcpy(&r.nOption1, in + 416, 16);
  r.byOption5 = in[432];
}

bool CSysDefList::ReadBlock(CKVEFile& file) {
  bool ok = true;
  // The order sets the preference: the current block, then the two legacy ones, stopping at the
  // first one found. With none present the result is still true.
  for (std::int32_t id : {kBlockId, kLegacyBlock27, kLegacyBlock2}) {
    if (!file.SeekBlock(id)) continue;
    KveBlockHeader h;
    file.ReadBlockHeader(h);
    auto upgrade = [](sSysDef& r) { UpgradeSystemDriverCode(&r); };
    if (id == kBlockId)
      ok = ReadRecords(file, h, sizeof(sSysDef), [&](const std::uint8_t* in, sSysDef& r) {
        std::memcpy(&r, in, sizeof r);
        upgrade(r);
      });
    else if (id == kLegacyBlock27)
      ok = ReadRecords(file, h, 512, [&](const std::uint8_t* in, sSysDef& r) {
        SysDefFromBlock27(in, r);
        upgrade(r);
      });
    else
      ok = ReadRecords(file, h, 148, [&](const std::uint8_t* in, sSysDef& r) {
        SysDefFromBlock2(in, r);
        upgrade(r);
      });
    break;
  }
  ReplaceRetiredDriverCodes(*this);
  return ok;
}

bool UpgradeSystemDriverCode(sSysDef* r) {
  if (!r) return false;
  // The low byte of nVersion alone decides: at 1 or more nothing is changed. False comes back for
  // null as well as for a record that went through the conversion.
  if ((r->nVersion & 0xFF) >= 1) return true;
  struct Map { std::int32_t from, to, type; };
  static constexpr Map kMap[] = {
      {1010, 310001, 31}, {1054, 310002, 31}, {1055, 300001, 30}, {1056, 300002, 30},
      {1057, 300003, 30}, {1058, 300004, 30}, {1064, 310003, 31}, {1066, 310004, 31},
      {1069, 310005, 31}, {1070, 310006, 31}, {1071, 310007, 31}, {1073, 310008, 31},
      {1081, 310009, 31}, {1082, 310010, 31}, {1084, 310011, 31}, {1085, 310012, 31},
      {1086, 310013, 31}, {1087, 310014, 31}, {1088, 310015, 31}, {1089, 300005, 30},
      {1090, 310016, 31}, {1091, 310017, 31}, {1092, 310018, 31}, {1093, 310019, 31},
      {1094, 310020, 31}, {1096, 300007, 30}, {1097, 310022, 31},
  };
  const std::int32_t code = r->nDriverCode;
  if (code == 100083) {
    r->nDriverCode = 310006;
    r->nSystemType = 31;
  } else if (code == 100072) {
    // Only the code changes here; the system type stays.
    r->nDriverCode = 312001;
  } else {
    for (const auto& m : kMap) {
      // An old code may come in four or six digits: 1010 and 100010 (1010 + 99000) both become
      // 310001 with type 31.
      if (code == m.from || code == m.from + 99000) {
        r->nDriverCode = m.to;
        r->nSystemType = m.type;
        break;
      }
    }
  }
  // Four-digit codes of old files take the six-digit form; a code of a
  // damaged record whose six-digit form is no 32-bit number stays as it is.
  if (r->nDriverCode < 10000) {
    // The last two digits stay and the rest moves up to the ten-thousands: 1234 gives 1234 + 12 *
    // 9900 = 120034. Codes 0 to 99 don't change. The sum is 64-bit because a far negative code
    // would overflow 32 bits.
    const std::int64_t code6 = r->nDriverCode + std::int64_t{r->nDriverCode / 100} * 9900;
    if (code6 >= std::numeric_limits<std::int32_t>::min()) r->nDriverCode = static_cast<std::int32_t>(code6);
  }
  return false;
}

bool ReplaceRetiredDriverCodes(CSysDefList& list) {
  // No successor is itself a retired code, so one pass is enough and the order of the pairs
  // doesn't matter.
  static constexpr std::int32_t kRetired[][2] = {
      {30181, 30169}, {50203, 50185}, {120245, 120231}, {180083, 180076}, {200188, 200057}};
  bool changed = false;
  for (const auto& r : list) {
    for (const auto& [old, successor] : kRetired) {
      if (r->nDriverCode != old) continue;
      r->nDriverCode = successor;
      changed = true;
    }
  }
  return changed;
}

// Does nothing, and leaves newId alone, when the driver code is already in the list. Otherwise the
// new id is one above the highest: ids 3 and 7 give 8, an empty list gives 1.
void AddAsciiLoggerSystem(CSysDefList& list, std::int32_t& newId) {
  std::int32_t maxId = 0;
  for (const auto& r : list) {
    if (r->nDriverCode == 150133) return;
    maxId = std::max(maxId, r->nSystemId);
  }
  sSysDef s{};
  s.nRecordSize = 776;
  s.nVersion = 2;
  s.nSystemType = 15;
  s.nDriverCode = 150133;
  s.fSetting1 = 1.0f;
  s.nSystemId = maxId + 1;
  CopyFixedText(s.szName, "ASCII Logger", 75);
  s.nOption4 = 1;
  list.Append(s);
  newId = s.nSystemId;
}

/*
 * Keeps filter definitions, each identified by an adjustment id and an object id, and converts
 * older record layouts to the 264-byte version 3.1 form. Read finds the layout of each record,
 * runs the matching converter, then NormalizeFiltDef, then Append; the converters copy values
 * unchecked and rely on that normalizing step. The list owns each record through its own heap
 * allocation, so pointers from Append and the find methods survive growth of the list, but not
 * removal of the record or CopyFrom into the list.
 */
#include "surveydb/CFiltDefList.h"

#include <algorithm>
#include <cstring>

#include "core/LittleEndian.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/DefinitionList.h"

using Kve::GetLE;

namespace {

// Lengths in the records are in the unit library's units, so a constant in metres must pass
// through here before it is stored or compared.
double M(double metres) { return UnitLib::MetersToUnits(metres); }

// An old int32 switch counts as on only when it is exactly 1.
bool Switch(const std::uint8_t* p, std::size_t at) { return GetLE<std::int32_t>(p, at) == 1; }

void SetFlag(std::uint32_t& flags, int bit, bool on) {
  if (on)
    flags |= 1u << bit;
  else
    flags &= ~(1u << bit);
}

bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }

// The two ids survive the reset, so a caller may set them before or after initializing.
void Defaults(sFiltDef& r) {
  const std::int32_t adjustment = r.adjustmentId, object = r.objectId;
  std::memset(&r, 0, sizeof r);
  r.adjustmentId = adjustment;
  r.objectId = object;
  r.size = 264;
  r.versionMajor = 3;
  r.versionMinor = 1;
  r.flags = 0x1100;
  r.lengthLimit = M(0.2);
  r.markerValue = -1.0;
  r.countB = 3;
  r.ratioA = 0.5;
  r.ratioB = 0.05;
  r.lengthA = M(0.05);
  r.lengthB = M(0.05);
  r.lengthC = M(0.5);
  r.factorA = 1.0;
  r.lengthD = M(1.0);
  r.factorB = 1.0;
  r.lengthE = M(1.0);
  // The same -2 that ClearFiltDefChannels stores for a cleared channel id.
  r.channelId1 = r.channelId2 = r.channelId3 = -2;
  r.lengthF = M(0.1);
  r.lengthG = M(5.0);
  r.lengthH = M(5.0);
  r.windowCount = 10;
  r.lengthI = M(0.05);
  r.minimumA = 0.1;
  r.halfCount = 5;
  r.flags2 = 0x1100;
  r.spanA = 5.0;
  r.spanB = 30.0;
  r.minimumB = 1.0;
  // Marks lengthC as already scaled; with 0 here NormalizeFiltDef would apply its conversion for
  // old lengths.
  r.lengthScaleVersion = 10;
}

void AtLeast(double& v, double bound) {
  if (v < bound) v = bound;
}

// The negated test also catches NaN, which AtLeast would let through. Where both are used, this
// one therefore runs first.
void PositiveOr(double& v, double fallback) {
  if (!(v > 0.0)) v = fallback;
}

}  // namespace

// Normalizing changes even the defaults: with both modes 0, flags2 goes from 0x1100 to 0x1200 and
// then to 0x2200.
void InitFiltDef(sFiltDef* r) {
  if (!r) return;
  Defaults(*r);
  NormalizeFiltDef(r);
}

void NormalizeFiltDef(sFiltDef* r) {
  if (!r) return;
  r->size = 264;
  r->versionMajor = 3;
  r->versionMinor = 1;
  // Must run before the steps below, which give lengthF a positive value and so would hide the 0.0
  // tested here.
  if ((r->flags & 0x10u) && r->secondaryMode == 0 && r->lengthF == 0.0 && r->mode >= 2) r->secondaryMode = 11;
  // Old scale: lengthF takes over lengthC before that is enlarged. A lengthC of 0.05 m gives
  // lengthF 0.05 m and lengthC 0.5 m. Setting the version to 10 keeps a second call from
  // multiplying again.
  if (r->lengthScaleVersion == 0) {
    r->lengthF = r->lengthC > 0.0 ? r->lengthC : M(0.1);
    if (r->lengthC <= M(0.5) * 0.5) r->lengthC *= 10.0;
    r->lengthScaleVersion = 10;
  }
  PositiveOr(r->lengthLimit, M(0.2));
  PositiveOr(r->lengthF, M(0.1));
  if (r->countB < 1) r->countB = 3;
  // Zero and values just too small end differently: 0 becomes the default 0.5, while 0.03 is
  // raised to 0.05. The lengths below follow the same pattern.
  PositiveOr(r->ratioA, 0.5);
  AtLeast(r->ratioA, 0.05);
  if (!(r->ratioB > 0.0) || r->ratioB < 0.05) r->ratioB = 0.05;
  const double smallest = M(0.005000000000000001);
  PositiveOr(r->lengthA, M(0.05));
  AtLeast(r->lengthA, smallest);
  PositiveOr(r->lengthB, M(0.05));
  AtLeast(r->lengthB, smallest);
  PositiveOr(r->lengthC, M(0.5));
  AtLeast(r->lengthC, M(0.05));
  // Angles outside 0 to below 360 are reset, not wrapped: 370 becomes 0, not 10.
  if (r->angle1 < 0.0 || r->angle1 >= 360.0) r->angle1 = 0.0;
  AtLeast(r->value2, 0.0);
  AtLeast(r->value3, 0.0);
  AtLeast(r->lengthG, M(5.0) * 0.1);
  AtLeast(r->lengthH, M(5.0) * 0.1);
  AtLeast(r->factorA, 1.0);
  AtLeast(r->lengthD, M(0.1));
  AtLeast(r->factorB, 1.0);
  AtLeast(r->lengthE, M(0.05));
  // From mode 2 on, flag bits 0 and 1 exclude each other, and bit 1 wins.
  if ((r->flags & 2u) && r->mode >= 2) r->flags &= ~1u;
  // Bits 8 to 11 and 12 to 15 are two separate four-bit values. If the upper one is 0, both are
  // reset: 0x0300 becomes 0x1100, but 0x2000 stays. In flags2 both must be 0 before the default is
  // set.
  if ((r->flags & 0xFF00u) == 0 || (r->flags & 0xF000u) == 0) r->flags = (r->flags & ~0xFF00u) | 0x1100u;
  if ((r->flags2 & 0xFF00u) == 0) r->flags2 |= 0x1100u;
  // These modes can't keep -1 in the first two references or a 1 in bits 8 to 11 of flags2. This
  // has to follow the flags2 default above, which may just have put that 1 there.
  if (r->mode == 0 || r->mode == 1 || r->mode > 15) {
    if (r->channelRef1 == -1) r->channelRef1 = 0;
    if (r->channelRef2 == -1) r->channelRef2 = 0;
    // The 0 set here becomes 5 further down; in modes 2 to 15 a -1 is kept.
    if (r->halfCount == -1) r->halfCount = 0;
    if ((r->flags2 & 0x0F00u) == 0x0100u) r->flags2 = (r->flags2 & ~0x0F00u) | 0x0200u;
  }
  // The same rule for the third reference and bits 12 to 15, which depend on modes 13 to 15 or a
  // secondary mode from 2 to 15.
  if (!InRange(r->mode, 13, 15) && !InRange(r->secondaryMode, 2, 15)) {
    if (r->channelRef3 == -1) r->channelRef3 = 0;
    if ((r->flags2 & 0xF000u) == 0x1000u) r->flags2 = (r->flags2 & ~0xF000u) | 0x2000u;
  }
  r->lengthI = std::clamp(r->lengthI, 0.0, M(10.0));
  r->windowCount = std::clamp(r->windowCount, 2, 3600);
  AtLeast(r->minimumA, 0.1);
  if (r->halfCount == 0)
    r->halfCount = 5;
  else if (r->halfCount == 1)
    r->halfCount = 2;
  AtLeast(r->spanA, 1.0);
  AtLeast(r->spanB, 1.0);
  // Restores the ratio of the defaults, 30 to 5: spanA 10 with spanB 8 gives spanB 60.
  if (r->spanA > r->spanB) r->spanB = r->spanA * 30.0 / 5.0;
  AtLeast(r->minimumB, 0.1);
  if (r->valueE >= 1) r->valueD = r->valueE;
}

// Needs 136 bytes. Initializing first leaves the defaults in fields this layout doesn't have,
// including the scale version of 10, so the default lengthC isn't enlarged later.
void FiltDefFromVersion0(const std::uint8_t* p, sFiltDef& r) {
  InitFiltDef(&r);
  r.flags = 0x1100;
  r.adjustmentId = GetLE<std::int32_t>(p, 0);
  r.objectId = GetLE<std::int32_t>(p, 4);
  r.mode = GetLE<std::int32_t>(p, 8);
  r.lengthLimit = GetLE<double>(p, 16);
  SetFlag(r.flags, 0, Switch(p, 24));
  // This layout has one switch for what are now three flags.
  for (int bit : {1, 2, 3}) SetFlag(r.flags, bit, Switch(p, 40));
  r.lengthA = r.lengthB = GetLE<double>(p, 48);
  r.ratioA = r.ratioB = GetLE<double>(p, 64);
  if (GetLE<std::int32_t>(p, 40) != 0) {
    std::int32_t* ids[] = {&r.channelId1, &r.channelId2, &r.channelId3};
    const std::size_t from[] = {72, 80, 132};
    for (int i = 0; i < 3; ++i) {
      const std::int32_t v = GetLE<std::int32_t>(p, from[i]);
      // Other values, such as 0 or -1, leave the default of -2.
      if (v >= 1 || v == -2) *ids[i] = v;
    }
  }
  // The words at 72, 80 and 132 can each serve as channel id and as reference; the words at 76 and
  // 84 decide whether the first two are taken as references.
  if (GetLE<std::int32_t>(p, 76) != 0) r.channelRef1 = GetLE<std::int32_t>(p, 72);
  if (GetLE<std::int32_t>(p, 84) != 0) r.channelRef2 = GetLE<std::int32_t>(p, 80);
  if (GetLE<std::int32_t>(p, 132) >= 1) r.channelRef3 = GetLE<std::int32_t>(p, 132);
  r.lengthI = GetLE<double>(p, 88);
  r.windowCount = GetLE<std::int32_t>(p, 96);
  // Integer half: 11 gives 5. A count of 1 gives 0, which normalizing turns into 5 while it raises
  // the count itself to 2.
  r.halfCount = r.windowCount / 2;
  r.spanA = GetLE<double>(p, 104);
  r.spanB = GetLE<double>(p, 112);
  r.minimumB = GetLE<double>(p, 120);
  // Bits 8 to 15 are left empty for NormalizeFiltDef to fill: in mode 2 with no secondary mode the
  // result is 0x2101.
  r.flags2 = 1;
}

// Needs 152 bytes and serves majors 1 and 2, which share their offsets except for the corrections
// at the end.
void FiltDefFromVersion12(const std::uint8_t* p, int major, sFiltDef& r) {
  InitFiltDef(&r);
  r.flags = 0x1100;
  r.adjustmentId = GetLE<std::int32_t>(p, 8);
  r.objectId = GetLE<std::int32_t>(p, 12);
  r.mode = GetLE<std::int32_t>(p, 16);
  r.lengthLimit = GetLE<double>(p, 24);
  SetFlag(r.flags, 0, Switch(p, 32));
  r.ratioA = GetLE<double>(p, 40);
  SetFlag(r.flags, 1, Switch(p, 64));
  r.ratioB = GetLE<double>(p, 72);
  SetFlag(r.flags, 2, Switch(p, 48));
  r.lengthA = GetLE<double>(p, 56);
  r.channelId1 = GetLE<std::int32_t>(p, 80);
  r.channelId2 = GetLE<std::int32_t>(p, 84);
  r.lengthG = r.lengthH = GetLE<double>(p, 88);
  r.channelRef1 = GetLE<std::int32_t>(p, 96);
  r.channelRef2 = GetLE<std::int32_t>(p, 100);
  r.lengthI = GetLE<double>(p, 104);
  r.windowCount = GetLE<std::int32_t>(p, 112);
  r.halfCount = r.windowCount / 2;
  r.flags2 = Switch(p, 116) ? 1 : 0;
  r.spanA = GetLE<double>(p, 120);
  r.spanB = GetLE<double>(p, 128);
  r.minimumB = GetLE<double>(p, 136);
  // Must stay last, as it overrides values set above: in major 1 the ratio at 72 is ratioA, and
  // the switch at 48 drives flag bit 1 as well as bit 2.
  if (major == 1) {
    r.ratioA = GetLE<double>(p, 72);
    SetFlag(r.flags, 1, Switch(p, 48));
    if (r.mode == 2) r.mode = 4;
  }
}

// Version 3.0 has the same 264 bytes as 3.1 but uses some of them differently, so the whole record
// is copied and the differing fields are set again. They must be read from p, since r is being
// overwritten on the way.
void FiltDefFromVersion30(const std::uint8_t* p, sFiltDef& r) {
  std::memcpy(&r, p, sizeof r);
  r.flags = 0x1100;
  SetFlag(r.flags, 0, Switch(p, 44));
  SetFlag(r.flags, 1, Switch(p, 72));
  SetFlag(r.flags, 2, Switch(p, 56));
  SetFlag(r.flags, 3, Switch(p, 88));
  SetFlag(r.flags, 4, Switch(p, 104));
  r.ratioA = GetLE<double>(p, 48);
  r.ratioB = GetLE<double>(p, 80);
  r.lengthA = GetLE<double>(p, 64);
  r.lengthB = GetLE<double>(p, 96);
  r.lengthC = GetLE<double>(p, 112);
  // The initializer isn't called on this path, so these four defaults are set here.
  r.factorA = 1.0;
  r.lengthD = M(1.0);
  r.factorB = 1.0;
  r.lengthE = M(1.0);
}

// Accepts 2, 4 or 8 for one channel and 14 for all three; another combination, such as 6, changes
// nothing. Channels 1 and 2 share flag bits 1 and 2, so clearing either drops both bits, while the
// other's id stays.
void ClearFiltDefChannels(sFiltDef* r, std::uint32_t mask) {
  if (!r) return;
  switch (mask) {
    case 2:
      r->flags &= ~6u;
      r->channelId1 = -2;
      r->angle1 = 0.0;
      break;
    case 4:
      r->flags &= ~6u;
      r->channelId2 = -2;
      r->value2 = 0.0;
      break;
    case 8:
      r->flags &= ~8u;
      r->channelId3 = -2;
      r->value3 = 0.0;
      break;
    case 14:
      r->flags &= ~14u;
      r->channelId1 = r->channelId2 = r->channelId3 = -2;
      r->angle1 = r->value2 = r->value3 = 0.0;
      break;
    default:
      break;
  }
}

void ClearFiltDefChannelRefs(sFiltDef* r, std::uint32_t mask) {
  if (!r) return;
  if (mask == 2 || mask == 14) r->channelRef1 = 0;
  if (mask == 4 || mask == 14) r->channelRef2 = 0;
  if (mask == 8 || mask == 14) r->channelRef3 = 0;
}

bool IsValidFiltDef(const sFiltDef* r) {
  return r && r->size == 264 && r->versionMajor == 3 && r->adjustmentId > 0 && r->objectId > 0;
}

bool IsModeSet(const sFiltDef* r) { return r && InRange(r->mode, 1, 15); }
bool IsModeAboveOne(const sFiltDef* r) { return r && InRange(r->mode, 2, 15); }
// Modes 4 to 7 and 12 to 15 are the ones up to 15 whose number has the bit worth 4 set. The next
// test takes the remaining modes above 1, so mode 1 passes neither.
bool IsModeBit2(const sFiltDef* r) { return r && (InRange(r->mode, 4, 7) || InRange(r->mode, 12, 15)); }
bool IsModeWithoutBit2(const sFiltDef* r) { return r && (InRange(r->mode, 2, 3) || InRange(r->mode, 8, 11)); }
bool IsSecondaryModeSet(const sFiltDef* r) { return r && InRange(r->secondaryMode, 1, 15); }
bool IsAnyModeAboveOne(const sFiltDef* r) {
  return r && (InRange(r->mode, 2, 15) || InRange(r->secondaryMode, 2, 15));
}
bool IsTopModeOrSecondaryAboveOne(const sFiltDef* r) {
  return r && (InRange(r->mode, 13, 15) || InRange(r->secondaryMode, 2, 15));
}

// Mode 12 ranks with 4 to 7 at level 2, below 13 to 15. Mode 5 thus passes for levels 1 to 2, and
// mode 0 or 16 fails for every range.
bool IsModeWithinLevels(std::int32_t mode, std::uint32_t minLevel, std::uint32_t maxLevel) {
  std::uint32_t level;
  if (mode == 1)
    level = 0;
  else if (InRange(mode, 2, 3) || InRange(mode, 8, 11))
    level = 1;
  else if (InRange(mode, 4, 7) || mode == 12)
    level = 2;
  else if (InRange(mode, 13, 15))
    level = 3;
  else
    return false;
  return minLevel <= level && level <= maxLevel;
}

void CFiltDefList::CopyFrom(const CFiltDefList* other) {
  // Copying from itself must stop here, because the clear below would destroy the source.
  if (!other || other == this) return;
  m_records.clear();
  for (const auto& r : other->m_records) Append(*r);
}

// Doesn't look for duplicates; of two records with the same ids, FindFilter returns the one added
// first.
sFiltDef* CFiltDefList::Append(const sFiltDef& record) {
  m_records.push_back(std::make_unique<sFiltDef>(record));
  return m_records.back().get();
}

sFiltDef* CFiltDefList::FindFilter(std::int32_t adjustmentId, std::int32_t objectId) const {
  if (adjustmentId <= 0 || objectId <= 0) return nullptr;
  for (const auto& r : m_records)
    if (r->adjustmentId == adjustmentId && r->objectId == objectId) return r.get();
  return nullptr;
}

sFiltDef* CFiltDefList::FindNodeFilter(std::int32_t adjustmentId, std::int32_t nodeId,
                                       const CNodeDefList* nodes) const {
  if (adjustmentId <= 0 || nodeId <= 0 || !nodes) return nullptr;
  const sNodeDef* node = nodes->FindNode(nodeId);
  return node ? FindFilter(adjustmentId, node->nObjectId) : nullptr;
}

// Matches by address, not by content, and frees the record, so the caller's pointer is invalid
// afterwards.
void CFiltDefList::RemoveFilter(const sFiltDef* record) {
  if (!record) return;
  const auto it = std::find_if(m_records.begin(), m_records.end(),
                               [&](const auto& r) { return r.get() == record; });
  if (it != m_records.end()) m_records.erase(it);
}

// Order in the lists doesn't matter, since partners are looked up by id. The result is the
// difference in counts, 999 if a record has no usable ids or no partner, or -1 or 1 for the first
// pair that differs. Bytes are compared, so 0.0 and -0.0 count as different.
int CFiltDefList::Compare(const CFiltDefList& other) const {
  if (GetCount() != other.GetCount()) return static_cast<int>(GetCount()) - static_cast<int>(other.GetCount());
  for (const auto& r : m_records) {
    if (r->adjustmentId <= 0 || r->objectId <= 0) return 999;
    const sFiltDef* o = other.FindFilter(r->adjustmentId, r->objectId);
    if (!o) return 999;
    if (const int c = std::memcmp(r.get(), o, sizeof(sFiltDef))) return c < 0 ? -1 : 1;
  }
  return 0;
}

int CFiltDefList::Write(CKVEFile& file) {
  const std::uint64_t start = file.BeginBlock();
  for (auto& r : m_records) {
    // Stamping each record as 3.1 makes a versioned Read copy it back without a converter.
    r->size = 264;
    r->versionMajor = 3;
    r->versionMinor = 1;
    file.Write(r.get(), sizeof(sFiltDef));
  }
  file.EndBlock(start, file.GetPosition() - start, kBlockId);
  return 1;
}

// Gives 0 just for an unknown major version; a missing header or a cut-off record still gives 1.
// Records read before the stop stay in the list, which isn't cleared at the start.
int CFiltDefList::Read(CKVEFile& file, bool versioned) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return 1;
  const std::uint64_t end = std::min<std::uint64_t>(file.GetPosition() + h.size, file.GetLength());
  std::uint8_t raw[sizeof(sFiltDef)];
  while (file.GetPosition() < end) {
    int major = 0, minor = 0;
    if (versioned) {
      std::uint8_t head[8] = {};
      if (file.Read(head, 8) != 8) break;
      // The size depends on the version, so the head is only peeked at and then read again as part
      // of the whole record. Unversioned blocks keep major 0 and its 136 bytes.
      file.SeekRelative(-8);
      major = head[4];
      minor = head[5];
    }
    if (major < 3) minor = 0;
    if (major == 3 && minor > 1) minor = 0;
    std::size_t size = 0;
    if (major == 0)
      size = 136;
    else if (major <= 2)
      size = 152;
    else if (major == 3)
      size = 264;
    else
      return 0;
    // A record cut off by the end of the block or the file is not kept.
    if (file.GetPosition() + size > end || file.Read(raw, size) != size) break;
    sFiltDef r{};
    if (major == 0)
      FiltDefFromVersion0(raw, r);
    else if (major <= 2)
      FiltDefFromVersion12(raw, major, r);
    else if (minor == 0)
      FiltDefFromVersion30(raw, r);
    else
      std::memcpy(&r, raw, sizeof r);
    NormalizeFiltDef(&r);
    Append(r);
  }
  return 1;
}

// Items are numbered from 1, and the count is set once they are all written.
int CFiltDefList::SaveToIpc(CIpcBlockBuffer& buffer, int block) const {
  int i = 0;
  for (const auto& r : m_records) IpcWriteItem(buffer, block, ++i, r.get(), sizeof(sFiltDef));
  IpcSetItemCount(buffer, block, i);
  return 1;
}

// Adds to the records already in the list and takes them as they come, without normalizing.
int CFiltDefList::LoadFromIpc(CIpcBlockBuffer& buffer, int block) {
  const int count = IpcItemCount(buffer, block);
  for (int i = 1; i <= count; ++i) {
    sFiltDef r{};
    IpcReadItem(buffer, block, i, &r, sizeof r);
    Append(r);
  }
  return 1;
}

/*
 * Moves echosounder definitions between block 23 and the 768-byte records in memory. ReadBlock and
 * WriteBlock choose the layout by database version; a 568-byte record is first repaired, then
 * spread over the wide fields, with its separate switch words gathered into nFlags.
 * LinkHeaderRecords comes after reading, because it needs the header list as well as the records.
 * The free functions at the end edit one record in place and hand its pointer back, null included.
 */
#include "surveydb/CEsDtmDefList.h"

#include <cstring>
#include <vector>

#include "core/LittleEndian.h"
#include "surveydb/CHdrList.h"
#include "surveydb/LegacyDefinitionLayouts.h"

namespace {

std::int32_t Word(const std::uint8_t* p, std::size_t at) { return Kve::GetLE<std::int32_t>(p, at); }

void PutWord(std::uint8_t* p, std::size_t at, std::int32_t v) { Kve::PutLE(p, at, v); }

// The target field's own size decides how many bytes are taken, so changing a field's type or
// array length changes what is read from the old record.
template <typename T>
void CopyFrom(T& field, const std::uint8_t* p, std::size_t at) {
  std::memcpy(&field, p + at, sizeof field);
}

// Single flag bits of the wide record and the legacy words they come from.
struct FlagSource {
  int bit;
  std::size_t legacyWord;
};
constexpr FlagSource kFlagWords[] = {{2, 308}, {3, 328},  {4, 352},  {5, 376}, {6, 392},
                                     {7, 500}, {8, 532},  {12, 8},   {13, 16}, {14, 40},
                                     {15, 460}};

// Damage older writers left behind: oversized option words, texts without
// their terminator, and a yes/no word holding other values.
void RepairLegacy(std::uint8_t* r) {
  // The conversion takes flag bits 0, 1, 16 and 17 from this word, so zeroing it also clears those
  // four.
  if (Word(r, 12) > 1000000) PutWord(r, 12, 0);
  // Byte 60 is the last one before the long text at 61, and byte 426 the last one before the
  // option byte at 427.
  r[60] = 0;
  r[426] = 0;
  // Any other value counts as yes: -1 becomes 1 and then sets flag bit 12, which the conversion's
  // test for values above 0 would otherwise leave clear.
  const std::int32_t w8 = Word(r, 8);
  if (w8 != 0 && w8 != 1) PutWord(r, 8, 1);
}

}  // namespace

void InitEsDtmDef(sEsDtmDef& r) {
  std::memset(&r, 0, sizeof r);
  r.nRecordSize = 768;
  r.nVersion = 1;
}

void CEsDtmDefList::InitRecord(sEsDtmDef& r) const { InitEsDtmDef(r); }

// Expects 568 readable bytes and does no repair itself. Wide fields without an old counterpart
// stay zero from the memset.
void EsDtmDefFromOldRecord(const std::uint8_t* s, sEsDtmDef& e) {
  std::memset(&e, 0, sizeof e);
  e.nRecordSize = 568;
  e.nVersion = 1;
  CopyFrom(e.nSystemId, s, 4);
  CopyFrom(e.nWord12, s, 304);
  CopyFrom(e.nWord16, s, 20);
  CopyFrom(e.szLongText, s, 61);
  CopyFrom(e.nWord248, s, 288);
  CopyFrom(e.nWord252, s, 292);
  CopyFrom(e.nWord256, s, 296);
  CopyFrom(e.nWord260, s, 300);
  // The offsets skip 328, 352 and 376, which hold switch words that kFlagWords turns into bits 3,
  // 4 and 5.
  const std::size_t values264[] = {312, 320, 336, 344, 360, 368, 384};
  for (int i = 0; i < 7; ++i) CopyFrom(e.dValues264[i], s, values264[i]);
  CopyFrom(e.szMidText, s, 396);
  CopyFrom(e.nWord352, s, 428);
  for (int i = 0; i < 3; ++i) CopyFrom(e.dValues360[i], s, 432 + 8 * i);
  CopyFrom(e.nOptionBits, s, 456);
  CopyFrom(e.nWord388, s, 464);
  for (int i = 0; i < 2; ++i) CopyFrom(e.dValues392[i], s, 472 + 8 * i);
  for (int i = 0; i < 3; ++i) CopyFrom(e.nColour[i], s, 488 + 4 * i);
  CopyFrom(e.dScale1, s, 24);
  CopyFrom(e.dScale2, s, 32);
  for (int i = 0; i < 2; ++i) {
    CopyFrom(e.nWords440[i], s, 504 + 4 * i);
    CopyFrom(e.nWords448[i], s, 536 + 4 * i);
    CopyFrom(e.nWords456[i], s, 560 + 4 * i);
  }
  e.byOpt464 = s[427];
  for (int i = 0; i < 3; ++i) e.byOpts465[i] = s[333 + i];
  for (int i = 0; i < 5; ++i) CopyFrom(e.aSlots[i], s, 512 + 4 * i);
  CopyFrom(e.nWord488, s, 544);
  CopyFrom(e.dValue496, s, 552);
  CopyFrom(e.szShortText, s, 44);

  // The mask keeps bits 0, 1, 16 and 17 in place; the loop adds the rest. A 1 in the word at 460,
  // for example, adds bit 15, 0x8000.
  std::uint32_t flags = static_cast<std::uint32_t>(Word(s, 12)) & 0x00030003u;
  for (const FlagSource& f : kFlagWords)
    if (Word(s, f.legacyWord) > 0) flags |= 1u << f.bit;
  if (s[332] != 0) flags |= 1u << 18;
  e.nFlags = flags;
}

// The record is completed in a local before it is copied out, so neither buffer needs alignment
// and both may be the same memory.
void EsDtmDefFromOld(const std::uint8_t* src568, std::uint8_t* dst768) {
  sEsDtmDef e;
  EsDtmDefFromOldRecord(src568, e);
  std::memcpy(dst768, &e, sizeof e);
}

bool CEsDtmDefList::ReadBlock(CKVEFile& file, std::uint32_t databaseVersion) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return false;
  if (databaseVersion >= kWideFromVersion)
    return ReadRecords(file, h, sizeof(sEsDtmDef),
                       [](const std::uint8_t* in, sEsDtmDef& r) { std::memcpy(&r, in, sizeof r); });
  return ReadRecords(file, h, kLegacySize, [](const std::uint8_t* in, sEsDtmDef& r) {
    std::uint8_t legacy[kLegacySize];
    // The repair needs a writable copy, and must come before the conversion, which derives flags
    // from the words it mends.
    std::memcpy(legacy, in, kLegacySize);
    RepairLegacy(legacy);
    EsDtmDefFromOldRecord(legacy, r);
  });
}

bool CEsDtmDefList::WriteBlock(CKVEFile& file, std::uint32_t databaseVersion) {
  if (databaseVersion >= kWideFromVersion) return WriteRecords(file, kBlockId);
  const std::uint64_t start = file.BeginBlock();
  std::uint8_t legacy[kLegacySize];
  for (const auto& r : m_records) {
    // One buffer serves all records, so it is cleared each time to keep bytes of the previous
    // record out of the next.
    std::memset(legacy, 0, sizeof legacy);
    PutWord(legacy, 0, static_cast<std::int32_t>(kLegacySize));
    EsDtmDefToOld(reinterpret_cast<const std::uint8_t*>(r.get()), legacy);
    // Set again so that the size word is 568 whatever the conversion stored there.
    PutWord(legacy, 0, static_cast<std::int32_t>(kLegacySize));
    file.Write(legacy, sizeof legacy);
  }
  file.EndBlock(start, file.GetPosition() - start, kBlockId);
  return true;
}

void CEsDtmDefList::LinkHeaderRecords(const CHdrList* header) {
  // Without a header list the record counts as absent, and bit 15 is cleared.
  const bool hasSoundVelocity = header && header->FindEntry(193, 1) != nullptr;
  for (auto& r : m_records) {
    if ((r->nFlags & (1u << 15)) && !hasSoundVelocity) r->nFlags &= ~(1u << 15);
    // One component out of range resets the whole colour: 300, 10, 10 becomes 0, 0, 0.
    if (r->nColour[0] >= 256 || r->nColour[1] >= 256 || r->nColour[2] >= 256)
      r->nColour[0] = r->nColour[1] = r->nColour[2] = 0;
    if (r->dScale1 <= 0.0 || r->dScale1 > 10000.0) r->dScale1 = 1.0;
    if (r->dScale2 <= 0.0 || r->dScale2 > 1000.0) r->dScale2 = 0.5;
  }
}

sEsDtmDef* ClearOptions(sEsDtmDef* r, bool keepFlag7, bool keepOption0, bool keepOption1) {
  if (!r) return r;
  if (!keepFlag7) r->nFlags &= ~(1u << 7);
  if (!keepOption0) r->nOptionBits &= ~1;
  if (!keepOption1) r->nOptionBits &= ~2;
  return r;
}

// Without force, a nonzero value in slots 1 to 4 leaves the record as it is; -1 counts as nonzero,
// so a repeated call changes nothing. Force also zeroes slot 0.
sEsDtmDef* ResetSlots(sEsDtmDef* r, bool force) {
  if (!r) return r;
  if (force) {
    r->aSlots[0] = 0;
  } else {
    for (int i = 1; i < 5; ++i)
      if (r->aSlots[i] != 0) return r;
  }
  for (int i = 1; i < 5; ++i) r->aSlots[i] = -1;
  return r;
}

/*
 * Fills the height list from a survey database and moves the extra settings of older, richer
 * records to where they now live. A current record is copied byte for byte, while a legacy record
 * gives the list only its system id and height mode. The rest goes into the object that belongs to
 * that system, found through the object, observation and node lists, so those must be loaded
 * before a legacy block is read.
 */
#include "surveydb/CHeightDefList.h"

#include <cstring>
#include <vector>

#include "core/LittleEndian.h"
#include "surveydb/CLegacyTideConverter.h"
#include "surveydb/CObjDefList.h"

namespace {

std::int32_t Word(const std::uint8_t* p, std::size_t at) { return Kve::GetLE<std::int32_t>(p, at); }

void PutWord(std::uint8_t* p, std::size_t at, std::int32_t v) { Kve::PutLE(p, at, v); }

// The settings of a block-30 record in the form of the legacy tide record.
std::int32_t ConvertTideSettings(const std::uint8_t* in, CLegacyTideConverter* tides) {
  std::vector<std::uint8_t> legacy(kLegacyTideSettingsSize, 0);
  // Kind stays -1 unless word 324 is set; then a 1 in word 8 gives -2 and a 2 gives 1.
  std::int32_t kind = -1;
  if (Word(in, 324) != 0) {
    if (Word(in, 8) == 1) kind = -2;
    if (Word(in, 8) == 2) kind = 1;
  }
  PutWord(legacy.data(), 0, kind);
  PutWord(legacy.data(), 4, -1);
  std::memcpy(legacy.data() + 8, in + 32, 4);
  PutWord(legacy.data(), 12, Word(in, 20));
  std::memcpy(legacy.data() + 16, in + 336, 16);
  std::memcpy(legacy.data() + 32, in + 352, 1044);
  return tides ? tides->Convert(legacy.data()) : 0;
}

}  // namespace

sHeightDef* InitHeightDef(sHeightDef* r) {
  if (r) *r = sHeightDef{16, 1, 0, 0};
  return r;
}

void CHeightDefList::InitRecord(sHeightDef& r) const { InitHeightDef(&r); }

bool CHeightDefList::ReadBlock(CKVEFile& file) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return false;
  return ReadRecords(file, h, sizeof(sHeightDef), [](const std::uint8_t* in, sHeightDef& r) {
    std::memcpy(&r, in, sizeof r);
  });
}

std::uint32_t CHeightDefList::LegacyRecordSize(std::int32_t blockId) {
  switch (blockId) {
    case 24: return 336;
    case 25: return 400;
    case 28: return 2368;
    case 30: return 3456;
    default: return 0;
  }
}

bool CHeightDefList::ReadLegacyBlock(CKVEFile& file, std::int32_t blockId, CObjDefList* objects,
                                     const CObsDefList* observations, const CNodeDefList* nodes,
                                     const CHdrList* /*header*/, CLegacyTideConverter* tides) {
  // An id outside the four legacy ones has size 0 and is refused before the file is touched.
  const std::uint32_t size = LegacyRecordSize(blockId);
  KveBlockHeader h;
  if (size == 0 || !file.ReadBlockHeader(h) || h.id != blockId) return false;
  return ReadRecords(file, h, size, [&](const std::uint8_t* in, sHeightDef& r) {
    r.nSystemId = Word(in, 0);
    r.nHeightMode = Word(in, 4);
    sObjDef* object = objects ? objects->FindObjectOfSystem(r.nSystemId, observations, nodes) : nullptr;
    // The record keeps its id and mode even without an object; only the extra settings are
    // dropped.
    if (!object) return;
    object->aSourcesC[0] = object->aSourcesC[1] = 0;
    // Sources in use are packed to the front: with both flags set, words 24 and 16 fill slots 0
    // and 1; with only the flag at 320 set, word 16 lands in slot 0.
    int next = 0;
    if (Word(in, 328) != 0) object->aSourcesC[next++] = Word(in, 24);
    if (Word(in, 320) != 0) object->aSourcesC[next] = Word(in, 16);
    if (blockId != 30) return;
    const std::int32_t strategy = ConvertTideSettings(in, tides);
    std::memcpy(object->aTideRef, &strategy, sizeof strategy);
    if (Word(in, 1396) == 0) object->nSquatRef = -1;
    object->nSetting220 = Word(in, 1408);
    object->nSetting216 = Word(in, 1400) == 0 ? 0 : Word(in, 1404);
    object->nSetting224 = Word(in, 12);
  });
}

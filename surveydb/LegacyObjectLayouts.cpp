/*
 * Reads two families of older object layouts into the current object record and, on request,
 * splits off the tide settings embedded in them. Whole records are told apart by their size and
 * read through a table of offsets, whereas section entries are told apart by the version passed
 * in. Both paths overwrite just the fields their layout holds, so the caller must set defaults in
 * the object first. Several copies span neighbouring members, which ties this code to the member
 * order of sObjDef.
 */
#include "surveydb/LegacyObjectLayouts.h"

#include <cstring>

#include "core/LittleEndian.h"
#include "surveydb/CLegacyTideConverter.h"
#include "surveydb/DefinitionRecords.h"

using Kve::GetLE;

namespace {

constexpr std::size_t kTideSettingsStored = 1076;

struct RecordOffsets {
  std::size_t sources, squat, refValues, order, refState, block268, type, pressure, flag, density, settings;
  bool hasAttrs;
};

constexpr RecordOffsets kV4{52, 1248, 1264, 1280, 1288, 1300, 1340, 1352, 1356, 1360, 1364, true};
constexpr RecordOffsets kV3{28056, 29252, 29272, 29288, 29296, 29308, 29348, 29360, 29364, 29368, 29372, true};
// Version 2 ends after the order words, so its remaining offsets are 0; a zero refState is the
// sign that stops the conversion there.
constexpr RecordOffsets kV2{28056, 29256, 29272, 29288, 0, 0, 0, 0, 0, 0, 0, false};

void ClearTideSettings(std::uint8_t* settings) {
  if (settings) std::memset(settings, 0, kLegacyTideSettingsSize);
}

}  // namespace

std::size_t LegacyObjectRecordSize(int version) {
  switch (version) {
    case 2: return 29296;
    case 3: return 29432;
    case 4: return 1424;
    case 5: return sizeof(sObjDef);
    default: return 0;
  }
}

bool ObjectFromLegacyRecord(const std::uint8_t* in, std::size_t size, sObjDef& r, std::uint8_t* tideSettings) {
  // The size must match exactly; any other size returns false with the object and tide settings
  // untouched.
  const RecordOffsets* layout = size == 1424 ? &kV4 : size == 29432 ? &kV3 : size == 29296 ? &kV2 : nullptr;
  if (!layout) return false;
  const RecordOffsets& o = *layout;
  if (o.hasAttrs) {
    r.byAttr1 = in[6];
    r.byAttr2 = in[7];
  }
  r.nObjectId = GetLE<std::int32_t>(in, 8);
  std::memcpy(r.szName, in + 12, 36);
  r.nRefNodeId = GetLE<std::int32_t>(in, 48);
  std::memcpy(r.aSourcesA, in + o.sources, 40);
  std::memcpy(r.aSourcesB, in + o.sources + 40, 40);
  std::memcpy(r.aSourcesC, in + o.sources + 80, 40);
  ClearTideSettings(tideSettings);
  // The tide settings follow the third source array: in version 4 they start at 52 + 120 = 172 and
  // end at 1248, where the squat word begins.
  if (tideSettings) std::memcpy(tideSettings, in + o.sources + 120, kTideSettingsStored);
  // Sixteen bytes fill nSquatRef and the members right after it, not one field.
  std::memcpy(&r.nSquatRef, in + o.squat, 16);
  std::memcpy(&r.dRefPointValue, in + o.refValues, 16);
  std::memcpy(&r.nOrderIndex, in + o.order, 8);
  if (!o.refState) return true;
  std::memcpy(&r.nRefPointState, in + o.refState, 12);
  std::memcpy(r.aBlock268, in + o.block268, 40);
  std::memcpy(&r.nObjectType, in + o.type, 12);
  r.fAtmPressure = GetLE<float>(in, o.pressure);
  // The stored flag is a single byte, so it is widened here rather than copied as a word.
  r.nEnvFlag = in[o.flag];
  r.fWaterDensity = GetLE<float>(in, o.density);
  std::memcpy(r.aSettings332, in + o.settings, 20);
  return true;
}

std::size_t LegacyObjectEntrySize(int version) {
  switch (version) {
    case 1: return 1228;
    case 2: return 1236;
    case 3:
    case 4: return 1368;
    default: return 0;
  }
}

bool ObjectFromLegacyEntry(int version, const std::uint8_t* in, std::size_t size, sObjDef& r,
                           std::uint8_t* tideSettings) {
  const std::size_t need = LegacyObjectEntrySize(version);
  // Unlike the record conversion, a longer buffer is accepted; a short one fails before anything
  // is written.
  if (need == 0 || size < need) return false;
  std::memcpy(r.aSourcesA, in, 40);
  std::memcpy(r.aSourcesB, in + 40, 40);
  std::memcpy(r.aSourcesC, in + 80, 40);
  ClearTideSettings(tideSettings);
  if (tideSettings) std::memcpy(tideSettings, in + 120, kTideSettingsStored);
  std::memcpy(&r.nSquatRef, in + 1196, 12);
  r.dRefValue2 = GetLE<double>(in, 1220);
  // Version 2 holds 8 bytes here. Versions 3 and 4 hold 20 from the same offset, copied below, and
  // version 1 ends at 1228, so its object keeps the order it had.
  if (version == 2) std::memcpy(&r.nOrderIndex, in + 1228, 8);
  if (version < 3) return true;
  std::memcpy(&r.nOrderIndex, in + 1228, 20);
  std::memcpy(r.aBlock268, in + 1248, 40);
  r.nEnvMode = GetLE<std::int32_t>(in, 1296);
  r.fAtmPressure = GetLE<float>(in, 1300);
  r.nEnvFlag = in[1304];
  // The density directly follows the one-byte flag and so lies at an odd offset.
  r.fWaterDensity = GetLE<float>(in, 1305);
  // These 12 bytes complete the 1088-byte record, 1076 + 12; for the other versions they keep the
  // zeros set above.
  if (version == 4 && tideSettings) std::memcpy(tideSettings + kTideSettingsStored, in + 1329, 12);
  return true;
}

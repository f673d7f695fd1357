#include "programs/export/engine/EvaluateTrigger.h"

#include "core/AnsiText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "programs/export/engine/AdjustmentEventRecord.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateNodeItems.h"
#include "programs/export/engine/NodeRecord.h"
#include "layout/EchosounderItems.h"
#include "layout/EvaluatorSupport.h"
#include "layout/FixSettingItems.h"
#include "layout/IRynexDatum.h"
#include "layout/RynexNodeResult.h"
#include "layout/OperandValues.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "core/TimeTexts.h"
#include "layout/CRynexProperty.h"
#include "layout/LayoutProject.h"
#include "session/CProjectSettings.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/ResultContainers.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/UnitKinds.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/RawRecordConverters.h"
#include "layout/AnchorItems.h"
#include "session/CVelocityProfile.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CFixDef.h"
#include "programs/export/engine/ExportBatchTypes.h"
#include "programs/export/engine/PointDataItems.h"
#include "programs/export/engine/SensorPingItems.h"
#include "programs/export/engine/LaybackItem.h"
#include "layout/ResultBufferItems.h"

namespace {

template <typename T>
T ReadValue(const std::uint8_t* p, std::size_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

double ReadDouble(const std::uint8_t* p, std::size_t at) {
  double v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

// A recorded length in the survey unit: the observation's unit kind 0 or
// 20 is metres (only 0 where `onlyKindZero`), 1 feet; others are written
// as recorded.
double InSurveyUnit(double value, const sObsDef* observation, bool onlyKindZero) {
  const std::int32_t kind = observation ? observation->nUnitKind : -1;
  if (kind == 0 || (kind == 20 && !onlyKindZero)) return UnitLib::MetersToUnits(value);
  if (kind == 1) return UnitLib::FeetToUnits(value);
  return value;
}

// The first observation definition of a system (once per sounding).
const sObsDef* FirstSystemObservation(const CRynexExportList& list, std::int32_t systemId) {
  if (list.Database().observations)
    for (const auto& o : *list.Database().observations)
      if (o->nSystemId == systemId) return o.get();
  return nullptr;
}

using RynexEvaluation::SystemName;
using RynexEvaluation::UsesWgs84;

const CRawObsDb* Lookup(CRynexExportList& list, const CQTrigger& trigger, std::size_t itemIndex,
                        std::int32_t systemId, std::int32_t observationId) {
  const RawSourceKey key = CRawObsDbMap::MakeKey(trigger.exportIndex, static_cast<std::int32_t>(itemIndex),
                                                systemId, observationId, 0);
  return list.RawObsMap().ReadNearest(key, trigger, trigger.windowAfter, trigger.windowBefore);
}

constexpr std::size_t kRaw259Value = 32;

// The datum index of a position system: the word at +32 of its header
// record 258 (-1 stands for the survey datum, 0).
int PositionSystemDatumIndex(const CRynexExportList& list, std::int32_t systemId) {
  const CHdrList* header = list.Database().header;
  const CSysDefList* systems = list.Database().systems;
  if (!header || !systems) return 0;
  for (const auto& e : header->Entries()) {
    if (e->nRecId != 258 || e->nSize < 36 || systems->SystemIdOfHeaderRecord(e.get()) != systemId) continue;
    const std::int32_t index = ReadValue<std::int32_t>(e->pData(), 32);
    return index < 0 ? 0 : index;
  }
  return 0;
}

// A pair of values converted once, on the first call that asks for one.
struct Converted {
  bool made = false, valid = false;
  double first = 0, second = 0;
  // The pair `convert` gives (false: none), made on the first call.
  template <typename Convert>
  std::optional<double> Get(bool wantFirst, Convert&& convert) {
    if (!made) {
      valid = convert(first, second);
      made = true;
    }
    if (!valid) return std::nullopt;
    return wantFirst ? first : second;
  }
};

// "System Position": the GNSS record at the trigger, in the common form.
void EvaluatePosition(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t index) {
  item.SetNoData({}, false);
  const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
  if (systemId <= 0) return;
  const CRawObsDb* source = Lookup(list, trigger, index, systemId, 0);
  if (!source || source->kept.empty()) return;
  // The items take the record's time from the source, never from the value.
  std::uint8_t value[kGnssValueSize] = {};
  switch (source->entry.recordType) {
    case 165: Raw165ToGnssValueUntimed(value, source->kept.data()); break;
    case 98: Raw98ToGnssValueUntimed(value, source->kept.data(), nullptr); break;
    case 259:
      // The newest form carries the value record whole behind its link and time.
      if (source->kept.size() < kRaw259Value + kGnssValueSize) return;
      std::memcpy(value, source->kept.data() + kRaw259Value, kGnssValueSize);
      break;
    default: return;
  }
  const double latitude = ReadDouble(value, 40), longitude = ReadDouble(value, 56), height = ReadDouble(value, 72);
  item.UpdateStale(CKVETime::Difference(trigger, source->keptTime));
  const sSysDef* system = list.Database().systems ? list.Database().systems->FindSystem(systemId) : nullptr;
  // The receiver records on the system's own datum.
  if (!source->positionDatum) source->positionDatum = PositionSystemDatumIndex(list, systemId);
  const int datum = *source->positionDatum;
  const PositionConverter& positions = list.Positions();
  if (positions.HasProjection() && !positions.HoldsDatum(datum))
    list.NotePositionDatumMissing(SystemName(system), datum);
  // GNSS lengths are metres; the datum shift takes the survey unit.
  const double metresPerUnit = list.Database().header ? list.Database().header->GetMetersPerUnit() : 1.0;
  const double toSurvey = metresPerUnit > 0 ? 1.0 / metresPerUnit : 1.0;
  const double surveyHeight = height * toSurvey;
  // Each conversion is made once a record, and only when a sub-item shows
  // it: a track of latitudes and longitudes projects nothing.
  Converted grid;
  const auto gridValue = [&](bool wantEasting) {
    return grid.Get(wantEasting, [&](double& easting, double& northing) {
      return positions.DatumToGrid(latitude, longitude, surveyHeight, datum, easting, northing);
    });
  };
  Converted angles[2];  // on the survey datum, on WGS 84
  const auto geographic = [&](const CRynexItem& sub, bool wantLatitude) {
    const bool toWgs84 = UsesWgs84(sub);
    return angles[toWgs84 ? 1 : 0].Get(wantLatitude, [&](double& lat, double& lon) {
      lat = latitude;
      lon = longitude;
      return positions.DatumToGeographic(lat, lon, surveyHeight, datum, toWgs84);
    });
  };
  // A height in the reference asked, as a node's is: the WGS 84 height,
  // the height above chart datum; without a datum word the recorded one.
  // The water levels and the geoid model level need a computation no
  // position record has: no data.
  Converted wgs84Height, chartHeight;
  const auto heightValue = [&](const CRynexItem& sub) -> std::optional<double> {
    switch (CRynexShared::SelectedHeightReference(sub.property)) {
      case RynexNodeResult::HeightSurvey: return surveyHeight;
      case RynexNodeResult::HeightWgs84:
        return wgs84Height.Get(true, [&](double& h, double& unused) {
          double lat = latitude, lon = longitude;
          unused = 0;
          return positions.DatumToGeographic(lat, lon, surveyHeight, datum, true, &h);
        });
      case RynexNodeResult::HeightChart:
        return chartHeight.Get(true, [&](double& h, double& unused) {
          double lat = latitude, lon = longitude, onSurvey = surveyHeight;
          unused = 0;
          if (!positions.Datum() || !positions.DatumToGeographic(lat, lon, surveyHeight, datum, false, &onSurvey))
            return false;
          const std::optional<double> chart =
              positions.Datum()->ChartHeightAt(IRynexDatum::TargetSurvey, lat, lon, onSurvey);
          if (!chart) list.NoteChartHeightMissing();
          if (chart) h = *chart;
          return chart.has_value();
        });
      default:
        list.NotePositionHeightMissing(sub.property.GetHeightReferenceText());
        return std::nullopt;
    }
  };
  for (auto& sub : item.subItems) {
    switch (sub->itemId) {
      case 243: sub->SetValueText(SystemName(system)); break;
      case 244: sub->SetValueInt(systemId); break;
      case 245: sub->SetValueTime(source->keptTime); break;
      case 246: case 247:
        if (const auto value = gridValue(sub->itemId == 246)) sub->SetValueDouble(*value);
        break;
      case 248: case 249:
        if (const auto angle = geographic(*sub, sub->itemId == 248)) sub->SetValueGeo(*angle);
        break;
      case 250:
        if (const auto value = heightValue(*sub)) sub->SetValueDouble(*value);
        break;
      case 251: sub->SetValueDouble(CKVETime::Difference(trigger, source->keptTime)); break;
      // Standard deviations and the error ellipse in the survey unit.
      case 252: sub->SetValueDouble(ReadValue<float>(value, 172) * toSurvey); break;
      case 253: sub->SetValueDouble(ReadValue<float>(value, 176) * toSurvey); break;
      case 254: sub->SetValueDouble(ReadValue<float>(value, 180) * toSurvey); break;
      // A DOP the receiver did not send has no slot: no data, not 0.
      case 255: case 256: case 257:
        if (const auto dop = FindQualityValue(value, kDopCodes[sub->itemId - 255])) sub->SetValueDouble(*dop);
        break;
      case 260: sub->SetValueDouble(ReadValue<float>(value, 232) * toSurvey); break;
      case 261: sub->SetValueDouble(ReadValue<float>(value, 236) * toSurvey); break;
      case 262: sub->SetValueDouble(ReadValue<float>(value, 240)); break;
      case 263: sub->SetValueInt(GetSatelliteCount(value)); break;
      case 258: sub->SetValueDouble(ReadValue<float>(value, 244) * toSurvey); break;
      case 259: sub->SetValueInt(ReadValue<std::int32_t>(value, 168)); break;
      case 264: sub->SetValueDouble(ReadValue<float>(value, 248)); break;
      default: break;
    }
  }
}

constexpr std::size_t kEchosounderValueSize = 80;
constexpr std::int32_t kSurveyUnitKind = 25;

// The echosounder value of a single-beam raw record: the older 24-byte
// form (85) holds the depth alone; the newer one (222) carries the whole
// value, sound velocity and draft with it, behind its link and time.
bool SinglebeamValue(std::int32_t recordType, const std::vector<std::uint8_t>& raw, std::uint8_t* value) {
  constexpr std::size_t kRaw85Size = 24, kRaw222Size = 112, kRaw222Value = 32;
  if (recordType == 85 && raw.size() >= kRaw85Size) {
    Raw85ToEchosounderValue(value, raw.data());
    return true;
  }
  if (recordType == 222 && raw.size() >= kRaw222Size) {
    std::memcpy(value, raw.data() + kRaw222Value, kEchosounderValueSize);
    return true;
  }
  return false;
}

// "System SBE": the single-beam record at the trigger, its depths through
// the system's echosounder definition and the bound velocity profile.
void EvaluateSinglebeam(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t index) {
  item.SetNoData({}, false);
  const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
  if (systemId <= 0) return;
  const CRawObsDb* source = Lookup(list, trigger, index, systemId, 0);
  std::uint8_t value[kEchosounderValueSize] = {};
  if (!source || !SinglebeamValue(source->entry.recordType, source->kept, value)) return;
  const sObsDef* depthObservation = FirstSystemObservation(list, systemId);
  EchosounderSource sounder;
  sounder.record = value;
  sounder.time = source->keptTime;
  sounder.system = list.Database().systems ? list.Database().systems->FindSystem(systemId) : nullptr;
  sounder.definition = list.echosounders ? list.echosounders->FindById(systemId) : nullptr;
  sounder.profile = list.velocityProfile;
  // The profile's velocities are in the survey unit, the record's in the
  // depth observation's.
  if (GetVelocityMode(sounder.definition) == 2 && sounder.profile && depthObservation) {
    const double ratio = UnitKindRatio(kSurveyUnitKind, depthObservation->nUnitKind);
    sounder.profileScale = ratio > 0.0 ? ratio : 1.0;
  }
  // Only unit kind 0 counts as metres here.
  sounder.toUnits = [depthObservation](double v) { return InSurveyUnit(v, depthObservation, true); };
  // The transducer's node (the first node of the system's first
  // observation); results-file positions carry no heights.
  NodeRecordInfo info;
  // Held by reference: the std::function stores a reference in place, where
  // the look-up's five captures took an allocation every record.
  const auto lookUp = [&](RynexNodeResult& transducer) {
    CKVETime nodeTime;
    return GetNodeRecord(list, trigger, item, index, nodeTime, transducer, 1, &info);
  };
  sounder.nodeResult = std::cref(lookUp);
  sounder.nodeHeights = &info.hasHeights;
  EvaluateEchosounderValues(item, trigger, sounder);
}

std::string ObservationName(const sObsDef* o) {
  return o ? std::string(o->szName, strnlen(o->szName, sizeof o->szName)) : std::string();
}

// "System Obs": the single-value observation record at the trigger.
void EvaluateObservation(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t index) {
  item.SetNoData({}, false);
  const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
  const std::int32_t observationId = item.sourceIds[CRynexItem::SlotObservation1];
  if (systemId <= 0 || observationId <= 0) return;
  const RawSourceKey key = CRawObsDbMap::MakeKey(trigger.exportIndex, static_cast<std::int32_t>(index), systemId,
                                                observationId, 0);
  const CRawObsDb* source = list.RawObsMap().ReadNearest(key, trigger, trigger.windowAfter, trigger.windowBefore);
  if (!source || source->kept.size() < 40 || source->entry.recordType != 94) return;
  std::uint8_t value[40] = {};
  Raw94ToObservationValue(value, source->kept.data());
  item.UpdateStale(CKVETime::Difference(trigger, source->keptTime));
  const sSysDef* system = list.Database().systems ? list.Database().systems->FindSystem(systemId) : nullptr;
  const sObsDef* observation =
      list.Database().observations ? list.Database().observations->FindObservation(observationId) : nullptr;
  const double recorded = ReadDouble(value, 24);
  for (auto& sub : item.subItems) {
    switch (sub->itemId) {
      case 168: sub->SetValueText(SystemName(system)); break;
      case 169: sub->SetValueInt(systemId); break;
      case 170: sub->SetValueText(ObservationName(observation)); break;
      case 171: sub->SetValueInt(observationId); break;
      case 172: sub->SetValueTime(source->keptTime); break;
      case 173: {
        // Corrected by the observation's definition when asked for.
        const bool correct = ((sub->property.flags | item.property.flags) & CRynexProperty::FlagApplyCmO) != 0;
        sub->SetValueDouble(list.GetObservationValueInSurveyUnit(recorded, observation, correct));
        break;
      }
      case 174: sub->SetValueDouble(CKVETime::Difference(trigger, source->keptTime)); break;
      case 175: sub->SetValueDouble(static_cast<double>(ReadValue<std::int32_t>(value, 32))); break;
      case 176: {
        // Parameters 1 to 4: the definition's first four values.
        const int parameter = sub->property.parameter;
        if (observation && parameter >= 1 && parameter <= 4) {
          const double values[4] = {observation->dParamA, observation->dParamB, observation->dParamC,
                                    observation->dOffset1};
          sub->SetValueDouble(values[parameter - 1]);
        }
        break;
      }
      case 177:
        if (observation) sub->SetValueText(std::string(observation->szTag1, strnlen(observation->szTag1, sizeof observation->szTag1)));
        break;
      default: break;
    }
  }
}

// The definition of a system's observation of the given type (pitch 46,
// roll 47, heave 48): each attitude value is corrected with its own.
const sObsDef* SystemObservationOfType(const CRynexExportList& list, std::int32_t systemId, std::int32_t type) {
  if (list.Database().observations)
    for (const auto& o : *list.Database().observations)
      if (o->nSystemId == systemId && o->nObsType == type) return o.get();
  return nullptr;
}

// "System MRU": the attitude record at the trigger. Its three slots hold
// pitch, roll and heave, the order of the sensor's observation group
// (types 46, 47, 48), as the live programs read them.
void EvaluateAttitude(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t index) {
  item.SetNoData({}, false);
  const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
  if (systemId <= 0) return;
  const CRawObsDb* source = Lookup(list, trigger, index, systemId, 0);
  if (!source || source->kept.empty() || source->entry.recordType != 87) return;
  std::uint8_t value[120] = {};
  Raw87ToAttitudeValue(value, source->kept.data());
  const double age = CKVETime::Difference(trigger, source->keptTime);
  item.UpdateStale(age);
  const sSysDef* system = list.Database().systems ? list.Database().systems->FindSystem(systemId) : nullptr;
  const auto observationId = [&](std::int32_t type) { return 46000000 + (type - 46) + systemId * 10; };
  const auto slotValue = [&](const CRynexItem& sub, std::int32_t slot) {
    const double raw = ReadDouble(value, 24 + 16 * static_cast<std::size_t>(slot));
    const bool correct = ((sub.property.flags | item.property.flags) & CRynexProperty::FlagApplyCmO) != 0;
    return list.GetObservationValueInSurveyUnit(raw, SystemObservationOfType(list, systemId, 46 + slot), correct);
  };
  for (auto& sub : item.subItems) {
    const std::int32_t id = sub->itemId;
    if (id == 268) sub->SetValueText(SystemName(system));
    else if (id == 269) sub->SetValueInt(systemId);
    else if (id == 270) sub->SetValueTime(source->keptTime);
    else if (id >= 271 && id <= 273) sub->SetValueDouble(slotValue(*sub, id - 271));
    else if (id == 274) sub->SetValueDouble(age);
    else if (id >= 275 && id <= 277) {
      if (const auto quality = GetAttitudeQuality(value, id - 275)) sub->SetValueDouble(*quality);
    }
    else if (id >= 278 && id <= 280) sub->SetValueInt(observationId(46 + (id - 278)));
  }
}

// "System USBL": the USBL record of the item's system and node.
void EvaluateUsbl(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t index) {
  item.SetNoData({}, false);
  const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
  const std::int32_t nodeId = std::max(item.sourceIds[CRynexItem::SlotNode1], 0);
  if (systemId <= 0) return;
  const RawSourceKey key =
      CRawObsDbMap::MakeKey(trigger.exportIndex, static_cast<std::int32_t>(index), systemId, 0, nodeId);
  const CRawObsDb* source = list.RawObsMap().ReadNearest(key, trigger, trigger.windowAfter, trigger.windowBefore);
  if (!source || source->kept.size() < 64 || source->entry.recordType != 86) return;
  std::uint8_t value[96] = {};
  Raw86ToUsblValue(value, source->kept.data());
  const double age = CKVETime::Difference(trigger, source->keptTime);
  item.UpdateStale(age);
  const sSysDef* system = list.Database().systems ? list.Database().systems->FindSystem(systemId) : nullptr;
  const sNodeDef* node = source->toNode;
  // With corrections the offsets take the scale of the system's first
  // observation definition.
  const sObsDef* first = FirstSystemObservation(list, systemId);
  const double scale =
      (item.property.flags & CRynexProperty::FlagApplyCmO) && first && first->dScale != 0.0 ? first->dScale : 1.0;
  const sObsDef* recorded = source->entry.observation;
  const double x = InSurveyUnit(ReadDouble(value, 24) * scale, recorded, false);
  const double y = InSurveyUnit(ReadDouble(value, 40) * scale, recorded, false);
  const double z = InSurveyUnit(ReadDouble(value, 56) * scale, recorded, false);
  for (auto& sub : item.subItems) {
    switch (sub->itemId) {
      case 284: sub->SetValueText(SystemName(system)); break;
      case 285: sub->SetValueInt(systemId); break;
      case 286: if (node) sub->SetValueText(std::string(node->szName, strnlen(node->szName, sizeof node->szName))); break;
      case 287: if (node) sub->SetValueInt(node->nNodeId); break;
      case 289: sub->SetValueTime(source->keptTime); break;
      case 290: sub->SetValueDouble(x); break;
      case 291: sub->SetValueDouble(y); break;
      case 292: sub->SetValueDouble(z); break;
      case 293: {
        // The slant range counts the depth only when asked for.
        const bool slant = (sub->property.flags & CRynexProperty::FlagSlantRange) != 0;
        sub->SetValueDouble(std::sqrt(x * x + y * y + (slant ? z * z : 0.0)));
        break;
      }
      case 294: sub->SetValueDouble(age); break;
      default: break;
    }
  }
}

// The fix record at the trigger (72-byte fix value): present when its
// date is set.
bool ReadFixRecord(CRynexExportList& list, const CQTrigger& trigger, std::uint8_t (&value)[72]) {
  std::memset(value, 0, sizeof value);
  const RawSourceKey key = CRawObsDbMap::MakeKey(trigger.exportIndex, -1, -2, 0, 0);
  const CRawObsDb* source = list.RawObsMap().ReadNearest(key, trigger, trigger.windowAfter, trigger.windowBefore);
  if (!source || source->kept.empty()) return false;
  if (source->entry.recordType == 216 && source->kept.size() >= 56)
    Raw216ToFixValue(value, source->kept.data());
  else if (source->entry.recordType == 83 && source->kept.size() >= 64)
    Raw83ToFixValue(value, source->kept.data());
  std::uint16_t year = 0;
  std::memcpy(&year, value, 2);
  return year != 0;
}

// The time-synchronisation record at the trigger (128-byte PPS value):
// present when its second time is set.
bool ReadPpsRecord(CRynexExportList& list, const CQTrigger& trigger, std::uint8_t (&value)[128]) {
  std::memset(value, 0, sizeof value);
  const RawSourceKey key = CRawObsDbMap::MakeKey(trigger.exportIndex, -1, -3, 0, 0);
  const CRawObsDb* source = list.RawObsMap().ReadNearest(key, trigger, trigger.windowAfter, trigger.windowBefore);
  if (!source || source->kept.size() < 152 || source->entry.recordType != 242) return false;
  Raw242ToPpsValue(value, source->kept.data());
  return ReadValue<std::uint16_t>(value, 32) != 0;
}

// Items of the time-synchronisation record; false for other ids.
bool SetPpsValue(CRynexItem& item, const std::uint8_t (&pps)[128]) {
  const auto timeAt = [&](std::size_t at) {
    SYSTEMTIME st;
    std::memcpy(&st, pps + at, sizeof st);
    item.SetValueTimeFrom(st);
  };
  const std::int64_t frequency = ReadValue<std::int64_t>(pps, 0);
  switch (item.itemId) {
    case 73: item.SetValueInt(pps[49]); return true;
    case 135: case 706:
      if (frequency > 0)
        item.SetValueTimeSeconds(static_cast<double>(ReadValue<std::int64_t>(pps, 8)) /
                                 static_cast<double>(frequency));
      return true;
    case 691:
      switch (item.property.parameter) {
        case 5: item.SetValueInt(pps[48]); break;
        case 6: item.SetValueInt(pps[49]); break;
        case 7: item.SetValueInt(pps[50]); break;
        case 8: item.SetValueInt(pps[51] != 0 ? 1 : 0); break;
        default: break;
      }
      return true;
    case 692: timeAt(16); return true;
    case 693: timeAt(32); return true;
    case 696: item.SetValueInt64(frequency); return true;
    case 697: item.SetValueInt64(ReadValue<std::int64_t>(pps, 8)); return true;
    case 699: item.SetValueInt64(ReadValue<std::int64_t>(pps, 80)); return true;
    case 700: case 701: case 702: case 703: case 704: case 705:
      item.SetValueDouble(ReadValue<float>(pps, 104 + 4 * static_cast<std::size_t>(item.itemId - 700)));
      return true;
    default: return false;
  }
}

// Anchors that the survey handles (status 4, 8 or 16).
bool IsHandledAnchor(const sAnchorDef& anchor) { return (anchor.nStatusBits & (4 | 8 | 16)) != 0; }

// The fix definition's items; false for other ids.
bool SetFixSettingValue(CRynexItem& item, const SessionBinding& session) {
  if (!IsFixSettingItem(item.itemId)) return false;
  if (session.hasFixSettings)
    SetFixSettingValue(item, session.fixSettings, session.surveyLine ? session.surveyLine->GetLength() : 0.0);
  return true;
}

// Replaces the item by one copy per number: the template is hidden, each
// copy is marked for removal at the next trigger, appended to the layout
// (the loop evaluates it later) and its fields join the record.
void MakeCopies(CRynexExport& object, std::size_t index, const std::vector<std::int32_t>& numbers,
                std::size_t slot, std::map<const CRynexItem*, std::size_t>* templates = nullptr) {
  if (numbers.empty()) return;
  CRynexItem& pattern = *object.layout.items[index];
  pattern.SetHiddenRecursive(true);
  for (std::int32_t n : numbers) {
    auto copy = std::make_unique<CRynexItem>();
    copy->CopyFrom(*object.layout.items[index]);
    copy->SetMarkRecursive(true);
    copy->sourceIds[slot] = n;
    CRynexItem& added = *copy;
    object.layout.AddItem(std::move(copy));
    if (templates) (*templates)[&added] = index;
    if (added.subItems.empty()) {
      const auto at = std::find(object.recordItems.begin(), object.recordItems.end(), &pattern);
      if (at != object.recordItems.end()) object.recordItems.insert(at + 1, &added);
    } else {
      object.layout.InsertSubItemsByOrder(added, object.recordItems);
    }
  }
}

// "Anchor Result": an item without an anchor stands for every handled
// anchor of the database.
void EvaluateAnchor(CRynexExportList& list, CRynexExport& object, std::size_t index) {
  CRynexItem& item = *object.layout.items[index];
  if (item.sourceIds[CRynexItem::SlotAnchor] >= 1) {
    EvaluateAnchorItem(list, item);
    return;
  }
  std::vector<std::int32_t> anchors;
  if (list.anchors)
    for (const auto& anchor : *list.anchors)
      if (IsHandledAnchor(*anchor)) anchors.push_back(anchor->nAnchorId);
  MakeCopies(object, index, anchors, CRynexItem::SlotAnchor);
}

// "Computation Result": the computation's record at the trigger; the name
// comes from the results file's list of computations.
void EvaluateComputation(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t index) {
  item.SetNoData({}, false);
  const std::int32_t id = list.ComputationOf(item);
  if (!list.ResultsMap().IsOpen() || id <= 0) return;
  CResDb* result = list.ResultsMap().FindNearestAdjustmentRecord(trigger, static_cast<std::int32_t>(index), id);
  if (!result) return;
  const CKVETime time = ResultRecordTime(result->record);
  AdjustmentEvent event;
  if (!time.IsValid() || !ReadAdjustmentEvent(result->record, event)) return;
  item.UpdateStale(CKVETime::Difference(trigger, time));
  std::string name;
  if (const CResAdjList* computations = list.ResultsMap().Adjustments())
    for (const auto& entry : computations->Entries())
      if (entry->nAdjId == id) name = std::string(entry->szName, strnlen(entry->szName, sizeof entry->szName));
  for (auto& sub : item.subItems) {
    switch (sub->itemId) {
      case 334: sub->SetValueText(name); break;
      case 335: sub->SetValueInt(id); break;
      case 336: sub->SetValueTime(time); break;
      case 337: sub->SetValueText(AdjustmentStatusText(event)); break;
      case 338: sub->SetValueDouble(event.fTest); break;
      case 339: sub->SetValueDouble(event.criticalWTest); break;
      case 340: sub->SetValueInt(event.observationCount); break;
      case 341: sub->SetValueInt(event.iterationCount); break;
      default: break;
    }
  }
}

// Values of the session and the batch's files; false for other ids.
bool SetSessionValue(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item) {
  const SessionBinding& session = list.Session();
  switch (item.itemId) {
    case 76: case 77: case 78:
      // (as the disk names them, whatever letters they hold)
      item.SetValueDiskText(session.fileNames[static_cast<std::size_t>(item.itemId - 76)]);
      return true;
    case 80: item.SetValueInt(session.sequenceNumber); return true;
    case 134: {
      const RawSourceKey key = CRawObsDbMap::MakeKey(trigger.exportIndex, -1, -1, 0, 0);
      const CRawObsDb* source = list.RawObsMap().ReadNearest(key, trigger, trigger.windowAfter, trigger.windowBefore);
      // The heartbeat record: link, the usage word, the time.
      if (source && source->kept.size() >= 24) item.SetValueUInt(ReadValue<std::uint32_t>(source->kept.data(), 4));
      return true;
    }
    case 686: {
      std::int32_t count = 0;
      if (list.anchors)
        for (const auto& anchor : *list.anchors) count += IsHandledAnchor(*anchor) ? 1 : 0;
      item.SetValueInt(count);
      return true;
    }
    case 687:
      if (list.velocityProfile)
        item.SetValueInt(static_cast<std::int32_t>(list.velocityProfile->Samples().size()));
      return true;
    default: return SetFixSettingValue(item, session);
  }
}

// The period pass evaluates the trigger a second time: every lookup gives
// the record the first pass found (or nothing where it found nothing), the
// streams having moved on past it.
class RepeatedLookups {
 public:
  explicit RepeatedLookups(CRynexExportList& list) : m_list(list) { Set(true); }
  ~RepeatedLookups() { Set(false); }
  RepeatedLookups(const RepeatedLookups&) = delete;
  RepeatedLookups& operator=(const RepeatedLookups&) = delete;

 private:
  void Set(bool on) {
    m_list.RawObsMap().SetRepeatLastSearch(on);
    m_list.ResultsMap().SetRepeatLastSearch(on);
  }
  CRynexExportList& m_list;
};

}  // namespace

bool EvaluateTrigger(CRynexExportList& list, const CQTrigger& trigger, int pass) {
  CRynexExport* object = trigger.exportIndex >= 0 ? list.GetAt(static_cast<std::size_t>(trigger.exportIndex)) : nullptr;
  if (!object) return false;
  std::uint8_t fix[72];
  const bool needsFix = (object->needs & CRynexExport::NeedsFixRecord) != 0;
  const bool hasFix = needsFix && ReadFixRecord(list, trigger, fix);
  if ((object->needs & CRynexExport::NeedsCounter) && pass == 0) ++object->recordCount;
  std::uint8_t pps[128];
  const bool hasPps = (object->needs & CRynexExport::NeedsTimeSyncRecord) && ReadPpsRecord(list, trigger, pps);
  const BoundDatabase& db = list.Database();
  // The copies of the previous trigger go first; the second pass keeps
  // the copies the first made for this trigger.
  if ((object->needs & CRynexExport::NeedsItemCopies) && pass == 0) {
    CRynex::RemoveMarkedFromArray(object->recordItems);
    object->layout.ClearItemMarks();
  }
  // Copies appended during the loop are evaluated in it; the ping copies
  // read their template's registrations and share its ping.
  std::map<const CRynexItem*, std::size_t> templates;
  PingCache pings;
  for (std::size_t i = 0; i < object->layout.items.size(); ++i) {
    CRynexItem& item = *object->layout.items[i];
    // The second pass only gives the items whose operators take another
    // item's value their values again (templates of copies stay hidden).
    if (pass == 1 && ((item.flags & CRynexItem::FlagHidden) || !item.UsesOperandItem())) continue;
    if (SetSessionValue(list, trigger, item)) continue;
    switch (item.itemId) {
      case 557: EvaluateAnchor(list, *object, i); break;
      case 297: EvaluateLaybackItem(list, trigger, item, i); break;
      case 332: EvaluateComputation(list, trigger, item, i); break;
      case 500: case 720: {
        // Items that stand for several cells or points become copies.
        std::vector<std::int32_t> numbers;
        if (item.itemId == 500)
          EvaluateAdcpItem(list, item, trigger, numbers);
        else
          EvaluatePointItem(list, item, trigger, i, numbers);
        MakeCopies(*object, i, numbers, CRynexItem::SlotExpansion);
        break;
      }
      case 203: case 307: {
        const auto found = templates.find(&item);
        const std::size_t registered = found == templates.end() ? i : found->second;
        const std::vector<std::int32_t> numbers = item.itemId == 203
                                                      ? EvaluateBeamItem(list, trigger, item, registered, pings)
                                                      : EvaluateCellItem(list, trigger, item, registered, pings);
        MakeCopies(*object, i, numbers, CRynexItem::SlotExpansion, &templates);
        break;
      }
      case 583: if (item.sourceIds[CRynexItem::SlotAnchor] >= 1) EvaluateCatenaryItem(list, item, trigger); break;
      case 611: EvaluateBargetrackItem(list, item); break;
      case 70: item.SetValueInt(object->recordCount); break;
      case 71: case 72: item.SetValueTime(trigger); break;
      case 105:
        if (hasFix) item.SetValueInt(ReadValue<std::int32_t>(fix, 16));
        break;
      case 106:
        if (hasFix) {
          SYSTEMTIME st;
          std::memcpy(&st, fix, sizeof st);
          item.SetValueTimeFrom(st);
        }
        break;
      case 107:
        if (needsFix) {
          const std::int32_t state = hasFix ? ReadValue<std::int32_t>(fix, 64) : 0;
          item.SetValueText(state == 1 ? "Normal" : state == 2 ? "No trigger" : "waiting");
        }
        break;
      case 73: case 135: case 691: case 692: case 693: case 696: case 697: case 699: case 700: case 701:
      case 702: case 703: case 704: case 705: case 706:
        if (hasPps) SetPpsValue(item, pps);
        break;
      case 41: item.SetValueDouble(GetUtcOffsetHours()); break;
      case 75:
        if (const CProjectSettings* settings = object->layout.Project().Settings()) {
          bool isSet = false;
          const std::string name = settings->GetUserNameText(isSet);
          if (isSet) item.SetValueText(name);
        }
        break;
      case 81:
        if (const CProjectSettings* settings = object->layout.Project().Settings())
          item.SetValueText(settings->GetJobNumberText());
        break;
      case 130: {
        // The storage database's folder; the current folder without one.
        std::filesystem::path folder = std::filesystem::path(list.GetDatabasePath()).parent_path();
        if (folder.empty()) folder = ".";
        std::error_code ec;
        const std::filesystem::space_info space = std::filesystem::space(folder, ec);
        if (!ec) item.SetValueDouble(static_cast<double>(space.available));
        break;
      }
      case 467: case 490: case 522: item.SetNoData({}, false); break;
      // The database's computation definitions (with or without results).
      case 685: if (db.computations) item.SetValueInt(static_cast<std::int32_t>(db.computations->GetCount())); break;
      case 166: EvaluateObservation(list, trigger, item, i); break;
      case 179: EvaluateSinglebeam(list, trigger, item, i); break;
      case 266: EvaluateAttitude(list, trigger, item, i); break;
      case 282: EvaluateUsbl(list, trigger, item, i); break;
      case 241: EvaluatePosition(list, trigger, item, i); break;
      case 684: if (db.objects) item.SetValueInt(static_cast<std::int32_t>(db.objects->GetCount())); break;
      default: EvaluateNodeOrSharedItem(list, trigger, item, i); break;
    }
  }
  // Operators that take another item's value see that item's value of this
  // trigger: carry the values over and evaluate those items again.
  if (pass == 0 && (object->needs & CRynexExport::NeedsPeriodPass)) {
    CollectOperandKeys(object->layout, object->periodTable);
    UpdateOperandValues(object->layout, object->periodTable);
    const RepeatedLookups repeat(list);
    return EvaluateTrigger(list, trigger, 1);
  }
  return true;
}

#include "programs/export/engine/EvaluateNodeItems.h"

#include <cstring>
#include <string>
#include <vector>

#include "layout/EvaluatorSupport.h"
#include "layout/GridResultItems.h"
#include "layout/LineItems.h"
#include "layout/MonitoringItems.h"
#include "layout/ResultBufferItems.h"
#include "layout/SoundVelocityItems.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/NodeRecord.h"
#include "surveydb/ComputationStatusTexts.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/DefinitionRecords.h"

namespace {

using RynexEvaluation::GeoPosition;

std::string FixedText(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// "Node Result": the node's definition, its vessel and its position at the
// trigger.
void EvaluateNodeResult(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t index) {
  RynexEvaluation::MarkNoData(item);
  CKVETime time;
  RynexNodeResult result;
  NodeRecordInfo info;
  const sNodeDef* node = GetNodeRecord(list, trigger, item, index, time, result, 1, &info);
  if (!node) return;
  const double age = CKVETime::Difference(trigger, time);
  item.UpdateStale(age);
  const sObjDef* vessel = list.objects ? list.objects->FindObject(node->nObjectId) : nullptr;
  GeoPosition geo(list.datum, result.easting, result.northing);
  RynexEvaluation::ForEachSubItem(item, [&](CRynexItem& sub, int id) {
    switch (id) {
      case 345: sub.SetValueText(FixedText(node->szName, sizeof node->szName)); break;
      case 346: sub.SetValueDouble(node->dOffsetX); break;
      case 347: sub.SetValueDouble(node->dOffsetY); break;
      case 348: sub.SetValueDouble(node->dOffsetZ); break;
      case 349: if (vessel) sub.SetValueText(FixedText(vessel->szName, sizeof vessel->szName)); break;
      case 350: if (vessel) sub.SetValueInt(vessel->nObjectId); break;
      case 353: sub.SetValueInt(info.computationId); break;
      case 354: sub.SetValueTime(time); break;
      case 355: sub.SetValueDouble(result.easting); break;
      case 356: sub.SetValueDouble(result.northing); break;
      case 357: geo.SetLatitude(sub); break;
      case 358: geo.SetLongitude(sub); break;
      case 359: if (info.hasHeights) sub.SetValueDouble(CRynexShared::SelectHeightValue(sub.property, result)); break;
      case 361: if (info.hasHeights) sub.SetValueDouble(result.heights[RynexNodeResult::HeightChart]); break;
      case 362: sub.SetValueDouble(age); break;
      case 363: sub.SetValueText(FormatStatusFlags(result.qualityState, " ")); break;
      case 365: sub.SetValueDouble(result.speed); break;
      case 371: sub.SetValueDouble(result.roll); break;
      case 380: sub.SetValueDouble(result.convergence); break;
      default: break;
    }
  });
  RynexEvaluation::StaleTextStep(item, age);
}

}  // namespace

bool EvaluateNodeOrSharedItem(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item,
                              std::size_t index) {
  CKVETime time;
  RynexNodeResult result;
  switch (item.itemId) {
    case 83:
      EvaluateLineItem(list, item, nullptr, trigger, result);
      return true;
    case 406: {
      const sNodeDef* node = GetNodeRecord(list, trigger, item, index, time, result, 1);
      EvaluateLineItem(list, item, node, time, result);
      return true;
    }
    case 154: {
      const sNodeDef* node = GetNodeRecord(list, trigger, item, index, time, result, 1);
      EvaluateSoundVelocityItem(list, item, trigger, node ? &result : nullptr);
      return true;
    }
    case 343:
      EvaluateNodeResult(list, trigger, item, index);
      return true;
    case 663:
      EvaluateMonitoringItem(list, item, trigger);
      return true;
    case 708: {
      const sNodeDef* node = GetNodeRecord(list, trigger, item, index, time, result, 1);
      if (item.property.source != 5) EvaluateGridResultItem(list, item, trigger, node, time, result);
      return true;
    }
    default:
      return false;
  }
}

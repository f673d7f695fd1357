/*
 * Evaluates multibeam and ADCP items at one trigger. Both entry points get their ping from
 * FindPing, which keeps the outcome in the caller's PingCache, and then hand pointers into that
 * cache to the layout's evaluation. The cache key holds the source but not the trigger's time, so
 * a cache must not be carried over to another trigger.
 */
#include "programs/export/engine/SensorPingItems.h"

#include "layout/AdcpSystemItems.h"
#include "layout/CRynexItem.h"
#include "layout/MultibeamItems.h"
#include "layout/RynexNodeResult.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/NodeRecord.h"

namespace {

// Either pointer may be null. The ping points into the PingCache entry, which stays in place when
// further keys are added to the map.
struct FoundPing {
  const SensorPing* ping = nullptr;
  const CRawObsDb* source = nullptr;
};

FoundPing FindPing(CRynexExportList& list, const CQTrigger& trigger, const CRynexItem& item, std::size_t itemIndex,
                   const SensorPingForm& form, PingCache& pings) {
  const RawSourceKey key = CRawObsDbMap::MakeKey(trigger.exportIndex, static_cast<std::int32_t>(itemIndex),
                                                item.sourceIds[CRynexItem::SlotSystem1], 0, 0);
  FoundPing found;
  // This answer counts when the key is already cached; for a new key the result of ReadNearest
  // replaces it below, even when that is null.
  found.source = list.RawObsMap().FetchCurrent(key);
  // The entry is made empty before the read, so a failed read or decode is remembered as "no ping"
  // and copies of the item do not repeat it.
  auto [at, fresh] = pings.try_emplace(key);
  if (fresh) {
    const CRawObsDb* source = list.RawObsMap().ReadNearest(key, trigger, trigger.windowAfter, trigger.windowBefore);
    SensorPing ping;
    if (source && DecodeRecordedPing(form, source->kept, ping)) at->second = std::move(ping);
    found.source = source;
  }
  if (at->second) found.ping = &*at->second;
  return found;
}

// The position of the item's first node as it stands, registered under the
// template's index. A multi-transducer beam names its own transducer node:
// its results stream is registered when first asked for.
auto NodeResultOf(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t itemIndex) {
  // The callback holds the list, trigger and item by reference, so it may be called only while all
  // three are alive.
  return [&list, &trigger, &item, itemIndex](RynexNodeResult& position) {
    RegisterNodeStreams(list, trigger.exportIndex, itemIndex, item);
    CKVETime time;
    return GetNodeRecord(list, trigger, item, itemIndex, time, position, 1);
  };
}

}  // namespace

std::vector<std::int32_t> EvaluateBeamItem(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item,
                                           std::size_t itemIndex, PingCache& pings) {
  const FoundPing found = FindPing(list, trigger, item, itemIndex, kMultibeamPingForm, pings);
  MultibeamSource source;
  // With no ping or no source the struct keeps its defaults, and the evaluation still runs and
  // decides what such an item shows.
  if (found.ping && found.source) {
    source.header = found.ping->header.data();
    source.beams = found.ping->entries.data();
    source.beamCount = found.ping->count;
    source.system = found.source->entry.system;
    if (found.source->headerRecordId == 220) source.transducerRecord = &found.source->headerRecord;
    source.beamNodes = &found.source->beamNodes;
    source.nodeResult = NodeResultOf(list, trigger, item, itemIndex);
  }
  return EvaluateMultibeamValues(list, item, trigger, source);
}

std::vector<std::int32_t> EvaluateCellItem(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item,
                                           std::size_t itemIndex, PingCache& pings) {
  const FoundPing found = FindPing(list, trigger, item, itemIndex, kAdcpPingForm, pings);
  AdcpSource source;
  if (found.ping && found.source) {
    source.header = found.ping->header.data();
    source.cells = found.ping->entries.data();
    source.cellCount = found.ping->count;
    source.system = found.source->entry.system;
    source.nodeResult = NodeResultOf(list, trigger, item, itemIndex);
  }
  return EvaluateAdcpSystemValues(item, trigger, source);
}

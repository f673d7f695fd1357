#pragma once
// "System MBE" (203) and "System ADCP" (307) from the recorded pings of the
// bound database: the ping of the item's system nearest to the trigger,
// read once per trigger for an item and all its copies.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "layout/SensorPing.h"
#include "programs/export/engine/RawSourceKey.h"

class CQTrigger;
class CRynexExportList;
class CRynexItem;

// The pings found at one trigger by source key (none when there was none).
using PingCache = std::map<RawSourceKey, std::optional<SensorPing>>;

// `itemIndex` is the index the preparation registered the item under (a
// copy's template). Both fill the item or give the beam or cell numbers
// that copies of it should stand for.
std::vector<std::int32_t> EvaluateBeamItem(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item,
                                           std::size_t itemIndex, PingCache& pings);
std::vector<std::int32_t> EvaluateCellItem(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item,
                                           std::size_t itemIndex, PingCache& pings);

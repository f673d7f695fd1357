#pragma once
// "System ADCP" (307): one ensemble of a current profiler, the cell the
// item selects and the position of the item's node. The online outputs
// and the export of recorded data hand it the ping they found; it fills
// the item or returns the cell numbers the item stands for.

#include "core/CKVETime.h"

#include <cstdint>
#include <functional>
#include <vector>

class CRynexItem;
struct RynexNodeResult;
struct sNodeDef;
struct sSysDef;

struct AdcpSource
{
    const std::uint8_t* header = nullptr; ///< 60-byte ping header
    const std::uint8_t* cells = nullptr;  ///< 120 bytes each
    std::int32_t cellCount = 0;
    const sSysDef* system = nullptr;
    /// The position of the item's first node; null when there is none.
    std::function<const sNodeDef*(RynexNodeResult&)> nodeResult;
};

/// Fills the item's sub-items from the ping; for the selections "ALL" and
/// a list, returns the cell numbers for copies instead.
std::vector<std::int32_t> EvaluateAdcpSystemValues(CRynexItem& item, const CKVETime& referenceTime,
                                                   const AdcpSource& source);

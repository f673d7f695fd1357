#pragma once
// "System MBE" (203): one ping of a multibeam or multi-transducer system,
// the beam the item selects and its transducer node. The online outputs
// and the export of recorded data hand it the ping they found; it fills
// the item or returns the beam numbers the item stands for.

#include "core/CKVETime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CRynexItem;
class CRynexShared;
struct RynexNodeResult;
struct sNodeDef;
struct sSysDef;

struct MultibeamSource
{
    const std::uint8_t* header = nullptr; ///< 80-byte ping header
    const std::uint8_t* beams = nullptr;  ///< 48 bytes each
    std::int32_t beamCount = 0;
    const sSysDef* system = nullptr;
    /// The system's transducer record (header record 220), empty when none.
    const std::vector<std::uint8_t>* transducerRecord = nullptr;
    /// A multi-transducer system's transducer nodes by beam number.
    const std::map<std::int32_t, const sNodeDef*>* beamNodes = nullptr;
    /// The position of the item's first node (its node id as it stands
    /// when called); null when there is none.
    std::function<const sNodeDef*(RynexNodeResult&)> nodeResult;
};

/// Fills the item's sub-items from the ping; for the selections "ALL" and
/// a list, returns the beam numbers for copies instead.
std::vector<std::int32_t> EvaluateMultibeamValues(const CRynexShared& shared, CRynexItem& item,
                                                  const CKVETime& referenceTime,
                                                  const MultibeamSource& source);

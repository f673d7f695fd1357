#pragma once
// "System SBE" (179): one single-beam record, its depths computed with the
// echosounder definition and a sound velocity, and the transducer node.
// The online outputs and the export of recorded data hand it the record
// they found.

#include "core/CKVETime.h"

#include <cstdint>
#include <functional>

class CRynexItem;
struct RynexNodeResult;
struct sEsDtmDef;
struct sNodeDef;
struct sSysDef;
namespace Kve::Svp
{
class CVelocityProfile;
}

struct EchosounderSource
{
    const std::uint8_t* record = nullptr; ///< the 80-byte echosounder record
    /// The record's time (the online record keeps a time record at 2, the
    /// value record of a recorded one a system time).
    CKVETime time;
    const sSysDef* system = nullptr;
    const sEsDtmDef* definition = nullptr;
    /// The velocity of a velocity observation (velocity mode 3), else 0.
    double givenVelocity = 0.0;
    /// The profile the velocity mode 2 uses, and its unit over the
    /// record's unit.
    const Kve::Svp::CVelocityProfile* profile = nullptr;
    double profileScale = 1.0;
    /// A recorded length (depth, draft, heave) in the survey unit.
    std::function<double(double)> toUnits;
    /// The transducer node's position; null when there is none.
    std::function<const sNodeDef*(RynexNodeResult&)> nodeResult;
    /// Whether the node position just taken carries heights (read after
    /// `nodeResult`); null when positions always do.
    const bool* nodeHeights = nullptr;
};

/// The velocity mode of a definition (0 without one).
std::int16_t GetVelocityMode(const sEsDtmDef* definition);

/// Fills the item's sub-items from the record.
void EvaluateEchosounderValues(CRynexItem& item, const CKVETime& referenceTime,
                               const EchosounderSource& source);

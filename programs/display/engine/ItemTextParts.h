#pragma once
// The small texts an item's display text and tip lines are made of: what
// kind of suffix an item takes (time reference, percentage or reference,
// unit), its statistic and correction words, its time reference and the
// text of one number-format operator.

#include "layout/CRynexNrFormat.h"
#include "layout/ItemCatalogue.h"

#include <cstdint>
#include <string>

class CRynexItem;
class CRynexTimeFormat;

namespace Kve
{

/// Catalogue flags of the items that carry a unit.
constexpr std::uint32_t kItemUnitFlags = ItemFlag::LengthUnit | ItemFlag::SpeedUnit | ItemFlag::AngleUnit
                                         | ItemFlag::RateUnit | ItemFlag::ObservationValue
                                         | ItemFlag::ProductionUnit;

/// What an item's suffix tells, from its catalogue flags and id.
struct ItemTextKinds
{
    bool time = false;       ///< a time format and a time reference (not a duration)
    bool percentage = false; ///< a reference flag on the percentage ids 115-124, 127-137
    bool reference = false;  ///< a reference flag on any other id
    bool unit = false;       ///< a unit flag on an id that is not a percentage id
};

ItemTextKinds GetItemTextKinds(const CRynexItem& item);

/// "Mean", "Deepest", "Shallowest", "Count", "SD(95%)" or "Quality" for
/// statistic kinds 0 to 4 and 8; empty for others.
std::string GetStatisticName(std::int32_t kind);

/// The statistic word of an item with the statistic flag, else empty.
std::string GetItemStatisticText(const CRynexItem& item);

/// "CORR" with C-O applied, "USED" for item 185, else "RAW"; empty for an
/// item without the correction flag.
std::string GetItemCorrectionText(const CRynexItem& item);

/// The time reference as the value's suffix names it: "UTC", "LT", "GPS",
/// "z+2.5sec" (user offset) or "z+1" (whole hours).
std::string GetTimeReferenceCode(const CRynexTimeFormat& format);

/// One operator as the display shows it: its long name, the operand of
/// ADD to MASK in brackets ("(" ")" when another item supplies it), the
/// samples held and the window of a statistic.
std::string GetOperatorText(const CRynexNrFormat::COperator& op);

} // namespace Kve

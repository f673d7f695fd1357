#pragma once
// What the pings of one file share during one pass of the ping iterator:
// the file's place in its collection and the extra attribute held by each
// stream slot.

#include "pointdata/ywd2/Attribute.h"

#include <cstdint>
#include <vector>

namespace Kve::YWD2 {

struct SharedFileInfo {
    std::int32_t fileIndex = -1;
    std::vector<const Attribute*> slotAttributes; // by stream slot
    std::uint32_t expectedMask = 1;

    const Attribute* AttributeOfSlot(std::uint32_t slot) const
    {
        return slot < slotAttributes.size() ? slotAttributes[slot] : nullptr;
    }
};

} // namespace Kve::YWD2

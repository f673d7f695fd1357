#pragma once
// What the pings of one file share during one pass of the ping iterator:
// the file's place in its collection, the extra attribute held by each
// stream slot, the file's nodes and meta data (read on demand) and which
// record kinds a complete ping of the file has.

#include "pointdata/ywd2/Attribute.h"
#include "pointdata/ywd2/CYWDNode.h"
#include "pointdata/ywd2/MetaData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kve::YWD2
{

struct SharedFileInfo
{
    std::int32_t fileIndex = -1;
    std::vector<const Attribute*> slotAttributes; // by stream slot
    CYWDNodeList nodes;
    std::unique_ptr<MetaData> metaData;
    std::uint32_t expectedMask = 1;

    const Attribute* AttributeOfSlot(std::uint32_t slot) const
    {
        return slot < slotAttributes.size() ? slotAttributes[slot] : nullptr;
    }
};

} // namespace Kve::YWD2

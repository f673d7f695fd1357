#pragma once
// What the pings of one file share during one pass of the ping iterator:
// the file's place in its collection, the extra attribute held by each
// stream slot, the file's nodes and meta data (read on demand) and which
// record kinds a complete ping of the file has.

#include "pointdata/ywd2/Attribute.h"
#include "pointdata/ywd2/CYWDNode.h"
#include "pointdata/ywd2/MetaData.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Kve::YWD2
{

struct SharedFileInfo
{
    std::int32_t fileIndex = -1;
    // By stream slot; a map, as a damaged index can give any slot number.
    std::map<std::uint32_t, const Attribute*> slotAttributes;
    CYWDNodeList nodes;
    std::unique_ptr<MetaData> metaData;
    std::uint32_t expectedMask = 1;

    const Attribute* AttributeOfSlot(std::uint32_t slot) const
    {
        const auto found = slotAttributes.find(slot);
        return found == slotAttributes.end() ? nullptr : found->second;
    }
};

} // namespace Kve::YWD2

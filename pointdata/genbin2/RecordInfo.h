#pragma once
// Where one record of a file list is and what its header says; callers
// attach a decoded object when they want it written back.

#include "pointdata/genbin2/RecordHeader.h"
#include "pointdata/genbin2/StreamEntry.h"

#include <cstdint>
#include <vector>

namespace Kve::GenBin2
{

struct RecordInfo
{
    std::uint32_t fileIndex = 0;
    std::uint32_t offset = 0;
    RecordHeader header;
    void* object = nullptr;
};

// The records of one stream in chain order.
struct StreamRecords
{
    StreamEntry entry;
    std::vector<RecordInfo> records;
};

} // namespace Kve::GenBin2

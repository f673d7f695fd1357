#pragma once
// The records that make up one ping, as the ping iterator collected them,
// shared by every ping and view built from them.

#include "pointdata/genbin2/RecordHeader.h"
#include "pointdata/ywd2/StatusPair.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kve::YWD2
{

struct SharedFileInfo;

struct RawRecord
{
    std::int32_t fileIndex = 0;
    std::uint32_t recordOffset = 0;
    GenBin2::RecordHeader header;
    std::vector<char> payload;
};

struct RawPingMemory
{
    std::int32_t systemKey = 0;
    std::int32_t transducerKey = 0;
    std::vector<RawRecord> records;
    std::shared_ptr<SharedFileInfo> fileInfo;
    // The beams' status words as StatusPair objects (the record bytes are
    // not aligned for one): copied on the first request of any view, then
    // kept in step with the record bytes by the views' setters, so every
    // view of this memory hands out the same words.
    std::vector<StatusPair> beamStatus;
};

} // namespace Kve::YWD2

#pragma once
// The records that make up one ping, as the ping iterator collected them,
// shared by every ping and view built from them.
//
// A record's bytes are its own (`payload`) or lent: in place in the read
// buffer of the file they came from, which the record keeps alive through
// `lender` and which the reader never fills again while it is held (no copy
// per record, the cheap way to scan a file). Either way Bytes() gives them,
// valid as long as the record lives and writable (a view's setters write
// into them; the file is not changed). A held lent record keeps its whole
// read buffer (128 KiB) in memory: a caller that keeps pings long and far
// apart holds that much per ping.

#include "pointdata/genbin2/RecordHeader.h"
#include "pointdata/ywd2/StatusPair.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Kve::YWD2
{

struct SharedFileInfo;

struct RawRecord
{
    std::int32_t fileIndex = 0;
    std::uint32_t recordOffset = 0;
    GenBin2::RecordHeader header;
    std::vector<char> payload; // the bytes, unless lent
    std::shared_ptr<char> lender;
    char* lent = nullptr; // header.size bytes

    RawRecord() = default;
    RawRecord(RawRecord&&) noexcept = default;
    RawRecord& operator=(RawRecord&&) noexcept = default;
    // A copy owns its bytes, as copies always did: a write through one
    // never shows in the other.
    RawRecord(const RawRecord& o)
        : fileIndex(o.fileIndex), recordOffset(o.recordOffset), header(o.header),
          payload(o.Bytes().begin(), o.Bytes().end())
    {
    }
    RawRecord& operator=(const RawRecord& o)
    {
        if (this != &o)
            *this = RawRecord(o);
        return *this;
    }

    std::span<char> Bytes()
    {
        return lent ? std::span<char>(lent, header.size) : std::span<char>(payload);
    }
    std::span<const char> Bytes() const
    {
        return lent ? std::span<const char>(lent, header.size) : std::span<const char>(payload);
    }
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

#pragma once
// Snapshot of a record file's header and streams, with wildcard lookups.

#include "pointdata/genbin2/FileHeader.h"
#include "pointdata/genbin2/StreamEntry.h"

#include <cstdint>
#include <vector>

namespace Kve::GenBin2
{

class File;
class IFileFormat;

class FileInfo
{
public:
    // Copies what the File holds.
    explicit FileInfo(const File& file);
    // Reads header and index from the file again; the File's in-memory index
    // is replaced by the one read.
    explicit FileInfo(File& file);
    virtual ~FileInfo() = default;

    bool IsValid() const { return valid_; }
    FileHeader Header() const { return header_; }
    // -1 matches any value of a key part.
    std::vector<StreamEntry> Find(std::int32_t part1, std::int32_t part2, std::int32_t part3) const;
    StreamEntry FindFirst(std::int32_t part1, std::int32_t part2, std::int32_t part3) const;
    bool HasKind(std::uint32_t kind) const;
    bool IsFormat(const IFileFormat& format) const;
    const std::vector<StreamEntry>& Streams() const { return streams_; }

private:
    bool valid_ = false;
    FileHeader header_;
    std::vector<StreamEntry> streams_;
};

} // namespace Kve::GenBin2

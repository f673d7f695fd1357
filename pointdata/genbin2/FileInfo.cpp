/*
 * Copies a File's header and stream list at construction and answers lookups from that copy, so
 * later changes to the File do not show.
 */
#include "pointdata/genbin2/FileInfo.h"

#include "pointdata/genbin2/File.h"

#include <algorithm>

namespace Kve::GenBin2
{

FileInfo::FileInfo(const File& file) : header_(file.Header()), streams_(file.Index().ListAll())
{
    valid_ = !streams_.empty();
}

// Overload resolution picks this constructor for any non-const File; pass a const reference to
// copy the in-memory state without touching the file.
FileInfo::FileInfo(File& file)
{
    std::string name;
    int formatVersion = 0, layoutVersion = 0;
    const bool header = file.ReadHeaderInfo(&formatVersion, &layoutVersion, &name);
    header_ = file.Header();
    if (header)
    {
        header_.formatVersion = formatVersion;
        header_.layoutVersion = layoutVersion;
        header_.formatName = name;
    }
    // If the header cannot be read the index is not tried, and streams_ receives what the File
    // already held.
    const bool index = header && file.ReadStreamIndex();
    streams_ = file.Index().ListAll();
    valid_ = header && index;
}

std::vector<StreamEntry> FileInfo::Find(std::int32_t part1, std::int32_t part2,
                                        std::int32_t part3) const
{
    // Parts compare as unsigned, so -2 finds 4294967294, but -1 cannot single out 4294967295.
    auto matches = [](std::int32_t want, std::uint32_t have)
    { return want == -1 || static_cast<std::uint32_t>(want) == have; };
    std::vector<StreamEntry> out;
    for (const StreamEntry& e : streams_)
        if (matches(part1, e.key.part1) && matches(part2, e.key.part2) &&
            matches(part3, e.key.part3))
            out.push_back(e);
    return out;
}

StreamEntry FileInfo::FindFirst(std::int32_t part1, std::int32_t part2, std::int32_t part3) const
{
    const auto found = Find(part1, part2, part3);
    // No match gives a default StreamEntry, not an error.
    return found.empty() ? StreamEntry{} : found.front();
}

bool FileInfo::HasKind(std::uint32_t kind) const
{
    return std::any_of(streams_.begin(), streams_.end(),
                       [&](const StreamEntry& e) { return e.key.part1 == kind; });
}

// Compares the name alone; the format version plays no part.
bool FileInfo::IsFormat(const IFileFormat& format) const
{
    return header_.formatName == format.Name();
}

} // namespace Kve::GenBin2

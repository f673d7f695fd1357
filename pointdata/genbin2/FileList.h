#pragma once
// Ordered list of record files that the iterators walk; a file's position is
// the file index of every RecordInfo. The list can keep at most `limit` files
// open: beyond it the least recently used one is closed and a closed file is
// reopened (at its former position) when it is accessed again.
// The list never owns its files unless Clear(true) is asked to delete them.

#include "pointdata/genbin2/File.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Kve::GenBin2
{

class FileList
{
public:
    FileList() = default;
    explicit FileList(File* file) { Add(file); }
    explicit FileList(const std::vector<File*>& files) { SetFiles(files); }

    void SetLimit(std::uint32_t limit) { limit_ = limit; }
    std::uint32_t Limit() const { return limit_; }
    std::int32_t Count() const { return static_cast<std::int32_t>(files_.size()); }

    void Add(File* file);
    void SetFiles(const std::vector<File*>& files);
    // index must be below Count(). Inline while the list does not track
    // open files: the iterators ask for every record.
    File* Access(std::int32_t index)
    {
        return openOrder_.empty() ? files_.at(static_cast<std::size_t>(index)) : Tracked(index);
    }
    void Register(std::int32_t index, bool reopen);
    void EvictLeastRecent(std::int32_t n);
    void Clear(bool deleteFiles);

    // Indexes counted as open, most recently used first; empty while the
    // list is below its limit and does not track.
    const std::deque<std::int32_t>& OpenOrder() const { return openOrder_; }

private:
    File* Tracked(std::int32_t index);
    void MakeRoomForOne();
    void ReopenWithRetry(File* file);

    std::vector<File*> files_;
    std::deque<std::int32_t> openOrder_;
    std::uint32_t limit_ = 100;
};

} // namespace Kve::GenBin2

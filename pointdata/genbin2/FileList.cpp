/*
 * Limits how many of a set of files stay open by closing the least recently used and reopening
 * them on demand. openOrder_ holds indices into files_, most recent first, and stays empty while
 * the set is small. Eviction closes a file but keeps its place in files_, so indices remain valid.
 */
#include "pointdata/genbin2/FileList.h"

#include <algorithm>

namespace Kve::GenBin2
{

void FileList::MakeRoomForOne()
{
    // Stops one below limit_, leaving a place for the index the caller pushes next.
    while (!openOrder_.empty() && openOrder_.size() >= limit_)
        EvictLeastRecent(1);
}

// A failed reopen is not reported: the caller's next read fails instead.
void FileList::ReopenWithRetry(File* file)
{
    if (file->IsOpen() || file->Reopen())
        return;
    // Closes up to ten others, in case the reopen failed for want of descriptors.
    EvictLeastRecent(10);
    file->Reopen();
}

void FileList::Add(File* file)
{
    files_.push_back(file);
    if (files_.size() < limit_)
        return;
    const auto index = static_cast<std::int32_t>(files_.size() - 1);
    if (!openOrder_.empty())
    {
        if (file && file->IsOpen())
        {
            MakeRoomForOne();
            openOrder_.push_front(index);
        }
        return;
    }
    // Tracking starts here, so files added earlier are picked up too.
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i] && files_[i]->IsOpen())
            openOrder_.push_front(static_cast<std::int32_t>(i));
}

void FileList::SetFiles(const std::vector<File*>& files)
{
    if (!files_.empty())
    {
        for (File* f : files)
            Add(f);
        return;
    }
    files_ = files;
    if (limit_ >= files_.size())
        return;
    // Later files count as more recent: with limit_ 2 and four open files the order is 3, 2, 1, 0,
    // and files 0 and 1 are closed.
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i] && files_[i]->IsOpen())
            openOrder_.push_front(static_cast<std::int32_t>(i));
    while (openOrder_.size() > limit_)
        EvictLeastRecent(1);
}

File* FileList::Tracked(std::int32_t index)
{
    File* file = files_.at(static_cast<std::size_t>(index));
    auto it = std::find(openOrder_.begin(), openOrder_.end(), index);
    // Also true when openOrder_ is empty, as begin() then equals end(): without tracking, the file
    // is returned as it is and not reopened.
    if (it == openOrder_.begin())
        return file;
    if (it != openOrder_.end())
    {
        openOrder_.erase(it);
        openOrder_.push_front(index);
        return file;
    }
    MakeRoomForOne();
    ReopenWithRetry(file);
    openOrder_.push_front(index);
    return file;
}

// Does no lookup, so the index must not be in openOrder_ yet.
void FileList::Register(std::int32_t index, bool reopen)
{
    MakeRoomForOne();
    File* file = files_.at(static_cast<std::size_t>(index));
    if (reopen)
        ReopenWithRetry(file);
    openOrder_.push_front(index);
}

void FileList::EvictLeastRecent(std::int32_t n)
{
    for (std::int32_t i = 0; i < n && !openOrder_.empty(); ++i)
    {
        const std::int32_t victim = openOrder_.back();
        openOrder_.pop_back();
        if (File* f = files_[static_cast<std::size_t>(victim)])
            f->Close();
    }
}

// Without deleteFiles the File objects stay as they are, open ones included, and remain the
// caller's.
void FileList::Clear(bool deleteFiles)
{
    if (deleteFiles)
        for (File* f : files_)
            delete f;
    files_.clear();
    openOrder_.clear();
}

} // namespace Kve::GenBin2

/*
 * Walks the records of a file list in four ways: all in file order, a requested set of offsets,
 * the chain of one stream, or several chains merged by position. Each successful Next fills
 * header_, offset_ and fileIndex_, and the payload methods of the base class work from those. A
 * chain is followed through the next offset in each header, where 0 marks its end. The walks move
 * the position of the File itself, so two of them interleaved on one File disturb each other's
 * sequential reading.
 */
#include "pointdata/genbin2/CFileIterator.h"

#include <algorithm>

namespace Kve::GenBin2
{

// ---- base ------------------------------------------------------------------

RecordInfo CFileIterator::GetRecordInfo() const
{
    return RecordInfo{fileIndex_, offset_, header_, nullptr};
}

std::uint32_t CFileIterator::FileCount() const
{
    // A null list counts as no files, which lets every loop over the files end at once.
    return files_ ? static_cast<std::uint32_t>(files_->Count()) : 0;
}

// Null once fileIndex_ has reached the file count, the value that marks a walk as finished;
// payload calls then fail instead of reaching past the list.
File* CFileIterator::CurrentFile()
{
    return fileIndex_ < FileCount() ? files_->Access(static_cast<std::int32_t>(fileIndex_))
                                    : nullptr;
}

bool CFileIterator::ReadObject(void* object, std::int32_t type)
{
    // The type is tested before anything is read, so after a mismatch the file still stands behind
    // the header and the payload can be skipped. A negative type accepts every record.
    if (!object || (type >= 0 && header_.type != type))
        return false;
    File* f = CurrentFile();
    if (!f || !f->ReadPayload(header_, buffer_))
        return false;
    return f->Format()->DecodeRecord(object, header_.type, header_.version, buffer_,
                                     f->MetaForSlot(header_.slot));
}

bool CFileIterator::ReadPayload()
{
    File* f = CurrentFile();
    return f && f->ReadPayload(header_, buffer_);
}

// The lent bytes do not pass through buffer_, so Payload() does not show them.
char* CFileIterator::LendPayload(std::shared_ptr<char>& owner)
{
    File* f = CurrentFile();
    return f ? f->LendPayload(header_, owner) : nullptr;
}

// Moves on by the payload size from the current position, so it is right only directly behind the
// header; after ReadPayload it would jump into later records. Clearing the buffer keeps Payload()
// from showing an earlier record.
bool CFileIterator::SkipPayload()
{
    buffer_.clear();
    File* f = CurrentFile();
    return f && f->SeekRelative(header_.size);
}

// ---- all records -----------------------------------------------------------

CFileIteratorAll::CFileIteratorAll(FileList* files) : CFileIterator(files)
{
    // Virtual calls in a constructor stay in this class, so a derived iterator has to run its own
    // Reset and set its own total_ afterwards.
    Reset();
    total_ = Count();
}

// Positions every file, not just the first, because Next reads each one from wherever it stands.
// The value n means none found yet: if file 0 fails and files 1 and 2 succeed, the walk starts at
// 1.
bool CFileIteratorAll::Reset()
{
    const std::uint32_t n = FileCount();
    fileIndex_ = n;
    delivered_ = 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        File* f = files_->Access(static_cast<std::int32_t>(i));
        if (f->SeekPastFileHeader() && fileIndex_ == n)
            fileIndex_ = i;
    }
    return fileIndex_ < n;
}

bool CFileIteratorAll::Next()
{
    // Goes on in the current file without a restart. A header that cannot be read counts as the
    // end of that file, and the walk moves to the next.
    for (; fileIndex_ < FileCount(); ++fileIndex_)
    {
        File* f = files_->Access(static_cast<std::int32_t>(fileIndex_));
        // Taken before the read, which moves the position past the header.
        offset_ = f->Position();
        if (f->ReadRecordHeader(&header_))
        {
            ++delivered_;
            return true;
        }
    }
    return false;
}

bool CFileIteratorAll::SkipToNext()
{
    File* f = CurrentFile();
    std::uint32_t at = 0;
    const int step = f ? f->SkipThenReadRecordHeader(header_.size, &header_, at) : -1;
    // A negative result means the single step was not possible, so the skip and the read are done
    // separately. This also covers the case of no current file, where both simply return false.
    if (step < 0)
    {
        SkipPayload();
        return Next();
    }
    buffer_.clear();
    offset_ = at;
    if (step == 1)
    {
        ++delivered_;
        return true;
    }
    // No record there: the files after this one, as Next goes on.
    ++fileIndex_;
    return Next();
}

// Adds up the counts in the stream indexes without reading records. The sum is kept in 64 bits and
// capped, so a huge list gives INT32_MAX instead of a negative number.
std::int32_t CFileIteratorAll::Count()
{
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; i < FileCount(); ++i)
        for (const StreamEntry& e : files_->Access(static_cast<std::int32_t>(i))->Index().ListAll())
            sum += e.count;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

// ---- requested records -----------------------------------------------------

CFileIterateRequestedRecords::CFileIterateRequestedRecords(
    FileList* files, std::map<std::uint32_t, std::vector<std::uint32_t>> requests)
    : CFileIteratorAll(files), requests_(std::move(requests))
{
    std::int64_t n = 0;
    for (auto& [file, offsets] : requests_)
    {
        // Ascending offsets let each file be read in one direction. Duplicates stay in the list
        // and are delivered once per request.
        std::sort(offsets.begin(), offsets.end());
        n += static_cast<std::int64_t>(offsets.size());
    }
    total_ = static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
    // The base constructor ran only its own Reset, which does not know cursor_; it can be set only
    // now that requests_ is filled.
    Reset();
}

bool CFileIterateRequestedRecords::Reset()
{
    delivered_ = 0;
    inList_ = 0;
    // Files with an empty list are passed over. The map is ordered, so files come in ascending
    // index.
    cursor_ = std::find_if(requests_.begin(), requests_.end(),
                           [](const auto& r) { return !r.second.empty(); });
    fileIndex_ = cursor_ == requests_.end() ? FileCount() : cursor_->first;
    return cursor_ != requests_.end();
}

bool CFileIterateRequestedRecords::Next()
{
    while (cursor_ != requests_.end())
    {
        fileIndex_ = cursor_->first;
        const auto& offsets = cursor_->second;
        if (inList_ < offsets.size() && fileIndex_ < FileCount())
        {
            const std::uint32_t at = offsets[inList_];
            File* f = files_->Access(static_cast<std::int32_t>(fileIndex_));
            // If the seek or the header read fails, the rest of this file's offsets are dropped
            // and the walk goes to the next file: with 100, 500 and 900 requested and 500
            // unreadable, 900 is not tried.
            if (f->SeekTo(at) && f->ReadRecordHeader(&header_))
            {
                offset_ = at;
                ++inList_;
                ++delivered_;
                return true;
            }
        }
        ++cursor_;
        inList_ = 0;
    }
    fileIndex_ = FileCount();
    return false;
}

// ---- one stream ------------------------------------------------------------

CFileIteratorStream::CFileIteratorStream(FileList* files, std::uint32_t part1, std::uint32_t part2,
                                         std::uint32_t part3)
    : CFileIterator(files)
{
    SelectStream(part1, part2, part3);
    Reset();
    total_ = Count();
}

CFileIteratorStream::CFileIteratorStream(FileList* files, std::uint32_t slot) : CFileIterator(files)
{
    SelectStream(slot);
    Reset();
    total_ = Count();
}

// Takes the entry from the first file that has the stream; later files are found by key during
// Next. The position and total_ stay as they were, so a Reset must follow before walking.
void CFileIteratorStream::SelectStream(std::uint32_t part1, std::uint32_t part2,
                                       std::uint32_t part3)
{
    entry_ = StreamEntry{};
    entry_.key = {part1, part2, part3};
    entryFile_ = FileCount();
    for (std::uint32_t i = 0; i < FileCount(); ++i)
        if (const StreamEntry* e =
                files_->Access(static_cast<std::int32_t>(i))->FindStream(entry_.key))
        {
            entry_ = *e;
            entryFile_ = i;
            return;
        }
}

// The slot is used only to find the first match. From there on the key of that entry identifies
// the stream in the other files.
void CFileIteratorStream::SelectStream(std::uint32_t slot)
{
    entry_ = StreamEntry{};
    entryFile_ = FileCount();
    for (std::uint32_t i = 0; i < FileCount(); ++i)
        if (const StreamEntry* e =
                files_->Access(static_cast<std::int32_t>(i))->Index().FindBySlot(slot))
        {
            entry_ = *e;
            entryFile_ = i;
            return;
        }
}

bool CFileIteratorStream::Reset()
{
    fileIndex_ = entryFile_;
    header_ = RecordHeader{};
    // Makes the first record look like the successor of an empty header, so Next needs no special
    // case for the start.
    header_.next = entry_.first;
    delivered_ = 0;
    steps_ = 0;
    return entry_.first != 0;
}

// Expects the file to stand on a record header, where a seek has just put it.
bool CFileIteratorStream::Deliver(File* f)
{
    offset_ = f->Position();
    if (!f->ReadRecordHeader(&header_))
        return false;
    ++delivered_;
    return true;
}

bool CFileIteratorStream::Next()
{
    // Each link followed counts as a step, and the limit ends a damaged chain that loops, such as
    // 100 to 400 and back to 100, which would otherwise never finish.
    if (File* f = CurrentFile(); f && header_.next != 0 && ++steps_ <= f->MaxChainSteps() &&
                                 f->SeekToNextRecord(header_) && Deliver(f))
        return true;
    while (fileIndex_ + 1 < FileCount())
    {
        ++fileIndex_;
        // The first record in a new file is itself a step, so the count starts at 1.
        steps_ = 1;
        File* f = files_->Access(static_cast<std::int32_t>(fileIndex_));
        if (f->SeekToFirstRecord(entry_.key) && Deliver(f))
            return true;
    }
    // Leaves the iterator in a finished state in which further calls keep returning false until
    // Reset.
    fileIndex_ = FileCount();
    header_.next = 0;
    return false;
}

std::int32_t CFileIteratorStream::Count()
{
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; i < FileCount(); ++i)
        if (const StreamEntry* e =
                files_->Access(static_cast<std::int32_t>(i))->FindStream(entry_.key))
            sum += e->count;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

// ---- several streams -------------------------------------------------------

CFileIteratorMultiStream::CFileIteratorMultiStream(FileList* files,
                                                   const std::vector<StreamKey>& keys)
    : CFileIterator(files)
{
    std::vector<StreamEntry> entries;
    if (FileCount() > 0)
    {
        // Keys are looked up in the first file of the list; a key not found there gets no cursor.
        File* first = files_->Access(0);
        for (const StreamKey& k : keys)
            if (const StreamEntry* e = first->FindStream(k))
                entries.push_back(*e);
    }
    SetStreams(entries);
}

CFileIteratorMultiStream::CFileIteratorMultiStream(FileList* files,
                                                   const std::vector<StreamEntry>& entries)
    : CFileIterator(files)
{
    SetStreams(entries);
}

CFileIteratorMultiStream::CFileIteratorMultiStream(FileList* files, std::uint32_t kind)
    : CFileIterator(files)
{
    std::vector<StreamEntry> entries;
    if (FileCount() > 0)
        entries = files_->Access(0)->Index().ListOfKind(kind);
    SetStreams(entries);
}

void CFileIteratorMultiStream::SetStreams(const std::vector<StreamEntry>& entries)
{
    cursors_.clear();
    // Only the key of each entry matters from here on: PlaceFrom looks up the first offset again
    // in each file, so an offset in the entry passed in is not relied on.
    for (const StreamEntry& e : entries)
        cursors_.push_back(Cursor{e, 0, RecordHeader{}, 0});
    total_ = Count();
    Reset();
}

// Moves the cursor to the first file from firstFile on that has its stream.
void CFileIteratorMultiStream::PlaceFrom(Cursor& c, std::uint32_t firstFile)
{
    // An empty header has next 0, so a cursor that finds no further file is passed over by Next.
    // Steps restart because the limit applies to each file separately.
    c.header = RecordHeader{};
    c.steps = 0;
    for (std::uint32_t i = firstFile; i < FileCount(); ++i)
    {
        const StreamEntry* e =
            files_->Access(static_cast<std::int32_t>(i))->FindStream(c.entry.key);
        if (e && e->first > 0)
        {
            c.fileIndex = i;
            c.header.next = e->first;
            return;
        }
    }
    c.fileIndex = FileCount();
}

bool CFileIteratorMultiStream::Reset()
{
    delivered_ = 0;
    bool any = false;
    for (Cursor& c : cursors_)
    {
        PlaceFrom(c, 0);
        any = any || c.fileIndex < FileCount();
    }
    return any;
}

bool CFileIteratorMultiStream::Next()
{
    while (true)
    {
        // Picks the cursor with the earliest pending record. With pending records at file 0 offset
        // 900, file 0 offset 300 and file 1 offset 50, the order is 300, 900, then 50, since the
        // file index outranks the offset.
        Cursor* best = nullptr;
        for (Cursor& c : cursors_)
        {
            if (c.header.next == 0 || c.fileIndex >= FileCount())
                continue;
            if (!best || c.fileIndex < best->fileIndex ||
                (c.fileIndex == best->fileIndex && c.header.next < best->header.next))
                best = &c;
        }
        if (!best)
            return false;
        File* f = files_->Access(static_cast<std::int32_t>(best->fileIndex));
        // Saved first, because reading the header overwrites next with the link to the following
        // record.
        const std::uint32_t at = best->header.next;
        if (++best->steps > f->MaxChainSteps() || !f->SeekTo(at) ||
            !f->ReadRecordHeader(&best->header))
        {
            // A broken chain ends this stream's part in this file.
            PlaceFrom(*best, best->fileIndex + 1);
            continue;
        }
        offset_ = at;
        // Copied before PlaceFrom below, which clears the cursor's header.
        header_ = best->header;
        fileIndex_ = best->fileIndex;
        ++delivered_;
        // A finished chain moves to its next file at once, so the cursor competes again in the
        // following call.
        if (best->header.next == 0)
            PlaceFrom(*best, best->fileIndex + 1);
        return true;
    }
}

// Needs only the keys of the cursors, so SetStreams can call it before they are placed. Two
// cursors with the same key count their stream twice, just as Next delivers it twice.
std::int32_t CFileIteratorMultiStream::Count()
{
    std::int64_t sum = 0;
    for (const Cursor& c : cursors_)
        for (std::uint32_t i = 0; i < FileCount(); ++i)
            if (const StreamEntry* e =
                    files_->Access(static_cast<std::int32_t>(i))->FindStream(c.entry.key))
                sum += e->count;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

} // namespace Kve::GenBin2

#pragma once
// Walks records over a file list. Next() reads a record header and leaves the
// file right behind it; the caller then reads the payload (ReadObject,
// ReadPayload) or skips it (SkipPayload) before the following Next().

#include "pointdata/genbin2/FileList.h"
#include "pointdata/genbin2/IRecordInfoProvider.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kve::GenBin2
{

class CFileIterator : public IRecordInfoProvider
{
public:
    explicit CFileIterator(FileList* files) : files_(files) {}

    RecordInfo GetRecordInfo() const override;
    FileList* GetFileList() const override { return files_; }

    virtual bool Reset() = 0;
    virtual bool Next() = 0;
    // Decodes the current record's payload into object through the file's
    // descriptor; with type >= 0 only a record of that type (see
    // File::ReadFirstObject).
    virtual bool ReadObject(void* object, std::int32_t type = -1);
    virtual bool ReadPayload();
    virtual bool SkipPayload();
    // The current record's payload in place, lent as File::LendPayload
    // lends it; null (nothing read) where it cannot be lent.
    char* LendPayload(std::shared_ptr<char>& owner);
    virtual std::int32_t Count() = 0;

    const RecordHeader& Header() const { return header_; }
    std::uint32_t Offset() const { return offset_; }
    std::uint32_t FileIndex() const { return fileIndex_; }
    const std::vector<char>& Payload() const { return buffer_; }
    // Hands the payload read last to the caller without copying it.
    void TakePayload(std::vector<char>& out) { out.swap(buffer_); }
    std::uint32_t Delivered() const { return delivered_; }
    std::int32_t Total() const { return total_; }

protected:
    std::uint32_t FileCount() const;
    File* CurrentFile();

    std::uint32_t offset_ = 0;
    RecordHeader header_;
    std::vector<char> buffer_;
    FileList* files_;
    std::uint32_t fileIndex_ = 0;
    std::uint32_t delivered_ = 0;
    std::int32_t total_ = 1;
};

// Every record of every file in file order, the index record and dead
// records included; callers filter by slot or type.
class CFileIteratorAll : public CFileIterator
{
public:
    explicit CFileIteratorAll(FileList* files);
    bool Reset() override;
    bool Next() override;
    // SkipPayload, then Next: in one step while the file's I/O holds the
    // next header in memory (a walk skips most records of some kinds).
    virtual bool SkipToNext();
    std::int32_t Count() override;
};

// A chosen set of records: file index -> record offsets.
class CFileIterateRequestedRecords : public CFileIteratorAll
{
public:
    CFileIterateRequestedRecords(FileList* files,
                                 std::map<std::uint32_t, std::vector<std::uint32_t>> requests);
    bool Reset() override;
    bool Next() override;
    // The requested records do not follow each other in the file.
    bool SkipToNext() override
    {
        SkipPayload();
        return Next();
    }

private:
    std::map<std::uint32_t, std::vector<std::uint32_t>> requests_;
    std::map<std::uint32_t, std::vector<std::uint32_t>>::iterator cursor_;
    std::size_t inList_ = 0;
};

// The records of one stream, across files in list order.
class CFileIteratorStream : public CFileIterator
{
public:
    CFileIteratorStream(FileList* files, std::uint32_t part1, std::uint32_t part2,
                        std::uint32_t part3);
    CFileIteratorStream(FileList* files, std::uint32_t slot);
    void SelectStream(std::uint32_t part1, std::uint32_t part2, std::uint32_t part3);
    void SelectStream(std::uint32_t slot);
    bool Reset() override;
    bool Next() override;
    std::int32_t Count() override;

private:
    bool Deliver(File* f);

    StreamEntry entry_;
    std::uint32_t entryFile_ = 0;
    std::uint64_t steps_ = 0;
};

// Several streams merged in file order: by file index, then by position.
class CFileIteratorMultiStream : public CFileIterator
{
public:
    CFileIteratorMultiStream(FileList* files, const std::vector<StreamKey>& keys);
    CFileIteratorMultiStream(FileList* files, const std::vector<StreamEntry>& entries);
    CFileIteratorMultiStream(FileList* files, std::uint32_t kind);
    void SetStreams(const std::vector<StreamEntry>& entries);
    bool Reset() override;
    bool Next() override;
    std::int32_t Count() override;

private:
    struct Cursor
    {
        StreamEntry entry;
        std::uint32_t fileIndex = 0;
        RecordHeader header;
        std::uint64_t steps = 0;
    };
    void PlaceFrom(Cursor& c, std::uint32_t firstFile);

    std::vector<Cursor> cursors_;
};

} // namespace Kve::GenBin2

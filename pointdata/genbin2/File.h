#pragma once
// One open binary record file: a header, a stream index record at 256, then
// records, each a 20-byte RecordHeader and its payload, chained per stream.
// The index and the per-stream metadata live in memory while the file is
// open for writing and reach the file on Close (or Flush(true)).
//
// Operations report failure by returning false; none shows a message.

#include "pointdata/genbin2/FileHeader.h"
#include "pointdata/genbin2/IFileFormat.h"
#include "pointdata/genbin2/IFileIO.h"
#include "pointdata/genbin2/RecordInfo.h"
#include "pointdata/genbin2/StreamIndex.h"
#include "pointdata/genbin2/StreamMeta.h"

#include <memory>
#include <string>
#include <vector>

namespace Kve::GenBin2
{

class File
{
public:
    enum Mode
    {
        Closed = 0,
        Write = 1,
        Read = 2,
        RawRead = 3
    };
    enum IoKind
    {
        IoFStream = 0,
        IoStd = 1,
        IoMapped = 2
    };

    // format null: the File uses (and owns) a DummyFormatter and accepts a
    // file of any format name.
    File(IFileFormat* format, int ioKind);
    explicit File(int ioKind);
    // Byte I/O supplied by the caller (tests, special storage).
    File(IFileFormat* format, std::unique_ptr<IFileIO> io);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Mode 1 on an existing non-empty file accepts only a recognised record
    // file of this format and layout 2; anything else is refused and left
    // untouched. A new or empty file, or truncate, starts a fresh file.
    bool Open(const std::string& path, int mode, bool truncate = false);
    // Why the last Open failed, naming the file; empty after a good open.
    const std::string& LastError() const { return lastError_; }
    void Close();
    bool Reopen();
    bool Flush(bool writeIndex);

    bool IsOpen() const;
    int GetMode() const { return mode_; }
    std::string Path() const;
    bool ReadHeaderInfo(int* formatVersion, int* layoutVersion, std::string* name);
    std::uint32_t FileHeaderSize() const;
    std::uint32_t RecordHeaderSize() const;
    bool WriteFileHeader();
    bool WriteStreamIndex();
    bool WriteStreamMeta();

    // Raw access; the I/O position is the cursor.
    bool ReadRecordHeader(RecordHeader* out);
    // SeekRelative(skip), Position and ReadRecordHeader in one step where the
    // I/O holds the header in memory: 1 with the header read (its offset in
    // `at`), 0 where ReadRecordHeader would fail there, -1 with nothing
    // done where the step must be taken the long way.
    int SkipThenReadRecordHeader(std::uint32_t skip, RecordHeader* out, std::uint32_t& at);
    bool WriteRecordHeader(const RecordHeader& header);
    bool ReadBytes(void* data, std::uint32_t n);
    bool WriteBytes(const void* data, std::uint32_t n);
    bool WriteBytes(const std::vector<char>& bytes);
    bool WriteZeros(std::uint32_t n);
    // Reads header.size payload bytes at the cursor into payload, after
    // checking that the file holds them. An empty payload gives false.
    bool ReadPayload(const RecordHeader& header, std::vector<char>& payload);
    // The header.size payload bytes at the cursor in place, lent as
    // IFileIO::LendInPlace lends them; null, with nothing consumed, where the
    // I/O cannot lend them or the file does not hold them.
    char* LendPayload(const RecordHeader& header, std::shared_ptr<char>& owner);
    bool SeekPastFileHeader();
    bool SeekBackOverRecordHeader();
    bool SeekToEnd();
    bool SeekRelative(std::int64_t n);
    bool SeekTo(std::uint32_t offset);
    std::uint32_t Position();
    bool SeekToFirstRecord(const StreamKey& key);
    bool SeekToLastRecord(const StreamKey& key);
    bool SeekToNextRecord(const RecordHeader& header);
    bool SeekToPreviousRecord(const RecordHeader& header);
    bool SetRecordLink(std::uint32_t recordOffset, std::uint32_t value, bool next);
    bool EraseRecordHere();

    // Stream records.
    bool AppendRecord(const StreamKey& key, std::uint16_t type, std::uint8_t version,
                      const void* data, std::uint32_t size);
    bool ReplaceRecord(const StreamKey& key, std::uint16_t type, std::uint8_t version,
                       std::uint32_t at, const void* data, std::uint32_t size);
    bool ReplaceRecord(const StreamKey& key, std::uint16_t type, std::uint8_t version,
                       const void* data, std::uint32_t size)
    {
        return ReplaceRecord(key, type, version, 0, data, size);
    }
    bool ReadFirstRecord(const StreamKey& key, RecordHeader* out, std::vector<char>* payload);
    bool ReadLastRecord(const StreamKey& key, RecordHeader* out, std::vector<char>* payload);
    bool ListStreamRecords(const StreamKey& key, StreamRecords* out);
    const StreamEntry* FindStream(const StreamKey& key) const { return index_.FindByKey(key); }
    const StreamEntry* FindStreamBySlot(std::uint16_t slot) const
    {
        return index_.FindBySlot(slot);
    }
    bool RemoveStream(std::uint16_t slot);

    // Objects through the descriptor.
    bool WriteObject(const StreamKey& key, std::uint16_t type, std::uint8_t version,
                     const void* object);
    bool AppendObject(const StreamKey& key, std::uint16_t type, std::uint8_t version,
                      const void* object);
    bool WriteObjectAt(const StreamRecords& list, std::uint32_t i, std::uint16_t type,
                       std::uint8_t version, const void* object);
    // type >= 0: only a record of that type is decoded (false otherwise). The
    // type in a record header comes from the file, and the descriptor takes
    // the object for the class of that type: a damaged chain that links a
    // record of another kind must not have it decoded into this object.
    bool ReadFirstObject(void* object, RecordHeader* out, const StreamKey& key,
                         std::int32_t type = -1);
    bool ReadLastObject(void* object, RecordHeader* out, const StreamKey& key,
                        std::int32_t type = -1);
    Json::Value& MetaFor(const StreamKey& key) { return meta_[key]; }
    Json::Value& MetaForSlot(std::uint16_t slot);
    Json::Value& MetaAt(const StreamKey& key) { return meta_.at(key); }
    Json::Value& MetaAtSlot(std::uint16_t slot);

    const FileHeader& Header() const { return header_; }
    const StreamIndex& Index() const { return index_; }
    StreamIndex& Index() { return index_; }
    const StreamMeta& Meta() const { return meta_; }
    IFileFormat* Format() const { return format_; }
    bool OwnsFormat() const { return ownFormat_; }
    std::vector<char>& Scratch() { return scratch_; }
    // Re-reads the stream index from the file; false when it holds no stream.
    bool ReadStreamIndex();
    // Most record headers the file can hold: a bound for following links,
    // which a damaged file may turn into a circle.
    std::uint64_t MaxChainSteps() const;

private:
    enum class IndexRead
    {
        Ok,
        Empty,
        Failed
    };

    void ResetHeaderFromFormat();
    bool ReadHeader(FileHeader& out);
    bool FormatAccepted() const;
    IndexRead LoadStreamIndex();
    bool ReadStreamMeta();
    bool OpenForWriting(const std::string& path, bool truncate);
    bool Refuse(const std::string& path, const char* what);
    bool OpenForReading(const std::string& path, bool raw);
    bool StartAfresh();
    bool ReadLayout1Header(RecordHeader* out);
    bool AcceptRecordHeader(const RecordHeader& h, RecordHeader* out) const;
    void NoteWritten();
    bool PayloadThere(const RecordHeader& header);
    bool FitsBelow4GiB(std::uint32_t pos, std::uint32_t size) const;
    bool IsRecordOf(std::uint32_t at, std::uint32_t slot, RecordHeader* out);
    bool ReadOneRecord(const StreamEntry* entry, bool last, RecordHeader* out,
                       std::vector<char>* payload);
    bool ReadObjectAt(void* object, RecordHeader* out, const StreamKey& key, bool last,
                      std::int32_t type);

    StreamIndex index_;
    StreamMeta meta_;
    int mode_ = Closed;
    std::unique_ptr<IFileIO> io_;
    IFileFormat* format_ = nullptr;
    bool ownFormat_ = false;
    FileHeader header_;
    std::uint32_t savedPos_ = 0;
    bool atEnd_ = false;
    bool written_ = false;
    std::vector<char> scratch_;
    std::uint64_t endPos_ = 0; // end of the file as far as known
    Json::Value orphanMeta_;
    std::string lastError_;
};

} // namespace Kve::GenBin2

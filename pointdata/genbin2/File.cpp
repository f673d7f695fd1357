#include "pointdata/genbin2/File.h"

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "core/LittleEndian.h"
#include "core/SerializeBytes.h"
#include "pointdata/genbin2/DummyFormatter.h"
#include "pointdata/genbin2/FileIO_Std.h"
#include "pointdata/genbin2/FileIO_fStream.h"
#include "pointdata/genbin2/FileIO_mapped.h"

#include <algorithm>
#include <array>

namespace Kve::GenBin2
{

namespace
{

constexpr std::uint32_t kLayout1RecordHeaderSize = 72;
constexpr std::uint16_t kIndexRecordType = 1;
constexpr std::uint16_t kMetaRecordType = 2;

std::unique_ptr<IFileIO> MakeIo(int ioKind)
{
    switch (ioKind)
    {
    case File::IoFStream:
        return std::make_unique<FileIO_fStream>();
    case File::IoStd:
        return std::make_unique<FileIO_Std>();
    case File::IoMapped:
        return std::make_unique<FileIO_mapped>();
    default:
        return nullptr;
    }
}

std::uint32_t Layout1Link(std::uint64_t v)
{
    return v == ~std::uint64_t{0} ? 0 : static_cast<std::uint32_t>(v);
}

} // namespace

File::File(IFileFormat* format, int ioKind) : File(format, MakeIo(ioKind)) {}

File::File(int ioKind) : File(nullptr, MakeIo(ioKind)) {}

File::File(IFileFormat* format, std::unique_ptr<IFileIO> io) : io_(std::move(io)), format_(format)
{
    if (!format_)
    {
        format_ = new DummyFormatter;
        ownFormat_ = true;
    }
    ResetHeaderFromFormat();
}

File::~File()
{
    try
    {
        Close();
    }
    catch (...)
    {
        // A destructor must not throw; the index stays as last written.
    }
    if (ownFormat_)
        delete format_;
}

void File::ResetHeaderFromFormat()
{
    header_ = FileHeader{};
    header_.layoutVersion = 2;
    header_.formatVersion = format_->Version();
    header_.formatName = format_->Name();
}

bool File::IsOpen() const
{
    return io_ && io_->IsOpen();
}

std::string File::Path() const
{
    return io_ ? io_->Path() : std::string();
}

std::uint32_t File::FileHeaderSize() const
{
    switch (header_.layoutVersion)
    {
    case 2:
        return FileHeader::kLayout2Size;
    case 1:
        return FileHeader::kLayout1Size;
    default:
        return 0;
    }
}

std::uint32_t File::RecordHeaderSize() const
{
    switch (header_.layoutVersion)
    {
    case 2:
        return RecordHeader::kSize;
    case 1:
        return kLayout1RecordHeaderSize;
    default:
        return 0;
    }
}

// ---- opening and closing ---------------------------------------------------

bool File::Open(const std::string& path, int mode, bool truncate)
{
    if (IsOpen())
        Close();
    mode_ = mode;
    atEnd_ = false;
    written_ = false;
    lastError_.clear();
    bool ok = false;
    if (io_)
    {
        try
        {
            switch (mode)
            {
            case Write:
                ok = OpenForWriting(path, truncate);
                break;
            case Read:
                ok = OpenForReading(path, false);
                break;
            case RawRead:
                ok = OpenForReading(path, true);
                break;
            default:
                ok = Refuse(path, "unknown open mode");
            }
        }
        catch (const std::exception& e)
        {
            ok = Refuse(path, e.what());
        }
    }
    if (!ok)
    {
        if (io_ && io_->IsOpen())
            io_->Close();
        mode_ = Closed;
    }
    return ok;
}

bool File::Refuse(const std::string& path, const char* what)
{
    if (lastError_.empty())
        lastError_ = path + ": " + what;
    return false;
}

bool File::OpenForWriting(const std::string& path, bool truncate)
{
    bool existed = false;
    if (!io_->Open(path, false, truncate, &existed))
        return Refuse(path, "cannot be opened for writing");
    io_->SeekEnd();
    endPos_ = io_->Tell();
    io_->Rewind();
    if (!existed || truncate || endPos_ == 0)
        return StartAfresh() || Refuse(path, "the file header cannot be written");
    // Existing content is never started afresh: a file that is not ours (or
    // that we cannot read completely) is refused and left as it is. Layout-1
    // files are read only.
    if (!ReadHeader(header_) || !FormatAccepted())
        return Refuse(path, "not a record file of this format; left as it is");
    if (header_.layoutVersion != 2)
        return Refuse(path, "a record file of an older layout, which is only read");
    if (LoadStreamIndex() == IndexRead::Failed || !ReadStreamMeta())
        return Refuse(path, "the stream index or stream descriptions are damaged; left as it is");
    return SeekToEnd();
}

bool File::StartAfresh()
{
    ResetHeaderFromFormat();
    index_.Clear();
    meta_.Clear();
    io_->Rewind();
    if (!WriteFileHeader())
        return false;
    return WriteStreamIndex();
}

bool File::OpenForReading(const std::string& path, bool raw)
{
    if (!io_->Open(path, true, false, nullptr))
        return Refuse(path, "cannot be opened for reading");
    io_->SeekEnd();
    endPos_ = io_->Tell();
    io_->Rewind();
    if (raw)
        return true;
    if (!ReadHeader(header_) || !FormatAccepted())
        return Refuse(path, "not a record file of this format");
    if (LoadStreamIndex() != IndexRead::Ok || !ReadStreamMeta())
        return Refuse(path, "the stream index or stream descriptions are damaged");
    return true;
}

void File::Close()
{
    if (io_ && io_->IsOpen())
    {
        const std::uint32_t here = io_->Tell();
        if (mode_ == Write && written_)
        {
            WriteStreamMeta();
            WriteStreamIndex();
        }
        savedPos_ = here;
        io_->Close();
    }
    atEnd_ = false;
}

bool File::Reopen()
{
    if (IsOpen())
        return true;
    if (mode_ == Closed || !io_)
        return false;
    const std::uint32_t pos = savedPos_;
    if (!Open(io_->Path(), mode_, false))
        return false;
    return SeekTo(pos);
}

bool File::Flush(bool writeIndex)
{
    if (!IsOpen())
        return false;
    bool ok = true;
    if (writeIndex)
        ok = WriteStreamIndex();
    try
    {
        io_->Flush();
    }
    catch (const std::exception&)
    {
        return false;
    }
    return ok;
}

bool File::FormatAccepted() const
{
    return (ownFormat_ || header_.formatName == format_->Name()) && header_.layoutVersion <= 2 &&
           header_.layoutVersion >= 1;
}

// Recognises layout 2 first, then layout 1.
bool File::ReadHeader(FileHeader& out)
{
    std::array<unsigned char, FileHeader::kLayout2Size> b{};
    io_->Rewind();
    atEnd_ = false;
    if (io_->Read(b.data(), FileHeader::kLayout2Size) == FileHeader::kLayout2Size &&
        GetLE<std::uint32_t>(b.data(), 28) >= 2 && GetLE<std::int32_t>(b.data(), 0) == 1)
    {
        out.formatVersion = GetLE<std::int32_t>(b.data(), 4);
        const char* name = reinterpret_cast<const char*>(b.data() + 8);
        out.formatName.assign(name, std::find(name, name + 20, '\0'));
        out.layoutVersion = GetLE<std::int32_t>(b.data(), 28);
        out.indexOffset = GetLE<std::uint32_t>(b.data(), 32);
        out.userData.assign(b.begin() + 36, b.end());
        return true;
    }
    io_->Rewind();
    if (io_->Read(b.data(), FileHeader::kLayout1Size) == FileHeader::kLayout1Size &&
        GetLE<std::int32_t>(b.data(), 24) == 1 && GetLE<std::uint64_t>(b.data(), 28) < 512)
    {
        const char* name = reinterpret_cast<const char*>(b.data());
        out.formatName.assign(name, std::find(name, name + 20, '\0'));
        out.formatVersion = GetLE<std::int32_t>(b.data(), 20);
        out.layoutVersion = 1;
        out.indexOffset = static_cast<std::uint32_t>(GetLE<std::uint64_t>(b.data(), 28));
        out.userData.assign(b.begin() + 36, b.begin() + FileHeader::kLayout1Size);
        return true;
    }
    return false;
}

bool File::ReadHeaderInfo(int* formatVersion, int* layoutVersion, std::string* name)
{
    if (!IsOpen())
        return false;
    FileHeader h;
    if (!ReadHeader(h))
        return false;
    if (formatVersion)
        *formatVersion = h.formatVersion;
    if (layoutVersion)
        *layoutVersion = h.layoutVersion;
    if (name)
        *name = h.formatName;
    return true;
}

bool File::ReadStreamIndex()
{
    return LoadStreamIndex() == IndexRead::Ok;
}

File::IndexRead File::LoadStreamIndex()
{
    index_.Clear();
    if (header_.IsEmpty() && !ReadHeader(header_))
        return IndexRead::Failed;
    if (header_.layoutVersion > 3)
        return IndexRead::Failed;
    if (header_.indexOffset != 0)
    {
        RecordHeader h;
        std::vector<char> payload;
        if (!SeekTo(header_.indexOffset) || !ReadRecordHeader(&h) || !ReadPayload(h, payload))
            return IndexRead::Failed;
        if (header_.layoutVersion == 1)
        {
            index_.ReadLayout1(payload);
        }
        else
        {
            try
            {
                DeserializeFromBytes(index_, payload);
            }
            catch (const IArchiveException&)
            {
                index_.Clear();
                return IndexRead::Failed;
            }
        }
    }
    return index_.IsEmpty() ? IndexRead::Empty : IndexRead::Ok;
}

bool File::ReadStreamMeta()
{
    meta_.Clear();
    const StreamEntry* e = index_.FindByKey(kStreamMetaKey);
    if (!e)
        return true;
    RecordHeader h;
    std::vector<char> payload;
    if (!SeekTo(e->first) || !ReadRecordHeader(&h) || !ReadPayload(h, payload))
        return false;
    try
    {
        DeserializeFromBytes(meta_, payload);
    }
    catch (const IArchiveException&)
    {
        meta_.Clear();
        return false;
    }
    return true;
}

bool File::WriteFileHeader()
{
    if (!IsOpen() || mode_ != Write)
        return false;
    std::array<unsigned char, FileHeader::kLayout2Size> b{};
    PutLE<std::int32_t>(b.data(), 0, 1);
    PutLE<std::int32_t>(b.data(), 4, header_.formatVersion);
    const std::size_t n = std::min<std::size_t>(header_.formatName.size(), 19);
    std::copy_n(header_.formatName.begin(), n, b.begin() + 8);
    PutLE<std::int32_t>(b.data(), 28, header_.layoutVersion);
    PutLE<std::uint32_t>(b.data(), 32, header_.indexOffset);
    const std::size_t u = std::min<std::size_t>(header_.userData.size(), 220);
    std::copy_n(header_.userData.begin(), u, b.begin() + 36);
    if (!SeekTo(0))
        return false;
    return WriteBytes(b.data(), FileHeader::kLayout2Size);
}

bool File::WriteStreamIndex()
{
    if (!IsOpen() || mode_ != Write || header_.layoutVersion != 2)
        return false;
    const std::uint32_t at = FileHeaderSize();
    std::vector<char> bytes;
    SerializeToBytes(bytes, index_, 1024);
    RecordHeader h;
    h.type = kIndexRecordType;
    h.version = static_cast<std::uint8_t>(header_.layoutVersion);
    h.size = static_cast<std::uint32_t>(bytes.size());
    bool ok = SeekTo(at) && WriteRecordHeader(h) && WriteBytes(bytes);
    if (ok && header_.indexOffset == 0)
    {
        header_.indexOffset = at;
        ok = WriteFileHeader();
    }
    atEnd_ = false;
    return SeekToEnd() && ok;
}

bool File::WriteStreamMeta()
{
    bool any = false;
    for (const auto& e : index_.ListAll())
        if (const Json::Value* v = meta_.Find(e.key); v && !v->isNull())
            any = true;
    if (!any)
        return true;
    std::vector<char> bytes;
    SerializeToBytes(bytes, meta_, 1024);
    return ReplaceRecord(kStreamMetaKey, kMetaRecordType, 0, 0, bytes.data(),
                         static_cast<std::uint32_t>(bytes.size()));
}

// ---- raw access ------------------------------------------------------------

std::uint32_t File::Position()
{
    return IsOpen() ? io_->Tell() : 0;
}

bool File::SeekTo(std::uint32_t offset)
{
    if (!IsOpen())
        return false;
    atEnd_ = false;
    try
    {
        // Walking a chain usually lands on the very next record: keep the
        // read buffer instead of seeking (read-only files only, where no
        // write can make an earlier end-of-file state stale).
        if (mode_ != Write && io_->Tell() == offset)
            return true;
        return io_->Seek(offset, 0) == offset;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool File::ReadRecordHeader(RecordHeader* out)
{
    if (!IsOpen() || !out)
        return false;
    if (header_.layoutVersion == 1)
        return ReadLayout1Header(out);
    // In place where the I/O holds the header in memory (no copy), else
    // read; a failure of either is the end of the records.
    const char* p = nullptr;
    try
    {
        p = io_->ReadInPlace(RecordHeader::kSize);
    }
    catch (const std::exception&)
    {
        return false;
    }
    RecordHeader h;
    if (p)
    {
        h = RecordHeader::FromBytes(reinterpret_cast<const unsigned char*>(p));
    }
    else
    {
        std::array<unsigned char, RecordHeader::kSize> b;
        if (!ReadBytes(b.data(), RecordHeader::kSize))
            return false;
        h = RecordHeader::FromBytes(b.data());
    }
    return AcceptRecordHeader(h, out);
}

// Slots run 1..N; MaxSlot also accepts the highest slot after a stream below
// it was removed.
bool File::AcceptRecordHeader(const RecordHeader& h, RecordHeader* out) const
{
    if (h.slot > index_.MaxSlot())
        return false;
    *out = h;
    return true;
}

int File::SkipThenReadRecordHeader(std::uint32_t skip, RecordHeader* out, std::uint32_t& at)
{
    if (!IsOpen() || !out || header_.layoutVersion == 1)
        return -1;
    atEnd_ = false;
    const char* p = nullptr;
    try
    {
        p = io_->SkipThenReadInPlace(skip, RecordHeader::kSize, at);
    }
    catch (const std::exception&)
    {
        return -1;
    }
    if (!p)
        return -1;
    return AcceptRecordHeader(
               RecordHeader::FromBytes(reinterpret_cast<const unsigned char*>(p)), out)
               ? 1
               : 0;
}

bool File::ReadLayout1Header(RecordHeader* out)
{
    std::array<unsigned char, kLayout1RecordHeaderSize> b;
    if (!ReadBytes(b.data(), kLayout1RecordHeaderSize))
        return false;
    const std::uint64_t size =
        std::uint64_t{GetLE<std::uint32_t>(b.data(), 32)} + GetLE<std::uint32_t>(b.data(), 36);
    if (size > 0xFFFFFFFFu)
        return false;
    RecordHeader h;
    const StreamKey key{StreamIndex::kLayout1Kind, GetLE<std::uint32_t>(b.data(), 0),
                        GetLE<std::uint32_t>(b.data(), 4)};
    const StreamEntry* e = index_.FindByKey(key);
    h.slot = e ? static_cast<std::uint16_t>(e->slot) : 0;
    h.type = static_cast<std::uint16_t>(GetLE<std::uint32_t>(b.data(), 8));
    h.version = static_cast<std::uint8_t>(GetLE<std::uint32_t>(b.data(), 12));
    h.next = Layout1Link(GetLE<std::uint64_t>(b.data(), 16));
    h.previous = Layout1Link(GetLE<std::uint64_t>(b.data(), 24));
    h.size = static_cast<std::uint32_t>(size);
    *out = h;
    return true;
}

bool File::WriteRecordHeader(const RecordHeader& header)
{
    if (!IsOpen() || header_.layoutVersion != 2)
        return false;
    savedPos_ = io_->Tell();
    const auto b = header.ToBytes();
    return WriteBytes(b.data(), RecordHeader::kSize);
}

bool File::ReadBytes(void* data, std::uint32_t n)
{
    if (n == 0 || !IsOpen())
        return false;
    try
    {
        return io_->Read(data, n) == n;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void File::NoteWritten()
{
    written_ = true;
    endPos_ = std::max<std::uint64_t>(endPos_, io_->Tell());
}

bool File::WriteBytes(const void* data, std::uint32_t n)
{
    if (mode_ != Write || !IsOpen())
        return false;
    if (n == 0 || !data)
        return true;
    try
    {
        io_->Write(data, n);
        NoteWritten();
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool File::WriteBytes(const std::vector<char>& bytes)
{
    return WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool File::WriteZeros(std::uint32_t n)
{
    static const std::array<char, 4096> zeros{};
    while (n > 0)
    {
        const std::uint32_t k = std::min<std::uint32_t>(n, zeros.size());
        if (!WriteBytes(zeros.data(), k))
            return false;
        n -= k;
    }
    return true;
}

bool File::ReadPayload(const RecordHeader& header, std::vector<char>& payload)
{
    if (!PayloadThere(header))
        return false;
    // Copied straight from the read-ahead buffer where the I/O has one:
    // resizing first would zero every byte the read then overwrites.
    if (const char* p = io_->ReadInPlace(header.size))
    {
        payload.assign(p, p + header.size);
        return true;
    }
    payload.resize(header.size);
    return ReadBytes(payload.data(), header.size);
}

char* File::LendPayload(const RecordHeader& header, std::shared_ptr<char>& owner)
{
    return PayloadThere(header) ? io_->LendInPlace(header.size, owner) : nullptr;
}

// The size comes from the file: believe it only when the bytes are there.
bool File::PayloadThere(const RecordHeader& header)
{
    return IsOpen() && header.size != 0 && std::uint64_t{io_->Tell()} + header.size <= endPos_;
}

bool File::SeekPastFileHeader()
{
    return SeekTo(FileHeaderSize());
}

bool File::SeekBackOverRecordHeader()
{
    return SeekRelative(-static_cast<std::int64_t>(RecordHeaderSize()));
}

bool File::SeekToEnd()
{
    if (!IsOpen())
        return false;
    if (!atEnd_)
    {
        try
        {
            io_->SeekEnd();
        }
        catch (const std::exception&)
        {
            return false;
        }
        atEnd_ = true;
    }
    return true;
}

bool File::SeekRelative(std::int64_t n)
{
    if (!IsOpen())
        return false;
    atEnd_ = false;
    try
    {
        const std::int64_t target = std::int64_t{io_->Tell()} + n;
        return target >= 0 && io_->Seek(n, 1) == static_cast<std::uint64_t>(target);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool File::SeekToFirstRecord(const StreamKey& key)
{
    const StreamEntry* e = index_.FindByKey(key);
    return e && e->first != 0 && SeekTo(e->first);
}

bool File::SeekToLastRecord(const StreamKey& key)
{
    const StreamEntry* e = index_.FindByKey(key);
    return e && e->last != 0 && SeekTo(e->last);
}

bool File::SeekToNextRecord(const RecordHeader& header)
{
    return header.next != 0 && SeekTo(header.next);
}

bool File::SeekToPreviousRecord(const RecordHeader& header)
{
    return header.previous != 0 && SeekTo(header.previous);
}

bool File::SetRecordLink(std::uint32_t recordOffset, std::uint32_t value, bool next)
{
    if (header_.layoutVersion == 1)
    {
        const std::uint64_t v = value;
        return SeekTo(recordOffset + (next ? 16 : 24)) && WriteBytes(&v, sizeof v);
    }
    return SeekTo(recordOffset + (next ? 12 : 16)) && WriteBytes(&value, sizeof value);
}

bool File::EraseRecordHere()
{
    RecordHeader h;
    if (!ReadRecordHeader(&h))
        return false;
    RecordHeader dead;
    dead.size = h.size;
    return SeekBackOverRecordHeader() && WriteRecordHeader(dead) && WriteZeros(h.size);
}

// ---- stream records --------------------------------------------------------

bool File::FitsBelow4GiB(std::uint32_t pos, std::uint32_t size) const
{
    return 0xFFFFFFFFull - pos > std::uint64_t{size} + RecordHeader::kSize;
}

// The index and the links of an existing file are outside input: a record is
// linked to or replaced only when the header there is one of the stream's own,
// so that a damaged index never makes a write land in another record.
bool File::IsRecordOf(std::uint32_t at, std::uint32_t slot, RecordHeader* out)
{
    RecordHeader h;
    if (at == 0 || !SeekTo(at) || !ReadRecordHeader(&h) || h.slot != slot)
        return false;
    if (out)
        *out = h;
    return true;
}

bool File::AppendRecord(const StreamKey& key, std::uint16_t type, std::uint8_t version,
                        const void* data, std::uint32_t size)
{
    if (mode_ != Write || !IsOpen() || header_.layoutVersion != 2 || !SeekToEnd())
        return false;
    const std::uint32_t pos = io_->Tell();
    if (!FitsBelow4GiB(pos, size))
        return false;
    RecordHeader h;
    h.size = size;
    h.type = type;
    h.version = version;
    const StreamEntry* e = index_.FindByKey(key);
    if (e && e->last != 0)
    {
        const std::uint32_t prev = e->last;
        RecordHeader last;
        if (!IsRecordOf(prev, e->slot, &last) || last.next != 0)
            return false;
        if (!SetRecordLink(prev, pos, true) || !SeekTo(pos))
            return false;
        atEnd_ = true;
        h.previous = prev;
        index_.SetPositions(e, e->first, pos, e->count + 1);
    }
    else
    {
        if (!e)
            e = index_.AddStream(key);
        if (!e)
            return false;
        index_.SetPositions(e, pos, pos, 1);
    }
    h.slot = static_cast<std::uint16_t>(e->slot);
    const bool ok = WriteRecordHeader(h) && WriteBytes(data, size);
    atEnd_ = true;
    return ok;
}

bool File::ReplaceRecord(const StreamKey& key, std::uint16_t type, std::uint8_t version,
                         std::uint32_t at, const void* data, std::uint32_t size)
{
    if (mode_ != Write || !IsOpen())
        return false;
    const StreamEntry* e = index_.FindByKey(key);
    if (!e || e->first == 0)
        return AppendRecord(key, type, version, data, size);
    if (at == 0)
        at = e->first;
    RecordHeader old;
    if (!IsRecordOf(at, e->slot, &old))
        return false;
    if (size <= old.size)
    {
        // The payload is encoded for the new version: the header says so.
        RecordHeader h = old;
        h.type = type;
        h.version = version;
        return SeekTo(at) && WriteRecordHeader(h) && WriteBytes(data, size);
    }
    if ((old.previous != 0 && !IsRecordOf(old.previous, e->slot, nullptr)) ||
        (old.next != 0 && !IsRecordOf(old.next, e->slot, nullptr)))
        return false;
    if (!SeekToEnd())
        return false;
    const std::uint32_t pos = io_->Tell();
    if (!FitsBelow4GiB(pos, size))
        return false;
    RecordHeader dead;
    dead.size = old.size;
    if (!SeekTo(at) || !WriteRecordHeader(dead))
        return false;
    RecordHeader h;
    h.slot = static_cast<std::uint16_t>(e->slot);
    h.size = size;
    h.type = type;
    h.version = version;
    h.next = old.next;
    h.previous = old.previous;
    bool ok = SeekTo(pos) && WriteRecordHeader(h) && WriteBytes(data, size);
    std::uint32_t first = e->first, last = e->last;
    if (old.previous == 0)
        first = pos;
    else
        ok = SetRecordLink(old.previous, pos, true) && ok;
    if (old.next == 0)
        last = pos;
    else
        ok = SetRecordLink(old.next, pos, false) && ok;
    index_.SetPositions(e, first, last, e->count);
    SeekToEnd();
    return ok;
}

bool File::ReadOneRecord(const StreamEntry* e, bool last, RecordHeader* out,
                         std::vector<char>* payload)
{
    if (!e || !out)
        return false;
    const std::uint32_t at = last ? e->last : e->first;
    if (at == 0 || !SeekTo(at) || !ReadRecordHeader(out))
        return false;
    return !payload || ReadPayload(*out, *payload);
}

bool File::ReadFirstRecord(const StreamKey& key, RecordHeader* out, std::vector<char>* payload)
{
    return ReadOneRecord(index_.FindByKey(key), false, out, payload);
}

bool File::ReadLastRecord(const StreamKey& key, RecordHeader* out, std::vector<char>* payload)
{
    return ReadOneRecord(index_.FindByKey(key), true, out, payload);
}

// A damaged file may link records in a circle; no chain has more records
// than headers fit in the file.
std::uint64_t File::MaxChainSteps() const
{
    return endPos_ / std::max<std::uint32_t>(1, RecordHeaderSize()) + 1;
}

bool File::ListStreamRecords(const StreamKey& key, StreamRecords* out)
{
    if (!out)
        return false;
    *out = StreamRecords{};
    const StreamEntry* e = index_.FindByKey(key);
    if (!e)
    {
        out->entry.key = key;
        return false;
    }
    out->entry = *e;
    out->records.reserve(std::min<std::uint64_t>(e->count, MaxChainSteps()));
    std::uint32_t at = e->first;
    for (std::uint64_t steps = 0; at != 0 && IsOpen() && steps < MaxChainSteps(); ++steps)
    {
        RecordInfo info;
        info.offset = at;
        if (!SeekTo(at) || !ReadRecordHeader(&info.header))
            break;
        out->records.push_back(info);
        at = info.header.next;
    }
    return true;
}

bool File::RemoveStream(std::uint16_t slot)
{
    const StreamEntry* e = index_.FindBySlot(slot);
    if (!e)
        return false;
    meta_.Erase(e->key);
    return index_.EraseBySlot(slot);
}

// ---- objects ---------------------------------------------------------------

bool File::WriteObject(const StreamKey& key, std::uint16_t type, std::uint8_t version,
                       const void* object)
{
    if (mode_ != Write || !format_->EncodeRecord(object, type, version, scratch_, MetaFor(key)))
        return false;
    return ReplaceRecord(key, type, version, 0, scratch_.data(),
                         static_cast<std::uint32_t>(scratch_.size()));
}

bool File::AppendObject(const StreamKey& key, std::uint16_t type, std::uint8_t version,
                        const void* object)
{
    if (mode_ != Write || !format_->EncodeRecord(object, type, version, scratch_, MetaFor(key)))
        return false;
    return AppendRecord(key, type, version, scratch_.data(),
                        static_cast<std::uint32_t>(scratch_.size()));
}

bool File::WriteObjectAt(const StreamRecords& list, std::uint32_t i, std::uint16_t type,
                         std::uint8_t version, const void* object)
{
    if (mode_ != Write)
        return false;
    const StreamKey& key = list.entry.key;
    if (!format_->EncodeRecord(object, type, version, scratch_, MetaFor(key)))
        return false;
    const auto size = static_cast<std::uint32_t>(scratch_.size());
    if (i < list.records.size())
        return ReplaceRecord(key, type, version, list.records[i].offset, scratch_.data(), size);
    return AppendRecord(key, type, version, scratch_.data(), size);
}

bool File::ReadObjectAt(void* object, RecordHeader* out, const StreamKey& key, bool last,
                        std::int32_t type)
{
    RecordHeader h;
    if (!ReadOneRecord(index_.FindByKey(key), last, &h, &scratch_))
        return false;
    if (type >= 0 && h.type != type)
        return false;
    if (out)
        *out = h;
    return format_->DecodeRecord(object, h.type, h.version, scratch_, MetaFor(key));
}

bool File::ReadFirstObject(void* object, RecordHeader* out, const StreamKey& key,
                           std::int32_t type)
{
    return ReadObjectAt(object, out, key, false, type);
}

bool File::ReadLastObject(void* object, RecordHeader* out, const StreamKey& key,
                          std::int32_t type)
{
    return ReadObjectAt(object, out, key, true, type);
}

Json::Value& File::MetaForSlot(std::uint16_t slot)
{
    if (const StreamEntry* e = index_.FindBySlot(slot))
        return meta_[e->key];
    orphanMeta_ = Json::Value();
    return orphanMeta_;
}

Json::Value& File::MetaAtSlot(std::uint16_t slot)
{
    const StreamEntry* e = index_.FindBySlot(slot);
    if (!e)
        throw std::out_of_range("invalid map<K, T> key");
    return meta_.at(e->key);
}

} // namespace Kve::GenBin2

/*
 * Serves bytes by one of two routes chosen in Open: a read-only file goes through a descriptor and
 * a read-ahead window, a writable one through a std::filebuf. Whether fd_ or buf_ is set tells
 * which is in use, and pos_ is the cursor for both. last_ holds the direction of the last filebuf
 * transfer, so that a change of direction gets its positioning call. A short Read sets atEof_, and
 * later reads give nothing until a Seek, Close or Open clears it.
 */
#include "pointdata/genbin2/FileIO_fStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace Kve::GenBin2
{

namespace
{
// Large enough that reading a file from start to end costs few system
// calls (their fixed cost was a good part of a full read).
constexpr std::size_t kBufferSize = 0x20000;
// Forward skips up to this size are read through rather than sought.
constexpr std::size_t kSkipSize = 0x4000;
}

FileIO_fStream::FileIO_fStream() : storage_(kBufferSize) {}

// Close must drop buf_ here: members are destroyed in reverse order of declaration, so storage_
// would otherwise go before the filebuf that uses it.
FileIO_fStream::~FileIO_fStream()
{
    Close();
}

bool FileIO_fStream::Open(const std::string& path, bool readOnly, bool truncate, bool* existed)
{
    Close();
    try
    {
        std::error_code ec;
        const bool there = std::filesystem::exists(path, ec);
        if (existed)
            *existed = there;
        // Leaves before truncate is looked at, so a read-only open does not empty a file.
        if (readOnly)
            return OpenForReading(path);
        std::ios::openmode mode = std::ios::binary | std::ios::in;
        if (!readOnly)
        {
            mode |= std::ios::out;
            // in with out fails on a missing file; adding trunc creates it.
            if (!there || truncate)
                mode |= std::ios::trunc;
        }
        auto buf = std::make_unique<std::filebuf>();
        // Handed over before open, because libstdc++ ignores a caller's buffer once the file is
        // open.
        buf->pubsetbuf(storage_.data(), static_cast<std::streamsize>(storage_.size()));
        if (!buf->open(path, mode))
        {
            path_.clear();
            return false;
        }
        buf_ = std::move(buf);
        readOnly_ = readOnly;
        path_ = path;
        last_ = LastOp::None;
        atEof_ = false;
        pos_ = 0;
        return true;
    }
    catch (const std::exception&)
    {
        path_.clear();
        return false;
    }
}

bool FileIO_fStream::OpenForReading(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
    {
        path_.clear();
        return false;
    }
    // As `cat` reads: large enough that the system calls cost little, small
    // enough that the bytes are still in the core's cache when parsed.
    if (!window_)
        window_ = std::make_unique<ReadAheadWindow>(std::size_t{128} << 10);
    source_ = DescriptorSource(fd_);
    // The window survives Close and serves the next file too. The system may hand out the same
    // descriptor number again, so each opening takes a new value that goes along with the window
    // calls.
    opening_ = ReadAheadWindow::NextOpening();
    readOnly_ = true;
    path_ = path;
    last_ = LastOp::None;
    atEof_ = false;
    pos_ = 0;
    return true;
}

// Changes only pos_; the bytes are fetched by the next read. A negative target is ignored: at 100,
// a relative seek by -130 leaves the cursor at 100. A target past the end is accepted.
std::uint32_t FileIO_fStream::SeekForReading(std::int64_t offset, int whence)
{
    atEof_ = false;
    const auto target = SeekTarget(offset, whence, pos_,
                                   [this]() -> std::optional<std::int64_t>
                                   {
                                       struct stat st{};
                                       if (::fstat(fd_, &st) != 0)
                                           return std::nullopt;
                                       return static_cast<std::int64_t>(st.st_size);
                                   });
    if (target && *target >= 0)
        pos_ = static_cast<std::uint64_t>(*target);
    return Tell();
}

void FileIO_fStream::Close()
{
    if (fd_ >= 0)
    {
        ::close(fd_);
        fd_ = -1;
    }
    if (buf_)
    {
        buf_->close();
        buf_.reset();
    }
    atEof_ = false;
    last_ = LastOp::None;
}

bool FileIO_fStream::IsOpen() const
{
    return fd_ >= 0 || (buf_ && buf_->is_open());
}

std::uint32_t FileIO_fStream::Tell()
{
    return buf_ || fd_ >= 0 ? static_cast<std::uint32_t>(pos_) : 0;
}

std::uint32_t FileIO_fStream::Seek(std::int64_t offset, int whence)
{
    if (fd_ >= 0)
        return SeekForReading(offset, whence);
    if (!buf_)
        return 0;
    // Kept so that a skip that falls short can be undone before the target is worked out.
    const std::uint64_t start = pos_;
    // Skipping a short payload while reading: the bytes are mostly in the
    // stream's buffer already, and consuming them is far cheaper than a
    // seek, which drops the buffer and costs two system calls.
    if (whence == 1 && offset > 0 && offset <= static_cast<std::int64_t>(kSkipSize) &&
        last_ != LastOp::Write && !atEof_ && buf_->in_avail() >= offset)
    {
        // The skipped bytes land here and are dropped. At 1000 with 500 bytes buffered, a skip of
        // 100 consumes 100 and leaves pos_ at 1100. After a Write this path is barred, since
        // reading then needs a positioning call first.
        char scratch[kSkipSize];
        const auto got = buf_->sgetn(scratch, static_cast<std::streamsize>(offset));
        if (got > 0)
            pos_ += static_cast<std::uint64_t>(got);
        if (got == offset)
        {
            last_ = LastOp::Read;
            return Tell();
        }
        pos_ = start; // fewer bytes than announced: an ordinary seek below
    }
    atEof_ = false;
    last_ = LastOp::None;
    // Seeking a filebuf writes out its pending bytes first, so an end found this way counts them.
    const auto target = SeekTarget(offset, whence, start,
                                   [this]() -> std::optional<std::int64_t>
                                   {
                                       return static_cast<std::int64_t>(buf_->pubseekoff(
                                           0, std::ios::end, std::ios::in | std::ios::out));
                                   });
    if (!target)
        return Tell();
    if (*target >= 0)
    {
        const auto got = buf_->pubseekpos(*target, std::ios::in | std::ios::out);
        if (got >= 0)
            pos_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(got));
    }
    return Tell();
}

// Seeks to where the cursor already is: the position stays, but the filebuf may now change
// direction.
void FileIO_fStream::Reposition()
{
    buf_->pubseekpos(static_cast<std::streamoff>(pos_), std::ios::in | std::ios::out);
}

std::uint32_t FileIO_fStream::Read(void* data, std::uint32_t n)
{
    if (fd_ >= 0 && !atEof_)
    {
        const auto got = static_cast<std::uint32_t>(window_->Read(source_, opening_, pos_, data, n));
        pos_ += got;
        // With 10 bytes left, a Read of 16 returns 10 and sets the flag. The next Read then skips
        // this branch and returns 0, as buf_ is null for a read-only file.
        atEof_ = got < n;
        return got;
    }
    if (!buf_ || atEof_)
        return 0;
    if (!readOnly_ && last_ == LastOp::Write)
    {
        buf_->pubsync();
        Reposition();
    }
    const auto got = buf_->sgetn(static_cast<char*>(data), n);
    last_ = LastOp::Read;
    if (got > 0)
        pos_ += static_cast<std::uint64_t>(got);
    if (got < static_cast<std::streamsize>(n))
        atEof_ = true;
    return got < 0 ? 0 : static_cast<std::uint32_t>(got);
}

const char* FileIO_fStream::ReadInPlace(std::uint32_t n)
{
    std::uint32_t at = 0;
    return FileIO_fStream::SkipThenReadInPlace(0, n, at);
}

// Null leaves pos_ and at untouched, so the caller can still take the ordinary Seek and Read. On
// success, from 256 with a skip of 40 and n of 20, at becomes 296 and pos_ 316.
const char* FileIO_fStream::SkipThenReadInPlace(std::uint32_t skip, std::uint32_t n,
                                                std::uint32_t& at)
{
    if (fd_ < 0 || atEof_)
        return nullptr;
    const std::uint64_t from = pos_ + skip;
    const char* p = reinterpret_cast<const char*>(window_->At(source_, opening_, from, n));
    if (!p)
        return nullptr;
    at = static_cast<std::uint32_t>(from);
    pos_ = from + n;
    return p;
}

// The cursor moves only when the window lends the bytes; after null the same range can still be
// read by Read.
char* FileIO_fStream::LendInPlace(std::uint32_t n, std::shared_ptr<char>& owner)
{
    if (fd_ < 0 || atEof_)
        return nullptr;
    char* p = window_->Lend(source_, opening_, pos_, n, owner);
    if (p)
        pos_ += n;
    return p;
}

void FileIO_fStream::Write(const void* data, std::uint32_t n)
{
    if (!buf_ || readOnly_ || fd_ >= 0)
        throw std::runtime_error("write to a file opened for reading: " + path_);
    if (last_ == LastOp::Read)
        Reposition();
    // pos_ advances by what was taken even when that is less than n and the call goes on to throw.
    const auto put = buf_->sputn(static_cast<const char*>(data), n);
    last_ = LastOp::Write;
    if (put > 0)
        pos_ += static_cast<std::uint64_t>(put);
    if (put != static_cast<std::streamsize>(n))
        throw std::runtime_error("cannot write to " + path_);
}

void FileIO_fStream::Flush()
{
    if (buf_ && !readOnly_ && buf_->pubsync() != 0)
        throw std::runtime_error("cannot flush " + path_);
    last_ = LastOp::None;
}

} // namespace Kve::GenBin2
